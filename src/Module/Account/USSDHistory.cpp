/*
 * Keeps the history as one string plus a count: room is made before the count is tested for a
 * separator and before the new line goes in.
 */
#include "Module/Account/USSDHistory.h"

QString USSDHistory::separator()
{
    return QString(21, QLatin1Char('-')) + QStringLiteral("\r\n");
}

void USSDHistory::addEntry(const QString& line)
{
    if (m_count >= kMaxEntries)
        dropOldest();
    if (m_count > 0)
        m_text += separator();
    m_text += line;
    ++m_count;
}

void USSDHistory::appendLine(const QString& line)
{
    m_text += line;
}

void USSDHistory::clear()
{
    m_text.clear();
    m_count = 0;
}

void USSDHistory::dropOldest()
{
    const QString sep = separator();
    const qsizetype at = m_text.indexOf(sep);
    if (at < 0)
        return;
    m_text.remove(0, at + sep.size());
    // Reached from addEntry at 20 entries; its increment brings 19 back to 20.
    m_count = kMaxEntries - 1;
}
