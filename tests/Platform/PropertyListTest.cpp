/*
 * Checks PropertyList in both directions: values become XML and come back equal, and XML or binary
 * bytes become values or are refused with an error text. The helpers assemble raw lists byte by
 * byte, which allows loops, deep nesting and false counts. Tests of parse and toXml stay in
 * memory, while those of readFile and writeFile work in a temporary folder of their own, so no
 * test depends on another. The file tests hold to two rules: a refused write leaves the old bytes,
 * and a bad file is moved aside or, if that fails, kept in place.
 */
#include "Platform/PropertyList.h"
#include "support/BinaryPlist.h"
#include "support/FileContents.h"
#include "support/FilePermissionsEnforced.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <limits>

#include <sys/stat.h>

namespace {

// ASSERT_TRUE leaves only this helper, not the calling test, and needs the void return type. The
// file is closed when the function returns, so a caller can read it or change its mode at once.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Finds the copies readFile set aside for one file name. The pattern leaves the part after
// ".unreadable-" open, so tests depend on the prefix alone.
QStringList asideFiles(const QString& folder, const QString& name)
{
    return QDir(folder).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}

// depth containers, one inside the other, the innermost holding true.
QByteArray nestedXml(int depth, const QByteArray& open = "<array>", const QByteArray& close = "</array>")
{
    // nestedXml(2) gives two opening tags, the true element and two closing tags. For dictionaries
    // the opening text must carry a key as well, since a value inside a dict needs one.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + open.repeated(depth) + "<true/>"
           + close.repeated(depth) + "</plist>";
}

// Writes the lowest size bytes of value, highest first: 258 with size 4 becomes 00 00 01 02. Bits
// above that width are dropped.
void appendBigEndian(QByteArray& out, quint64 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A binary list of the given objects (each the bytes of one object, references 4 bytes wide),
// the root being object 0.
QByteArray binaryList(const QList<QByteArray>& objects)
{
    // The layout is header, objects, offset table and a 32-byte trailer. For a single empty array
    // the object sits at offset 8, right after the header, the table starts at 9 with the entry 00
    // 00 00 08, and the whole list is 45 bytes long.
    QByteArray out = "bplist00";
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(quint64(out.size()));
        out += object;
    }
    const quint64 table = quint64(out.size());
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, 4);
    out += QByteArray(6, '\0');
    out += char(4); // offset size
    // References are 4 bytes wide because the deepest list here has 200000 objects, more than a
    // 2-byte index can name.
    out += char(4); // reference size
    appendBigEndian(out, quint64(objects.size()), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// An array of the objects with these indexes.
QByteArray binaryArray(const QList<quint32>& references)
{
    // The upper half of the marker byte says array and the lower half holds the count, so this
    // works for up to 14 references; 15 would mean that the count follows in a separate integer.
    // Three references give A3 and then 12 bytes.
    QByteArray object(1, char(0xA0 | references.size()));
    for (quint32 reference : references)
        appendBigEndian(object, reference, 4);
    return object;
}

// The innermost empty array counts towards depth: nestedBinary(3) makes object 0 pointing to 1,
// object 1 pointing to 2, and object 2 empty.
QByteArray nestedBinary(int depth)
{
    QList<QByteArray> objects;
    for (int i = 0; i + 1 < depth; ++i)
        objects.append(binaryArray({quint32(i + 1)}));
    objects.append(binaryArray({}));
    return binaryList(objects);
}

} // namespace

TEST(PropertyList, EveryTypeRoundTripsThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("all.plist");
    // The byte array is given its length because a plain C string would end at the leading zero.
    // The "controls" literal is split after \x01 because the following b is a hex digit and would
    // join the escape.
    const QVariantMap value{
        {"string", QStringLiteral("Zuhause é 😀 <&>")},
        {"empty", QString("")},
        {"int", 42},
        {"negative", qlonglong(-5)},
        {"int64max", std::numeric_limits<qlonglong>::max()},
        {"uint64max", std::numeric_limits<qulonglong>::max()},
        {"real", 3.141592653589793},
        {"true", true},
        {"false", false},
        {"date", QDateTime::fromString("2012-03-04T05:06:07Z", Qt::ISODate)},
        {"data", QByteArray("\x00\x01\xFF", 3)},
        {"array", QVariantList{1, "two", QVariantList{}}},
        {"dict", QVariantMap{{"inner", "x"}}},
        {"controls", QStringLiteral("a\x01" "b\rc\td\ne\x1F")},
        {QStringLiteral("key\x02"), "control in a key"},
    };
    ASSERT_TRUE(PropertyList::writeFile(path, value));
    // The text is checked as well as the values read back. A raw carriage return counts as a fault
    // here too, because XML parsers turn it into a newline and the string would come back changed.
    const QByteArray xml = readAll(path);
    EXPECT_TRUE(xml.startsWith("<?xml"));
    // Raw C0 controls would make the file unreadable for XML parsers.
    for (char c : xml)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') << int(c);

    const auto read = PropertyList::readFile(path);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error);
    const QVariantMap back = read.value.toMap();
    EXPECT_EQ(back, value);
    // QVariant compares numbers of different integer types by value, so the map comparison above
    // does not prove that the unsigned type survived. Above the signed 64-bit maximum that type
    // matters.
    EXPECT_EQ(back.value("uint64max").typeId(), QMetaType::ULongLong);
    EXPECT_EQ(back.value("uint64max").toULongLong(), std::numeric_limits<qulonglong>::max());
    EXPECT_EQ(back.value("negative").toLongLong(), -5);
    EXPECT_EQ(back.value("date").toDateTime().toMSecsSinceEpoch(),
              value.value("date").toDateTime().toMSecsSinceEpoch());
    EXPECT_EQ(back.value("controls").toString(), value.value("controls").toString());
}

TEST(PropertyList, ValuesTheFormatCannotHoldAreRefusedAndTheFileIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap{{"a", 1}}));
    // These bytes are the baseline: after a refused write the file must still match them exactly,
    // not merely parse to the same value.
    const QByteArray before = readAll(path);

    const struct {
        const char* what;
        QVariant value;
    } cases[] = {
        {"NUL in a string", QString(QChar(0)) + "x"},
        {"lone high surrogate", QString(QChar(0xD800))},
        {"lone low surrogate", QString("a") + QChar(0xDC00)},
        {"NUL in a key", QVariantMap{{QString(QChar(0)), 1}}},
        {"no element for the type", QVariant::fromValue(QSize(1, 2))},
        {"invalid value", QVariantList{QVariant()}},
        {"date out of range", QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)},
    };
    for (const auto& c : cases) {
        QString error;
        // The bad value sits under "v" in an otherwise good dictionary, and in the "invalid value"
        // row one list deeper, so the refusal has to travel up from a nested value and stop the
        // whole write.
        EXPECT_FALSE(PropertyList::writeFile(path, QVariantMap{{"v", c.value}}, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(readAll(path), before) << c.what;
    }
}

TEST(PropertyList, UnparseableOrMistypedFileIsMovedAsideNotLost)
{
    QTemporaryDir dir;
    // The last row is well-formed and is refused only because its root is an array while a
    // dictionary is asked for. It must be treated like the damaged ones: moved aside with its
    // bytes unchanged.
    const struct {
        const char* what;
        QByteArray bytes;
        QMetaType::Type expected;
    } cases[] = {
        {"garbage", "not a property list", QMetaType::UnknownType},
        {"truncated XML", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><str", QMetaType::UnknownType},
        {"empty file", "", QMetaType::UnknownType},
        {"truncated binary", "bplist00\xD1\x01\x02", QMetaType::UnknownType},
        {"array where a dictionary belongs",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>",
         QMetaType::QVariantMap},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A separate name per row (f0.plist, f1.plist and so on) lets the search for copies find
        // exactly one file, whatever earlier rows left in the folder.
        const QString name = QStringLiteral("f%1.plist").arg(n++);
        const QString path = dir.filePath(name);
        writeAll(path, c.bytes);
        const auto read = PropertyList::readFile(path, c.expected);
        EXPECT_EQ(read.status, PropertyList::ReadResult::Status::Unreadable) << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
        ASSERT_EQ(asideFiles(dir.path(), name).size(), 1) << c.what;
        EXPECT_EQ(read.movedTo, dir.filePath(asideFiles(dir.path(), name).first())) << c.what;
        EXPECT_EQ(readAll(read.movedTo), c.bytes) << c.what;
    }

    // A second bad file in the same second does not replace the first one set aside.
    const QString path = dir.filePath("twice.plist");
    writeAll(path, "one");
    // This read moves the file away, so the next writeAll creates a new one instead of overwriting
    // "one". Two copies at the end prove that the second move chose another name.
    PropertyList::readFile(path);
    writeAll(path, "two");
    PropertyList::readFile(path);
    EXPECT_EQ(asideFiles(dir.path(), "twice.plist").size(), 2);
}

TEST(PropertyList, MissingFileIsNoError)
{
    QTemporaryDir dir;
    const auto read = PropertyList::readFile(dir.filePath("none.plist"));
    EXPECT_EQ(read.status, PropertyList::ReadResult::Status::Missing);
    // Looking for a file must not create one or leave a marker behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Files as another writer of this format produces them: XML with a DOCTYPE and <integer>/<real>
// forms, and a binary list written by hand from the format's description.
TEST(PropertyList, ReadsFilesOfOtherWriters)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>SMS_VP</key>\n\t<integer>167</integer>\n"
        "\t<key>SOUND_CONNECT</key>\n\t<string>FALSE</string>\n"
        "\t<key>RESETTIME</key>\n\t<date>2011-05-06T07:08:09Z</date>\n"
        "\t<key>ratio</key>\n\t<real>0.5</real>\n"
        "\t<key>default APN info</key>\n\t<dict>\n"
        "\t\t<key>default IMSI</key>\n\t\t<string></string>\n"
        "\t\t<key>if setDefault</key>\n\t\t<string>TRUE</string>\n"
        "\t</dict>\n"
        "\t<key>blob</key>\n\t<data>\n\tAAEC\n\t</data>\n"
        "</dict>\n</plist>\n";
    const auto fromXml = PropertyList::parse(xml);
    ASSERT_TRUE(fromXml);
    const QVariantMap settings = fromXml->toMap();
    EXPECT_EQ(settings.value("SMS_VP").toInt(), 167);
    EXPECT_EQ(settings.value("SOUND_CONNECT").toString(), "FALSE");
    EXPECT_EQ(settings.value("RESETTIME").toDateTime(),
              QDateTime(QDate(2011, 5, 6), QTime(7, 8, 9), Qt::UTC));
    EXPECT_DOUBLE_EQ(settings.value("ratio").toDouble(), 0.5);
    EXPECT_EQ(settings.value("default APN info").toMap().value("if setDefault").toString(), "TRUE");
    // AAEC is Base64 for the bytes 00 01 02. The line breaks and tabs around it in the XML are
    // layout and must not end up in the data.
    EXPECT_EQ(settings.value("blob").toByteArray(), QByteArray("\x00\x01\x02", 3));

    // [{ACCOUNT: "Zuhause é" (UTF-16 object), AUTHTYPE: 2, KEY_PASSWORD: "old-secret", APN: "internet"}]
    static const unsigned char binary[] = {
        0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xa1, 0x01, 0xd4, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
        0x08, 0x09, 0x57, 0x41, 0x43, 0x43, 0x4f, 0x55, 0x4e, 0x54, 0x58, 0x41, 0x55, 0x54, 0x48, 0x54, 0x59,
        0x50, 0x45, 0x5c, 0x4b, 0x45, 0x59, 0x5f, 0x50, 0x41, 0x53, 0x53, 0x57, 0x4f, 0x52, 0x44, 0x53, 0x41,
        0x50, 0x4e, 0x69, 0x00, 0x5a, 0x00, 0x75, 0x00, 0x68, 0x00, 0x61, 0x00, 0x75, 0x00, 0x73, 0x00, 0x65,
        0x00, 0x20, 0x00, 0xe9, 0x10, 0x02, 0x5a, 0x6f, 0x6c, 0x64, 0x2d, 0x73, 0x65, 0x63, 0x72, 0x65, 0x74,
        0x58, 0x69, 0x6e, 0x74, 0x65, 0x72, 0x6e, 0x65, 0x74, 0x08, 0x0a, 0x13, 0x1b, 0x24, 0x31, 0x35, 0x48,
        0x4a, 0x55, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5e,
    };
    const auto fromBinary = PropertyList::parse(QByteArray(reinterpret_cast<const char*>(binary), sizeof binary));
    ASSERT_TRUE(fromBinary);
    const QVariantList profiles = fromBinary->toList();
    // Must stop the test on a mismatch, because first() may not be called on an empty list.
    ASSERT_EQ(profiles.size(), 1);
    const QVariantMap profile = profiles.first().toMap();
    EXPECT_EQ(profile.value("ACCOUNT").toString(), QStringLiteral("Zuhause é"));
    EXPECT_EQ(profile.value("AUTHTYPE").toInt(), 2);
    EXPECT_EQ(profile.value("KEY_PASSWORD").toString(), "old-secret");
    EXPECT_EQ(profile.value("APN").toString(), "internet");
}

TEST(PropertyList, HostileInputIsReadSafely)
{
    // The library aborts when asked for a key holding a NUL; the reader takes the text before it.
    // Binary {"a\0b": true}.
    static const unsigned char nulKeyList[] = {
        'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD1, 0x01, 0x02, 0x53, 'a', 0x00, 'b', 0x09, 0x08, 0x0B, 0x0F,
        0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16,
    };
    const auto nulKey = PropertyList::parse(QByteArray(reinterpret_cast<const char*>(nulKeyList), sizeof nulKeyList));
    ASSERT_TRUE(nulKey);
    // Only keys are cut at the NUL. A string value keeps the text after it, with U+FFFD in the
    // NUL's place, as AStringWithANulIsReadAsTheWriterCanStoreIt shows.
    EXPECT_EQ(nulKey->toMap(), (QVariantMap{{"a", true}}));
    // Nesting that would only exhaust the stack.
    QByteArray xml = "<plist version=\"1.0\">";
    // This input has to stay deeper than PropertyList::kMaxNesting; if the limit is raised to 2000
    // or more, the loops must grow with it.
    for (int i = 0; i < 2000; ++i)
        xml += "<array>";
    for (int i = 0; i < 2000; ++i)
        xml += "</array>";
    xml += "</plist>";
    QString error;
    EXPECT_FALSE(PropertyList::parse(xml, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A file nested deeper than a settings file ever is would exhaust the stack inside the library,
// at every start: it is refused before the library sees it, and set aside.
TEST(PropertyList, DeeplyNestedFileIsSetAsideWithoutCrashing)
{
    QTemporaryDir dir;
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"XML arrays", nestedXml(200000)},
        {"XML dictionaries", nestedXml(200000, "<dict><key>k</key>", "</dict>")},
        {"binary arrays", nestedBinary(200000)},
    };
    for (const auto& c : cases) {
        // All rows use the same path. That works because readFile moves the file away, and the
        // copy is removed at the end of the round.
        const QString path = dir.filePath("deep.plist");
        writeAll(path, c.bytes);
        const auto read = PropertyList::readFile(path);
        EXPECT_EQ(read.status, PropertyList::ReadResult::Status::Unreadable) << c.what;
        EXPECT_FALSE(read.error.isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
        EXPECT_EQ(readAll(read.movedTo), c.bytes) << c.what;
        QFile::remove(read.movedTo);
    }
}

// A file the process cannot open may be fine: it is kept where it is, and a caller learns that a
// write would replace what it could not read. So is a bad file that cannot be moved aside.
TEST(PropertyList, FileThatCannotBeOpenedOrMovedAsideIsKept)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked.plist");
    ASSERT_TRUE(PropertyList::writeFile(locked, QVariantMap{{"a", 1}}));
    // Taken while the file can still be read; after the chmod below there would be nothing to
    // compare with at the end.
    const QByteArray lockedBytes = readAll(locked);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);

    const QString stuckFolder = dir.filePath("stuck");
    ASSERT_TRUE(QDir().mkpath(stuckFolder));
    const QString stuck = stuckFolder + "/bad.plist";
    writeAll(stuck, "not a property list");
    // Mode 0500 lets the process enter the folder and read the file but not rename anything in it.
    // So bad.plist is opened and found bad, and then the move fails, which is a different path
    // from the locked file that cannot be opened at all.
    ASSERT_EQ(::chmod(QFile::encodeName(stuckFolder).constData(), 0500), 0);
    {
        FilePermissionsEnforced enforced;
        // Mode bits do not stop a process running as root. The probe ends the test with a clear
        // message in that case, before the expectations below fail for the wrong reason.
        QFile probe(locked);
        ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the test needs a file that cannot be opened";

        const auto unopened = PropertyList::readFile(locked);
        EXPECT_EQ(unopened.status, PropertyList::ReadResult::Status::Unreadable);
        EXPECT_FALSE(unopened.error.isEmpty());
        EXPECT_TRUE(unopened.movedTo.isEmpty());
        EXPECT_FALSE(unopened.writable());

        const auto notMoved = PropertyList::readFile(stuck);
        EXPECT_EQ(notMoved.status, PropertyList::ReadResult::Status::Unreadable);
        EXPECT_TRUE(notMoved.movedTo.isEmpty());
        EXPECT_FALSE(notMoved.writable());
    }
    ::chmod(QFile::encodeName(locked).constData(), 0600);
    ::chmod(QFile::encodeName(stuckFolder).constData(), 0700);
    // The modes are restored just before this, so that the files can be read again and the
    // temporary folder can be deleted.
    EXPECT_EQ(readAll(locked), lockedBytes);
    EXPECT_TRUE(asideFiles(dir.path(), "locked.plist").isEmpty());
    EXPECT_EQ(readAll(stuck), "not a property list");

    // writable() tells whether a write would destroy unread content. It is true when nothing is at
    // the path, because the file was missing or has been moved aside, and false while a file that
    // could not be read is still there.
    EXPECT_TRUE(PropertyList::readFile(dir.filePath("missing.plist")).writable());
    writeAll(dir.filePath("bad.plist"), "garbage");
    EXPECT_TRUE(PropertyList::readFile(dir.filePath("bad.plist")).writable()) << "moved aside: nothing to lose";
}

TEST(PropertyList, NestingUpToTheLimitIsReadAndOneMoreIsNot)
{
    const int limit = PropertyList::kMaxNesting;
    // The last row shows that a self-closing container is a level of its own. With a limit of 3 it
    // would hold two arrays and a dict, which is allowed, and then three arrays and a dict, which
    // is one too many.
    const struct {
        const char* what;
        QByteArray atLimit;
        QByteArray overLimit;
    } cases[] = {
        {"XML", nestedXml(limit), nestedXml(limit + 1)},
        {"XML dictionaries", nestedXml(limit, "<dict><key>k</key>", "</dict>"),
         nestedXml(limit + 1, "<dict><key>k</key>", "</dict>")},
        {"binary", nestedBinary(limit), nestedBinary(limit + 1)},
        {"an empty container innermost",
         "<plist>" + QByteArray("<array>").repeated(limit - 1) + "<dict/>" + QByteArray("</array>").repeated(limit - 1)
             + "</plist>",
         "<plist>" + QByteArray("<array>").repeated(limit) + "<dict/>" + QByteArray("</array>").repeated(limit)
             + "</plist>"},
    };
    for (const auto& c : cases) {
        QString error;
        const auto value = PropertyList::parse(c.atLimit, &error);
        ASSERT_TRUE(value) << c.what << ": " << qPrintable(error);
        int depth = 0;
        // Steps into the first element or the value of "k" and counts the containers passed. It
        // stops at the true value, or at the invalid QVariant that an empty container yields, so
        // both kinds of input end with depth equal to the limit.
        for (QVariant v = *value; v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QVariantMap;
             ++depth)
            v = v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v.toMap().value("k");
        EXPECT_EQ(depth, limit) << c.what;
        EXPECT_FALSE(PropertyList::parse(c.overLimit, &error)) << c.what;
        // The wording matters: it shows that the depth check refused the input and not some other
        // parse error.
        EXPECT_TRUE(error.contains("nest")) << c.what << ": " << qPrintable(error);
    }
}

// The depth check must see the nesting the library will build: text it skips (comments, processing
// instructions, character data, quoted attributes) neither opens nor closes a container.
TEST(PropertyList, NestingHiddenFromACountOfTagsIsStillRefused)
{
    const int over = PropertyList::kMaxNesting + 1;
    const struct {
        const char* what;
        // One real array opening plus text that looks like its end. A plain count of tags would go
        // up and down by one per level and stay near zero, while the true depth reaches the limit
        // plus one.
        QByteArray level;
    } cases[] = {
        {"closing tag in a comment", "<array><!-- </array> -->"},
        {"closing tag in a processing instruction", "<array><?x </array> ?>"},
        {"closing tag in character data", "<array><string><![CDATA[</array>]]></string>"},
        {"closing tag in a quoted attribute", "<array x=\"</array>\">"},
        {"self-closing mark in a quoted attribute", "<array x=\"/>\">"},
        {"attributes and line breaks", "<array\n\tid='1'\n>"},
    };
    for (const auto& c : cases) {
        const QByteArray xml = "<plist version=\"1.0\">" + c.level.repeated(over) + "</plist>";
        QString error;
        EXPECT_FALSE(PropertyList::parse(xml, &error)) << c.what;
        // The arrays are left open, so the text is malformed as well as too deep, and either
        // complaint is a valid refusal.
        EXPECT_TRUE(error.contains("nest") || error.contains("XML")) << c.what << ": " << qPrintable(error);
    }
}

// What real files hold around their containers does not count as nesting.
TEST(PropertyList, DeclarationsCommentsAndCharacterDataAreRead)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<!-- <array><array> -->\n"
        "<plist version=\"1.0\"><array><array/><dict /><string><![CDATA[<array>]]></string>"
        "<?marker <dict> ?></array></plist>\n";
    QString error;
    const auto value = PropertyList::parse(xml, &error);
    ASSERT_TRUE(value) << qPrintable(error);
    // The comment and the processing instruction leave no trace, not even an empty element, and
    // the tag inside the character data arrives as plain text.
    EXPECT_EQ(*value, (QVariantList{QVariantList{}, QVariantMap{}, QString("<array>")}));
}

// Binary lists refer to objects by index, so a small file can describe a loop or an expansion far
// larger than itself; both are refused before the library follows them.
TEST(PropertyList, BinaryReferencesThatLoopOrMultiplyAreRefused)
{
    // Object i refers to object i + 1 twice, so the number of values doubles at each level: with
    // three objects, 0 holds 1 twice, 1 holds 2 twice, and 2 appears four times. Sixty such steps
    // lead to the empty array at the end.
    QList<QByteArray> doubling;
    for (int i = 0; i < 60; ++i)
        doubling.append(binaryArray({quint32(i + 1), quint32(i + 1)}));
    doubling.append(binaryArray({}));
    // In the last row \xAF says that the count follows as an integer, and \x10\x7F gives 127, but
    // the object ends there without a single reference.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"an array that holds itself", binaryList({binaryArray({0})})},
        {"a loop two objects long", binaryList({binaryArray({1}), binaryArray({0})})},
        {"2^60 values from 61 objects", binaryList(doubling)},
        {"a reference past the objects", binaryList({binaryArray({5})})},
        {"a count past the end", binaryList({QByteArray("\xAF\x10\x7F", 3)})},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(PropertyList::parse(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // Shared values are normal: a writer stores a repeated string once.
    QByteArray shared = "\x51x";
    // Object 2 is the string "x" and object 1 an array holding it twice, so the root [1, 2, 2]
    // reads as [[x, x], x, x]. One object is reached four times without a loop, which the checks
    // must allow.
    const auto value = PropertyList::parse(binaryList({binaryArray({1, 2, 2}), binaryArray({2, 2}), shared}));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, (QVariantList{QVariantList{"x", "x"}, "x", "x"}));
}

// The checks must pass what a real writer makes: long containers (a count in an extra integer),
// wide offsets, repeated strings stored once, several levels.
TEST(PropertyList, BinaryListsOfTheLibrarysWriterAreRead)
{
    QVariantMap imsiLists;
    for (int sim = 0; sim < 40; ++sim) {
        QVariantList profiles;
        // Sixty entries are more than the 14 that fit into a marker byte, so the writer has to
        // store the count separately.
        for (int i = 0; i < 60; ++i)
            profiles.append(QVariantMap{{"ACCOUNT", QString("Profile %1").arg(i)}, {"APN", "internet"},
                                        {"AUTHTYPE", i % 3}, {"DNS", QVariantList{"10.0.0.1", "10.0.0.2"}}});
        imsiLists.insert(QString("46001%1").arg(sim, 10, 10, QChar('0')), profiles);
    }
    // The binary form is made by the library itself: toXml supplies the text, plist_from_xml
    // builds a tree from it, and plist_to_bin encodes that tree. The reader is thus tested against
    // bytes that the helpers above had no part in.
    const QByteArray xml = *PropertyList::toXml(imsiLists);
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    ASSERT_NE(node, nullptr);
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &binary, &length);
    plist_free(node);
    ASSERT_NE(binary, nullptr);
    // This constructor copies the bytes, so the library's buffer can be released on the next line.
    const QByteArray bytes(binary, qsizetype(length));
    plist_to_bin_free(binary);
    // Offsets up to 65535 fit into two bytes. The assertion keeps the wide-offset case covered if
    // someone later makes the sample data smaller.
    ASSERT_GT(bytes.size(), 65536) << "offsets wider than two bytes";

    QString error;
    const auto value = PropertyList::parse(bytes, &error);
    ASSERT_TRUE(value) << qPrintable(error);
    EXPECT_EQ(*value, QVariant(imsiLists));
}

TEST(PropertyList, FileFarLargerThanAnySettingsIsRefusedUnread)
{
    QString error;
    // Spaces are no property list either, so the word "large" in the error shows that the size was
    // judged before the content.
    EXPECT_FALSE(PropertyList::parse(QByteArray(PropertyList::kMaxFileBytes + 1, ' '), &error));
    EXPECT_TRUE(error.contains("large")) << qPrintable(error);

    QTemporaryDir dir;
    const QString path = dir.filePath("huge.plist");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length without writing any data; the size is all that this case needs.
    ASSERT_TRUE(file.resize(PropertyList::kMaxFileBytes + 1));
    file.close();
    const auto read = PropertyList::readFile(path);
    EXPECT_EQ(read.status, PropertyList::ReadResult::Status::Unreadable);
    EXPECT_FALSE(read.movedTo.isEmpty());
    EXPECT_EQ(QFileInfo(read.movedTo).size(), PropertyList::kMaxFileBytes + 1);
}

// Settings hold profiles keyed by IMSI: only the user may read them, whatever the umask, and there
// is no moment in which the data sits in a file others can open.
TEST(PropertyList, WrittenFilesAreOnlyTheUsers)
{
    QTemporaryDir dir;
    // As nothing is masked, a file created with default rights would be open to all users. The
    // umask belongs to the whole process, so it is restored before the assertions, which may
    // return early.
    const mode_t umaskBefore = ::umask(0);
    const QString fresh = dir.filePath("fresh.plist");
    const bool written = PropertyList::writeFile(fresh, QVariantMap{{"a", 1}});
    // A file that is already there with mode 0644 is the harder case: rewriting it must not carry
    // the old, wider mode over.
    const QString old = dir.filePath("old.plist");
    writeAll(old, "<plist><dict/></plist>");
    ::chmod(QFile::encodeName(old).constData(), 0644);
    const bool rewritten = PropertyList::writeFile(old, QVariantMap{{"b", 2}});
    ::umask(umaskBefore);

    ASSERT_TRUE(written);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(modeOf(fresh), 0600u);
    EXPECT_EQ(modeOf(old), 0600u);
    EXPECT_EQ(PropertyList::readFile(old).value, (QVariantMap{{"b", 2}}));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

// Reader and writer keep one rule: what the writer cannot store (a NUL, a lone surrogate) becomes
// U+FFFD and nothing after it is lost, so whatever was read can be written back.
TEST(PropertyList, StorableStringReplacesWhatCannotBeStoredAndKeepsTheRest)
{
    const QChar fffd = QChar::ReplacementCharacter;
    // The count is per UTF-16 unit replaced. In "high before high" the first D83D has no partner
    // and becomes U+FFFD, but the next D83D must still be joined with its low half, so the emoji
    // stays whole and the count is 1.
    const struct {
        const char* what;
        QString in;
        QString out;
        int replaced;
    } cases[] = {
        {"plain", QStringLiteral("Hallo"), QStringLiteral("Hallo"), 0},
        {"empty", QString(), QString(), 0},
        {"NUL mid-text", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("ab") + fffd + QStringLiteral("cd"), 1},
        {"NULs at both ends", QChar(0) + QStringLiteral("x") + QChar(0), fffd + QStringLiteral("x") + fffd, 2},
        {"lone high surrogate at the end", QStringLiteral("a") + QChar(0xD83D), QStringLiteral("a") + fffd, 1},
        {"lone low surrogate", QChar(0xDE00) + QStringLiteral("b"), fffd + QStringLiteral("b"), 1},
        {"pair kept", QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600"), 0},
        {"high before high", QString(QChar(0xD83D)) + QStringLiteral("\U0001F600"), fffd + QStringLiteral("\U0001F600"), 1},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that the function sets the count even when it replaces nothing.
        int replaced = -1;
        EXPECT_EQ(PropertyList::storableString(c.in, &replaced), c.out) << c.what;
        EXPECT_EQ(replaced, c.replaced) << c.what;
        // Ties the function to the writer: whatever it returns must be accepted by toXml, which
        // refuses the same characters when they are left in.
        EXPECT_TRUE(PropertyList::toXml(PropertyList::storableString(c.in))) << c.what;
    }
}

TEST(PropertyList, AStringWithANulIsReadAsTheWriterCanStoreIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nul.plist");
    const QString withNul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    // The bytes come from a test helper because writeFile refuses a string with a NUL and so could
    // not produce this file.
    writeAll(path, binaryPlist::bytesOf(QVariantMap{{"list", QVariantList{withNul}}, {"other", "kept"}}));

    const auto read = PropertyList::readFile(path, QMetaType::QVariantMap);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error);
    const QVariantMap map = read.value.toMap();
    EXPECT_EQ(map.value("list").toList().value(0).toString(),
              QStringLiteral("before") + QChar::ReplacementCharacter + QStringLiteral("after"));
    EXPECT_EQ(map.value("other").toString(), "kept");
    QString error;
    ASSERT_TRUE(PropertyList::writeFile(path, read.value, &error)) << qPrintable(error);
    // The replacement happens once: after the first read, writing and reading again changes
    // nothing more.
    EXPECT_EQ(PropertyList::readFile(path).value, read.value);
}

// A binary list holds dates as doubles; one a fraction before the first second the writer can
// store still reads as a date the writer takes.
TEST(PropertyList, DatesReadAtTheEdgesOfTheRangeCanBeWrittenBack)
{
    // Both rows are binary dictionaries with a date under the key "d", one for each end of the
    // range.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"half a second before the first", QByteArray::fromHex("62706c6973743030d10102516433c1e0000000100000080b0d0000000000000101000000000000000300000000000000000000000000000016")},
        {"the last second and a fraction", QByteArray::fromHex("62706c6973743030d1010251643341dffffffff00000080b0d0000000000000101000000000000000300000000000000000000000000000016")},
    };
    for (const auto& c : cases) {
        const auto value = PropertyList::parse(c.bytes);
        ASSERT_TRUE(value) << c.what;
        // A missing key would give an invalid date, so this also proves that "d" was read. The
        // exact moment is left open; only a usable date is required.
        EXPECT_TRUE(value->toMap().value("d").toDateTime().isValid()) << c.what;
        QString error;
        // toXml refuses dates outside its range, and one such value would block saving everything
        // else read from the same file.
        EXPECT_TRUE(PropertyList::toXml(*value, &error)) << c.what << ": " << qPrintable(error);
    }
}

