#pragma once

// The box table of an SMS page, the same on every edition's page: which rows are selected and
// their records, the deselecting redraw after a change, where an arriving message goes, and the
// texts built from a record (names joined, the viewer's detail). The page keeps what differs (its
// labels, its lookup, what an arrival counts). Holds no records: they are the model's.

#include "Module/SMS/MessageItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTableView;
class SMSListModel;

class SMSBoxTable {
public:
    SMSBoxTable(QTableView* table, SMSListModel* model) : m_table(table), m_model(model) {}

    // The rows selected, ascending.
    QList<int> selectedRows() const;
    // The records of the selected rows, in row order.
    QList<MessageItem> selectedRecords() const;
    // Deselects and redraws the box on show; its rows stay (no reset).
    void deselectAndRedraw();

    // An arriving record in its box: a later part (replacesByRef) takes the place of the shown
    // record with its "MSG_REF"; otherwise, or when none matches and insertWhenUnmatched, it goes
    // on top. One row inserted or changed, or nothing.
    static void placeArrival(SMSListModel& model, int box, const MessageItem& record, bool replacesByRef,
                             bool insertWhenUnmatched);

    // "INBOX" 0, "OUTBOX" 1, "SENDBOX" 2, "DRAFTDBOX" 3, every other id none.
    static int boxOf(const QString& boxType, int none);
    // The unread records of a box.
    static int unreadCount(const QList<MessageItem>& box);
    // Each number's display name (the number itself when nameOf finds none), joined by ";".
    static QString joinedNames(const QStringList& numbers, const std::function<QString(const QString&)>& nameOf);
    // The viewer's text: "label:names", "dateLabel:date", a rule, the message. Each number shows as
    // "name(number)" when nameOf finds a name.
    static QString detail(const MessageItem& item, const QString& label, const QString& dateLabel, const QString& date,
                          const std::function<QString(const QString&)>& nameOf);

private:
    QTableView* m_table;
    SMSListModel* m_model;
};
