// User data and whole TPDUs of the SMS codec.

#include "AT_Sublayer/SmsCodec/SmsCodec.h"

#include <algorithm>

namespace SmsCodec {

namespace {

inline constexpr int kMaxUserDataOctets = 140;
// 160 septets are 1120 bits, which fill the 140 octets exactly.
inline constexpr int kMaxSeptets = 160;
inline constexpr int kConcatHeaderOctets = 6; // 05 00 03 ref total seq
inline constexpr std::uint8_t kPadding = 0xFF;   // what a store fills a record's unused octets with

// Hexadecimal text made only of "FF" pairs (either case).
bool isPaddingHex(std::string_view hex)
{
    return hex.size() % 2 == 0
           && std::all_of(hex.begin(), hex.end(), [](char c) { return c == 'F' || c == 'f'; });
}

// Septets are packed from the low bit up, so septet n starts at bit 7n. Septet 1 starts at bit 7:
// its lowest bit is the top bit of octet 0 and the other six come from octet 1. The caller must
// make sure that all the octets of the septet are there.
std::uint8_t septetAt(Bytes packed, std::size_t index)
{
    const std::size_t bit = 7 * index;
    const std::size_t byte = bit / 8;
    const unsigned shift = bit % 8;
    unsigned v = packed[byte] >> shift;
    // At shift 0 or 1 the septet lies within one octet. Reading the next one anyway could run past
    // the end of the data.
    if (shift > 1)
        v |= static_cast<unsigned>(packed[byte + 1]) << (8 - shift);
    return static_cast<std::uint8_t>(v & 0x7F);
}

int octetsForSeptets(int septets)
{
    // Rounds up to whole octets: 160 septets take 140, 153 take 134.
    return (7 * septets + 7) / 8;
}

void writeConcatHeader(const TUserData& userData, OutBytes out)
{
    // The first octet counts the five after it; 00 and 03 announce a three-octet concatenation
    // element with an 8-bit reference.
    out[0] = 0x05;
    out[1] = 0x00;
    out[2] = 0x03;
    out[3] = userData.bConcatRef;
    out[4] = userData.bConcatTotal;
    out[5] = userData.bConcatSeq;
}

} // namespace

// ---- User data ---------------------------------------------------------------------------------

int ComputeUserDataLength(std::uint8_t dcs, const TUserData& userData)
{
    // The length is in septets for a 7-bit text and in octets otherwise. With the header, 153
    // septets give 6 + 134 = 140, the most a message can hold.
    const int header = userData.nHeaderPresent ? kConcatHeaderOctets : 0;
    if (DecodeDcsAlphabet(dcs) == kAlphabet7Bit)
        return header + octetsForSeptets(userData.nLength);
    return header + userData.nLength;
}

int PackDefault7BitChars(Bytes septets, int fillBits, OutBytes out)
{
    fillBits = std::clamp(fillBits, 0, 6);
    // Septets that fit whole into the output.
    const std::size_t room = out.size() * 8 >= static_cast<std::size_t>(fillBits)
                                 ? (out.size() * 8 - static_cast<std::size_t>(fillBits)) / 7
                                 : 0;
    // Septets beyond the room are dropped without an error, so a caller that must not lose text
    // has to size the output first.
    const std::size_t count = std::min(septets.size(), room);
    const std::size_t bits = static_cast<std::size_t>(fillBits) + 7 * count;
    const std::size_t octets = count == 0 ? 0 : (bits + 7) / 8;
    // The loop below ORs bits in, so the target octets must start at zero. Septets 31 32 without
    // fill bits become 31 19: the second is shifted by 7, and its upper six bits land in the next
    // octet.
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(octets), std::uint8_t{0});
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bit = static_cast<std::size_t>(fillBits) + 7 * i;
        const std::size_t byte = bit / 8;
        const unsigned shift = bit % 8;
        const unsigned s = septets[i] & 0x7F;
        out[byte] |= static_cast<std::uint8_t>(s << shift);
        // Only a septet that crosses the octet boundary touches the next octet; the last one may
        // end exactly at the end of the output.
        if (shift > 1)
            out[byte + 1] |= static_cast<std::uint8_t>(s >> (8 - shift));
    }
    return static_cast<int>(octets);
}

int EncodeTpduUserData(std::uint8_t dcs, const TUserData& userData, OutBytes out)
{
    const int length = userData.nLength;
    // Checked before the data array is read, because the length comes from the caller. A result of
    // 0 means failure; an empty text without a header still gives 1, for the length octet.
    if (length < 0 || length > kSmsUserDataRoom)
        return 0;
    const bool header = userData.nHeaderPresent != 0;
    const bool sevenBit = DecodeDcsAlphabet(dcs) == kAlphabet7Bit;
    const int headerOctets = header ? kConcatHeaderOctets : 0;
    // Octets of TP-UD: a 7-bit header is followed by one fill bit up to the septet boundary.
    const int udl = sevenBit ? length + (header ? 7 : 0) : length + headerOctets;
    // In a 7-bit text the length octet counts septets, and the header with its fill bit takes 49
    // bits, or 7 of them. So 153 septets give a length of 160 in 140 octets. In other alphabets it
    // counts octets: 134 + 6 = 140.
    const int udOctets = sevenBit ? (7 * udl + 7) / 8 : udl;
    if (udOctets > kMaxUserDataOctets || udl > 255 || static_cast<std::size_t>(1 + udOctets) > out.size())
        return 0;

    out[0] = static_cast<std::uint8_t>(udl);
    if (header)
        writeConcatHeader(userData, out.subspan(1, kConcatHeaderOctets));
    const auto data = Bytes(userData.data.data(), static_cast<std::size_t>(length));
    const OutBytes body = out.subspan(static_cast<std::size_t>(1 + headerOctets),
                                      static_cast<std::size_t>(udOctets - headerOctets));
    if (sevenBit) {
        if (header) {
            // Even with no septets the fill bit takes an octet.
            std::fill(body.begin(), body.end(), std::uint8_t{0});
            // The six header octets end at bit 48; one fill bit moves the text to bit 49, the
            // start of septet 7.
            PackDefault7BitChars(data, 1, body);
        } else {
            PackDefault7BitChars(data, 0, body);
        }
    } else {
        std::copy(data.begin(), data.end(), body.begin());
    }
    return 1 + udOctets;
}

int DecodeUserDataHeader(Bytes in, TUserData& userData)
{
    if (in.empty())
        return 1;
    // The first octet counts the header octets after it, so `end` is one past the last element.
    // For 05 00 03 2A 02 01 it is 6, and the loop finds reference 2A, total 2, part 1.
    const std::size_t end = 1 + static_cast<std::size_t>(in[0]);
    if (end > in.size())
        return 1;
    std::size_t pos = 1;
    while (pos < end) {
        // An element needs its identifier and length octets, and then all its data, inside the
        // header. A broken element fails the whole header, though earlier ones may already have
        // been stored in `userData`.
        if (pos + 2 > end)
            return 1;
        const std::uint8_t iei = in[pos];
        const std::size_t length = in[pos + 1];
        if (pos + 2 + length > end)
            return 1;
        const Bytes element = in.subspan(pos + 2, length);
        std::uint8_t ref = 0, total = 0, seq = 0;
        bool concat = false;
        if (iei == 0x00 && length == 3) {
            ref = element[0];
            total = element[1];
            seq = element[2];
            concat = true;
        } else if (iei == 0x08 && length == 4) {
            ref = element[1]; // low-order byte of the 16-bit reference
            total = element[2];
            seq = element[3];
            concat = true;
        }
        // A part numbered 0 or beyond its total cannot be placed: treat it as a single message.
        if (concat && seq >= 1 && seq <= total) {
            // Set only for a usable concatenation element, so a header holding other elements
            // leaves this at its former value. If several qualify, the last one wins.
            userData.nHeaderPresent = 1;
            userData.bConcatRef = ref;
            userData.bConcatTotal = total;
            userData.bConcatSeq = seq;
        }
        // Elements of other kinds are passed over by their length.
        pos += 2 + length;
    }
    return 0;
}

int DecodeTpduUserData(std::uint8_t dcs, std::uint8_t udl, Bytes in, bool hasHeader, TUserData& userData)
{
    // Filled locally and copied out on success, so a failed decode leaves the caller's record
    // alone.
    TUserData ud;
    // No user data is a valid, empty result even when the header flag is set. It also means that
    // the reads of the first octet below have an octet to read.
    if (udl == 0) {
        userData = ud;
        return 0;
    }
    if (DecodeDcsAlphabet(dcs) != kAlphabet7Bit) {
        if (udl > kMaxUserDataOctets || udl > in.size())
            return 1;
        std::size_t start = 0;
        if (hasHeader) {
            const std::size_t headerOctets = 1 + static_cast<std::size_t>(in[0]);
            // The header must fit into the user data itself, not merely into the octets that
            // happen to follow in the buffer.
            if (headerOctets > udl || DecodeUserDataHeader(in.first(headerOctets), ud) != 0)
                return 1;
            start = headerOctets;
        }
        ud.nLength = static_cast<int>(udl - start);
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(start), in.begin() + udl, ud.data.begin());
        userData = ud;
        return 0;
    }

    if (udl > kMaxSeptets)
        return 1;
    // Here the length counts septets, header included, so it is converted before it is compared
    // with the octets at hand.
    const std::size_t octets = static_cast<std::size_t>(octetsForSeptets(udl));
    if (octets > in.size())
        return 1;
    const Bytes packed = in.first(octets);
    std::size_t first = 0;
    if (hasHeader) {
        const std::size_t headerOctets = 1 + static_cast<std::size_t>(packed[0]);
        // Compared in bits, as the header is measured in octets and the length in septets. This
        // also keeps the start of the text from passing the end, so the subtraction below cannot
        // wrap.
        if (8 * headerOctets > 7 * static_cast<std::size_t>(udl)
            || DecodeUserDataHeader(packed.first(headerOctets), ud) != 0)
            return 1;
        // The text starts at the first septet boundary after the header (fill bits).
        first = (8 * headerOctets + 6) / 7;
    }
    // A 6-octet header gives (48 + 6) / 7 = 7, so a length of 160 leaves 153 septets of text. Each
    // is stored unpacked, one per byte.
    const std::size_t count = udl - first;
    for (std::size_t i = 0; i < count; ++i)
        ud.data[i] = septetAt(packed, first + i);
    ud.nLength = static_cast<int>(count);
    userData = ud;
    return 0;
}

// ---- TPDUs -------------------------------------------------------------------------------------

int EncodeTpduSubmit(const TTpduSubmit& submit, TProtocalTpduData& out, std::uint8_t& messageRef)
{
    // The output is cleared at the start and again on each later failure, so no half-built message
    // is left behind.
    out = TProtocalTpduData{};
    if (submit.bValidPeriodFormat != kVpNone && submit.bValidPeriodFormat != kVpRelative)
        return 1;
    // The header flag and the header itself always go together.
    TUserData userData = submit.tUserData;
    // Either source is enough to turn the header on. With only the flag set, the header is written
    // from whatever concatenation values the user data holds.
    const bool header = submit.bUserDataHeader || userData.nHeaderPresent;
    userData.nHeaderPresent = header ? 1 : 0;

    auto& d = out.data;
    std::size_t pos = 0;
    // The low bits 01 mark a submit message; the validity format takes bits 3 and 4. The fields
    // after this octet have no tags, so their order is what tells the receiver which is which.
    d[pos++] = static_cast<std::uint8_t>(0x01 | (submit.bRejectDuplicates ? 0x04 : 0)
                                         | (submit.bValidPeriodFormat << 3)
                                         | (submit.bStatusReportRequest ? 0x20 : 0)
                                         | (header ? 0x40 : 0) | (submit.bReplyPath ? 0x80 : 0));
    d[pos++] = messageRef;
    const int addressOctets = EncodeTpduAddress(submit.tDestination, OutBytes(d).subspan(pos));
    if (addressOctets == 0) {
        out = TProtocalTpduData{};
        return 1;
    }
    pos += static_cast<std::size_t>(addressOctets);
    d[pos++] = submit.bPid;
    d[pos++] = submit.bDcs;
    if (submit.bValidPeriodFormat == kVpRelative)
        d[pos++] = EncodeRelativeTime(submit.tValidPeriod);
    // Without this octet in the message, the format bits above must say that no validity period is
    // present.
    if (ComputeUserDataLength(submit.bDcs, userData) > kMaxUserDataOctets) {
        out = TProtocalTpduData{};
        return 1;
    }
    const int userDataOctets = EncodeTpduUserData(submit.bDcs, userData, OutBytes(d).subspan(pos));
    if (userDataOctets == 0) {
        out = TProtocalTpduData{};
        return 1;
    }
    pos += static_cast<std::size_t>(userDataOctets);
    out.nLength = static_cast<int>(pos);
    // The reference advances only after success, so a refused message uses up no number; after 255
    // it wraps to 0.
    ++messageRef;
    return 0;
}

int DecodeTpduDeliver(Bytes in, TTpduDeliver& deliver, Edition edition)
{
    if (in.empty())
        return 1;
    TTpduDeliver d;
    const std::uint8_t fo = in[0];
    // The bit is kept as sent. In TS 23.040 a 0 here means that more messages are waiting.
    d.bMoreMessages = (fo >> 2) & 1;
    d.bStatusReportIndication = (fo >> 5) & 1;
    d.bUserDataHeader = (fo >> 6) & 1;
    d.bReplyPath = (fo >> 7) & 1;
    std::size_t pos = 1;
    const int addressOctets = DecodeTpduAddress(in.subspan(pos), d.tOriginator, edition);
    if (addressOctets == 0)
        return 1;
    pos += static_cast<std::size_t>(addressOctets);
    // Protocol identifier, data coding scheme, seven octets of time stamp and the user data length
    // must all be there before they are read.
    if (pos + 2 + 7 + 1 > in.size())
        return 1;
    d.bPid = in[pos++];
    d.bDcs = in[pos++];
    pos += static_cast<std::size_t>(DecodeTimeStamp(in.subspan(pos), d.tServiceCentreTime));
    const std::uint8_t udl = in[pos++];
    // The rest of the buffer is passed on whole; the length octet decides how much of it is text.
    if (DecodeTpduUserData(d.bDcs, udl, in.subspan(pos), d.bUserDataHeader, d.tUserData) != 0)
        return 1;
    deliver = d;
    return 0;
}

int DecodeTpduSubmit(Bytes in, TTpduSubmit& submit, Edition edition)
{
    if (in.size() < 2)
        return 1;
    TTpduSubmit s;
    const std::uint8_t fo = in[0];
    s.bFirstByte = 1;
    s.bRejectDuplicates = (fo >> 2) & 1;
    // All four values of the two-bit format reach the validity decoder, whereas encoding accepts
    // only none and relative.
    s.bValidPeriodFormat = (fo >> 3) & 3;
    s.bStatusReportRequest = (fo >> 5) & 1;
    s.bUserDataHeader = (fo >> 6) & 1;
    s.bReplyPath = (fo >> 7) & 1;
    s.bMessageRef = in[1];
    std::size_t pos = 2;
    const int addressOctets = DecodeTpduAddress(in.subspan(pos), s.tDestination, edition);
    if (addressOctets == 0)
        return 1;
    pos += static_cast<std::size_t>(addressOctets);
    if (pos + 2 > in.size())
        return 1;
    s.bPid = in[pos++];
    s.bDcs = in[pos++];
    // Returns how many octets the period took, which depends on the format, or a negative number
    // on failure. The length octet is found only by adding this count.
    const int vpOctets = DecodeValidPeriod(in.subspan(pos), s.bValidPeriodFormat, s.tValidPeriod, edition);
    if (vpOctets < 0)
        return 1;
    pos += static_cast<std::size_t>(vpOctets);
    if (pos >= in.size())
        return 1;
    const std::uint8_t udl = in[pos++];
    if (DecodeTpduUserData(s.bDcs, udl, in.subspan(pos), s.bUserDataHeader, s.tUserData) != 0)
        return 1;
    submit = s;
    return 0;
}

int DecodeTpduStatusReport(Bytes in, TTpduStatusReport& report, Edition edition)
{
    if (in.size() < 2)
        return 1;
    TTpduStatusReport r;
    const std::uint8_t fo = in[0];
    r.bMoreMessages = (fo >> 2) & 1;
    r.bStatusReportQualifier = (fo >> 5) & 1;
    r.bUserDataHeader = (fo >> 6) & 1;
    r.bMessageRef = in[1];
    std::size_t pos = 2;
    const int addressOctets = DecodeTpduAddress(in.subspan(pos), r.tRecipient, edition);
    if (addressOctets == 0)
        return 1;
    pos += static_cast<std::size_t>(addressOctets);
    // Two time stamps of seven octets and the status octet are mandatory; everything after them
    // may be absent.
    if (pos + 7 + 7 + 1 > in.size())
        return 1;
    pos += static_cast<std::size_t>(DecodeTimeStamp(in.subspan(pos), r.tServiceCentreTime));
    pos += static_cast<std::size_t>(DecodeTimeStamp(in.subspan(pos), r.tDischargeTime));
    r.bStatus = in[pos++];

    // Stays 0 unless a length octet is read, and then the user data decodes as empty.
    std::uint8_t udl = 0;
    // A report read from a store is padded with FF to the record's size. An indicator of FF (every
    // reserved and extension bit set) is that padding, not an indicator: nothing after TP-ST
    // belongs to the report.
    const bool padded = pos < in.size() && in[pos] == kPadding;
    if (padded) {
        // PID, DCS and user data absent.
    } else if (edition == Edition::C) {
        // Fixed sequence whatever TP-PI says; a field the TPDU does not hold reads as 0.
        auto next = [&]() -> std::uint8_t { return pos < in.size() ? in[pos++] : 0; };
        // The four calls must keep this order, since each takes the next octet.
        r.bParamIndicator = next();
        r.bPid = next();
        r.bDcs = next();
        udl = next();
    } else if (pos < in.size()) {
        r.bParamIndicator = in[pos++];
        // Bit 7 announces one more indicator octet; its bits are reserved, so it is passed over.
        for (std::uint8_t ext = r.bParamIndicator; (ext & 0x80) && pos < in.size();)
            ext = in[pos++];
        // Bits 0, 1 and 2 announce the protocol identifier, coding scheme and user data length, in
        // that order. An indicator of 07 is followed by all three, one of 02 by the coding scheme
        // alone. An announced field that is missing fails the report.
        if (r.bParamIndicator & 0x01) {
            if (pos >= in.size())
                return 1;
            r.bPid = in[pos++];
        }
        if (r.bParamIndicator & 0x02) {
            if (pos >= in.size())
                return 1;
            r.bDcs = in[pos++];
        }
        if (r.bParamIndicator & 0x04) {
            if (pos >= in.size())
                return 1;
            udl = in[pos++];
        }
    }
    if (DecodeTpduUserData(r.bDcs, udl, in.subspan(pos), r.bUserDataHeader, r.tUserData) != 0)
        return 1;
    report = r;
    return 0;
}

int DecodeTpduData(std::string_view hex, int octets, TTpduData& tpdu, Edition edition)
{
    // The range is checked first, so the multiplication and the fixed buffer below are within
    // bounds. The text must match the length exactly; surplus digits are an error here.
    if (octets <= 0 || octets > kSmsTpduRoom || hex.size() != 2 * static_cast<std::size_t>(octets))
        return 1;
    std::array<std::uint8_t, kSmsTpduRoom> buffer{};
    if (HexToOctets(hex, buffer) != octets)
        return 1;
    const Bytes in(buffer.data(), static_cast<std::size_t>(octets));
    TTpduData t;
    if (GetTpduType(in[0], t.nType) != 0)
        return 1;
    // Starts as failure, so a kind without a decoder is refused.
    int result = 1;
    switch (t.nType) {
    case kSmsKindDeliver: result = DecodeTpduDeliver(in, t.tDeliver, edition); break;
    case kSmsKindSubmit: result = DecodeTpduSubmit(in, t.tSubmit, edition); break;
    case kSmsKindStatusReport: result = DecodeTpduStatusReport(in, t.tStatusReport, edition); break;
    default: break;
    }
    if (result != 0)
        return 1;
    tpdu = std::move(t);
    return 0;
}

int DecodePduData(std::string_view hexLine, int tpduLength, TPduData& pdu, Edition edition)
{
    // A line taken from a modem reply may still carry its line ending, which would spoil the
    // length checks below.
    while (!hexLine.empty() && (hexLine.back() == '\r' || hexLine.back() == '\n' || hexLine.back() == ' '))
        hexLine.remove_suffix(1);
    std::uint8_t scLength = 0;
    // The first octet counts the service centre octets: one for the type and up to ten for the
    // number, so 20 digits at most. Zero means that no service centre is given.
    if (hexLine.size() < 2 || HexToOctets(hexLine.substr(0, 2), OutBytes(&scLength, 1)) != 1 || scLength > 11)
        return 1;
    // Counted in characters: a service centre length of 7 puts the message at 2 + 14 = 16.
    const std::size_t tpduStart = 2 + 2 * static_cast<std::size_t>(scLength);
    if (hexLine.size() < tpduStart)
        return 1;

    TPduData p;
    if (scLength > 0) {
        std::uint8_t toa = 0;
        if (HexToOctets(hexLine.substr(2, 2), OutBytes(&toa, 1)) != 1)
            return 1;
        p.tServiceCentre.nType = toa & 0x7F;
        const std::string_view digits = hexLine.substr(4, tpduStart - 4);
        // Indexed by nibble value 0 to 14; 15 is the filler and is handled before it could be
        // looked up.
        static constexpr char kNibbleChars[] = "0123456789*#abc";
        // The digit text has an even length because it is cut at whole octets, so `i + 1` stays
        // inside it. "21F3" gives 1, 2, 3 and then the filler, hence "123".
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            // Swapped BCD: the second character of a pair is the first digit.
            const int first = HexCharToInt(digits[i + 1]);
            const int second = HexCharToInt(digits[i]);
            if (first < 0 || second < 0 || first == 0x0F)
                return 1;
            p.tServiceCentre.szDigits.push_back(kNibbleChars[first]);
            if (second == 0x0F) {
                if (i + 2 != digits.size())
                    return 1; // a filler only closes the last pair
                break;
            }
            p.tServiceCentre.szDigits.push_back(kNibbleChars[second]);
        }
    }
    // A PDU read from a store may be padded with FF beyond the TPDU: the length decides.
    std::string_view tpduHex = hexLine.substr(tpduStart);
    // `tpduLength` leaves out the service centre part. A negative value counts as 0 here and is
    // refused by the range check in DecodeTpduData.
    const std::size_t tpduChars = 2 * static_cast<std::size_t>(std::max(tpduLength, 0));
    // Only pure padding is cut. Any other surplus stays on, and the exact length check in
    // DecodeTpduData then rejects the line.
    if (tpduHex.size() > tpduChars && isPaddingHex(tpduHex.substr(tpduChars)))
        tpduHex = tpduHex.substr(0, tpduChars);
    if (DecodeTpduData(tpduHex, tpduLength, p.tTpdu, edition) != 0)
        return 1;
    pdu = std::move(p);
    return 0;
}

std::string TpduToHex(const TProtocalTpduData& tpdu)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The length field is clamped to the array, so an out-of-range value cannot make the loop read
    // outside it; a negative one gives an empty string.
    const int length = std::clamp(tpdu.nLength, 0, kSmsTpduRoom);
    std::string hex;
    hex.reserve(2 * static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        hex.push_back(kHex[tpdu.data[static_cast<std::size_t>(i)] >> 4]);
        hex.push_back(kHex[tpdu.data[static_cast<std::size_t>(i)] & 0x0F]);
    }
    return hex;
}

} // namespace SmsCodec
