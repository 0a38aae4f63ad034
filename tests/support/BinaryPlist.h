#pragma once

// A binary property list of dictionaries, arrays and strings, written here byte by byte: the one
// form that can carry a string with a NUL inside (as UTF-16, which the library keeps whole), as a
// file from elsewhere may. Printable ASCII strings are written as ASCII, others as UTF-16; at most
// 255 objects.

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace binaryPlist {

namespace detail {

inline void marker(QByteArray& out, int type, qsizetype count)
{
    if (count < 15) {
        out += char(type << 4 | int(count));
    } else {
        out += char(type << 4 | 0x0F);
        out += char(0x11); // a two-byte integer follows
        out += char(count >> 8);
        out += char(count & 0xFF);
    }
}

// Appends value and whatever it holds to objects; its index.
inline int add(QList<QByteArray>& objects, const QVariant& value)
{
    const int index = int(objects.size());
    objects.append(QByteArray());
    QByteArray body;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QByteArray keys, values;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            keys += char(add(objects, it.key()));
            values += char(add(objects, it.value()));
        }
        marker(body, 0xD, map.size());
        body += keys + values;
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        QByteArray refs;
        for (const QVariant& item : list)
            refs += char(add(objects, item));
        marker(body, 0xA, list.size());
        body += refs;
    } else {
        const QString text = value.toString();
        const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
        if (ascii) {
            marker(body, 0x5, text.size());
            body += text.toLatin1();
        } else {
            marker(body, 0x6, text.size());
            for (QChar c : text) {
                body += char(c.unicode() >> 8);
                body += char(c.unicode() & 0xFF);
            }
        }
    }
    objects[index] = body;
    return index;
}

} // namespace detail

inline QByteArray bytesOf(const QVariant& root)
{
    QList<QByteArray> objects;
    detail::add(objects, root);
    QByteArray out("bplist00");
    QList<int> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(int(out.size()));
        out += object;
    }
    const int tableAt = int(out.size());
    for (int offset : offsets) {
        out += char(offset >> 8);
        out += char(offset & 0xFF);
    }
    QByteArray trailer(6, '\0');
    trailer += char(2); // offset size
    trailer += char(1); // object reference size
    const auto be64 = [](quint64 v) {
        QByteArray b(8, '\0');
        for (int i = 7; i >= 0; --i, v >>= 8)
            b[i] = char(v & 0xFF);
        return b;
    };
    trailer += be64(quint64(objects.size())) + be64(0) + be64(quint64(tableAt));
    return out + trailer;
}

} // namespace binaryPlist
