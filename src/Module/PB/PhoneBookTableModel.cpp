/*
 * Feeds a table view from two parallel lists: m_records, the rows, and m_shown, the texts last
 * announced for them. The two must have the same length and order whenever the view can ask for
 * data. setRecords replaces both in a reset, whereas sync first tries to explain the new list as
 * pure removals or pure insertions and then compares texts to find edited rows. data reads m_shown
 * alone, so an edit to a record appears only after sync or setRecords.
 */
#include "Module/PB/PhoneBookTableModel.h"

PhoneBookTableModel::PhoneBookTableModel(QObject* parent) : QAbstractTableModel(parent) {}

PhoneBookTableModel::Shown PhoneBookTableModel::shownOf(const PBRecordPtr& record)
{
    // A missing record still takes up a row: empty texts and store -1, which data shows without an
    // icon.
    if (!record)
        return {};
    return { record->name(), record->number(), record->store() };
}

void PhoneBookTableModel::setRecords(const PBRecordList& records)
{
    // Both lists change between begin and end, so the view cannot read one of them half updated.
    beginResetModel();
    m_records = records;
    m_shown.clear();
    m_shown.reserve(m_records.size());
    for (const PBRecordPtr& record : std::as_const(m_records))
        m_shown.append(shownOf(record));
    endResetModel();
}

void PhoneBookTableModel::sync(const PBRecordList& records)
{
    // The size decides which explanation is tried. One record added and two removed makes a
    // shorter list, but the new record is not among the old rows, so syncRemovals refuses and the
    // model resets.
    if (records.size() < m_records.size()) {
        if (!syncRemovals(records)) {
            setRecords(records);
            return;
        }
    } else if (records.size() > m_records.size()) {
        if (!syncInsertions(records)) {
            setRecords(records);
            return;
        }
    } else if (records != m_records) {
        setRecords(records);
        return;
    }
    // Runs after the rows are in place. Newly inserted rows already carry fresh texts and are
    // passed over, so only kept rows that were edited are announced.
    signalChangedRows();
}

// `records` is the rows kept, in their order: the others go, a run of neighbours at a time.
bool PhoneBookTableModel::syncRemovals(const PBRecordList& records)
{
    // Nothing is changed until the match is complete, so returning false leaves the model intact
    // for the reset. With rows A B C D E and records A D, keep becomes yes, no, no, yes, no.
    QList<bool> keep(m_records.size(), false);
    qsizetype next = 0;
    for (qsizetype row = 0; row < m_records.size() && next < records.size(); ++row) {
        if (m_records.at(row) == records.at(next)) {
            keep[row] = true;
            ++next;
        }
    }
    if (next != records.size())
        return false;
    // From the end, so the rows still to remove keep their numbers.
    qsizetype row = m_records.size() - 1;
    while (row >= 0) {
        if (keep.at(row)) {
            --row;
            continue;
        }
        const qsizetype last = row;
        while (row >= 0 && !keep.at(row))
            --row;
        const int first = static_cast<int>(row + 1);
        // For that example row 4 goes first and then rows 1 to 2. The view must be told before the
        // lists shrink.
        beginRemoveRows(QModelIndex(), first, static_cast<int>(last));
        m_records.remove(first, last - first + 1);
        m_shown.remove(first, last - first + 1);
        endRemoveRows();
    }
    return true;
}

// The old rows stand in `records` in their order: the others come in, a run of neighbours at a time.
bool PhoneBookTableModel::syncInsertions(const PBRecordList& records)
{
    // The mirror of syncRemovals: here the old rows must all be found in the new list, again
    // before anything is changed.
    QList<bool> old(records.size(), false);
    qsizetype next = 0;
    for (qsizetype row = 0; row < records.size() && next < m_records.size(); ++row) {
        if (records.at(row) == m_records.at(next)) {
            old[row] = true;
            ++next;
        }
    }
    if (next != m_records.size())
        return false;
    // Goes from the front, because everything before the current row already stands at its final
    // position. From A D to A B C D E, rows 1 to 2 come in first, then row 4, with the numbers of
    // the new list.
    qsizetype row = 0;
    while (row < records.size()) {
        if (old.at(row)) {
            ++row;
            continue;
        }
        const qsizetype first = row;
        while (row < records.size() && !old.at(row))
            ++row;
        beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(row - 1));
        for (qsizetype at = first; at < row; ++at) {
            m_records.insert(at, records.at(at));
            m_shown.insert(at, shownOf(records.at(at)));
        }
        endInsertRows();
    }
    return true;
}

void PhoneBookTableModel::signalChangedRows()
{
    for (qsizetype row = 0; row < m_records.size(); ++row) {
        const Shown now = shownOf(m_records.at(row));
        // m_shown is updated before the signal, since the view may call data while handling it.
        if (now == m_shown.at(row))
            continue;
        m_shown[row] = now;
        const int at = static_cast<int>(row);
        emit dataChanged(index(at, ColumnIcon), index(at, ColumnCount - 1));
    }
}

void PhoneBookTableModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void PhoneBookTableModel::setStoreImages(const QPixmap& sim, const QPixmap& me, const QPixmap& local)
{
    m_storeImages[0] = sim;
    m_storeImages[1] = me;
    m_storeImages[2] = local;
    // An empty table has no last row to name, and only the icons need repainting.
    if (rowCount() > 0)
        emit dataChanged(index(0, ColumnIcon), index(rowCount() - 1, ColumnIcon), { Qt::DecorationRole });
}

PBRecordPtr PhoneBookTableModel::recordAt(int row) const
{
    if (row < 0 || row >= m_records.size())
        return nullptr;
    return m_records.at(row);
}

int PhoneBookTableModel::rowCount(const QModelIndex& parent) const
{
    // The rows are a flat list, so a valid parent, which is a cell, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int PhoneBookTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PhoneBookTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return QVariant();
    // The texts the view was last told of: the view and the signals never disagree.
    const Shown& shown = m_shown.at(index.row());
    switch (index.column()) {
    case ColumnIcon:
        // The store is an index into m_storeImages, so it is checked first; a missing record's -1
        // ends here.
        if (role == Qt::DecorationRole && shown.store >= 0 && shown.store <= 2 && !m_storeImages[shown.store].isNull())
            return m_storeImages[shown.store];
        return QVariant();
    case ColumnName:
        return role == Qt::DisplayRole ? QVariant(shown.name) : QVariant();
    case ColumnNumber:
        return role == Qt::DisplayRole ? QVariant(shown.number) : QVariant();
    default:
        return QVariant();
    }
}

QVariant PhoneBookTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == ColumnIcon)
        return QString();
    // The section is used directly as an index, so the header list needs an entry for the icon
    // column too, although that entry is not shown. A shorter list leaves the remaining headers
    // blank.
    return section < m_headers.size() ? QVariant(m_headers.at(section)) : QVariant();
}

Qt::ItemFlags PhoneBookTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
