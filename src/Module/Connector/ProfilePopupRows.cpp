#include "Module/Connector/ProfilePopupRows.h"

#include <QSet>

namespace ProfilePopupRows {

QStringList uniqueTitles(const QStringList& names)
{
    QStringList titles;
    titles.reserve(names.size());
    QSet<QString> shown;
    for (const QString& name : names) {
        QString title = name;
        // A set, not a scan of the rows: hundreds of profiles of one name stay quick.
        for (int n = 1; shown.contains(title); ++n)
            title = QStringLiteral("%1_%2").arg(name).arg(n);
        shown.insert(title);
        titles << title;
    }
    return titles;
}

int defaultRow(bool userDefault, int operatorCount, int rowCount)
{
    const int row = userDefault ? operatorCount : 0;
    return row >= 0 && row < rowCount ? row : 0;
}

} // namespace ProfilePopupRows
