/*
 * Reads the table's selection and turns it into rows and records, redraws after a change, and
 * finds the place of an arriving message. The instance methods join two sources: the view says
 * which rows are selected, the model says which records those rows hold, so a row number counts
 * only against the list on show at that moment. The static ones work on their arguments alone.
 */
#include "Module/SMS/SMSBoxTable.h"

#include "Module/SMS/SMSListModel.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

QList<int> SMSBoxTable::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    // Qt promises no order for the selected rows: 5, 2, 3 becomes 2, 3, 5 here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<MessageItem> SMSBoxTable::selectedRecords() const
{
    QList<MessageItem> records;
    const QList<MessageItem>& shown = m_model->shown();
    // A row outside the list on show is skipped, so the result can be shorter than the selection.
    for (int row : selectedRows())
        if (row >= 0 && row < shown.size())
            records.append(shown.at(row));
    return records;
}

void SMSBoxTable::deselectAndRedraw()
{
    m_table->clearSelection();
    m_model->refreshShown();
}

void SMSBoxTable::placeArrival(SMSListModel& model, int box, const MessageItem& record, bool replacesByRef,
                               bool insertWhenUnmatched)
{
    const QList<MessageItem>* list = model.box(box);
    if (!list)
        return;
    if (replacesByRef) {
        // The first record with the same reference wins; its offset in the list is the row given
        // to the model.
        const auto it = std::find_if(list->cbegin(), list->cend(), [&](const MessageItem& shown) {
            return shown.getMessageRef() == record.getMessageRef();
        });
        if (it != list->cend()) {
            model.replaceRecord(box, static_cast<int>(it - list->cbegin()), record);
            return;
        }
        if (!insertWhenUnmatched)
            return;
    }
    model.prependRecord(box, record);
}

int SMSBoxTable::boxOf(const QString& boxType, int none)
{
    // The position in this array is the box number, so the order must not change.
    const QString ids[] = { SmsKeys::kBoxInbox, SmsKeys::kBoxOutbox, SmsKeys::kBoxSent, SmsKeys::kBoxDraft };
    for (int box = 0; box < 4; ++box)
        if (boxType == ids[box])
            return box;
    return none;
}

int SMSBoxTable::unreadCount(const QList<MessageItem>& box)
{
    return static_cast<int>(std::count_if(box.cbegin(), box.cend(), [](const MessageItem& item) {
        return item.getReadTag() == SmsKeys::kTagUnread;
    }));
}

QString SMSBoxTable::joinedNames(const QStringList& numbers, const std::function<QString(const QString&)>& nameOf)
{
    QStringList names;
    names.reserve(numbers.size());
    for (const QString& number : numbers) {
        const QString name = nameOf(number);
        names.append(name.isEmpty() ? number : name);
    }
    return names.join(u';');
}

QString SMSBoxTable::detail(const MessageItem& item, const QString& label, const QString& dateLabel,
                            const QString& date, const std::function<QString(const QString&)>& nameOf)
{
    QStringList names;
    for (const QString& number : item.getNumbers()) {
        const QString name = nameOf(number);
        names.append(name.isEmpty() ? number : QStringLiteral("%1(%2)").arg(name, number));
    }
    // One arg() call fills all six markers in a single pass, so a "%1" inside a name or the
    // message stays plain text; chained calls would substitute into it.
    return QStringLiteral("%1:%2\r\n%3:%4\r\n%5%6")
        .arg(label, names.join(u';'), dateLabel, date, QStringLiteral("-----------------------------\r\n"),
             item.getContent());
}
