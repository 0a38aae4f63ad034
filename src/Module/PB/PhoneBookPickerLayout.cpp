/*
 * Builds the picker's widgets as children of the dialog, which therefore deletes them, and hands
 * back plain pointers for the caller to connect. The model goes onto the table during the build,
 * so its columns exist by the time applyColumnWidths addresses them by number. That second step is
 * separate because the column layout depends on the model's mode and must be repeated when the
 * mode changes.
 */
#include "Module/PB/PhoneBookPickerLayout.h"

#include "GUIUtility/CNSTableView.h"
#include "Module/PB/PhoneBookSelectModel.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace PhoneBookPickerLayout {

namespace {

constexpr int kPbPickerLayoutWidth = 420;
constexpr int kPbPickerLayoutHeight = 340;
constexpr int kPbPickerLayoutCheckWidth = 28;

} // namespace

Controls build(QDialog* dialog, PhoneBookSelectModel* model, const QString& namePrefix,
               const QStringList& storeItems)
{
    Controls controls;
    dialog->resize(kPbPickerLayoutWidth, kPbPickerLayoutHeight);

    // Plain text keeps a localised title that contains markup characters from being rendered as
    // rich text.
    controls.title = new QLabel(dialog);
    controls.title->setTextFormat(Qt::PlainText);
    controls.stores = new QComboBox(dialog);
    controls.stores->setObjectName(namePrefix + QStringLiteral("PickerStore"));
    controls.stores->addItems(storeItems);

    CNSTableView* table = new CNSTableView(dialog);
    controls.table = table;
    table->setObjectName(namePrefix + QStringLiteral("PickerTable"));
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    table->horizontalHeader()->setSectionsMovable(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->setWordWrap(false);

    controls.ok = new QPushButton(dialog);
    controls.ok->setObjectName(namePrefix + QStringLiteral("PickerOK"));
    // With autoDefault off, Enter in the dialog does not press a button merely because it has the
    // focus; Cancel is set the same way.
    controls.ok->setAutoDefault(false);
    controls.cancel = new QPushButton(dialog);
    controls.cancel->setObjectName(namePrefix + QStringLiteral("PickerCancel"));
    controls.cancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(controls.title, 1);
    top->addWidget(controls.stores);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(controls.ok);
    buttons->addWidget(controls.cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    return controls;
}

// The model must be the one on the table, since its column numbers are used as header sections. In
// check mode there are 3 columns: 0 is fixed at 28 pixels and 1 and 2 stretch; in single mode 0
// and 1 stretch.
void applyColumnWidths(CNSTableView* table, const PhoneBookSelectModel* model)
{
    QHeaderView* header = table->horizontalHeader();
    if (model->columnCount() == 3) {
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->resizeSection(0, kPbPickerLayoutCheckWidth);
    }
    header->setSectionResizeMode(model->nameColumn(), QHeaderView::Stretch);
    header->setSectionResizeMode(model->numberColumn(), QHeaderView::Stretch);
}

} // namespace PhoneBookPickerLayout
