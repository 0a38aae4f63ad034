/*
 * Builds the list page and the editor page in the constructor and adds both to the tab frame once
 * they are filled. Small helpers make the repeated pieces (strip buttons, right-aligned captions,
 * length-limited fields) and place them in their parent. Frames are x, y, width and height with y
 * counted up from the parent's bottom edge, so a larger y sits higher. Both pages share one size,
 * and positions are worked out from it. Controls leave here without titles, signals or data.
 */
#include "Module/Connector/ConnectSettingView.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSButton.h"
#include "GUIUtility/CNSSecureTextField.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/TabViewFrame.h"
#include "Module/Connector/CNSFourImageButton.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

constexpr double kButtonWidth = 100; // one frame of "Common_Button"
constexpr double kButtonHeight = 30;
// Editor columns: captions span 16 to 136, then a gap of 10, and fields span 146 to 406.
constexpr double kCaptionX = 16;
constexpr double kCaptionWidth = 120;
constexpr double kFieldX = 146;
constexpr double kFieldWidth = 260;
constexpr double kRowHeight = 24;

QPixmap commonButtonStrip()
{
    return BundleImage::named(QStringLiteral("Common_Button"), QStringLiteral("PNG"));
}

CNSFourImageButton* stripButton(QWidget* parent, const QRectF& frame)
{
    auto* button = new CNSFourImageButton(parent);
    CommonFunction::setBottomLeftFrame(button, frame);
    // The layout's frame is one quarter of the strip; a missing strip leaves a plain title (the
    // bundle logs it).
    button->setAutosizeButton(false);
    button->setImageArray(commonButtonStrip());
    return button;
}

QLabel* caption(QWidget* parent, double y)
{
    auto* label = new QLabel(parent);
    // Plain text keeps a caption literal; the label's default mode would render anything that
    // looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CommonFunction::setBottomLeftFrame(label, QRectF(kCaptionX, y, kCaptionWidth, kRowHeight));
    return label;
}

// A template because the plain and the secure field are separate classes; returning the concrete
// type lets the result go straight into its typed member.
template <typename Field> Field* field(Field* created, double y)
{
    created->setTextLimitMax(ConnectSettingView::kFieldLimit);
    CommonFunction::setBottomLeftFrame(created, QRectF(kFieldX, y, kFieldWidth, kRowHeight));
    return created;
}

} // namespace

ConnectSettingView::ConnectSettingView(Edition edition)
    : tabViewFrame(std::make_unique<TabViewFrame>(1, 2))
{
    const QSize size = TabViewFrame::sizeForFrameByAreatype(2);
    // Left edge of the button column, 16 in from the right: a width of 600 gives 484, so the table
    // spans 16 to 468 and the buttons 484 to 584.
    const double right = size.width() - 16 - kButtonWidth;

    // The list.
    viewMain = new QWidget;
    viewMain->resize(size);
    tableView = new CNSTableView(viewMain);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->verticalHeader()->hide();
    tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The header is inert: a click cannot select a whole column and a drag cannot reorder columns.
    tableView->horizontalHeader()->setSectionsClickable(false);
    tableView->horizontalHeader()->setSectionsMovable(false);
    tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tableView->setShowGrid(false);
    // Starts 12 above the frame below, which ends at 12 + 80 = 92, and stops 12 short of the
    // page's top, level with Add.
    CommonFunction::setBottomLeftFrame(tableView, QRectF(16, 104, right - 32, size.height() - 116));
    imgBtnAdd = stripButton(viewMain, QRectF(right, size.height() - 12 - kButtonHeight, kButtonWidth, kButtonHeight));
    imgBtnEdit = stripButton(viewMain, QRectF(right, size.height() - 50 - kButtonHeight, kButtonWidth, kButtonHeight));
    imgBtnDelete = stripButton(viewMain, QRectF(right, size.height() - 88 - kButtonHeight, kButtonWidth, kButtonHeight));
    imgBtnSetDef = new CNSButton(commonButtonStrip(), viewMain);
    CommonFunction::setBottomLeftFrame(imgBtnSetDef, QRectF(right, 104, kButtonWidth, kButtonHeight));
    frameViewDown = new CNSTitleView(QRectF(16, 12, size.width() - 32, 80), edition, viewMain);
    txtDefaultAPN = new QLineEdit(frameViewDown);
    txtDefaultAPN->setReadOnly(true);
    // A read-only line edit still accepts focus; this keeps it out of the tab order.
    txtDefaultAPN->setFocusPolicy(Qt::NoFocus);
    CommonFunction::setBottomLeftFrame(txtDefaultAPN, QRectF(12, 14, size.width() - 56, kRowHeight));

    // The editor.
    viewAddProfile = new QWidget;
    viewAddProfile->resize(size);
    // Rows step down by 36, a 24-high row plus a gap of 12: a height of 400 puts the first at 356
    // and the password at 176.
    const double top = size.height() - 20 - kRowHeight;
    lblAccount = caption(viewAddProfile, top);
    lblAPN = caption(viewAddProfile, top - 36);
    lblAuth = caption(viewAddProfile, top - 72);
    lblNumber = caption(viewAddProfile, top - 108);
    lblName = caption(viewAddProfile, top - 144);
    lblPassword = caption(viewAddProfile, top - 180);
    txtAccount = field(new CNSTextField(edition, viewAddProfile), top);
    txtAPN = field(new CNSTextField(edition, viewAddProfile), top - 36);
    authenProtocol = new QComboBox(viewAddProfile);
    // Three blank entries fix the count, so indices 0 to 2 can be selected before any text is set.
    authenProtocol->addItems({ QString(), QString(), QString() });
    CommonFunction::setBottomLeftFrame(authenProtocol, QRectF(kFieldX, top - 72, 120, kRowHeight + 2));
    // The two boxes only follow the editor's enabled state; the pop-up holds the type.
    btnPap = new QCheckBox(viewAddProfile);
    btnChap = new QCheckBox(viewAddProfile);
    btnPap->hide();
    btnChap->hide();
    txtNumber = field(new CNSTextField(edition, viewAddProfile), top - 108);
    txtName = field(new CNSTextField(edition, viewAddProfile), top - 144);
    txtPassward = field(new CNSSecureTextField(edition, viewAddProfile), top - 180);
    txtPassward->setEchoMode(QLineEdit::Password);
    txtAccount->setTextFormatType(0);
    txtNumber->setTextFormatType(1);
    txtPassward->setTextFormat(0);

    // Ends flush with the fields at 406. Hidden, but still needed: Cancel reads its x below, so it
    // must be placed first.
    imgBtnAdvanced = stripButton(viewAddProfile, QRectF(kFieldX + kFieldWidth - kButtonWidth, 20, kButtonWidth, kButtonHeight));
    imgBtnAdvanced->hide(); // no advanced page exists
    // Cancel takes Advanced's place; Save ends where the password caption ends.
    imgBtnCancel = stripButton(viewAddProfile, QRectF(imgBtnAdvanced->x(), 20, kButtonWidth, kButtonHeight));
    imgBtnSave = stripButton(viewAddProfile, QRectF(kCaptionX + kCaptionWidth - kButtonWidth, 20, kButtonWidth, kButtonHeight));

    tabViewFrame->addView(viewMain, QString::fromLatin1(kPageMain));
    tabViewFrame->addView(viewAddProfile, QString::fromLatin1(kPageAdd));
}

// Defined here, where TabViewFrame is complete; the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
ConnectSettingView::~ConnectSettingView() = default;
