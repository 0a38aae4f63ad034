/*
 * Sends USSD codes, ends dialogues and decodes the "+CUSD" reports that answer them. On the way
 * out, SendUssdCmd checks and encodes the text, selects the matching character set and passes it
 * to sendCode. On the way in, Receive finds out how the modem writes text, and DecodeLine splits
 * the report and hands hexadecimal text to DecodeText, which follows the coding scheme. Both
 * directions share m_dialogueOpen, which tells SendUssdCancelCmd whether there is anything to
 * cancel. The edition decides the encoding, the timeouts and how much the modem is asked.
 */
#include "AT_Sublayer/Utilities/UssdUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "AT_Sublayer/Reply/HexText.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/Reply/TeCharSet.h"

#include <climits>
#include <vector>

namespace {

constexpr int kCharSetTimeoutMs = 1000;
constexpr int kSendTimeoutMs = 5000;
constexpr int kCancelTimeoutMs = 1000;
constexpr int kQueryTimeoutMs = 3000;
constexpr int kQueryTimeoutMsEditionC = 1000;
// The command is built in 1000 bytes: 4 digits per code leave room for 245 codes.
constexpr std::size_t kMaxCodes = 245;
// Each character becomes four hex digits, so this allows 1996 digits in the argument.
constexpr std::size_t kMaxUcs2CharsEditionC = 499;
constexpr int kDcsGsm7Bit = 15;  // 7-bit, language unspecified
constexpr int kDcsUcs2 = 72;     // general coding group, UCS-2, no message class
// Stands in for a byte of 0x80 or more, which no 7-bit alphabet has.
constexpr wchar_t kReplacement = 0xFFFD;

// Hexadecimal text as the modem writes it for "UCS2" and for coded answers: whole bytes of hex
// digits. Anything else is taken as the characters written.
bool isHexText(std::string_view text)
{
    if (text.size() % 2 != 0)
        return false;
    // An empty text passes the loop and counts as hexadecimal.
    for (char c : text) {
        if (hexDigitValue(c) < 0)
            return false;
    }
    return true;
}

// The text field of an answer written without quotes: up to a last field that is a bare number
// (the scheme), since such a text may itself hold commas.
void splitBareText(std::string_view rest, std::string_view& text, int& dcs)
{
    const auto trim = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
            v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
            v.remove_suffix(1);
        return v;
    };
    text = trim(rest);
    dcs = 0;
    const std::size_t comma = rest.rfind(',');
    if (comma == std::string_view::npos)
        return;
    // With Balance 5,20 EUR,15 the last field is a number, so the text is "Balance 5,20 EUR" and
    // the scheme 15. With Hello, you it is not, so the whole text stays and the scheme is 0. The
    // atEnd test keeps a field such as 20 EUR from passing as a number.
    FieldReader last(rest.substr(comma + 1));
    int value = 0;
    if (last.nextNumber(value) && last.atEnd()) {
        text = trim(rest.substr(0, comma));
        dcs = value;
    }
}

// A character that would end or split the quoted argument of the command.
bool isUnsafe(wchar_t c)
{
    // 0x1A and 0x1B are Ctrl-Z and Escape, which end or abort text entry on a modem.
    return c == L'"' || c == L'\r' || c == L'\n' || c == 0x1A || c == 0x1B || c == 0;
}

// Characters whose GSM code is the same byte in IRA, so plain text under IRA says what it means.
bool isIraIdentity(wchar_t c)
{
    // The gaps are deliberate: '$' and '@' are in both alphabets but under different codes (0x02
    // and 0x00 in GSM), so they must go through the table.
    return (c >= L' ' && c <= L'#') || (c >= L'%' && c <= L'?') || (c >= L'A' && c <= L'Z') ||
           (c >= L'a' && c <= L'z');
}

// GSM codes (one per element) to text; an escape takes the next code from the extension table.
std::wstring gsmCodesToText(const std::vector<unsigned>& codes, bool wideValuesPassThrough)
{
    const auto& table = gsmDefaultTable(Edition::A);
    std::wstring text;
    text.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const unsigned code = codes[i];
        // When codes come from UCS-2 pairs, a value such as 0x20AC is already the character and
        // passes through. From single bytes it cannot be a GSM code and becomes the replacement
        // character.
        if (code >= 0x80) {
            text.push_back(wideValuesPassThrough ? static_cast<wchar_t>(code) : kReplacement);
            continue;
        }
        if (code == static_cast<unsigned>(kGsmEscapeCode)) {
            // The codes 0x1B 0x65 give the euro sign, and the increment in the body consumes the
            // second one. The bound of 0x80 keeps the table index in range. An escape at the very
            // end is dropped.
            if (i + 1 < codes.size() && codes[i + 1] < 0x80 && v_wSMSExtensionTable[codes[i + 1]] != kGsmNoCharacter) {
                text.push_back(static_cast<wchar_t>(v_wSMSExtensionTable[codes[++i]]));
            }
            // An escape to nothing known: the next code reads as a default-alphabet one.
            continue;
        }
        text.push_back(static_cast<wchar_t>(table[code]));
    }
    return text;
}

} // namespace

CUssdUility::CUssdUility(Edition edition) : m_edition(edition) {}

// ---- commands ----

int CUssdUility::SelectTeCharacterSet(int id, int codePage, int part)
{
    // A combination without a name fails here, before anything is sent.
    const auto set = TeCharSet::text(id, codePage, part);
    if (!set)
        return AtResult::Failure;
    const std::string cmd = "AT+CSCS=\"" + *set + "\"\r";
    AtResponse reply;
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kCharSetTimeoutMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

int CUssdUility::sendCode(const std::string& text, int dcs)
{
    const std::string cmd = "AT+CUSD=1,\"" + text + "\"," + std::to_string(dcs) + "\r";
    AtResponse reply;
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kSendTimeoutMs);
    if (result != AtResult::Success)
        return result;
    if (!ReplyReader::succeeded(reply))
        return AtResult::Failure;
    // Set only after the OK, so a refused code does not make a later cancel send a command for
    // nothing.
    m_dialogueOpen = 1;
    return AtResult::Success;
}

// Edition C sends characters directly where it can; the others send the GSM codes as hexadecimal
// text. The character set is selected before the code goes out, because the modem reads the quoted
// argument by it.
int CUssdUility::SendUssdCmd(const wchar_t* text)
{
    if (!text)
        return AtResult::Failure;
    const std::wstring_view code(text);
    // The whole text is checked before any command, so a refused one leaves the modem's character
    // set as it was.
    for (wchar_t c : code) {
        if (isUnsafe(c))
            return AtResult::Failure;
    }

    if (m_edition == Edition::C) {
        // "*100#" is plain and goes out as written with scheme 15. One character outside the
        // shared range turns the whole text into UCS-2 digits with scheme 72.
        bool plain = true;
        for (wchar_t c : code)
            plain = plain && isIraIdentity(c);
        std::string argument;
        int dcs = kDcsGsm7Bit;
        if (plain) {
            for (wchar_t c : code)
                argument.push_back(static_cast<char>(c));
        } else {
            // Longer text is cut to the limit, not refused. The hex digits are themselves plain
            // characters, so IRA suits this form too.
            if (!WStringToBigEndianUcs2(code.substr(0, kMaxUcs2CharsEditionC), argument))
                return AtResult::Failure;
            dcs = kDcsUcs2;
        }
        const int result = SelectTeCharacterSet(TeCharSet::Ira, 0, 0);
        if (result != AtResult::Success)
            return result;
        return sendCode(argument, dcs);
    }

    const std::string codes = WStringToDefault7Bit(code);
    // 245 codes make 980 digits; with the 16 characters around them the command has 996, which
    // leaves room for a terminator. Characters without a GSM code were dropped before and do not
    // count.
    if (codes.size() > kMaxCodes)
        return AtResult::Failure;
    // Under another character set the modem would read the hexadecimal text as the code itself.
    if (SelectTeCharacterSet(TeCharSet::Ucs2, 0, 0) != AtResult::Success)
        return AtResult::Failure;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(codes.size() * 4);
    // Each code becomes a 16-bit value in hex: "*1#" gives 002A00310023. The unsigned value keeps
    // the digit index from going negative.
    for (char c : codes) {
        const auto value = static_cast<unsigned char>(c);
        hex += "00";
        hex.push_back(digits[value >> 4]);
        hex.push_back(digits[value & 0xF]);
    }
    return sendCode(hex, kDcsGsm7Bit);
}

// Editions other than C first ask the modem, and an answer of 0 clears the flag; any other answer
// leaves it alone. Edition C relies on the flag. With no dialogue open the call succeeds without
// sending the cancel.
int CUssdUility::SendUssdCancelCmd()
{
    if (m_edition != Edition::C) {
        int n = 0;
        const int result = CheckUssdState(n);
        if (result != AtResult::Success)
            return result;
        if (n == 0)
            m_dialogueOpen = 0;
    }
    if (!m_dialogueOpen)
        return AtResult::Success;
    AtResponse reply;
    const int result = WriteComm(reply, "AT+CUSD=2\r", nullptr, kCancelTimeoutMs);
    if (result != AtResult::Success)
        return result;
    if (!ReplyReader::succeeded(reply))
        return AtResult::Failure;
    // Cleared only after the OK, so a refused cancel can be tried again.
    m_dialogueOpen = 0;
    return AtResult::Success;
}

// n is written only when the number was read and the reply ended in OK; on failure it keeps the
// caller's value.
int CUssdUility::CheckUssdState(int& n)
{
    const int timeout = m_edition == Edition::C ? kQueryTimeoutMsEditionC : kQueryTimeoutMs;
    AtResponse reply;
    const int result = WriteComm(reply, "AT+CUSD?\r", "+CUSD: ", timeout);
    if (result != AtResult::Success)
        return result;
    const auto payload = ReplyReader::payload(reply, "+CUSD");
    if (!payload || !ReplyReader::succeeded(reply))
        return AtResult::Failure;
    FieldReader fields(*payload);
    int value = 0;
    if (!fields.nextNumber(value))
        return AtResult::Failure;
    n = value;
    return AtResult::Success;
}

// n is only read, although it is passed by reference. A refusal returns what GetErrorCode finds in
// the reply, not the plain Failure used by the other commands.
int CUssdUility::SetUssdState(int& n)
{
    const std::string cmd = "AT+CUSD=" + std::to_string(n) + "\r";
    AtResponse reply;
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kSendTimeoutMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : GetErrorCode(reply);
}

int CUssdUility::getEcodingFormat(int& set)
{
    const char* cmd = m_edition == Edition::C ? "AT+CSCS=?\r" : "AT+CSCS?\r";
    AtResponse reply;
    const int result = WriteComm(reply, cmd, nullptr, kCharSetTimeoutMs);
    if (result != AtResult::Success)
        return result;
    // The set in use ("AT+CSCS?") or the sets offered ("AT+CSCS=?"), tested in this order.
    const auto payload = ReplyReader::payload(reply, "+CSCS");
    if (!payload || !ReplyReader::succeeded(reply))
        return AtResult::Failure;
    static constexpr struct {
        std::string_view name;
        int id;
    } kSets[] = { { "UCS2", TeCharSet::Ucs2 }, { "IRA", TeCharSet::Ira }, { "GSM", TeCharSet::Gsm }, { "HEX", TeCharSet::Hex } };
    // The order of the table decides when several names occur: an answer listing "GSM" and "UCS2"
    // gives UCS2.
    for (const auto& s : kSets) {
        if (payload->find(s.name) != std::string_view::npos) {
            set = s.id;
            return AtResult::Success;
        }
    }
    return AtResult::Failure;
}

int CUssdUility::Receive(const char* line, TUssdItem& item)
{
    if (!line)
        return AtResult::Success;
    bool teUcs2 = false;
    // The meaning of hex digits depends on the set in use, so it is asked for at each report. If
    // that fails, item and the dialogue flag are untouched. Edition C skips the query and takes
    // one code per byte.
    if (m_edition != Edition::C) {
        int set = 0;
        const int result = getEcodingFormat(set);
        if (result != AtResult::Success)
            return result;
        teUcs2 = set == TeCharSet::Ucs2;
    }
    bool statusRead = false;
    const int result = DecodeLine(line, teUcs2, m_edition, item, statusRead);
    // Looked at before the result: a report with undecodable text has still told the state of the
    // dialogue.
    if (statusRead) {
        // Status 1 means that the network waits for an answer. 0, 2, 4 and 5 end the dialogue; 3
        // and unknown values leave the flag as it is.
        if (item.status == 1)
            m_dialogueOpen = 1;
        else if (item.status == 0 || item.status == 2 || item.status == 4 || item.status == 5)
            m_dialogueOpen = 0;
    }
    return result;
}

// ---- decoding ----

CUssdUility::Coding CUssdUility::DecodeDcs(int dcs)
{
    Coding coding;
    const int group = (dcs >> 4) & 0x0F;
    // The range is tested before group is used, since masking would make 0x110 look like group 1.
    if (dcs < 0 || dcs > 0xFF) {
        coding.alphabet = kReserved;
    } else if (group == 0x0 || group == 0x2 || group == 0x3) {
        coding.alphabet = kGsm7Bit; // languages written in the default alphabet
    } else if (dcs == 0x10) {
        // 0x10 and 0x11 must be tested before the rest of group 1, which is reserved. For 0x10 the
        // alphabet stays at the default of Coding.
        coding.languagePrefix = true;
    } else if (dcs == 0x11) {
        coding.alphabet = kUcs2;
        coding.languagePrefix = true;
    } else if (group == 0x1) {
        coding.alphabet = kReserved;
    } else if (group >= 0x4 && group <= 0x7) {
        // General data coding: bit 5 compressed, bits 3-2 the alphabet.
        coding.compressed = (dcs & 0x20) != 0;
        static constexpr int alphabets[] = { kGsm7Bit, kEightBit, kUcs2, kReserved };
        // For scheme 72, which is 0x48, the group is 4, bit 5 is clear and bits 3-2 are 2, which
        // selects UCS-2.
        coding.alphabet = alphabets[(dcs >> 2) & 0x03];
    } else if (group == 0xE) {
        coding.alphabet = kEightBit; // WAP data, no text
    } else if (group == 0xF) {
        coding.alphabet = (dcs & 0x04) ? kEightBit : kGsm7Bit;
    } else {
        coding.alphabet = kReserved;
    }
    return coding;
}

// text is replaced only on success. A scheme that carries no readable text succeeds with an empty
// string, while digits that do not fit the scheme are a Failure.
int CUssdUility::DecodeText(std::string_view hex, int dcs, bool teUcs2, Edition edition, std::wstring& text)
{
    const auto decoded = ReplyReader::decodeHex(hex);
    if (!decoded)
        return AtResult::Failure;
    std::vector<unsigned> bytes;
    bytes.reserve(decoded->size());
    for (unsigned char b : *decoded)
        bytes.push_back(b);

    const Coding coding = DecodeDcs(dcs);
    // A reserved scheme counts as no text on edition C; on the others it falls through and is read
    // as 7-bit codes.
    if (coding.compressed || coding.alphabet == kEightBit || (coding.alphabet == kReserved && edition == Edition::C)) {
        text.clear(); // no text this layer can show
        return AtResult::Success;
    }
    if (coding.alphabet == kUcs2) {
        std::size_t start = 0;
        // With this scheme the first two bytes name the language and are no part of the text.
        // Without the size check, the subtraction below would wrap.
        if (coding.languagePrefix) {
            if (bytes.size() < 2)
                return AtResult::Failure;
            start = 2;
        }
        if ((bytes.size() - start) % 2 != 0)
            return AtResult::Failure;
        std::wstring out;
        // The high byte comes first: 04 1F gives U+041F.
        for (std::size_t i = start; i < bytes.size(); i += 2)
            out.push_back(static_cast<wchar_t>(bytes[i] << 8 | bytes[i + 1]));
        text = std::move(out);
        return AtResult::Success;
    }

    std::vector<unsigned> codes;
    // Under UCS2 each code takes two bytes, so "Hi" arrives as 00480069; otherwise it is 4869.
    // Both give the codes 0x48 and 0x69.
    if (teUcs2) {
        if (bytes.size() % 2 != 0)
            return AtResult::Failure;
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            codes.push_back(bytes[i] << 8 | bytes[i + 1]);
    } else {
        codes = std::move(bytes);
    }
    std::wstring out = gsmCodesToText(codes, teUcs2);
    // The prefix is two letters and a carriage return: "en", CR, "Hello" becomes "Hello". Without
    // the carriage return in third place nothing is cut.
    if (coding.languagePrefix && out.size() >= 3 && out[2] == L'\r')
        out.erase(0, 3);
    text = std::move(out);
    return AtResult::Success;
}

// A line that is no "+CUSD" report, or has no readable status, returns Success with item
// untouched. statusRead tells that case from a real report.
int CUssdUility::DecodeLine(std::string_view line, bool teUcs2, Edition edition, TUssdItem& item, bool& statusRead)
{
    statusRead = false;
    // A report line comes with its CRLF around it.
    while (!line.empty() && (line.front() == '\r' || line.front() == '\n'))
        line.remove_prefix(1);
    const auto payload = ReplyReader::linePayload(line, "+CUSD");
    if (!payload)
        return AtResult::Success;
    // A text written as characters may hold line feeds of its own: the answer runs to its CRLF.
    std::string_view answer = payload->substr(0, payload->find("\r\n"));
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == '\n'))
        answer.remove_suffix(1);
    FieldReader fields(answer);
    int status = 0;
    if (!fields.nextNumber(status))
        return AtResult::Success;
    // From here item is overwritten, and its text is emptied so that a report without text does
    // not keep the previous one.
    statusRead = true;
    item.status = status;
    item.text.clear();

    // Only the status ("+CUSD: 2", or an empty text field): nothing more to read.
    if (fields.atEnd() || fields.nextEmpty())
        return AtResult::Success;

    std::string_view raw;
    int dcs = 0;
    if (fields.rest().front() == '"') {
        if (!fields.nextString(raw))
            return AtResult::Failure; // a quote never closed
        // A missing or unreadable scheme counts as 0, which DecodeDcs reads as the default
        // alphabet.
        if (!fields.nextNumber(dcs))
            dcs = 0;
    } else {
        splitBareText(fields.rest(), raw, dcs);
    }
    // Modems that convert the answer themselves write it as characters, whatever the scheme says.
    if (!isHexText(raw)) {
        item.text = TeCharSet::plainText(raw);
        return AtResult::Success;
    }
    return DecodeText(raw, dcs, teUcs2, edition, item.text);
}

// ---- conversions ----

bool CUssdUility::IsDefault7BitChar(wchar_t ch)
{
    return gsmDefaultCode(static_cast<char32_t>(ch), kStandardGsmTable) >= 0 || gsmExtensionCode(static_cast<char32_t>(ch)) >= 0;
}

// Returns 0 when each character is in the default alphabet or its extension table, and 2 at the
// first one that is not. Empty text gives 0.
int CUssdUility::GetEncodeType(std::wstring_view text)
{
    for (wchar_t c : text) {
        if (!IsDefault7BitChar(c))
            return 2;
    }
    return 0;
}

// Yields a single code, so a character of the extension table, which needs an escape and a second
// code, is refused: the euro sign returns false. code is then unchanged.
bool CUssdUility::WCharToDefault7Bit(wchar_t ch, char& code)
{
    if (isIraIdentity(ch)) {
        code = static_cast<char>(ch);
        return true;
    }
    const int found = gsmDefaultCode(static_cast<char32_t>(ch), kStandardGsmTable);
    if (found < 0)
        return false;
    code = static_cast<char>(found);
    return true;
}

// Characters without a code are left out silently, so the result can be shorter than text.
std::string CUssdUility::WStringToDefault7Bit(std::wstring_view text)
{
    std::string codes;
    codes.reserve(text.size());
    for (wchar_t c : text) {
        char code = 0;
        if (WCharToDefault7Bit(c, code))
            codes.push_back(code);
    }
    return codes;
}

// U+042F becomes 042F. One character beyond 0xFFFF fails the whole call, as no surrogate pairs are
// made, and hex then keeps its old content.
bool CUssdUility::WStringToBigEndianUcs2(std::wstring_view text, std::string& hex)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 4);
    for (wchar_t c : text) {
        const auto value = static_cast<unsigned long>(c);
        // The sign test matters on platforms where wchar_t is signed.
        if (c < 0 || value > 0xFFFF)
            return false;
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(digits[(value >> shift) & 0xF]);
    }
    hex = std::move(out);
    return true;
}

// The result is negative for a character that is no hex digit.
int CUssdUility::HexCharToInt(char c)
{
    return hexDigitValue(c);
}

// The quote must be the very first character, and the next one closes the text; whatever follows
// is ignored. Two quotes side by side succeed with an empty string. On failure out is unchanged.
int CUssdUility::GetQuotationString(std::string_view p, std::string& out)
{
    if (p.empty() || p.front() != '"')
        return AtResult::Failure;
    const std::size_t close = p.find('"', 1);
    if (close == std::string_view::npos)
        return AtResult::Failure;
    out.assign(p.substr(1, close - 1));
    return AtResult::Success;
}
