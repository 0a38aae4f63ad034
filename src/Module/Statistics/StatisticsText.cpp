/*
 * Scans the format once from left to right and copies it to a separate output, filling
 * placeholders on the way. Inserted arguments are not scanned again, so a "%@" inside an argument
 * stays as it is.
 */
#include "Module/Statistics/StatisticsText.h"

QString fillTextPlaceholders(const QString& format, const QStringList& arguments)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0; // the argument of the next plain "%@"
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('@')) {
            if (next < arguments.size())
                out += arguments.at(next);
            else
                out += QStringLiteral("%@");
            ++next;
            ++i;
            continue;
        }
        // "%n$@": a numbered argument.
        qsizetype j = i + 1;
        while (j < format.size() && format.at(j).isDigit())
            ++j;
        if (j > i + 1 && j + 1 < format.size() && format.at(j) == QLatin1Char('$') && format.at(j + 1) == QLatin1Char('@')) {
            // A number too large for int converts to 0 and is then left as written. Numbered
            // placeholders do not move next: "%2$@ %@" with a and b gives "b a".
            const int number = format.mid(i + 1, j - i - 1).toInt();
            if (number >= 1 && number <= arguments.size())
                out += arguments.at(number - 1);
            else
                out += format.mid(i, j + 2 - i);
            i = j + 1;
            continue;
        }
        out += c;
        // Taking both signs at once keeps the second from opening a placeholder: "%%@" comes out
        // unchanged.
        if (format.at(i + 1) == QLatin1Char('%')) { // "%%" stays as written
            out += QLatin1Char('%');
            ++i;
        }
    }
    return out;
}
