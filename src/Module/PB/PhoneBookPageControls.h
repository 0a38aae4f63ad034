#pragma once

// The contacts page's control states and wiring, the same in every edition: which record
// buttons and menu items the selection allows, the rows selected, and the records handed to the
// SMS editor.

#include "Core/BusinessMessageParam.h"
#include "Module/PB/PBRecord.h"

#include <QList>
#include <QVariantList>

#include <functional>

class CNSTableView;
class QAbstractItemModel;
class QObject;
struct PhoneBookPageView;

namespace PhoneBookPageControls {

// The selected rows of the table, in ascending order.
QList<int> selectedRows(const CNSTableView* table);

// Edit for exactly one selected row; delete and send for one or more.
void applySelection(PhoneBookPageView& page, qsizetype selectedCount);

// The context menu for the selection: copy to every store but the one on show.
void applyMenu(PhoneBookPageView& page, qsizetype selectedCount, int currentStore);

// "used/total" of the SIM or the modem store; empty for any other store.
QString deviceCounterText(const BLPBStorageInfo& sizes, int store);

// The records of those rows as the SMS editor takes them; rows past the list are skipped.
QVariantList recordMaps(const PBRecordList& shown, const QList<int>& rows);

// What the record buttons and the context menu do.
struct Actions {
    std::function<void()> add;
    std::function<void()> edit;
    std::function<void()> remove;
    std::function<void()> sendSms;
    std::function<void()> copyToSim;
    std::function<void()> copyToMe;
    std::function<void()> copyToLocal;
};
// Connects the record buttons and the menu items for the lifetime of context.
void connectActions(PhoneBookPageView& page, QObject* context, const Actions& actions);

// What the contacts table does: a double click, a selection change (also after a reload), and
// the context menu's set-up (non-zero: no menu).
struct TableActions {
    std::function<void()> doubleClicked;
    std::function<void()> selectionChanged;
    std::function<int()> initMenu;
};
// Icon and name column widths, clickable headers without a sort indicator, and the table's
// actions for the lifetime of context. The header's own click or press stays the page's.
void setUpTable(PhoneBookPageView& page, QAbstractItemModel* model, QObject* context, const TableActions& actions);

} // namespace PhoneBookPageControls
