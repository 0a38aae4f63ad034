/*
 * Converts between QVariant trees and libplist node trees, and reads and writes files in that
 * form. Bytes coming in pass a size check and the guard's scan before the library sees them, and
 * the resulting nodes are then turned into values recursively. Values going out become nodes, then
 * XML text with its control characters escaped, and then a file written by PrivateFile. Characters
 * that cannot be stored are replaced on reading but refused on writing. A file whose contents are
 * rejected is renamed out of the way, while one that cannot be read is left in place.
 */
#include "Platform/PropertyList.h"

#include "Platform/PrivateFile.h"
#include "Platform/PropertyListGuard.h"

#include <plist/plist.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

Q_LOGGING_CATEGORY(lcPropertyList, "cm.plist")

namespace PropertyList {

namespace {

// Property lists count dates in seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kEpoch2001 = 978307200;

// plist_free releases a node with everything below it, so a PlistPtr may hold only a node that has
// no parent. Once a node is attached to a container, the container owns it.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct CharDeleter {
    void operator()(char* text) const { std::free(text); }
};

// The error pointer is optional in the public functions and is passed down unchecked, so the null
// test is made here.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// libplist keeps one integer type; the sign of a value above INT64_MAX shows only in how the
// library itself prints it.
bool isNegativeInteger(plist_t node)
{
    // The copy stands alone as a root, so the XML holds this one integer and no neighbour's minus
    // sign can be found. With all 64 bits set, the value prints either as -1 or as
    // 18446744073709551615.
    PlistPtr copy(plist_copy(node));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(copy.get(), &xml, &length);
    // fromRawData refers to the library's buffer without copying it, so the search has to be
    // finished before that buffer is freed.
    const bool negative = xml && QByteArray::fromRawData(xml, length).contains("<integer>-");
    plist_to_xml_free(xml);
    return negative;
}

// The text of a key node up to its first NUL. plist_get_key_val asserts (aborts the process) when
// a key holds a NUL, which a crafted file can do, so the text is found through comparisons: for
// each position, a binary search over the byte values with strncmp semantics.
QByteArray keyText(plist_t keyNode)
{
    QByteArray text;
    for (;;) {
        QByteArray probe = text + char(1);
        const size_t n = size_t(probe.size());
        // The probe is the text found so far plus the smallest byte a key can go on with. The key
        // sorts below it only when it has nothing more at this position.
        if (plist_key_val_compare_with_size(keyNode, probe.constData(), n) < 0)
            return text; // the key ends here
        // Finds the largest byte at which the key is still not below the probe, which is the key's
        // own byte, in at most eight comparisons. The middle is rounded up because low moves to
        // mid: with low 97 and high 98, rounding down would give 97 again and again.
        int low = 1;
        int high = 255;
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            probe[probe.size() - 1] = char(mid);
            if (plist_key_val_compare_with_size(keyNode, probe.constData(), n) >= 0)
                low = mid;
            else
                high = mid - 1;
        }
        text += char(low);
    }
}

// Turns a node and all below it into a value; the root has depth 0. One failing element fails the
// whole tree, so a caller never gets part of a list. The count in replaced is added up over all
// strings of the tree.
std::optional<QVariant> fromNode(plist_t node, int depth, QString* error, int& replaced)
{
    // The guard has kept deeper input from the library; this keeps the recursion here bounded
    // should the two ever disagree.
    if (depth > kMaxNesting) {
        setError(error, QStringLiteral("nesting deeper than %1").arg(kMaxNesting));
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Up to INT64_MAX both readings agree, so the costly look at the printed form is kept for
        // larger bit patterns. A negative number falls through to the cast below, which gives it
        // its sign back.
        if (value > uint64_t(std::numeric_limits<qint64>::max()) && !isNegativeInteger(node))
            return QVariant(qulonglong(value));
        return QVariant(qlonglong(value));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // A UID becomes a plain unsigned number, so writing the value again produces an integer
        // element, not a UID.
        return QVariant(qulonglong(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (!text)
            return QVariant(QString());
        int count = 0;
        // The length is passed explicitly so that text after an embedded NUL is kept, with the NUL
        // itself replaced.
        QString value = storableString(QString::fromUtf8(text, qsizetype(length)), &count);
        replaced += count;
        return QVariant(std::move(value));
    }
    case PLIST_KEY:
        return QVariant(QString::fromUtf8(keyText(node)));
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // The bytes are copied, since the node's memory goes when the root is freed.
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        // A fraction below the first second the library carries would make a date the writer
        // refuses (a binary list holds a double): the date stays inside what can be written.
        const qint64 relativeMs = std::clamp<qint64>(qint64(seconds) * 1000 + micro / 1000,
                                                     qint64(std::numeric_limits<int32_t>::min()) * 1000,
                                                     qint64(std::numeric_limits<int32_t>::max()) * 1000 + 999);
        return QVariant(QDateTime::fromMSecsSinceEpoch(kEpoch2001 * 1000 + relativeMs, Qt::UTC));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto item = fromNode(plist_array_get_item(node, i), depth + 1, error, replaced);
            if (!item)
                return std::nullopt;
            list.append(std::move(*item));
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        // The iterator is allocated by the library and freed by its user; holding it here covers
        // the early returns in the loop as well.
        const std::unique_ptr<void, decltype(&std::free)> iterator(it, &std::free);
        for (;;) {
            // Keys are taken from the key node itself: the library asserts (aborts) on a binary
            // list whose key refers to something other than a string.
            plist_t value = nullptr;
            plist_dict_next_item(node, it, nullptr, &value);
            if (!value)
                break;
            const plist_t keyNode = plist_dict_item_get_key(value);
            if (!keyNode || plist_get_node_type(keyNode) != PLIST_KEY) {
                setError(error, QStringLiteral("a dictionary key that is not a string"));
                return std::nullopt;
            }
            auto item = fromNode(value, depth + 1, error, replaced);
            if (!item)
                return std::nullopt;
            // The map sorts by key, so the order in the file is not kept, and if two keys have the
            // same text the later value replaces the earlier one.
            map.insert(QString::fromUtf8(keyText(keyNode)), std::move(*item));
        }
        return QVariant(map);
    }
    default:
        setError(error, QStringLiteral("unknown element"));
        return std::nullopt;
    }
}

// UTF-8 of text for a string or key; nullopt for what UTF-8 C strings cannot carry.
std::optional<QByteArray> utf8Of(const QString& text, QString* error)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The library takes the text as a C string, so everything after a NUL would be lost
        // without notice.
        if (c.unicode() == 0) {
            setError(error, QStringLiteral("a string holds a NUL character"));
            return std::nullopt;
        }
        // A valid pair takes two positions and is stepped over as one, so that its second half is
        // not taken for a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            setError(error, QStringLiteral("a string holds a lone surrogate"));
            return std::nullopt;
        }
    }
    return text.toUtf8();
}

// 9223372036854775807 still goes through plist_new_uint; 9223372036854775808 is the first value to
// take the way through XML.
PlistPtr integerNode(qulonglong value)
{
    if (value <= qulonglong(std::numeric_limits<qint64>::max()))
        return PlistPtr(plist_new_uint(value));
    // plist_new_uint marks every value as signed; a parsed literal keeps the unsigned mark.
    const QByteArray xml = "<plist version=\"1.0\"><integer>" + QByteArray::number(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    return PlistPtr(node);
}

// Builds the node for a value and everything below it, owned by the caller. A null result makes
// each enclosing container give up too, and its PlistPtr frees what was built so far.
PlistPtr toNode(const QVariant& value, int depth, QString* error)
{
    // Only containers count as levels: they may stand at depths 0 to 255, and a plain value inside
    // the deepest one, at depth 256, is still accepted by fromNode.
    const bool container = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList
                           || value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
    // What is written must read back.
    if (container && depth >= kMaxNesting) {
        setError(error, QStringLiteral("nesting deeper than %1").arg(kMaxNesting));
        return nullptr;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return PlistPtr(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        // A negative number is passed as its two's complement bits; since the library marks the
        // node as signed, -1 stays -1.
        return PlistPtr(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return integerNode(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return PlistPtr(plist_new_real(value.toDouble()));
    case QMetaType::QString: {
        const auto utf8 = utf8Of(value.toString(), error);
        if (!utf8)
            return nullptr;
        return PlistPtr(plist_new_string(utf8->constData()));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return PlistPtr(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            setError(error, QStringLiteral("an invalid date"));
            return nullptr;
        }
        const qint64 ms = date.toMSecsSinceEpoch() - kEpoch2001 * 1000;
        qint64 seconds = ms / 1000;
        qint64 milli = ms % 1000;
        // Division rounds toward zero, but the fraction of a date has to count forward from its
        // second. For -1500 ms it gives -1 and -500, which become -2 and 500: two seconds before
        // 2001 plus half a second.
        if (milli < 0) {
            milli += 1000;
            --seconds;
        }
        // Tested after the borrow above, which can move the second one below the range, and before
        // the casts to 32 bits.
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max()) {
            setError(error, QStringLiteral("a date out of range: %1").arg(date.toString(Qt::ISODate)));
            return nullptr;
        }
        return PlistPtr(plist_new_date(int32_t(seconds), int32_t(milli * 1000)));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        PlistPtr array(plist_new_array());
        for (const QVariant& item : value.toList()) {
            PlistPtr node = toNode(item, depth + 1, error);
            if (!node)
                return nullptr;
            // release() hands the node to the array, which frees it from now on; keeping it in the
            // PlistPtr as well would free it twice.
            plist_array_append_item(array.get(), node.release());
        }
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        PlistPtr dict(plist_new_dict());
        // A hash is turned into a map too, so keys are added in sorted order and equal contents
        // give the same file.
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const auto key = utf8Of(it.key(), error);
            if (!key)
                return nullptr;
            PlistPtr node = toNode(it.value(), depth + 1, error);
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), key->constData(), node.release());
        }
        return dict;
    }
    // An invalid QVariant, such as a missing value put into a map, also ends here and fails the
    // whole conversion.
    default:
        setError(error, QStringLiteral("no property-list element for a value of type %1")
                            .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "invalid")));
        return nullptr;
    }
}

// XML 1.0 has no raw form for C0 controls other than tab and line feed (a raw carriage return
// would be read as a line feed). libplist writes them raw and reads character references back.
QByteArray escapeControls(const char* xml, uint32_t length)
{
    // Works on single bytes: in UTF-8 every byte of a longer character is 0x80 or above, so none
    // is mistaken for a control. An escape byte becomes "&#x1B;" and a carriage return "&#xD;".
    QByteArray out;
    out.reserve(qsizetype(length));
    for (uint32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(xml[i]);
        if (c < 0x20 && c != '\t' && c != '\n')
            out += "&#x" + QByteArray::number(c, 16).toUpper() + ';';
        else
            out += char(c);
    }
    return out;
}

} // namespace

// Each bad character is exchanged for exactly one other, so length and positions stay the same:
// "a", NUL, "b" becomes "a", U+FFFD, "b" with a count of 1. The count is assigned to replaced, not
// added, so a caller with several strings must sum it.
QString storableString(const QString& text, int* replaced)
{
    int count = 0;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.unicode() == 0 || c.isSurrogate()) {
            out[i] = QChar::ReplacementCharacter;
            ++count;
        }
    }
    if (replaced)
        *replaced = count;
    return out;
}

QString storableString(const QVariant& value)
{
    return value.canConvert<QString>() ? storableString(value.toString()) : QString();
}

namespace {

// Does the work for both parse and readFile and leaves the warning about replaced characters to
// them, so that readFile can name the file.
std::optional<QVariant> parseCounting(const QByteArray& bytes, QString* error, int& replaced)
{
    if (bytes.isEmpty() || bytes.size() > kMaxFileBytes) {
        setError(error, bytes.isEmpty() ? QStringLiteral("empty file")
                                        : QStringLiteral("file too large (%1 bytes)").arg(bytes.size()));
        return std::nullopt;
    }
    // Has to come before the library call, whose recursion is bounded only by what this scan lets
    // through.
    if (auto refused = PropertyListGuard::refusal(bytes, kMaxNesting)) {
        setError(error, *refused);
        return std::nullopt;
    }
    plist_t raw = nullptr;
    // The size limit checked above also makes the cast to 32 bits lossless.
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &raw);
    PlistPtr root(raw);
    if (!root) {
        setError(error, QStringLiteral("not a property list"));
        return std::nullopt;
    }
    return fromNode(root.get(), 0, error, replaced);
}

} // namespace

std::optional<QVariant> parse(const QByteArray& bytes, QString* error)
{
    int replaced = 0;
    auto value = parseCounting(bytes, error, replaced);
    if (value && replaced > 0)
        qCWarning(lcPropertyList, "a property list held %d NUL character(s) in strings: replaced by U+FFFD", replaced);
    return value;
}

std::optional<QByteArray> toXml(const QVariant& value, QString* error)
{
    PlistPtr root = toNode(value, 0, error);
    if (!root)
        return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) {
        setError(error, QStringLiteral("the library wrote nothing"));
        return std::nullopt;
    }
    // The result is a copy of its own, so the library's buffer can be freed right after.
    QByteArray out = escapeControls(xml, length);
    plist_to_xml_free(xml);
    return out;
}

ReadResult readFile(const QString& path, QMetaType::Type expectedRoot)
{
    ReadResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    // Set before the first attempt to open, so every early return below reports it; only a run to
    // the end changes it to Ok.
    result.status = ReadResult::Status::Unreadable;
    // Not moved when it cannot be read: the contents may be fine. writable() tells the caller
    // not to write over it.
    const auto unread = [&] {
        result.error = file.errorString();
        qCWarning(lcPropertyList, "cannot read %s: %s", qPrintable(path), qPrintable(result.error));
        return result;
    };
    if (!file.open(QIODevice::ReadOnly))
        return unread();
    std::optional<QVariant> value;
    // Checked before reading, so that an oversized file is never loaded into memory.
    if (file.size() > kMaxFileBytes) {
        result.error = QStringLiteral("file too large (%1 bytes)").arg(file.size());
    } else {
        const QByteArray bytes = file.readAll();
        // After a read error readAll returns only what it got. Parsed, that would look like a
        // damaged file, and a good one would be moved away.
        if (file.error() != QFileDevice::NoError)
            return unread();
        file.close();
        int replaced = 0;
        value = parseCounting(bytes, &result.error, replaced);
        // The writer cannot store a NUL; left in, one such string would make every later write of
        // this file fail, and what was added since would be lost.
        if (value && replaced > 0)
            qCWarning(lcPropertyList, "%s held %d NUL character(s) in strings: replaced by U+FFFD", qPrintable(path),
                      replaced);
    }
    // UnknownType accepts any root. Otherwise a list where a map is expected is dropped here and
    // takes the same way as a file that did not parse.
    if (value && expectedRoot != QMetaType::UnknownType && value->typeId() != int(expectedRoot)) {
        result.error = QStringLiteral("the root is a %1, not a %2")
                           .arg(QString::fromLatin1(value->typeName()),
                                QString::fromLatin1(QMetaType(expectedRoot).name()));
        value.reset();
    }
    if (!value) {
        // The file is still open when it was too large to read, and some systems refuse to rename
        // an open file.
        file.close();
        // An empty movedTo means the file is still in place, and then writable() is false.
        result.movedTo = moveAside(path, result.error);
        return result;
    }
    result.status = ReadResult::Status::Ok;
    result.value = std::move(*value);
    return result;
}

bool writeFile(const QString& path, const QVariant& value, QString* error)
{
    // The whole text is made before the file is touched, so a value that cannot be stored leaves
    // the old contents alone.
    const auto xml = toXml(value, error);
    if (!xml) {
        qCWarning(lcPropertyList, "not written %s: %s", qPrintable(path), error ? qPrintable(*error) : "");
        return false;
    }
    // Kept in a local string so that the log has the reason even when the caller passed no error
    // pointer.
    QString reason;
    if (!PrivateFile::write(path, *xml, &reason)) {
        setError(error, reason);
        qCWarning(lcPropertyList, "cannot write %s: %s", qPrintable(path), qPrintable(reason));
        return false;
    }
    return true;
}

QString moveAside(const QString& path, const QString& reason)
{
    const QString base = path + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    // Tries the plain name, then the name with -1, -2 and so on, so files moved within the same
    // second do not collide.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // QFile::rename does not overwrite, so a file that takes the name after the check makes this
    // fail and is not lost.
    if (!QFile::rename(path, target)) {
        qCCritical(lcPropertyList, "unreadable %s (%s) and it cannot be moved aside", qPrintable(path),
                   qPrintable(reason));
        return QString();
    }
    qCWarning(lcPropertyList, "unreadable %s (%s): moved to %s", qPrintable(path), qPrintable(reason),
              qPrintable(target));
    return target;
}

} // namespace PropertyList
