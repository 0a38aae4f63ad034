#include "Platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList asideFiles(const QString& folder, const QString& name)
{
    return QDir(folder).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}

} // namespace

TEST(PropertyList, EveryTypeRoundTripsThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("all.plist");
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
    const QByteArray xml = readAll(path);
    EXPECT_TRUE(xml.startsWith("<?xml"));
    // Raw C0 controls would make the file unreadable for XML parsers.
    for (char c : xml)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') << int(c);

    const auto read = PropertyList::readFile(path);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error);
    const QVariantMap back = read.value.toMap();
    EXPECT_EQ(back, value);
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
        EXPECT_FALSE(PropertyList::writeFile(path, QVariantMap{{"v", c.value}}, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(readAll(path), before) << c.what;
    }
}

TEST(PropertyList, UnparseableOrMistypedFileIsMovedAsideNotLost)
{
    QTemporaryDir dir;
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
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Files as the original platform wrote them: its XML (with a DOCTYPE and <integer>/<real>
// forms) and a binary list written by hand from the format's description.
TEST(PropertyList, ReadsOriginalPlatformFiles)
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
    EXPECT_EQ(nulKey->toMap(), (QVariantMap{{"a", true}}));
    // Nesting that would only exhaust the stack.
    QByteArray xml = "<plist version=\"1.0\">";
    for (int i = 0; i < 2000; ++i)
        xml += "<array>";
    for (int i = 0; i < 2000; ++i)
        xml += "</array>";
    xml += "</plist>";
    QString error;
    EXPECT_FALSE(PropertyList::parse(xml, &error));
    EXPECT_FALSE(error.isEmpty());
}
