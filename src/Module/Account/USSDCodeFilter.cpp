#include "Module/Account/USSDCodeFilter.h"

namespace USSDCodeFilter {

bool isCodeCharacter(QChar c)
{
    // ASCII digits only: other scripts' digits are not dialling digits.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('#');
}

QString filtered(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (isCodeCharacter(c))
            kept += c;
    return kept;
}

} // namespace USSDCodeFilter
