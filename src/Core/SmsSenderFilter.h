#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The sender numbers that modules want to take out of the normal SMS flow, by module class name.
//
// A number matches a sender when both are at least 8 characters long and the number ends the
// sender (national and international forms of one number), and otherwise only when they are
// equal. Empty numbers never match: a filter that could match every sender would delete
// unrelated messages.
class SmsSenderFilter {
public:
    static constexpr int kSuffixMatchLength = 8;

    // Replaces the module's list.
    void set(const QString& client, const QStringList& numbers);
    void remove(const QString& client);
    bool isEmpty() const { return m_clients.isEmpty(); }

    // The first module (in key order) with a number that matches the sender; empty when none.
    QString isFilterListNumber(const QString& sender) const;

    static bool matches(const QString& sender, const QString& number);

private:
    QMap<QString, QStringList> m_clients;
};
