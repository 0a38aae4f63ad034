/*
 * The tests pin down ConvertUtilty's text conversions, mostly with tables: a loop runs the rows
 * and streams the input on failure, so a broken row can be told from its neighbours. Where
 * editions differ, one row holds an expected text per edition. Three fixtures supply outside
 * state: a temporary folder for file contents, a main bundle for localized texts, and the TZ
 * variable for dates. The bundle and TZ belong to the whole process, so those fixtures put them
 * back in TearDown.
 */
#include "SystemUtility/ConvertUtilty.h"

#include "Platform/Bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

namespace {

// ---------------------------------------------------------------- C strings and files

TEST(ConvertUtilty, StringWithCStringLength)
{
    struct Case {
        int length;
        const char* expected;
    };
    // The length is an upper limit: 10 runs past the terminator and still gives "hello", and -1
    // means no limit. QString's == treats null and empty as equal, so the row with 0 does not tell
    // which of the two comes back.
    for (auto c : {Case{3, "hel"}, Case{5, "hello"}, Case{0, ""}, Case{10, "hello"}, Case{-1, "hello"}})
        EXPECT_EQ(ConvertUtilty::stringWithCStringLength("hello", c.length), QString::fromLatin1(c.expected))
            << c.length;

    // Null and empty are told apart with isNull, because == cannot do it: a null pointer gives a
    // null text, an empty C string an empty but non-null one.
    EXPECT_TRUE(ConvertUtilty::stringWithCStringLength(nullptr, 3).isNull());
    EXPECT_TRUE(ConvertUtilty::stringWithCString(nullptr).isNull());
    EXPECT_FALSE(ConvertUtilty::stringWithCString("").isNull());
    // The byte 0xE9 becomes the unit U+00E9. Read as UTF-8 it would be a lead byte with nothing
    // after it.
    EXPECT_EQ(ConvertUtilty::stringWithCString("AT\xE9"), QString::fromUtf16(u"AT\u00E9")) << "one unit per byte";
}

class ConvertUtiltyFiles : public ::testing::Test {
protected:
    // Returns the full path of the new file. The QFile closes as it goes out of scope, so the
    // bytes are flushed before a reader opens the path. EXPECT is used since ASSERT needs a
    // function returning void.
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // gtest builds a new fixture object for each test, and this member deletes its folder with it,
    // so no files carry over.
    QTemporaryDir m_dir;
};

TEST_F(ConvertUtiltyFiles, ReadsEachEncodingAndRejectsWhatDoesNotFit)
{
    // The literal is split before the e because a hex escape takes as many hex digits as follow;
    // unsplit, it would read \x9Fe.
    const QString utf8 = write("utf8", "Gr\xC3\xBC\xC3\x9F" "e");
    // 0xC3 announces a continuation byte, but the parenthesis (0x28) is none, so the sequence is
    // malformed.
    const QString badUtf8 = write("bad", "ab\xC3(");
    const QString ascii = write("ascii", "plain text\n");
    const QString empty = write("empty", "");
    // The length is given since the data contains zero bytes, at which a plain C string would end.
    // After the FF FE mark come 41 00 and AC 20, low byte first: U+0041 and U+20AC.
    const QString le = write("le", QByteArray("\xFF\xFE" "A\0\xAC\x20", 6));
    const QString be = write("be", QByteArray("\xFE\xFF\0A\x20\xAC", 6));
    // Without a byte order mark the units are read high byte first: 00 41 00 42 gives "AB".
    const QString noBom = write("nobom", QByteArray("\0A\0B", 4));
    // Three bytes follow the mark, one whole unit and a half. The reader gives up the whole text
    // instead of returning "A".
    const QString odd = write("odd", QByteArray("\xFE\xFF\0A\0", 5));
    const QString missing = m_dir.filePath(QStringLiteral("missing"));

    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUTF8Encoding(utf8), QString::fromUtf16(u"Gr\u00FC\u00DFe"));
    EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUTF8Encoding(badUtf8).isNull());
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileASCIIEncoding(ascii), QStringLiteral("plain text\n"));
    EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileASCIIEncoding(utf8).isNull()) << "not ASCII";
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(le), QString::fromUtf16(u"A\u20AC"));
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(be), QString::fromUtf16(u"A\u20AC"));
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(noBom), QStringLiteral("AB"));
    EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(odd).isNull());

    // Callers can use isNull to detect a failed read, which works only as long as an empty file
    // gives a non-null text.
    const QString emptyText = ConvertUtilty::stringWithContentsOfFileUTF8Encoding(empty);
    EXPECT_TRUE(emptyText.isEmpty());
    EXPECT_FALSE(emptyText.isNull()) << "an empty file is an empty text";

    // Three ways to fail at opening: no such file, a null path, and a path that names a folder.
    for (const QString& path : {missing, QString(), m_dir.path()}) {
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUTF8Encoding(path).isNull()) << qPrintable(path);
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileASCIIEncoding(path).isNull()) << qPrintable(path);
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(path).isNull()) << qPrintable(path);
    }
}

// ---------------------------------------------------------------- UTF-16 and wide strings

TEST(ConvertUtilty, Utf16AndWideStrings)
{
    // A null text gives no value at all, while an empty text gives a value that is an empty
    // string.
    EXPECT_FALSE(ConvertUtilty::NstringtoUnistr(QString()).has_value());
    EXPECT_EQ(ConvertUtilty::NstringtoUnistr(QStringLiteral("")), std::u16string());
    // The last character lies beyond U+FFFF and takes the surrogate pair D83D DE00, so the text
    // has four units for three characters.
    const QString text = QString::fromUtf16(u"a\u20AC\U0001F600");
    const auto units = ConvertUtilty::NstringtoUnistr(text);
    // ASSERT stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(units.has_value());
    EXPECT_EQ(*units, std::u16string(u"a\u20AC\U0001F600"));
    EXPECT_EQ((*units)[units->size()], 0) << "zero-terminated";
    // The way back takes a bare pointer without a length, so it depends on the terminating zero
    // checked above.
    EXPECT_EQ(ConvertUtilty::UnistrtoNstring(units->c_str()), text);
    EXPECT_TRUE(ConvertUtilty::UnistrtoNstring(nullptr).isNull());

    // Units are copied one to one and surrogates are not joined. Even where wchar_t has 32 bits
    // the result has four elements, not three.
    const std::wstring wide = ConvertUtilty::NSStringToWCharString(text);
    EXPECT_EQ(wide, (std::wstring{L'a', wchar_t(0x20AC), wchar_t(0xD83D), wchar_t(0xDE00)})) << "one per unit";
    EXPECT_EQ(ConvertUtilty::wcStringtoNstring(wide.c_str()), text);
    // With a 32-bit wchar_t the literal is the single value 0x1F600; cut to 16 bits it becomes
    // 0xF600. Wide text with joined characters therefore does not survive the way back, in
    // contrast to the split pair above.
    EXPECT_EQ(ConvertUtilty::wcStringtoNstring(L"\U0001F600"), QString(QChar(0xF600))) << "low 16 bits";
    EXPECT_TRUE(ConvertUtilty::wcStringtoNstring(nullptr).isNull());
}

TEST(ConvertUtilty, BoolTexts)
{
    // The comparison is exact: lower case, a trailing blank or "1" all count as false.
    EXPECT_TRUE(ConvertUtilty::NSStringBOOLToBOOL(QStringLiteral("TRUE")));
    for (const char* text : {"true", "TRUE ", "FALSE", "1", ""})
        EXPECT_FALSE(ConvertUtilty::NSStringBOOLToBOOL(QString::fromLatin1(text))) << text;
    EXPECT_EQ(ConvertUtilty::BOOLToNSStringBOOL(true), QStringLiteral("TRUE"));
    EXPECT_EQ(ConvertUtilty::BOOLToNSStringBOOL(false), QStringLiteral("FALSE"));
}

// ---------------------------------------------------------------- durations and sizes

TEST(ConvertUtilty, SecondToTimeFormat)
{
    struct Case {
        std::uint32_t seconds;
        const char* expected;
    };
    // Hours have at least two digits and grow as needed, without wrapping into days. 3725 is 1 h,
    // 2 min and 5 s. The largest value, 4294967295, is 1193046 h plus 1695 s, which is 28 min 15
    // s.
    const std::vector<Case> cases = {
        {0, "00:00:00"},
        {3725, "01:02:05"},
        {98 * 3600 + 59 * 60 + 59, "98:59:59"},
        {99 * 3600, "99:00:00"},
        {100 * 3600, "100:00:00"},
        {std::numeric_limits<std::uint32_t>::max(), "1193046:28:15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertUtilty::secondToTimeFormat(c.seconds), QString::fromLatin1(c.expected)) << c.seconds;
}

TEST(ConvertUtilty, ByteCounts)
{
    constexpr std::uint64_t K = 1024, M = K * K, G = M * K;
    struct Case {
        std::uint64_t bytes;
        const char* editionsAB;
        const char* editionC;
    };
    // The unit is picked from the exact count before rounding: M - 1 is still below M, so it is
    // shown in K, where 1023.999 rounds up to 1024.0. K and M get one decimal, G three. Editions A
    // and B put a blank before the unit and keep it when there is no unit.
    const std::vector<Case> cases = {
        {0, "0 ", "0"},
        {1023, "1023 ", "1023"},
        {K, "1.0 K", "1.0K"},
        {M - 1, "1024.0 K", "1024.0K"},
        {M, "1.0 M", "1.0M"},
        {G + G / 2, "1.500 G", "1.500G"},
        {std::numeric_limits<std::uint64_t>::max(), "17179869184.000 G", "17179869184.000G"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertUtilty::byte2String(c.bytes, Edition::A), QString::fromLatin1(c.editionsAB)) << c.bytes;
        EXPECT_EQ(ConvertUtilty::byte2String(c.bytes, Edition::B), QString::fromLatin1(c.editionsAB)) << c.bytes;
        EXPECT_EQ(ConvertUtilty::byte2String(c.bytes, Edition::C), QString::fromLatin1(c.editionC)) << c.bytes;
    }

    // Bits: the size class follows the byte count, the figure is eight times larger.
    EXPECT_EQ(ConvertUtilty::byte2bString(1023), QStringLiteral("1023 "));
    // The factor of eight sets in at 1024 bytes: 1023 keeps its figure, while 1024 bytes are 8192
    // bits, shown as 8.0 K.
    EXPECT_EQ(ConvertUtilty::byte2bString(K), QStringLiteral("8.0 K"));
    EXPECT_EQ(ConvertUtilty::byte2bString(M), QStringLiteral("8.0 M"));
    EXPECT_EQ(ConvertUtilty::byte2bString(G), QStringLiteral("8.000 G"));
    // Eight times this count is about 2^67 and would wrap in 64 bits. Divided by 2^30 it gives
    // 2^37, the expected figure.
    EXPECT_EQ(ConvertUtilty::byte2bString(std::numeric_limits<std::uint64_t>::max()),
              QStringLiteral("137438953472.000 G"))
        << "no overflow";

    // Whole kilobytes only, rounded down: 2047 / 1024 gives 1. The results are whole numbers, so
    // comparing doubles exactly is fine.
    EXPECT_EQ(ConvertUtilty::byte2KB(1023), 0.0);
    EXPECT_EQ(ConvertUtilty::byte2KB(2047), 1.0);
}

// ---------------------------------------------------------------- network names

TEST(ConvertUtilty, NetworkServiceToString)
{
    EXPECT_EQ(ConvertUtilty::NetworkServiceToString(0), QStringLiteral("GSM"));
    EXPECT_EQ(ConvertUtilty::NetworkServiceToString(1), QStringLiteral("GSMCOMPACT"));
    EXPECT_EQ(ConvertUtilty::NetworkServiceToString(2), QStringLiteral("UMTS"));
    // Numbers outside 0 to 2 give an empty text, negative ones included.
    EXPECT_EQ(ConvertUtilty::NetworkServiceToString(3), QString());
    EXPECT_EQ(ConvertUtilty::NetworkServiceToString(-1), QString());
}

TEST(ConvertUtilty, BearerStateToStringByEdition)
{
    struct Case {
        int bearer;
        const char* a;
        const char* b;
        const char* c;
    };
    // The same number can mean different things: HSPA+ is 8 in edition B but 9 in edition A, and
    // edition C has neither. Edition C alone knows 7, and it puts the generation before the name.
    // Numbers without a name give an empty text.
    const std::vector<Case> cases = {
        {0, "", "", ""},
        {1, "GPRS", "GPRS", "2G GPRS"},
        {2, "EDGE", "EDGE", "2G EDGE"},
        {3, "UMTS", "UMTS", "3G UMTS"},
        {4, "HSDPA", "HSDPA", "3G HSDPA"},
        {5, "HSPA", "HSPA", "3G HSPA"},
        {6, "HSUPA", "HSUPA", "3G HSUPA"},
        {7, "", "", "2G GSM"},
        {8, "", "HSPA+", ""},
        {9, "HSPA+", "", ""},
        {10, "", "", ""},
        {-1, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertUtilty::BearerStateToString(c.bearer, Edition::A), QString::fromLatin1(c.a)) << c.bearer;
        EXPECT_EQ(ConvertUtilty::BearerStateToString(c.bearer, Edition::B), QString::fromLatin1(c.b)) << c.bearer;
        EXPECT_EQ(ConvertUtilty::BearerStateToString(c.bearer, Edition::C), QString::fromLatin1(c.c)) << c.bearer;
    }
}

class NetworkStateTexts : public ::testing::Test {
protected:
    // Builds a bundle folder holding two of the three keys that the states need, which leaves the
    // third to test a missing translation.
    void SetUp() override
    {
        QFile file(m_dir.filePath(QStringLiteral("Localizable.strings")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\"IDS_AVAILABLE\" = \"Free to use\";\n\"IDS_CURRENT\" = \"In use\";\n");
        // Closing flushes the text to disk before the bundle is created on the folder.
        file.close();
        Bundle::setMain(std::make_shared<Bundle>(m_dir.path()));
    }
    // Runs before m_dir is destroyed, so the main bundle does not go on pointing at a deleted
    // folder.
    void TearDown() override { Bundle::setMain(nullptr); }
    QTemporaryDir m_dir;
};

TEST_F(NetworkStateTexts, EditionsAAndBReadTheBundleEditionCHasFixedTexts)
{
    struct Case {
        int state;
        const char* ab; // from the test bundle; IDS_FORBIDDEN is missing there
        const char* c;
    };
    // State 3 shows what a missing key does: editions A and B return an empty text and not the key
    // itself. States 0 and 4 lie just outside the known range.
    for (auto c : {Case{0, "", ""}, Case{1, "Free to use", "Available"}, Case{2, "In use", "Current"},
                   Case{3, "", "Forbidden"}, Case{4, "", ""}}) {
        EXPECT_EQ(ConvertUtilty::NetworkStateToString(c.state, Edition::A), QString::fromLatin1(c.ab)) << c.state;
        EXPECT_EQ(ConvertUtilty::NetworkStateToString(c.state, Edition::B), QString::fromLatin1(c.ab)) << c.state;
        EXPECT_EQ(ConvertUtilty::NetworkStateToString(c.state, Edition::C), QString::fromLatin1(c.c)) << c.state;
    }
}

// ---------------------------------------------------------------- telephone numbers

TEST(ConvertUtilty, IsTelNumerStringByEdition)
{
    // These lengths are the limits: 20 characters for edition C, 40 for A and B. The rows with a
    // plus have one digit fewer, so their total length stays at the limit, and one character more
    // tips the plain rows over.
    const QString digits20(20, u'1');
    const QString digits40(40, u'1');
    struct Case {
        QString text;
        bool ab;
        bool c;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("+4912345"), true, true},
        {QStringLiteral("0"), true, true},
        {QStringLiteral("+"), false, false}, // a number needs a digit
        {QStringLiteral(""), false, false},
        {QStringLiteral("12+3"), false, false},
        {QStringLiteral("++1"), false, false},
        {QStringLiteral("12 3"), false, false},
        {QStringLiteral("*100#"), false, false},
        {QStringLiteral("12a"), false, false},
        {QString::fromUtf16(u"\u0661\u0662"), false, false}, // other scripts' digits are no dial digits
        {digits20, true, true},
        {digits20 + u'1', true, false},
        {u'+' + QString(19, u'1'), true, true},
        {digits40, true, false},
        {u'+' + QString(39, u'1'), true, false},
        {digits40 + u'1', false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertUtilty::isTelNumerString(c.text, Edition::A), c.ab) << qPrintable(c.text);
        EXPECT_EQ(ConvertUtilty::isTelNumerString(c.text, Edition::B), c.ab) << qPrintable(c.text);
        EXPECT_EQ(ConvertUtilty::isTelNumerString(c.text, Edition::C), c.c) << qPrintable(c.text);
    }
}

// ---------------------------------------------------------------- replacing

TEST(ConvertUtilty, Replace)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* all;
        const char* first;
    };
    // The search goes from left to right without overlaps: in "aaa" the first "aa" becomes "b" and
    // the single a left over stays. An empty search text matches nothing and leaves the text as it
    // was.
    const std::vector<Case> cases = {
        {"aXbXc", "X", "YY", "aYYbYYc", "aYYbXc"},
        {"aa", "a", "aa", "aaaa", "aaa"}, // the inserted text is not searched again
        {"aaa", "aa", "b", "ba", "ba"},
        {"abc", "z", "y", "abc", "abc"},
        {"abc", "abc", "", "", ""},
        {"abc", "", "y", "abc", "abc"},
        {"", "a", "b", "", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QString search = QString::fromLatin1(c.search);
        const QString replacement = QString::fromLatin1(c.replacement);
        EXPECT_EQ(ConvertUtilty::stringReplaceTO(text, search, replacement), QString::fromLatin1(c.all))
            << c.text << " " << c.search;
        EXPECT_EQ(ConvertUtilty::stringReplaceFristTO(text, search, replacement), QString::fromLatin1(c.first))
            << c.text << " " << c.search;
    }
}

// ---------------------------------------------------------------- dates

class DateTexts : public ::testing::Test {
protected:
    // A fixed zone without daylight saving, whatever the machine's zone.
    void SetUp() override
    {
        // The pointer leads into the environment, which useZone changes, so the value has to be
        // copied first. The flag keeps an unset variable apart from one set to an empty text.
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_savedTz = tz;
        // POSIX zones count the offset from local time to UTC, so -9 means nine hours east.
        useZone("JST-9");
    }
    // Setting the variable is not enough on its own; tzset makes the C library take it up. Dates
    // in local time should be built after this call.
    static void useZone(const char* posixZone)
    {
        setenv("TZ", posixZone, 1);
        tzset();
    }
    // An unset TZ is removed again and not set to an empty text, since the two select different
    // zones.
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadTz = false;
    std::string m_savedTz;
};

TEST_F(DateTexts, DayMonthYearTimeInTheCurrentZone)
{
    // The result includes the time of day. A day of 5 and a month of 3 show that the day comes
    // first.
    const QDateTime local(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::LocalTime);
    EXPECT_EQ(ConvertUtilty::DateStringWithoutHMS(local), QStringLiteral("05/03/2024 07:08:09"));

    // Nine hours later in the local zone, 22:00:01 on 31 December is 07:00:01 on 1 January, so
    // day, month and year all change.
    const QDateTime utc(QDate(2024, 12, 31), QTime(22, 0, 1), Qt::UTC);
    EXPECT_EQ(ConvertUtilty::DateStringWithoutHMS(utc), QStringLiteral("01/01/2025 07:00:01"));
    EXPECT_EQ(ConvertUtilty::DateStringWithoutZone(utc, Edition::A), QStringLiteral("01/01/2025 07:00:01"));

    // Years below 1000 are padded to four digits.
    const QDateTime early(QDate(999, 1, 2), QTime(0, 0), Qt::LocalTime);
    EXPECT_EQ(ConvertUtilty::DateStringWithoutHMS(early), QStringLiteral("02/01/0999 00:00:00"));

    EXPECT_EQ(ConvertUtilty::DateStringWithoutHMS(QDateTime()), QString());
}

// The same instant in a zone east and one west of UTC; whatever zone the date came in, the text is
// the local time, and a negative offset's sign never reaches it.
TEST_F(DateTexts, DateTextWithoutZoneByEditionInZonesEastAndWest)
{
    // Both rows mean 09:05:03 local time: 00:05:03 UTC plus nine hours, and 14:05:03 UTC minus
    // five. The name in angle brackets is the POSIX form for zone names containing a sign.
    const struct {
        const char* posixZone;
        QDateTime sameInstantInUtc;
    } zones[] = {
        { "JST-9", QDateTime(QDate(2010, 3, 7), QTime(0, 5, 3), Qt::UTC) },
        { "<-05>5", QDateTime(QDate(2010, 3, 7), QTime(14, 5, 3), Qt::UTC) },
    };
    const struct {
        Edition edition;
        QString text;
    } editions[] = {
        { Edition::A, QStringLiteral("07/03/2010 09:05:03") },
        { Edition::B, QStringLiteral("2010/03/07 09:05:03 ") },
    };
    for (const auto& zone : zones) {
        // Comes before the local date is built, because Qt::LocalTime takes its offset from the
        // zone then in force.
        useZone(zone.posixZone);
        const QDateTime local(QDate(2010, 3, 7), QTime(9, 5, 3), Qt::LocalTime);
        // A third zone, neither local nor UTC. In the first row it shows 21:05:03 on 6 March, so
        // printing the date's own fields without converting would fail.
        const QDateTime inOtherZone = zone.sameInstantInUtc.toTimeZone(QTimeZone(-3 * 3600));
        for (const auto& e : editions) {
            SCOPED_TRACE(std::string(zone.posixZone) + " " + editionProgramName(e.edition));
            EXPECT_EQ(ConvertUtilty::DateStringWithoutZone(local, e.edition), e.text);
            EXPECT_EQ(ConvertUtilty::DateStringWithoutZone(zone.sameInstantInUtc, e.edition), e.text);
            EXPECT_EQ(ConvertUtilty::DateStringWithoutZone(inOtherZone, e.edition), e.text);
            EXPECT_EQ(ConvertUtilty::DateStringWithoutZone(QDateTime(), e.edition), QString());
        }
    }
}

} // namespace
