/*
 * Decides what a table selection allows on the contacts page and connects the page's widgets to
 * callbacks given by the caller. No state is kept here: selectedRows() supplies the count for
 * applySelection() and applyMenu() and the row numbers for recordMaps(), which needs the same list
 * the table is showing. connectActions() and setUpTable() are meant to run once per page, since a
 * second call adds further connections and a click would then run its callback twice.
 */
#include "Module/PB/PhoneBookPageControls.h"

#include "GUIUtility/CNSTableView.h"
#include "Module/PB/PhoneBookPageView.h"
#include "Module/PB/PhoneBookTableModel.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>

#include <algorithm>

namespace PhoneBookPageControls {

QList<int> selectedRows(const CNSTableView* table)
{
    QList<int> rows;
    // No table, or a table without a model, counts as an empty selection.
    const QItemSelectionModel* selection = table ? table->selectionModel() : nullptr;
    if (!selection)
        return rows;
    for (const QModelIndex& index : selection->selectedRows())
        rows.append(index.row());
    // The selection model reports rows in no promised order; sorting gives callers the records in
    // display order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void applySelection(PhoneBookPageView& page, qsizetype selectedCount)
{
    page._btnEdit->setEnabled(selectedCount == 1);
    page._btnDelete->setEnabled(selectedCount >= 1);
    page._btnSendSMS->setEnabled(selectedCount >= 1);
}

void applyMenu(PhoneBookPageView& page, qsizetype selectedCount, int currentStore)
{
    const bool any = selectedCount >= 1;
    page._menuNew->setEnabled(true);
    page._menuEdit->setEnabled(selectedCount == 1);
    page._menuSendSMS->setEnabled(any);
    page._menuDelete->setEnabled(any);
    // With two modem rows selected while the modem store is on show, copying to SIM and local is
    // on and copying to the modem is off. A store value that matches none of the three leaves all
    // three copies on.
    page._menuCopySIM->setEnabled(any && currentStore != PBRecord::kStoreSim);
    page._menuCopyME->setEnabled(any && currentStore != PBRecord::kStoreMe);
    page._menuCopyLOCAL->setEnabled(any && currentStore != PBRecord::kStoreLocal);
}

QString deviceCounterText(const BLPBStorageInfo& sizes, int store)
{
    switch (store) {
    case PBRecord::kStoreSim:
        // 12 used of 250 gives "12/250".
        return QStringLiteral("%1/%2").arg(sizes.nSimUsed).arg(sizes.nSimTotal);
    case PBRecord::kStoreMe:
        return QStringLiteral("%1/%2").arg(sizes.nMeUsed).arg(sizes.nMeTotal);
    default:
        return QString();
    }
}

QVariantList recordMaps(const PBRecordList& shown, const QList<int>& rows)
{
    QVariantList records;
    // Row numbers may be stale after the list shrank: with 5 records, rows 1, 4 and 5 yield two
    // maps.
    for (int row : rows)
        if (row >= 0 && row < shown.size())
            records.append(shown.at(row)->toMap());
    return records;
}

void connectActions(PhoneBookPageView& page, QObject* context, const Actions& actions)
{
    // Using context as the receiver drops the connection when it is destroyed. An empty action is
    // left unconnected, because calling an empty std::function throws.
    const auto on = [context](auto* sender, auto signal, const std::function<void()>& action) {
        if (action)
            QObject::connect(sender, signal, context, [action] { action(); });
    };
    on(page._btnNew, &QPushButton::clicked, actions.add);
    on(page._btnEdit, &QPushButton::clicked, actions.edit);
    on(page._btnDelete, &QPushButton::clicked, actions.remove);
    on(page._btnSendSMS, &QPushButton::clicked, actions.sendSms);
    on(page._menuNew, &QAction::triggered, actions.add);
    on(page._menuEdit, &QAction::triggered, actions.edit);
    on(page._menuSendSMS, &QAction::triggered, actions.sendSms);
    on(page._menuDelete, &QAction::triggered, actions.remove);
    on(page._menuCopySIM, &QAction::triggered, actions.copyToSim);
    on(page._menuCopyME, &QAction::triggered, actions.copyToMe);
    on(page._menuCopyLOCAL, &QAction::triggered, actions.copyToLocal);
}

void setUpTable(PhoneBookPageView& page, QAbstractItemModel* model, QObject* context, const TableActions& actions)
{
    CNSTableView* table = page._tableView;
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setSortIndicatorShown(false);
    table->setColumnWidth(PhoneBookTableModel::ColumnIcon, 28);
    table->setColumnWidth(PhoneBookTableModel::ColumnName, 220);
    // Copies go into the lambdas, so the connections do not depend on the caller's TableActions
    // staying alive. Both callbacks must be set, as they are called without a test.
    const std::function<void()> doubleClicked = actions.doubleClicked;
    const std::function<void()> selectionChanged = actions.selectionChanged;
    QObject::connect(table, &QAbstractItemView::doubleClicked, context, [doubleClicked] { doubleClicked(); });
    // The view gets a new selection model with each setModel(), so the model must already be set
    // on the table here.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, context,
                     [selectionChanged] { selectionChanged(); });
    // A model reset clears the selection without emitting selectionChanged, so the buttons would
    // otherwise keep their old state.
    QObject::connect(model, &QAbstractItemModel::modelReset, context, [selectionChanged] { selectionChanged(); });
    table->setInitMenuTarget(context, actions.initMenu);
}

} // namespace PhoneBookPageControls
