// Fields of a TPDU: addresses, time stamps, validity periods, the data coding scheme, and the
// small conversions between the interface records and the codec's own.

#include "AT_Sublayer/Reply/HexText.h"
#include "AT_Sublayer/Reply/Utf8Text.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"

#include <algorithm>

namespace SmsCodec {

namespace {

// BCD nibbles 0-9 are digits; A to E are the extra characters of TS 23.040; F is the filler.
constexpr char kNibbleChars[] = "0123456789*#abc";

bool isDecimalBcd(std::uint8_t b)
{
    return (b >> 4) <= 9 && (b & 0x0F) <= 9;
}

// A BCD field in range, or the given replacement.
std::uint8_t bcdInRange(std::uint8_t bcd, int low, int high, std::uint8_t replacement)
{
    // The nibbles are tested before the conversion because BcdToInt does not reject A to F: 0x0B
    // would come out as 11 and pass for a month.
    if (!isDecimalBcd(bcd))
        return replacement;
    const int v = BcdToInt(bcd);
    return v < low || v > high ? replacement : bcd;
}

inline constexpr int kLongestPeriodDays = 441; // 63 weeks, the largest relative TP-VP

// Splits a day count into BCD years of 365 days, months of 30 and remaining days; 441 becomes 1
// year, 2 months and 16 days. EncodeRelativeTime adds the fields up with the same weights, so the
// two must change together.
void setPeriodDays(TMsgTimeStamp& stamp, int days)
{
    stamp.bYear = IntToBcd(days / 365);
    days %= 365;
    stamp.bMonth = IntToBcd(days / 30);
    stamp.bDay = IntToBcd(days % 30);
}

// Rounds up for a non-negative a and a positive b: ceilDiv(31, 7) is 37 / 7 = 5.
int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

} // namespace

// ---- Addresses ---------------------------------------------------------------------------------

int EncodeTpduAddress(const TMsgAddress& address, OutBytes out)
{
    const std::string& digits = address.szDigits;
    const std::size_t count = digits.size();
    if (count == 0 || count > kSmsMaxAddressDigits)
        return 0;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // Two octets for the count and the type, then one per pair of digits, rounded up: 11 digits
    // take 2 + 6 = 8. The room is checked here once, before anything is written.
    const std::size_t octets = 2 + (count + 1) / 2;
    if (octets > out.size())
        return 0;
    // The count is in digits, not octets, so an odd count tells the reader that the last high
    // nibble is filler.
    out[0] = static_cast<std::uint8_t>(count);
    // Bit 7 is put back here because DecodeTpduAddress strips it: a decoded type 0x11 goes out
    // again as 0x91.
    out[1] = static_cast<std::uint8_t>(address.nType | 0x80);
    for (std::size_t i = 0; i < count; i += 2) {
        const int low = digits[i] - '0';
        // The first digit of a pair goes into the low nibble, so "123" becomes 0x21 0xF3.
        const int high = i + 1 < count ? digits[i + 1] - '0' : 0x0F;
        out[2 + i / 2] = static_cast<std::uint8_t>((high << 4) | low);
    }
    return static_cast<int>(octets);
}

int DecodeTpduAddress(Bytes in, TMsgAddress& address, Edition edition)
{
    if (in.size() < 2)
        return 0;
    const int semiOctets = in[0];
    if (semiOctets > kSmsMaxAddressDigits)
        return 0;
    const std::size_t octets = (static_cast<std::size_t>(semiOctets) + 1) / 2;
    if (2 + octets > in.size())
        return 0;
    const std::uint8_t toa = in[1];
    // Limiting the view to the address's own octets keeps the septet loop below from reading into
    // the field that follows.
    const Bytes body = in.subspan(2, octets);

    TMsgAddress decoded;
    decoded.nType = toa & 0x7F;
    if (((toa >> 4) & 0x07) == 0x05) {
        // Alphanumeric: GSM 7-bit septets packed like user data.
        const int count = std::min(4 * semiOctets / 7, kSmsMaxAddressDigits);
        std::array<std::uint8_t, kSmsMaxAddressDigits> septets{};
        for (int i = 0; i < count; ++i) {
            // Septet i starts at bit 7 x i. For i = 1 that is octet 0, shift 7: one bit comes from
            // octet 0 and the other six from octet 1, moved left by 1.
            const int bit = 7 * i;
            const std::size_t byte = static_cast<std::size_t>(bit / 8);
            const int shift = bit % 8;
            unsigned v = body[byte] >> shift;
            // With a shift of 0 or 1 all seven bits lie in one octet; from 2 on the upper bits
            // come from the next one. The mask below drops what belongs to the following septet.
            if (shift > 1 && byte + 1 < body.size())
                v |= static_cast<unsigned>(body[byte + 1]) << (8 - shift);
            septets[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v & 0x7F);
        }
        std::wstring text;
        Default7BitToWstring(Bytes(septets.data(), static_cast<std::size_t>(count)), text, edition);
        for (wchar_t c : text)
            appendUtf8(decoded.szDigits, static_cast<char32_t>(c));
    } else {
        for (int i = 0; i < semiOctets; ++i) {
            const std::uint8_t b = body[static_cast<std::size_t>(i / 2)];
            const int nibble = i % 2 == 0 ? (b & 0x0F) : (b >> 4);
            // A filler ends the digits early, but the return value still covers every announced
            // octet, so the caller's position in the TPDU stays right.
            if (nibble == 0x0F)
                break;
            decoded.szDigits.push_back(kNibbleChars[nibble]);
        }
    }
    // The address is built in a local and handed over last, so a failed call leaves the caller's
    // record as it was.
    address = std::move(decoded);
    return static_cast<int>(2 + octets);
}

// ---- Time stamps and validity periods ----------------------------------------------------------

int DecodeTimeStamp(Bytes in, TMsgTimeStamp& stamp)
{
    if (in.size() < 7)
        return 0;
    TMsgTimeStamp s;
    // Each octet arrives with its units in the high nibble, so it is swapped before the range
    // check: 0x42 becomes 0x24, year 24.
    s.bYear = bcdInRange(BigToLittleEndian(in[0]), 0, 99, 0x00);
    s.bMonth = bcdInRange(BigToLittleEndian(in[1]), 1, 12, 0x01);
    s.bDay = bcdInRange(BigToLittleEndian(in[2]), 1, 31, 0x01);
    s.bHour = bcdInRange(BigToLittleEndian(in[3]), 0, 23, 0x00);
    s.bMinute = bcdInRange(BigToLittleEndian(in[4]), 0, 59, 0x00);
    s.bSecond = bcdInRange(BigToLittleEndian(in[5]), 0, 59, 0x00);
    const std::uint8_t z = in[6];
    // The zone counts quarter hours: the low three bits are the tens, the high nibble the units,
    // and bit 3 the minus sign. 0x8A gives 2 x 10 + 8 = 28, negated to -28, which is seven hours
    // behind.
    int quarters = (z & 0x07) * 10 + (z >> 4);
    if (z & 0x08)
        quarters = -quarters;
    s.cZone = static_cast<std::int8_t>(quarters < -48 || quarters > 48 ? 0 : quarters);
    stamp = s;
    return 7;
}

void DecodeRelativeValidPeriod(std::uint8_t value, TMsgTimeStamp& stamp)
{
    stamp = TMsgTimeStamp{};
    if (value <= 143) {
        // Steps of 5 minutes: 0 is 5 minutes and 143 is 720 minutes, or 12 hours.
        const int minutes = (value + 1) * 5;
        stamp.bHour = IntToBcd(minutes / 60);
        stamp.bMinute = IntToBcd(minutes % 60);
    } else if (value <= 166) {
        // Steps of 30 minutes beyond 12 hours: 144 is 12:30 and 166 is 23:30. Value 167 falls to
        // the next branch as 1 day, so the hour field stays below 24.
        const int minutes = 12 * 60 + (value - 143) * 30;
        stamp.bHour = IntToBcd(minutes / 60);
        stamp.bMinute = IntToBcd(minutes % 60);
    } else if (value <= 196) {
        // Values 167 to 196 are 1 to 30 days; 30 days are stored as month 1, day 0.
        setPeriodDays(stamp, value - 166);
    } else {
        // Whole weeks: 197 is 35 days and 255 is 441 days.
        setPeriodDays(stamp, (value - 192) * 7);
    }
}

int DecodeEnhancedValidPeriod(Bytes in, TMsgTimeStamp& stamp)
{
    if (in.size() < 7)
        return -1;
    // The seven octets are not interpreted; the length returned lets the caller carry on with the
    // field after them.
    stamp = TMsgTimeStamp{};
    return 7;
}

int DecodeValidPeriod(Bytes in, int format, TMsgTimeStamp& stamp, Edition edition)
{
    switch (format) {
    case kVpNone:
        stamp = TMsgTimeStamp{};
        return 0;
    case kVpRelative:
        if (in.empty())
            return -1;
        DecodeRelativeValidPeriod(in[0], stamp);
        return 1;
    case kVpEnhanced:
        if (edition == Edition::C)
            return -1;
        return DecodeEnhancedValidPeriod(in, stamp);
    case kVpAbsolute:
        if (edition == Edition::C)
            return -1;
        // DecodeTimeStamp reports failure as 0, which here would mean that no octets were needed,
        // so it is turned into -1.
        return DecodeTimeStamp(in, stamp) == 7 ? 7 : -1;
    default:
        return -1;
    }
}

std::uint8_t EncodeRelativeTime(const TMsgTimeStamp& period)
{
    // Hours and minutes count only when this sum is zero. DecodeRelativeValidPeriod never fills
    // both groups.
    const int days = BcdToInt(period.bYear) * 365 + BcdToInt(period.bMonth) * 30 + BcdToInt(period.bDay);
    // Above 30 days the format has only whole weeks: 31 days round up to 5 weeks, octet 197. The
    // cap at 255 also keeps the cast from wrapping.
    if (days >= 31)
        return static_cast<std::uint8_t>(std::min(192 + ceilDiv(days, 7), 255));
    if (days >= 1)
        return static_cast<std::uint8_t>(166 + days);
    const int minutes = BcdToInt(period.bHour) * 60 + BcdToInt(period.bMinute);
    // Without this test a zero period would reach ceilDiv(0, 5) - 1 = -1, and the cast would make
    // it 255, the longest period instead of the shortest.
    if (minutes == 0)
        return 0;
    // The octet is one less than the number of 5-minute steps: 7 minutes round up to 2 steps,
    // octet 1.
    if (minutes <= 12 * 60)
        return static_cast<std::uint8_t>(ceilDiv(minutes, 5) - 1);
    // TS 23.040: 12 hours + (TP-VP - 143) x 30 minutes, so round up to the next half hour.
    if (minutes <= 24 * 60)
        return static_cast<std::uint8_t>(143 + ceilDiv(minutes - 12 * 60, 30));
    // Hours beyond a day become whole days: 25 hours give 2 days, octet 168.
    return static_cast<std::uint8_t>(166 + std::min(ceilDiv(minutes, 24 * 60), 30));
}

int DecodeTimeString(std::string_view text, TMsgTimeStamp& stamp)
{
    // "yy/MM/dd,hh:mm:ss+zz" in quotes
    if (text.size() != 22 || text.front() != '"' || text.back() != '"')
        return 1;
    const std::string_view s = text.substr(1, 20);
    static constexpr char kSeparators[] = "//,::";
    int fields[7] = {};
    // Each field starts three characters after the last, so the seventh, at 18, is the pair of
    // zone digits.
    for (int i = 0; i < 7; ++i) {
        const char a = s[static_cast<std::size_t>(3 * i)];
        const char b = s[static_cast<std::size_t>(3 * i + 1)];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            return 1;
        fields[i] = (a - '0') * 10 + (b - '0');
        // Only the first five fields have a separator here. The sign at 17 is tested after the
        // loop, and the seventh field has no character after it to read.
        if (i < 5 && s[static_cast<std::size_t>(3 * i + 2)] != kSeparators[i])
            return 1;
    }
    const char sign = s[17];
    if (sign != '+' && sign != '-')
        return 1;
    TMsgTimeStamp t;
    t.bYear = IntToBcd(fields[0]);
    t.bMonth = IntToBcd(fields[1]);
    t.bDay = IntToBcd(fields[2]);
    t.bHour = IntToBcd(fields[3]);
    t.bMinute = IntToBcd(fields[4]);
    t.bSecond = IntToBcd(fields[5]);
    // The zone's two digits come after the sign, at the end.
    const int zone = (s[18] - '0') * 10 + (s[19] - '0');
    t.cZone = static_cast<std::int8_t>(sign == '-' ? -zone : zone);
    stamp = t;
    return 0;
}

// ---- Data coding scheme ------------------------------------------------------------------------

int DecodeDcsAlphabet(std::uint8_t dcs)
{
    const int group = dcs >> 4;
    // Groups 0 to 7 share one layout, with the alphabet in bits 3 and 2: 0x08 gives 2, UCS-2.
    if ((group & 0x0C) == 0x00 || (group & 0x0C) == 0x04) {
        switch ((dcs >> 2) & 0x03) {
        case 0: return kAlphabet7Bit;
        case 1: return kAlphabet8Bit;
        case 2: return kAlphabetUcs2;
        default: return kAlphabetReserved;
        }
    }
    switch (group) {
    case 0x0C:
    case 0x0D: return kAlphabet7Bit;
    case 0x0E: return kAlphabetUcs2;
    // In group F bit 2 alone picks the alphabet: 0xF1 is 7-bit and 0xF5 is 8-bit.
    case 0x0F: return (dcs & 0x04) ? kAlphabet8Bit : kAlphabet7Bit;
    default: return kAlphabetReserved;
    }
}

int DecodeDcsClass(std::uint8_t dcs)
{
    const int group = dcs >> 4;
    // In groups 0 to 7 the low two bits are a class only when bit 4 is set, so 0x10 is class 0
    // while 0x00 has none. Group F needs no such flag.
    if (((group & 0x08) == 0 && (dcs & 0x10)) || group == 0x0F)
        return dcs & 0x03;
    return kSmsNoClass;
}

bool IsReplaceShortMessage(std::uint8_t pid)
{
    return pid >= 0x41 && pid <= 0x47;
}

int GetTpduType(std::uint8_t firstOctet, int& type)
{
    // The other bits of the first octet are flags and are masked off. The result is the codec's
    // own kind number, not the raw MTI, and it stays unset on failure.
    switch (firstOctet & 0x03) {
    case 0: type = kSmsKindDeliver; return 0;
    case 1: type = kSmsKindSubmit; return 0;
    case 2: type = kSmsKindStatusReport; return 0;
    default: return 1;
    }
}

// ---- Record conversions ------------------------------------------------------------------------

int TSmsAddressToTMsgAddress(const TSmsAddress& from, TMsgAddress& to)
{
    std::string_view number = from.szNumber;
    int type = kTypeUnknown;
    if (!number.empty() && number.front() == '+') {
        type = kTypeInternational;
        number.remove_prefix(1);
    }
    if (number.empty() || number.size() > kSmsMaxAddressDigits)
        return 1;
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 1;
    // Nothing is stored until the whole number has passed, so a failure leaves the target
    // unchanged.
    to.nType = type;
    to.szDigits = std::string(number);
    return 0;
}

std::string MsgAddressToText(const TMsgAddress& address)
{
    // Masking off bit 7 lets both forms match: 145 (0x91) from TSmsAddressToTMsgAddress and 0x11
    // from DecodeTpduAddress.
    const bool international = ((address.nType >> 4) & 0x07) == 0x01;
    if (international && (address.szDigits.empty() || address.szDigits.front() != '+'))
        return "+" + address.szDigits;
    return address.szDigits;
}

void TMsgAddressToTSmsAddress(const TMsgAddress& from, TSmsAddress& to)
{
    to.szNumber = MsgAddressToText(from);
}

void TSmsValidPeriodToTMsgTimeStamp(const TSmsValidPeriod& from, TMsgTimeStamp& to)
{
    to = TMsgTimeStamp{};
    if (!from.bEnabled)
        return;
    int days = from.bWeek == 255 ? kLongestPeriodDays : 7 * from.bWeek + from.bDay;
    // More than 24 hours without days are rounded up to days, so 30 hours become 2 days; up to 24
    // stay in the hour field.
    if (days == 0 && from.bHour > 24)
        days = ceilDiv(from.bHour, 24);
    // The cap keeps large week counts within what the relative octet can hold.
    if (days > 0)
        setPeriodDays(to, std::min(days, kLongestPeriodDays));
    else
        to.bHour = IntToBcd(from.bHour);
}

void TMsgTimeStampToTSmsDateTime(const TMsgTimeStamp& from, TSmsDateTime& to)
{
    const int yy = BcdToInt(from.bYear);
    // The comparison works on the BCD value directly, since valid BCD sorts like the number: 0x99
    // gives 1999 and 0x24 gives 2024.
    to.wYear = static_cast<std::uint16_t>(from.bYear >= 0x80 ? 1900 + yy : 2000 + yy);
    to.bMonth = static_cast<std::uint8_t>(BcdToInt(from.bMonth));
    to.bDay = static_cast<std::uint8_t>(BcdToInt(from.bDay));
    to.bHour = static_cast<std::uint8_t>(BcdToInt(from.bHour));
    to.bMinute = static_cast<std::uint8_t>(BcdToInt(from.bMinute));
    to.bSecond = static_cast<std::uint8_t>(BcdToInt(from.bSecond));
    to.bValid = 1;
}

// ---- Small helpers -----------------------------------------------------------------------------

const std::array<NamedId, 6> v_SmsMemStorageMapTable = {{
    {0, "BM"}, {1, "ME"}, {2, "MT"}, {3, "SM"}, {4, "TA"}, {5, "SR"},
}};

// The ids have gaps (3 and 6), so entries must be found by id and not by position.
const std::array<NamedId, 9> v_tSmsTeCharSetMapTable = {{
    {0, "GSM"}, {1, "HEX"}, {2, "IRA"}, {4, "PCDN"}, {5, "UCS2"},
    {7, "8859-C"}, {8, "8859-A"}, {9, "8859-G"}, {10, "8859-H"},
}};

std::string GetMemStorageString(int id)
{
    for (const auto& e : v_SmsMemStorageMapTable)
        if (e.id == id)
            return e.name;
    return {};
}

int GetMemStorageID(std::string_view name)
{
    for (const auto& e : v_SmsMemStorageMapTable)
        if (name == e.name)
            return e.id;
    return kSmsUnknownStorage;
}

std::string GetTeCharSetString(int id)
{
    for (const auto& e : v_tSmsTeCharSetMapTable)
        if (e.id == id)
            return e.name;
    return {};
}

int HexCharToInt(char c)
{
    return hexDigitValue(c);
}

int HexToOctets(std::string_view hex, OutBytes out)
{
    // Length and room are settled before the loop, which can then index both spans freely.
    if (hex.size() % 2 != 0 || hex.size() / 2 > out.size())
        return -1;
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const int high = HexCharToInt(hex[2 * i]);
        const int low = HexCharToInt(hex[2 * i + 1]);
        // Pairs before the bad one are already in the output, so its content means nothing after
        // -1.
        if (high < 0 || low < 0)
            return -1;
        out[i] = static_cast<std::uint8_t>((high << 4) | low);
    }
    return static_cast<int>(hex.size() / 2);
}

int BcdToInt(std::uint8_t bcd)
{
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}

std::uint8_t IntToBcd(int value)
{
    // The clamp keeps the tens within one nibble; 150 becomes 0x99.
    value = std::clamp(value, 0, 99);
    return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

std::uint8_t BigToLittleEndian(std::uint8_t b)
{
    // Swapping is its own inverse, so one function serves both directions: 0x21 gives 0x12 and
    // back. The cast drops the bits shifted above the octet.
    return static_cast<std::uint8_t>((b << 4) | (b >> 4));
}

} // namespace SmsCodec
