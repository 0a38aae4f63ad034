/*
 * Turns raw bytes, C, UTF-16 and wide text, numbers and dates into display or storage strings, and
 * a few of them back. The three file readers share one loader, and the UTF-8 and UTF-16 ones also
 * share a strict decoding step that gives up the whole text on a coding error. Null and empty
 * QStrings mean different things here: null marks a missing or unreadable source, empty a source
 * without characters. No function keeps state between calls, so the order of calls does not
 * matter.
 */
#include "SystemUtility/ConvertUtilty.h"

#include "Platform/Bundle.h"

#include <QFile>
#include <QStringDecoder>

#include <cstring>

namespace {

constexpr std::uint64_t kKilo = 1024;
constexpr std::uint64_t kMega = kKilo * 1024;
constexpr std::uint64_t kGiga = kMega * 1024;

// Reports success through ok because an empty array is also the proper result for an empty file.
// Callers must test ok before they look at the data.
QByteArray readFile(const QString& path, bool& ok)
{
    ok = false;
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    // readAll has no error result of its own and can return the part read before a fault, so the
    // file's error state decides whether the data counts.
    ok = file.error() == QFileDevice::NoError;
    return data;
}

QString decodeStrict(QStringDecoder& decoder, const QByteArray& data)
{
    // The assignment to QString is what runs the decoder. hasError is meaningful only after it, so
    // the two steps must stay in this order.
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return {};
    // An empty file is an empty text, not a missing one.
    return text.isNull() ? QStringLiteral("") : text;
}

// Size classes shared by the byte and bit texts; scale is 1 for bytes and 8 for bits.
QString sizeText(std::uint64_t bytes, double scale, const char* blank)
{
    // The class is picked from the byte count, before scaling. 1536 bytes fall in the K class and
    // print as "1.5 K" with scale 1 and as "12.0 K" with scale 8.
    const auto b = static_cast<double>(bytes);
    if (bytes >= kGiga)
        return QString::asprintf("%1.3f%sG", scale * b / kGiga, blank);
    if (bytes >= kMega)
        return QString::asprintf("%1.1f%sM", scale * b / kMega, blank);
    if (bytes >= kKilo)
        return QString::asprintf("%1.1f%sK", scale * b / kKilo, blank);
    // Fewer than 1024 bytes remain here, so the cast to int cannot lose anything.
    return QString::asprintf("%d%s", static_cast<int>(bytes), blank);
}

} // namespace

// The text must be zero-terminated even when a length is given, because strlen runs first. With
// "modem", length 3 gives "mod", while 9 or -1 gives all five characters.
QString ConvertUtilty::stringWithCStringLength(const char* text, int length)
{
    if (!text)
        return {};
    const auto whole = static_cast<qsizetype>(std::strlen(text));
    const qsizetype size = (length >= 0 && length <= whole) ? length : whole;
    return QString::fromLatin1(text, size);
}

QString ConvertUtilty::stringWithCString(const char* text)
{
    return stringWithCStringLength(text, -1);
}

QString ConvertUtilty::stringWithContentsOfFileUTF8Encoding(const QString& path)
{
    bool ok = false;
    const QByteArray data = readFile(path, ok);
    if (!ok)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decodeStrict(decoder, data);
}

QString ConvertUtilty::stringWithContentsOfFileASCIIEncoding(const QString& path)
{
    bool ok = false;
    const QByteArray data = readFile(path, ok);
    if (!ok)
        return {};
    // Where char is signed, a byte such as 0xE9 is negative and would pass a plain comparison with
    // 0x7F, hence the cast. One byte above the range rejects the whole file.
    for (char c : data)
        if (static_cast<unsigned char>(c) > 0x7F)
            return {};
    return QString::fromLatin1(data);
}

QString ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(const QString& path)
{
    bool ok = false;
    const QByteArray data = readFile(path, ok);
    if (!ok)
        return {};
    return decodeUnicodeText(data);
}

QString ConvertUtilty::decodeUnicodeText(const QByteArray& bytes)
{
    // Works on a copy, since the byte-order mark is cut off below. FF FE 41 00 and plain 00 41
    // both give "A".
    QByteArray data = bytes;
    auto encoding = QStringDecoder::Utf16BE;
    if (data.startsWith("\xFF\xFE")) {
        encoding = QStringDecoder::Utf16LE;
        data.remove(0, 2);
    } else if (data.startsWith("\xFE\xFF")) {
        data.remove(0, 2);
    }
    // The mark has been removed by hand, so the decoder is told not to swallow another one: a
    // second mark stays in the text as a character.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::ConvertInitialBom);
    // UTF-16 units are two bytes long, so an odd count means a broken unit. A mark with nothing
    // after it passes and yields an empty text, not null.
    if (data.size() % 2 != 0)
        return {};
    return decodeStrict(decoder, data);
}

std::optional<std::u16string> ConvertUtilty::NstringtoUnistr(const QString& text)
{
    // Keeps "no text" apart from "empty text": an empty but non-null QString gives an empty
    // u16string.
    if (text.isNull())
        return std::nullopt;
    return text.toStdU16String();
}

QString ConvertUtilty::UnistrtoNstring(const char16_t* text)
{
    if (!text)
        return {};
    return QString::fromUtf16(text);
}

// Surrogate pairs are not joined, even where wchar_t has 32 bits: U+1F600 becomes the two elements
// D83D and DE00. wcStringtoNstring turns them back into the same units, so a round trip changes
// nothing.
std::wstring ConvertUtilty::NSStringToWCharString(const QString& text)
{
    std::wstring wide;
    wide.reserve(static_cast<std::size_t>(text.size()));
    for (QChar unit : text)
        wide.push_back(static_cast<wchar_t>(unit.unicode()));
    return wide;
}

QString ConvertUtilty::wcStringtoNstring(const wchar_t* text)
{
    if (!text)
        return {};
    // Starts from an empty, non-null string so that an empty source can be told from a null
    // pointer.
    QString result = QStringLiteral("");
    for (; *text; ++text)
        result.append(QChar(static_cast<char16_t>(static_cast<std::uint32_t>(*text) & 0xFFFF)));
    return result;
}

QString ConvertUtilty::wcStringtoNstring(const std::wstring& text)
{
    QString result = QStringLiteral("");
    result.reserve(static_cast<qsizetype>(text.size()));
    for (const wchar_t unit : text)
        result.append(QChar(static_cast<char16_t>(static_cast<std::uint32_t>(unit) & 0xFFFF)));
    return result;
}

bool ConvertUtilty::NSStringBOOLToBOOL(const QString& text)
{
    return text == u"TRUE";
}

QString ConvertUtilty::BOOLToNSStringBOOL(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString ConvertUtilty::secondToTimeFormat(std::uint32_t seconds)
{
    // 3725 seconds split into 1, 2 and 5 and print as "01:02:05"; 360000 seconds print as
    // "100:00:00". Hours do not roll over into days.
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t minutes = seconds / 60 % 60;
    const std::uint32_t secs = seconds % 60;
    return QString::asprintf(hours < 99 ? "%02u:%02u:%02u" : "%u:%02u:%02u", hours, minutes, secs);
}

double ConvertUtilty::byte2KB(std::uint64_t bytes)
{
    // The division is done on integers before the cast, so the fraction is dropped: 2047 bytes
    // give 1.0.
    return static_cast<double>(bytes / kKilo);
}

QString ConvertUtilty::byte2String(std::uint64_t bytes, Edition edition)
{
    // Edition C gets no blank between number and size letter, "1.5K" where the others get "1.5 K".
    return sizeText(bytes, 1.0, edition == Edition::C ? "" : " ");
}

QString ConvertUtilty::byte2bString(std::uint64_t bytes)
{
    return sizeText(bytes, 8.0, " ");
}

QString ConvertUtilty::NetworkServiceToString(int accessTechnology)
{
    switch (accessTechnology) {
    case 0: return QStringLiteral("GSM");
    case 1: return QStringLiteral("GSMCOMPACT");
    case 2: return QStringLiteral("UMTS");
    default: return QStringLiteral("");
    }
}

QString ConvertUtilty::NetworkStateToString(int state, Edition edition)
{
    static const char* const keys[] = {"IDS_AVAILABLE", "IDS_CURRENT", "IDS_FORBIDDEN"};
    static const char* const fixedTexts[] = {"Available", "Current", "Forbidden"};
    // States count from 1 and the arrays from 0. This check keeps state - 1 within the three
    // elements.
    if (state < 1 || state > 3)
        return QStringLiteral("");
    if (edition == Edition::C)
        return QString::fromLatin1(fixedTexts[state - 1]);
    return Bundle::main()->localizedString(QString::fromLatin1(keys[state - 1]), QStringLiteral(""));
}

QString ConvertUtilty::BearerStateToString(int bearer, Edition edition)
{
    // Edition C puts the network generation before the name and is the one edition that names
    // bearer 7. Bearers 8 and 9 give it an empty text.
    if (edition == Edition::C) {
        switch (bearer) {
        case 1: return QStringLiteral("2G GPRS");
        case 2: return QStringLiteral("2G EDGE");
        case 3: return QStringLiteral("3G UMTS");
        case 4: return QStringLiteral("3G HSDPA");
        case 5: return QStringLiteral("3G HSPA");
        case 6: return QStringLiteral("3G HSUPA");
        case 7: return QStringLiteral("2G GSM");
        default: return QStringLiteral("");
        }
    }
    switch (bearer) {
    case 1: return QStringLiteral("GPRS");
    case 2: return QStringLiteral("EDGE");
    case 3: return QStringLiteral("UMTS");
    case 4: return QStringLiteral("HSDPA");
    case 5: return QStringLiteral("HSPA");
    case 6: return QStringLiteral("HSUPA");
    // HSPA+ has a different number in each of the two remaining editions: 8 in edition B, 9 in
    // edition A. The other number gives an empty text, so the two cases must not be merged.
    case 8: return edition == Edition::B ? QStringLiteral("HSPA+") : QStringLiteral("");
    case 9: return edition == Edition::B ? QStringLiteral("") : QStringLiteral("HSPA+");
    default: return QStringLiteral("");
    }
}

bool ConvertUtilty::isTelNumerString(const QString& text, Edition edition)
{
    // The limit counts a leading "+" too, so edition C takes "+" with at most 19 digits.
    const qsizetype maxLength = edition == Edition::C ? 20 : 40;
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    bool hasDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            hasDigit = true;
        else if (!(c == u'+' && i == 0))
            return false;
    }
    // "+" alone is no number.
    return hasDigit;
}

QString ConvertUtilty::stringReplaceTO(const QString& text, const QString& search, const QString& replacement)
{
    // Qt finds an empty pattern between all characters and would insert the replacement at each of
    // those places, so such a search leaves the text alone.
    if (search.isEmpty())
        return text;
    QString result = text;
    return result.replace(search, replacement, Qt::CaseSensitive);
}

QString ConvertUtilty::stringReplaceFristTO(const QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return text;
    const qsizetype at = text.indexOf(search, 0, Qt::CaseSensitive);
    if (at < 0)
        return text;
    QString result = text;
    // Replaces by position and length, which limits the change to the match found above: "a-b-c"
    // with "-" to "+" gives "a+b-c".
    return result.replace(at, search.size(), replacement);
}

// The result does contain the time of day, whatever the name suggests. The date is moved to local
// time first, so a UTC value near midnight can show another day.
QString ConvertUtilty::DateStringWithoutHMS(const QDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("");
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", d.day(), d.month(), d.year(), t.hour(), t.minute(),
                             t.second());
}

QString ConvertUtilty::DateStringWithoutZone(const QDateTime& date, Edition edition)
{
    // Editions A and C share the day-first text. Edition B builds its own, with the year first and
    // a blank at the end that belongs to the format.
    if (edition != Edition::B)
        return DateStringWithoutHMS(date);
    if (!date.isValid())
        return QStringLiteral("");
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}
