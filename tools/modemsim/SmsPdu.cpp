/*
 * Builds the hex PDUs that the simulated network delivers or files, and takes submitted ones
 * apart. The encoders join an optional service-centre address, the TPDU header fields and the user
 * data, and return the hex with the length of the TPDU alone. In the other direction splitBody
 * strips the service-centre part, readSubmit parses the remaining octets, and deliverFromSubmit
 * turns that view into a delivery without recoding the text. One reading of the DCS serves both
 * directions, so lengths are counted in septets or octets alike.
 */
#include "modemsim/SmsPdu.h"

#include <array>
#include <cstdint>

namespace modemsim::smspdu {

namespace {

enum class Alphabet { Gsm7, Octets, Ucs2 };

// TS 23.038 clause 4.
Alphabet alphabetOf(int dcs)
{
    // The high four bits choose the group. For 0x08 the group is 0 and bits 2 and 3 give 2, hence
    // UCS-2; for 0xF5 only bit 2 counts, hence octets.
    const int group = (dcs >> 4) & 0x0F;
    if (group <= 0x07) {
        if ((dcs & 0x20) != 0)  // compressed: treat as octets
            return Alphabet::Octets;
        switch ((dcs >> 2) & 3) {
        case 0: return Alphabet::Gsm7;
        case 1: return Alphabet::Octets;
        case 2: return Alphabet::Ucs2;
        default: return Alphabet::Octets;
        }
    }
    if (group == 0x0C || group == 0x0D)
        return Alphabet::Gsm7;
    if (group == 0x0E)
        return Alphabet::Ucs2;
    if (group == 0x0F)
        return (dcs & 0x04) ? Alphabet::Octets : Alphabet::Gsm7;
    return Alphabet::Octets;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case '*': return 0x0A;
    case '#': return 0x0B;
    case 'a': return 0x0C;
    case 'b': return 0x0D;
    case 'c': return 0x0E;
    default: return -1;
    }
}

// Puts the first digit of each pair in the low half, and fills the high half of an odd last octet
// with F: "491" becomes 94 F1.
std::string semiOctets(const std::string& digits)
{
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int low = digitValue(digits[i]);
        const int high = i + 1 < digits.size() ? digitValue(digits[i + 1]) : 0x0F;
        out.push_back(static_cast<char>(((high & 0x0F) << 4) | (low & 0x0F)));
    }
    return out;
}

// Packs septets LSB first, starting `fillBits` bits into the first octet (TS 23.040 9.2.3.24).
std::string pack(const std::string& septets, int fillBits)
{
    std::string out;
    // Septets 68 and 65 without fill give acc 0x32E8 at 14 bits: E8 goes out, and the 6 bits left
    // go out as 32. At most 7 bits are pending when a septet is added, so acc never needs more
    // than 14.
    unsigned acc = 0;
    int bits = fillBits;
    for (char s : septets) {
        acc |= (static_cast<unsigned>(s) & 0x7F) << bits;
        bits += 7;
        while (bits >= 8) {
            out.push_back(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    // Fill bits alone also produce an octet, so a header followed by an empty text still matches
    // its announced septet count.
    if (bits > 0)
        out.push_back(static_cast<char>(acc & 0xFF));
    return out;
}

// The units digit goes in the high half: 24 becomes 0x42. Values of 100 and more keep only their
// last two digits.
int bcd(int value)
{
    value %= 100;
    return ((value % 10) << 4) | (value / 10);  // swapped semi-octets
}

std::string timestamp(const SmsTimestamp& t)
{
    std::string out;
    for (int v : {t.year, t.month, t.day, t.hour, t.minute, t.second})
        out.push_back(static_cast<char>(bcd(v)));
    const int quarters = t.zoneQuarters < 0 ? -t.zoneQuarters : t.zoneQuarters;
    int zone = bcd(quarters);
    // The sign takes the top bit of the tens digit, which sits in the low half after the swap: -5
    // quarters become 0x58.
    if (t.zoneQuarters < 0)
        zone |= 0x08;
    out.push_back(static_cast<char>(zone));
    return out;
}

// TP-OA / TP-DA / TP-RA (TS 23.040 9.1.2.5).
std::string address(const std::string& number, bool alphanumeric)
{
    std::string out;
    if (alphanumeric) {
        const std::u16string wide(number.begin(), number.end());
        // A name the alphabet cannot express is replaced by as many spaces, so the address still
        // has a valid length.
        const std::string septets = toGsm7(wide).value_or(std::string(number.size(), ' '));
        const std::string packed = pack(septets, 0);
        // The length counts used half octets, rounded up, not characters: 5 septets are 35 bits
        // and give 9.
        out.push_back(static_cast<char>((septets.size() * 7 + 3) / 4));
        out.push_back(static_cast<char>(0xD0));
        return out + packed;
    }
    const bool international = !number.empty() && number[0] == '+';
    const std::string digits = international ? number.substr(1) : number;
    // The length is the number of digits, without the plus sign and without the filler half octet.
    out.push_back(static_cast<char>(digits.size()));
    out.push_back(static_cast<char>(international ? 0x91 : 0x81));
    return out + semiOctets(digits);
}

// An empty number becomes a single zero length octet. The default number of 12 digits takes 6
// octets plus the type octet, so its length octet is 7.
std::string serviceCentreOctets(const std::string& number)
{
    if (number.empty())
        return std::string(1, '\0');
    std::string a = address(number, false);
    // The SC address counts octets (TS 24.011), not digits.
    a[0] = static_cast<char>(a.size() - 1);
    return a;
}

std::string userData(const IncomingSms& sms, bool& headerPresent)
{
    std::string header;
    if (sms.concat) {
        const SmsConcat& c = *sms.concat;
        if (c.reference16)
            header = {0x08, 0x04, static_cast<char>((c.reference >> 8) & 0xFF), static_cast<char>(c.reference & 0xFF),
                      static_cast<char>(c.total), static_cast<char>(c.sequence)};
        else
            header = {0x00, 0x03, static_cast<char>(c.reference & 0xFF), static_cast<char>(c.total),
                      static_cast<char>(c.sequence)};
        // The header length does not count itself, so the size is read before the insertion: 5
        // with an 8-bit reference, 6 with a 16-bit one.
        header.insert(header.begin(), static_cast<char>(header.size()));
    }
    headerPresent = !header.empty();

    std::string out;
    switch (alphabetOf(sms.dcs)) {
    case Alphabet::Gsm7: {
        const std::string septets = toGsm7(sms.text).value_or("");
        // The text must start on a septet boundary after the header. A header of 6 octets has 48
        // bits, so it occupies 7 septets with 1 fill bit; one of 7 octets fills exactly 8 septets
        // and needs none.
        const int headerSeptets = header.empty() ? 0 : static_cast<int>((header.size() * 8 + 6) / 7);
        const int fill = header.empty() ? 0 : headerSeptets * 7 - static_cast<int>(header.size()) * 8;
        // In the 7-bit alphabet this length counts septets, header and fill included; the two
        // other alphabets count octets.
        out.push_back(static_cast<char>(headerSeptets + static_cast<int>(septets.size())));
        out += header + pack(septets, fill);
        break;
    }
    case Alphabet::Ucs2: {
        std::string body;
        for (char16_t ch : sms.text) {
            body.push_back(static_cast<char>(ch >> 8));
            body.push_back(static_cast<char>(ch & 0xFF));
        }
        out.push_back(static_cast<char>(header.size() + body.size()));
        out += header + body;
        break;
    }
    case Alphabet::Octets:
        out.push_back(static_cast<char>(header.size() + sms.octets.size()));
        out += header + sms.octets;
        break;
    }
    return out;
}

// The length leaves out the service-centre octets although the hex contains them; splitBody checks
// against the same count.
SmsPdu finish(const std::string& sc, const std::string& tpdu)
{
    return {toHex(sc + tpdu), static_cast<int>(tpdu.size())};
}

} // namespace

SmsPdu encodeDeliver(const IncomingSms& sms)
{
    bool headerPresent = false;
    // The user data is built before the first octet because only then is it known whether the
    // header flag must be set.
    const std::string ud = userData(sms, headerPresent);
    std::string tpdu;
    int first = 0x00 | 0x04;  // SMS-DELIVER, TP-MMS: no more messages waiting
    if (sms.statusReportIndication)
        first |= 0x20;
    if (headerPresent)
        first |= 0x40;
    tpdu.push_back(static_cast<char>(first));
    tpdu += address(sms.originator, sms.alphanumeric);
    tpdu.push_back(static_cast<char>(sms.pid));
    tpdu.push_back(static_cast<char>(sms.dcs));
    tpdu += timestamp(sms.scts);
    tpdu += ud;
    return finish(serviceCentreOctets(sms.serviceCentre), tpdu);
}

SmsPdu encodeSubmit(const IncomingSms& sms)
{
    bool headerPresent = false;
    const std::string ud = userData(sms, headerPresent);
    std::string tpdu;
    int first = 0x01;  // SMS-SUBMIT, TP-VPF 0: no validity period
    if (headerPresent)
        first |= 0x40;
    tpdu.push_back(static_cast<char>(first));
    tpdu.push_back(0x00);  // TP-MR
    tpdu += address(sms.originator, sms.alphanumeric);
    tpdu.push_back(static_cast<char>(sms.pid));
    tpdu.push_back(static_cast<char>(sms.dcs));
    tpdu += ud;
    return finish(serviceCentreOctets(sms.serviceCentre), tpdu);
}

SmsPdu encodeStatusReport(const IncomingStatusReport& report)
{
    std::string tpdu;
    tpdu.push_back(0x02 | 0x04);  // SMS-STATUS-REPORT, TP-MMS
    tpdu.push_back(static_cast<char>(report.messageReference & 0xFF));
    tpdu += address(report.recipient, false);
    tpdu += timestamp(report.scts);
    tpdu += timestamp(report.discharge);
    tpdu.push_back(static_cast<char>(report.status));
    return finish(serviceCentreOctets(report.serviceCentre), tpdu);
}

std::optional<std::string> splitBody(const std::string& hex, int tpduLength, std::string* scAddressOctets)
{
    const auto octets = fromHex(hex);
    if (!octets || octets->empty())
        return std::nullopt;
    const std::size_t scLength = static_cast<unsigned char>((*octets)[0]);
    // At most 11 octets means one type octet and 20 digits. Length 0 is accepted and leaves
    // everything after the first octet as the TPDU.
    if (scLength > 11 || octets->size() < 1 + scLength)
        return std::nullopt;
    std::string tpdu = octets->substr(1 + scLength);
    // The negative test must come first, since the cast would turn a negative length into a huge
    // one.
    if (tpduLength < 0 || tpdu.size() != static_cast<std::size_t>(tpduLength))
        return std::nullopt;
    if (scAddressOctets)
        *scAddressOctets = octets->substr(0, 1 + scLength);
    return tpdu;
}

std::optional<SmsSubmitView> readSubmit(const std::string& tpdu)
{
    auto at = [&tpdu](std::size_t i) { return static_cast<unsigned char>(tpdu[i]); };
    // Seven octets are the shortest submit: five fixed fields around an empty destination, then
    // DCS and length. The accessor does no bounds check, so each later read relies on a size test
    // like this one.
    if (tpdu.size() < 7 || (at(0) & 0x03) != 0x01)
        return std::nullopt;
    SmsSubmitView view;
    const int first = at(0);
    const int vpf = (first >> 3) & 0x03;
    view.statusReportRequest = (first & 0x20) != 0;
    view.userDataHeader = (first & 0x40) != 0;
    view.messageReference = at(1);
    const std::size_t digits = at(2);
    if (digits > 20)
        return std::nullopt;
    // Four octets precede the digits, and an odd digit count still takes a whole octet: 11 digits
    // put the PID at 10. The test that follows leaves room for PID, DCS and the user data length.
    std::size_t pos = 4 + (digits + 1) / 2;
    if (tpdu.size() < pos + 3)
        return std::nullopt;
    const int toa = at(3);
    std::string number = (toa & 0x70) == 0x10 ? "+" : "";
    static const char* semi = "0123456789*#abc";
    for (std::size_t i = 0; i < digits; ++i) {
        const int nibble = (i % 2 == 0) ? (at(4 + i / 2) & 0x0F) : (at(4 + i / 2) >> 4);
        // F is only a filler after the last digit; within the counted digits it is an error and
        // would index past the 15 characters of the table.
        if (nibble > 0x0E)
            return std::nullopt;
        number.push_back(semi[nibble]);
    }
    view.destination = number;
    view.pid = at(pos++);
    view.dcs = at(pos++);
    // The validity period takes no octet for format 0, one for format 2 and seven for formats 1
    // and 3. It can reach past the end, hence the new size test.
    pos += vpf == 0 ? 0 : vpf == 2 ? 1 : 7;
    if (tpdu.size() < pos + 1)
        return std::nullopt;
    view.udl = at(pos++);
    view.userData = tpdu.substr(pos);
    // A 7-bit length is rounded up to whole octets: 10 septets need 9. Both missing and surplus
    // octets make the submit invalid.
    const std::size_t expected = alphabetOf(view.dcs) == Alphabet::Gsm7 ? (view.udl * 7 + 7) / 8 : view.udl;
    if (view.userData.size() != expected)
        return std::nullopt;
    return view;
}

SmsPdu deliverFromSubmit(const SmsSubmitView& submit, const std::string& originator, const SmsTimestamp& scts,
                         const std::string& serviceCentre)
{
    std::string tpdu;
    tpdu.push_back(static_cast<char>(0x04 | (submit.userDataHeader ? 0x40 : 0x00)));
    tpdu += address(originator, false);
    tpdu.push_back(static_cast<char>(submit.pid));
    tpdu.push_back(static_cast<char>(submit.dcs));
    tpdu += timestamp(scts);
    // Length and user data are copied unchanged, so a concatenation header and its fill bits
    // survive; the header flag in the first octet must therefore follow the submit.
    tpdu.push_back(static_cast<char>(submit.udl));
    tpdu += submit.userData;
    return finish(serviceCentreOctets(serviceCentre), tpdu);
}

} // namespace modemsim::smspdu
