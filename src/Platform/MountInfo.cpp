/*
 * Reads mount tables into entries of device number, mount point and source. Lines are split into
 * fields first and unescaped afterwards, because a decoded blank in a path would otherwise shift
 * the fields behind it.
 */
#include "Platform/MountInfo.h"

#include <QFile>

namespace MountInfo {

QString unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            const auto octal = [](char x) { return x >= '0' && x <= '7'; };
            if (octal(a) && octal(b) && octal(d)) {
                // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. Values from "\400" (256) up do
                // not fit a byte, so their backslash stays as plain text.
                const int value = (a - '0') * 64 + (b - '0') * 8 + (d - '0');
                if (value < 256) {
                    out.append(static_cast<char>(value));
                    i += 3;
                    continue;
                }
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

QList<MountEntry> parse(const QByteArray& text)
{
    QList<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const qsizetype dash = fields.indexOf("-");
        // The optional fields vary in number, so the source is found relative to the dash: six
        // fixed fields must precede it, and the type and source must follow.
        if (dash < 6 || dash + 2 >= fields.size())
            continue;
        if (!fields[2].contains(':'))
            continue;
        MountEntry e;
        e.majorMinor = QString::fromLatin1(fields[2]);
        e.mountPoint = unescape(fields[4]);
        e.source = unescape(fields[dash + 2]);
        entries.append(e);
    }
    return entries;
}

QList<MountEntry> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

} // namespace MountInfo
