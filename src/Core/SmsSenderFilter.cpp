/*
 * Keeps one list of numbers per module and looks up which module claims an incoming sender. Lookup
 * stops at the first match, so one module at most gets a message.
 */
#include "Core/SmsSenderFilter.h"

#include <QDebug>

void SmsSenderFilter::set(const QString& client, const QStringList& numbers)
{
    m_clients.insert(client, numbers);
}

void SmsSenderFilter::remove(const QString& client)
{
    m_clients.remove(client);
}

bool SmsSenderFilter::matches(const QString& sender, const QString& number)
{
    if (number.isEmpty() || sender.isEmpty())
        return false;
    // With "12345678" listed, sender "+4912345678" matches; listed "345678" is too short and needs
    // an equal sender.
    if (sender.size() < kSuffixMatchLength || number.size() < kSuffixMatchLength)
        return sender == number;
    return sender.endsWith(number);
}

QString SmsSenderFilter::isFilterListNumber(const QString& sender) const
{
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
        qInfo().noquote() << "_numberList =" << it.value();
        for (const QString& number : it.value()) {
            if (matches(sender, number))
                return it.key();
        }
    }
    return QString();
}
