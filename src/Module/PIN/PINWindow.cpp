/*
 * Builds the widgets of the two code sheets and the Security page and returns them in structs of
 * guarded pointers. Each builder creates its top-level widget first, makes it the parent of the
 * other widgets through small shared helpers, then arranges them in nested layouts. Labels and
 * buttons come back blank and nothing is connected, so the caller fills and wires them before
 * showing the window. The builders share no state: each call makes a new, independent set.
 */
#include "Module/PIN/PINWindow.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace PINWindow {

namespace {

constexpr int kSheetWidth = 340;
constexpr int kFieldWidth = 160;

QLabel* plainLabel(QWidget* parent)
{
    // With the plain format Qt does not guess at rich text, so a text such as "<b>1</b>" appears
    // exactly as written.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* headerLabel(QWidget* parent)
{
    QLabel* label = plainLabel(parent);
    // font() gives a copy, so the changes take effect only through setFont below.
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(13);
    label->setFont(font);
    return label;
}

CNSSecureTextField* codeField(Edition edition, QWidget* parent)
{
    auto* field = new CNSSecureTextField(edition, parent);
    field->setFixedWidth(kFieldWidth);
    return field;
}

// A busy indicator, hidden until a request is on its way.
QProgressBar* spinner(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    // A minimum and maximum both at 0 make Qt draw a moving busy bar instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(80);
    // An explicit hide outlasts the parent's show(), so opening the sheet leaves the bar hidden
    // until show() is called on it.
    bar->hide();
    return bar;
}

// Spinner at the left, the two buttons at the right; OK is the default button.
QHBoxLayout* buttonRow(QProgressBar* busy, QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addWidget(busy);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(ok);
    ok->setDefault(true);
    // In a dialog an auto-default button becomes the default while focused; switching this off
    // keeps Enter on OK.
    cancel->setAutoDefault(false);
    return row;
}

} // namespace

VerifySheet buildVerifySheet(Edition edition)
{
    VerifySheet sheet;
    // No parent is given and guarded pointers do not own, so the caller must see to deletion;
    // deleting the window clears the other pointers too.
    auto* win = new SheetDialog;
    sheet.window = win;
    sheet.title = headerLabel(win);
    sheet.errorInfo = plainLabel(win);
    sheet.code = codeField(edition, win);
    sheet.ok = new QPushButton(win);
    sheet.cancel = new QPushButton(win);
    sheet.spinner = spinner(win);

    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(10);
    column->addWidget(sheet.title);
    column->addWidget(sheet.code);
    column->addWidget(sheet.errorInfo);
    column->addStretch(1);
    column->addLayout(buttonRow(sheet.spinner, sheet.ok, sheet.cancel));
    win->setFixedSize(kSheetWidth, 150);
    return sheet;
}

ModifyOrPukSheet buildModifyOrPukSheet(Edition edition)
{
    ModifyOrPukSheet sheet;
    auto* win = new SheetDialog;
    sheet.window = win;
    sheet.title = plainLabel(win);
    sheet.newPinLabel = plainLabel(win);
    sheet.confirmLabel = plainLabel(win);
    sheet.errorInfo = plainLabel(win);
    // Qt's default Tab order follows creation, so these lines lead from the old code through both
    // new entries to OK and Cancel; reordering them changes it.
    sheet.code = codeField(edition, win);
    sheet.newPin1 = codeField(edition, win);
    sheet.newPin2 = codeField(edition, win);
    sheet.ok = new QPushButton(win);
    sheet.cancel = new QPushButton(win);
    sheet.spinner = spinner(win);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(sheet.title, sheet.code);
    form->addRow(sheet.newPinLabel, sheet.newPin1);
    form->addRow(sheet.confirmLabel, sheet.newPin2);

    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(10);
    column->addLayout(form);
    column->addWidget(sheet.errorInfo);
    column->addStretch(1);
    column->addLayout(buttonRow(sheet.spinner, sheet.ok, sheet.cancel));
    // 340 + 40 = 380 wide; less the 20 pixel side margins, 340 remain for a label beside a 160
    // pixel field.
    win->setFixedSize(kSheetWidth + 40, 190);
    return sheet;
}

SettingPage buildSettingPage()
{
    SettingPage page;
    auto* view = new QWidget;
    page.view = view;
    page.labelSecurity = headerLabel(view);
    page.labelSecurityPINModify = headerLabel(view);
    page.checkPinEnable = new CNSCheckBoxButton(view);
    page.apply = new QPushButton(view);
    page.cancel = new QPushButton(view);
    page.changePin = new QPushButton(view);
    page.unblockPin = new QPushButton(view);
    // A hidden widget takes no room in its layout, so the row's stretch fills the gap until the
    // button is shown.
    page.unblockPin->hide();

    auto* lockRow = new QHBoxLayout;
    // Indents the row under its heading: 8 from the page margin plus 12 puts it 20 pixels in.
    lockRow->setContentsMargins(12, 0, 0, 0);
    lockRow->addWidget(page.checkPinEnable);
    lockRow->addStretch(1);
    lockRow->addWidget(page.unblockPin);

    auto* changeRow = new QHBoxLayout;
    changeRow->setContentsMargins(12, 0, 0, 0);
    changeRow->addWidget(page.changePin);
    changeRow->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(page.apply);
    buttons->addWidget(page.cancel);

    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(10);
    column->addWidget(page.labelSecurity);
    column->addLayout(lockRow);
    column->addSpacing(12);
    column->addWidget(page.labelSecurityPINModify);
    column->addLayout(changeRow);
    column->addStretch(1);
    column->addLayout(buttons);
    return page;
}

} // namespace PINWindow
