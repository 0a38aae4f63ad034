/*
 * Decodes the SIM's service provider files from modem replies and decides how the provider name is
 * shown. Both reply readers first find their line with completeLine, which refuses one cut short,
 * then turn its hex into a name or a list of PLMN codes. displayMode takes such a list together
 * with the operator, the IMSI and a display condition. No state is kept, so the calls can come in
 * any order.
 */
#include "AT_Sublayer/Utilities/Network/ServiceProviderFile.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/HexText.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"

#include <algorithm>

namespace ServiceProviderFile {

namespace {

// SIM files are written in the standard default alphabet, whatever the edition.
constexpr Edition kSimFileAlphabet = kStandardGsmTable;

bool isHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return hexDigitValue(c) >= 0; });
}

std::string withoutBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

// The text of the line that begins with `name`, when a line end follows it: a file cut short
// is no file.
std::optional<std::string_view> completeLine(const AtResponse& reply, std::string_view name)
{
    const std::vector<std::string>& lines = reply.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the last line can still be open; an earlier match has a line after it and so was
        // ended. The search stops at the first match, complete or not.
        if (const auto text = ReplyReader::linePayload(lines[i], name))
            return i + 1 == lines.size() && reply.lastLineOpen() ? std::nullopt : text;
    }
    return std::nullopt;
}

char16_t gsmCharacter(std::uint8_t code)
{
    const std::uint8_t one[] = { code };
    return gsmDecodeUnpacked(one, kSimFileAlphabet)[0];
}

// Annex A codings 0x81 and 0x82: bytes below 0x80 are GSM characters, the others an offset from
// the base. `count` characters at most, and never more than the bytes present.
std::size_t decodeWithBase(std::span<const std::uint8_t> bytes, std::size_t count, unsigned base,
                           std::span<char16_t> dst)
{
    const std::size_t n = std::min({ count, bytes.size(), dst.size() });
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        // With coding 0x81 and base byte 0x08 the base is 0x08 << 7 = 0x400, so byte 0x90 becomes
        // 0x400 + 0x10 = 0x410. The mask keeps a high base from running past 16 bits.
        dst[i] = b >= 0x80 ? static_cast<char16_t>((base + (b & 0x7F)) & 0xFFFF) : gsmCharacter(b);
    }
    return n;
}

} // namespace

int trimBlanks(std::string_view src, std::span<char> dst)
{
    std::fill(dst.begin(), dst.end(), '\0');
    if (dst.empty())
        return src.find_first_not_of(' ') == std::string_view::npos ? 0 : 1;
    std::size_t n = 0;
    for (char c : src) {
        if (c == ' ')
            continue;
        // One place is kept for the terminator: a 4-byte `dst` takes "123" of "12 345", and the
        // call returns 1 at the "4".
        if (n + 1 >= dst.size())
            return 1;
        dst[n++] = c;
    }
    return 0;
}

TServiceProviderInfo decodeServiceProviderName(std::span<const std::uint8_t> file)
{
    TServiceProviderInfo info;
    info.valid = 1;
    if (file.empty())
        return info;
    info.display = file[0];
    if (file.size() < 2)
        return info;

    const std::span<const std::uint8_t> name = file.subspan(1);
    const std::span<char16_t> dst(info.name.data(), kMaxNameUnits);
    std::size_t units = 0;
    switch (name[0]) {
    case 0x80:
        // Units are big-endian pairs after the coding byte. An odd last byte is left out, and an
        // FFFF unit marks the unused rest.
        for (std::size_t i = 1; i + 1 < name.size() && units < kMaxNameUnits; i += 2) {
            const char16_t unit = static_cast<char16_t>(name[i] << 8 | name[i + 1]);
            if (unit == 0xFFFF)
                break;
            dst[units++] = unit;
        }
        break;
    case 0x81:
        // The header is the coding byte, the character count and one base byte. The count comes
        // from the file, so decodeWithBase also limits it to the bytes present and the room in
        // `dst`.
        if (name.size() >= 3)
            units = decodeWithBase(name.subspan(3), name[1], static_cast<unsigned>(name[2]) << 7, dst);
        break;
    case 0x82:
        if (name.size() >= 4)
            units = decodeWithBase(name.subspan(4), name[1], static_cast<unsigned>(name[2] << 8 | name[3]), dst);
        break;
    default: {
        // Without a coding byte the name is plain GSM text, filled up with 0xFF. A file that
        // starts with 0xFF therefore gives an empty name.
        const auto end = std::find(name.begin(), name.end(), std::uint8_t { 0xFF });
        units = gsmDecodeUnpacked(name.first(static_cast<std::size_t>(end - name.begin())), dst, kSimFileAlphabet)
                    .unitsWritten;
        break;
    }
    }
    // `dst` covers only kMaxNameUnits units, so the terminator lands at index 16 at the latest.
    info.name[units] = 0;
    return info;
}

int parseSpnReply(const AtResponse& reply, TServiceProviderInfo& info)
{
    const auto text = completeLine(reply, "+SPNM");
    if (!text)
        return AtResult::Failure;
    const auto bytes = hexToBytes(withoutBlanks(*text));
    if (!bytes)
        return AtResult::Failure;
    const std::span<const std::uint8_t> file(*bytes);
    info = decodeServiceProviderName(file.first(std::min(file.size(), kSpnFileBytes)));
    return AtResult::Success;
}

int parseSpdiText(std::string_view text, bool checkTag, std::vector<std::string>& plmns)
{
    plmns.clear();
    // The size test stands first so that the two tag digits exist when they are read.
    if (checkTag && (text.size() <= 8 || hexDigitValue(text[0]) != 0xA || hexDigitValue(text[1]) != 3))
        return AtResult::Failure;
    if (text.size() < 8)
        return AtResult::Failure;
    const auto length = hexToBytes(text.substr(6, 2));
    if (!length)
        return AtResult::Failure;
    // The list length counts bytes, three to an entry, while the text has six digits to an entry.
    // The smaller count wins, so neither a length that is too large nor a partial last entry reads
    // past the text.
    const std::size_t entries = std::min<std::size_t>((*length)[0] / 3, (text.size() - 8) / 6);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string_view h = text.substr(8 + 6 * i, 6);
        if (!isHex(h)) {
            plmns.clear();
            return AtResult::Failure;
        }
        if (std::all_of(h.begin(), h.end(), [](char c) { return c == 'F' || c == 'f'; }))
            continue;
        // The digits of each byte are swapped, and the third MNC digit sits in the middle byte:
        // "00F110" gives "00101", and "130014" gives "310410".
        std::string code { h[1], h[0], h[3], h[5], h[4] };
        if (h[2] != 'F' && h[2] != 'f')
            code.push_back(h[2]);
        plmns.push_back(std::move(code));
    }
    return AtResult::Success;
}

int parseSpdiReply(const AtResponse& reply, bool checkTag, std::vector<std::string>& plmns)
{
    const auto text = completeLine(reply, "+SPDI");
    if (!text)
        return AtResult::Failure;
    char buffer[kMaxSpdiText + 1];
    trimBlanks(*text, buffer); // the file is cut at its first 500 characters
    return parseSpdiText(buffer, checkTag, plmns);
}

int displayMode(std::string_view operatorNumeric, std::string_view imsi, const std::vector<std::string>& spdi,
                int displayCondition)
{
    // An empty operator has to be ruled out first, because every IMSI begins with the empty
    // string.
    const bool home = !operatorNumeric.empty()
                      && (imsi.starts_with(operatorNumeric)
                          || std::find(spdi.begin(), spdi.end(), operatorNumeric) != spdi.end());
    if (home)
        return (displayCondition & 1) ? 1 : 2;
    // The first three digits are the country code. Here any nonzero condition shows the name,
    // while at home only bit 0 counts.
    const bool sameCountry = operatorNumeric.size() >= 3 && imsi.size() >= 3 && operatorNumeric.substr(0, 3) == imsi.substr(0, 3);
    if (sameCountry)
        return displayCondition != 0 ? 1 : 2;
    return 3;
}

} // namespace ServiceProviderFile
