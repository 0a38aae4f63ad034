/*
 * Presents one store's list as a flat table and keeps the ticks in a map keyed by record address.
 * The mode decides the columns, and nameColumn and numberColumn move with it, so data and
 * headerData ask them instead of using fixed numbers. Changing the lists, mode or store resets the
 * model, while a tick change only signals the tick cells. The lists are shared with their owner,
 * so reload has to be called after they change.
 */
#include "Module/PB/PhoneBookSelectModel.h"

#include "Shell/LocalizedText.h"

#include <unordered_set>
#include <utility>

PhoneBookSelectModel::PhoneBookSelectModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void PhoneBookSelectModel::setLists(std::shared_ptr<PhoneBookLists> lists)
{
    beginResetModel();
    m_lists = std::move(lists);
    endResetModel();
    // The second reset drops ticks whose records are not in the new lists; with null lists all
    // ticks go.
    reload();
}

// An unknown mode leaves the current one standing. A valid one resets the model because the column
// count changes between 2 and 3; the ticks are kept.
void PhoneBookSelectModel::setMode(int mode)
{
    if (mode != kModeSingle && mode != kModeCheck)
        return;
    beginResetModel();
    m_mode = mode;
    endResetModel();
}

// Ticks survive the switch; a caller that wants them dropped calls clearTicks itself.
void PhoneBookSelectModel::setStore(int store)
{
    if (store < PBRecord::kStoreSim || store > PhoneBookLists::kStoreAll)
        return;
    beginResetModel();
    m_store = store;
    endResetModel();
}

const PBRecordList* PhoneBookSelectModel::currentList() const
{
    return m_lists ? &m_lists->byStore(m_store) : nullptr;
}

// Returns null without lists and for a row outside the list, so callers can pass a stale or
// negative row and need only test the result.
PBRecordPtr PhoneBookSelectModel::recordAt(int row) const
{
    const PBRecordList* list = currentList();
    if (!list || row < 0 || row >= list->size())
        return nullptr;
    return list->at(row);
}

bool PhoneBookSelectModel::isTicked(const PBRecord* record) const
{
    return record && m_ticked.count(record) != 0;
}

void PhoneBookSelectModel::toggle(int row)
{
    if (m_mode != kModeCheck)
        return;
    const PBRecordPtr record = recordAt(row);
    if (!record)
        return;
    // erase returns 0 when the record had no tick, and then it gets one; otherwise the erase has
    // already removed it.
    if (m_ticked.erase(record.get()) == 0)
        m_ticked.emplace(record.get(), record);
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, { Qt::CheckStateRole });
}

void PhoneBookSelectModel::clearTicks()
{
    m_ticked.clear();
    // An empty table has no last row, so rowCount() - 1 would give an invalid index.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), { Qt::CheckStateRole });
}

PBRecordList PhoneBookSelectModel::tickedRecords() const
{
    PBRecordList result;
    if (!m_lists)
        return result;
    // Walks the three real stores and leaves out the all list, which would add the same records a
    // second time.
    for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store) {
        for (const PBRecordPtr& record : m_lists->byStore(store)) {
            if (isTicked(record.get()))
                result.append(record);
        }
    }
    return result;
}

void PhoneBookSelectModel::reload()
{
    beginResetModel();
    if (!m_lists) {
        m_ticked.clear();
    } else if (!m_ticked.empty()) {
        // Collects the addresses still listed, then drops the other ticks. With A and B ticked and
        // only B and C listed, B alone stays ticked. The set is used only within this call, while
        // the lists hold the records.
        std::unordered_set<const PBRecord*> present;
        for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store) {
            for (const PBRecordPtr& record : m_lists->byStore(store))
                present.insert(record.get());
        }
        for (auto it = m_ticked.begin(); it != m_ticked.end();)
            it = present.count(it->first) ? std::next(it) : m_ticked.erase(it);
    }
    endResetModel();
}

// A valid parent has no rows, as the table has no child levels.
int PhoneBookSelectModel::rowCount(const QModelIndex& parent) const
{
    const PBRecordList* list = currentList();
    return parent.isValid() || !list ? 0 : static_cast<int>(list->size());
}

int PhoneBookSelectModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : (m_mode == kModeCheck ? 3 : 2);
}

QVariant PhoneBookSelectModel::data(const QModelIndex& index, int role) const
{
    const PBRecordPtr record = index.isValid() ? recordAt(index.row()) : nullptr;
    if (!record)
        return {};
    // The tick column answers the check state alone, so no text is drawn beside the box.
    if (m_mode == kModeCheck && index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(isTicked(record.get()) ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (index.column() == nameColumn())
        return record->name();
    if (index.column() == numberColumn())
        return record->number();
    return {};
}

bool PhoneBookSelectModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || m_mode != kModeCheck || !index.isValid() || index.column() != 0)
        return false;
    const PBRecordPtr record = recordAt(index.row());
    if (!record)
        return false;
    // A partial state counts as unticked. toggle is called only when the state differs, so setting
    // the same value twice does not flip it back.
    const bool tick = value.value<Qt::CheckState>() == Qt::Checked;
    if (tick != isTicked(record.get()))
        toggle(index.row());
    return true;
}

Qt::ItemFlags PhoneBookSelectModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The box is drawn from the check state; the window toggles it on a click anywhere in the
    // cell, so the whole cell is the target and no second toggle comes from the delegate.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant PhoneBookSelectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == nameColumn())
        return localizedText(m_nameHeaderKey);
    if (section == numberColumn())
        return localizedText(m_numberHeaderKey);
    // The tick column gets an empty header text.
    return QString();
}
