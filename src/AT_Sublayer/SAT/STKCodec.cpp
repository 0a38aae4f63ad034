/*
 * Turns the modem's "+STGI:" answers into request structures and builds the "AT+STGR=" commands
 * that reply to them. A decoder resets its request, lets Answer find the first "+STGI:" line and
 * split it, then reads the fields by position through getters joined with &&, so the first bad
 * field ends the reading. Menu decoders pass the lines after that one to GetMenuItemList. Text
 * comes in as quoted hexadecimal through GetQuotationWString and AlphaIdentifierToWstring, and
 * goes out through WStringToQuotationString.
 */
#include "AT_Sublayer/SAT/STKCodec.h"

#include "AT_Sublayer/Reply/HexText.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <array>

namespace {

// Holds the colon but no blank, so code that strips it by length must trim afterwards.
constexpr std::string_view kStgi = "+STGI:";
// Success is zero, so a result must be compared with these values and not tested as a bool.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// The numbers have gaps (21 and 22, for example), so rows are searched by `number` and cannot be
// indexed by it.
struct MapRow {
    int number;
    ESTKProactiveCommandType type;
};

// "+STGI:" number to command type. 6 is PLAY TONE: the modem numbers the commands in the
// alphabetical order of their names, and PLAY TONE is answered with that number.
constexpr std::array<MapRow, 34> v_ProactiveCommandTypeMap { {
    { 1, STK_CMD_DISPLAY_TEXT },
    { 2, STK_CMD_GET_INKEY },
    { 3, STK_CMD_GET_INPUT },
    { 4, STK_CMD_LAUNCH_BROWSER },
    { 5, STK_CMD_MORE_TIME },
    { 6, STK_CMD_PLAY_TONE },
    { 7, STK_CMD_POLL_INTERVAL },
    { 8, STK_CMD_PROVIDE_LOCAL_INFORMATION },
    { 9, STK_CMD_REFRESH },
    { 10, STK_CMD_RUN_AT_COMMAND },
    { 11, STK_CMD_SELECT_ITEM },
    { 12, STK_CMD_SEND_SHORT_MESSAGE },
    { 13, STK_CMD_SEND_SS },
    { 14, STK_CMD_SEND_USSD },
    { 15, STK_CMD_SET_UP_CALL },
    { 16, STK_CMD_SET_UP_EVENT_LIST },
    { 17, STK_CMD_SET_UP_MENU },
    { 18, STK_CMD_SET_UP_IDLE_MODE_TEXT },
    { 19, STK_CMD_POLLING_OFF },
    { 20, STK_CMD_END_OF_SESSION },
    { 23, STK_CMD_SEND_DTMF },
    { 24, STK_CMD_LANGUAGE_NOTIFICATION },
    { 25, STK_CMD_TIMER_MANAGEMENT },
    { 26, STK_CMD_OPEN_CHANNEL },
    { 27, STK_CMD_CLOSE_CHANNEL },
    { 28, STK_CMD_SEND_DATA },
    { 29, STK_CMD_RECEIVE_DATA },
    { 30, STK_CMD_GET_CHANNEL_STATUS },
    { 256, static_cast<ESTKProactiveCommandType>(256) },
    { 257, static_cast<ESTKProactiveCommandType>(257) },
    { 258, static_cast<ESTKProactiveCommandType>(258) },
    { 259, static_cast<ESTKProactiveCommandType>(259) },
    { 260, static_cast<ESTKProactiveCommandType>(260) },
    { 261, static_cast<ESTKProactiveCommandType>(261) },
} };

// A '\r' is dropped at the end only: GetMenuItemList cuts its lines at '\n', which leaves the CR
// of a CRLF behind.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Empty is kept apart from Bad because the modem may leave optional fields blank, while a field
// with other text makes the whole answer fail.
enum class IntField { Empty, Value, Bad };

// Writes `value` only when it returns Value: "07" gives 7, and "7x" is Bad and leaves the caller's
// number alone.
IntField readInt(std::string_view s, int& value)
{
    s = trim(s);
    if (s.empty())
        return IntField::Empty;
    FieldReader field(s);
    int read = 0;
    if (!field.nextNumber(read) || !field.atEnd())
        return IntField::Bad;
    value = read;
    return IntField::Value;
}

// Replaces `bytes` in either case; after a failure it is empty and holds no old data.
bool decodeHex(std::string_view hex, std::vector<std::uint8_t>& bytes)
{
    auto decoded = hexToBytes(hex);
    bytes = decoded ? std::move(*decoded) : std::vector<std::uint8_t>();
    return decoded.has_value();
}

// The text between the double quotes that begin and end the field.
bool unquote(std::string_view field, std::string_view& inner)
{
    field = trim(field);
    // The length test comes first because a lone quote is both the front and the back of its
    // field.
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return false;
    inner = field.substr(1, field.size() - 2);
    return true;
}

// The comma-separated fields of one line as written, quotes kept, blanks around them dropped:
// a line ending in a comma has an empty last field, and an empty line one empty field.
std::vector<std::string_view> splitFields(std::string_view line)
{
    // For `5,"8041",` the reader takes `5,`, then `"8041",`, then finds nothing, which gives 5,
    // "8041" with its quotes, and an empty field.
    std::vector<std::string_view> fields;
    FieldReader reader(line);
    for (;;) {
        const std::string_view before = reader.rest();
        if (!reader.skipField()) {
            fields.emplace_back();
            break;
        }
        // The reader does not say what it skipped, so the field is the part by which rest() became
        // shorter.
        std::string_view field = before.substr(0, before.size() - reader.rest().size());
        // A comma at the end of the consumed part means that another field follows, even if it is
        // empty.
        const bool more = !field.empty() && field.back() == ',';
        if (more)
            field.remove_suffix(1);
        fields.push_back(trim(field));
        if (!more)
            break;
    }
    return fields;
}

// One "+STGI:" answer: item 0 is the command number, item k the k-th field of its first line.
class Answer {
public:
    // Everything kept is a view into the text passed in, so that text must outlive the Answer and
    // the views it hands out.
    explicit Answer(std::string_view answer)
    {
        // The answer's lines, cut as the channel cuts a reply; the first "+STGI:" line is the command.
        for (;;) {
            std::optional<std::string_view> line = AtResponse::nextLine(answer);
            if (!line && answer.empty())
                return;
            // Text without a line end is still taken as the last line; emptying `answer` lets the
            // next pass stop the loop.
            if (!line)
                line = std::exchange(answer, std::string_view());
            else if (line->data()[line->size()] == '\r' && answer.starts_with('\n'))
                answer.remove_prefix(1); // the LF of the line's CRLF
            if (const auto payload = ReplyReader::linePayload(*line, kStgi)) {
                m_found = true;
                m_line = *payload;
                m_after = answer;
                // An empty payload still gives one item, so item(0) is valid whenever found() is
                // true.
                m_items = splitFields(m_line);
                return;
            }
        }
    }

    bool found() const { return m_found; }
    bool has(std::size_t k) const { return k < m_items.size(); }
    // No bounds check here: call it only after found() for item 0, or after has(k) or a getter
    // that succeeded for the same k.
    std::string_view item(std::size_t k) const { return m_items[k]; }
    // The first line after the command number's comma, unsplit.
    bool afterFirstComma(std::string_view& out) const
    {
        // Works on the raw line, for a command whose whole remainder is one value.
        const std::size_t comma = m_line.find(',');
        if (comma == std::string_view::npos)
            return false;
        out = m_line.substr(comma + 1);
        return true;
    }
    // Starts at the line after the command line, where the entries of a menu are listed.
    std::string_view following() const { return m_after; }

    // A missing field fails, an empty one reads as false, and among numbers just 1 is true, so 2
    // also gives false.
    bool flag(std::size_t k, bool& out) const
    {
        if (!has(k))
            return false;
        int v = 0;
        IntField r = readInt(m_items[k], v);
        if (r == IntField::Bad)
            return false;
        out = r == IntField::Value && v == 1;
        return true;
    }
    // A missing field fails, while an empty one succeeds with `present` false and `value` 0.
    // Callers that must tell an absent field from a sent 0 have to look at `present`.
    bool integer(std::size_t k, bool& present, int& value) const
    {
        if (!has(k))
            return false;
        IntField r = readInt(m_items[k], value);
        if (r == IntField::Bad)
            return false;
        present = r == IntField::Value;
        if (!present)
            value = 0;
        return true;
    }
    // An empty field is good and leaves `out` empty; a filled one must be quoted hexadecimal.
    // `present` is set before decoding, so it can be true although the call fails.
    bool text(std::size_t k, bool& present, std::wstring& out) const
    {
        if (!has(k))
            return false;
        out.clear();
        present = !trim(m_items[k]).empty();
        return !present || CSTKCodec::GetQuotationWString(m_items[k], out) == kSuccess;
    }
    // Takes the characters between the quotes as they are, with no hexadecimal decoding; a filled
    // field without quotes fails.
    bool plain(std::size_t k, bool& present, std::string& out) const
    {
        if (!has(k))
            return false;
        out.clear();
        present = !trim(m_items[k]).empty();
        if (!present)
            return true;
        std::string_view inner;
        if (!unquote(m_items[k], inner))
            return false;
        out.assign(inner);
        return true;
    }

private:
    bool m_found = false;
    std::string_view m_line;
    std::string_view m_after;
    std::vector<std::string_view> m_items;
};

int result(bool good)
{
    return good ? kSuccess : kFailure;
}

// A GSM 7-bit code standing alone (the 0x81 and 0x82 forms); the escape alone is a blank.
wchar_t gsmCharacter(std::uint8_t code)
{
    // The decoder wants a span of codes, so the single code goes into a one-element array with its
    // top bit cleared.
    const std::uint8_t one[] = { static_cast<std::uint8_t>(code & 0x7F) };
    const std::u16string text = gsmDecodeUnpacked(one, Edition::A);
    return static_cast<wchar_t>(text[0]);
}

// High byte first, the order UCS-2 text has in these fields: 0x0416 becomes "0416".
void appendHex4(unsigned unit, std::string& out)
{
    CSTKCodec::RawDataConverter(static_cast<std::uint8_t>(unit >> 8), out);
    CSTKCodec::RawDataConverter(static_cast<std::uint8_t>(unit & 0xFF), out);
}

// The comma after the result is written even with nothing behind it: head "AT+STGR=1," with result
// 0 gives "AT+STGR=1,0,", and an additional byte 0x0A makes it "AT+STGR=1,0,0A", each followed by
// CR.
std::string resultWithAdditional(const char* head, int res, bool additionalPresent, std::uint8_t additional)
{
    std::string cmd = std::string(head) + std::to_string(res) + ",";
    if (additionalPresent)
        CSTKCodec::RawDataConverter(additional, cmd);
    return cmd + "\r";
}

} // namespace

// A number without a row, such as 21, gives STK_CMD_UNKNOWN.
ESTKProactiveCommandType CSTKCodec::CommandTypeOfNumber(int number)
{
    for (const auto& row : v_ProactiveCommandTypeMap)
        if (row.number == number)
            return row.type;
    return STK_CMD_UNKNOWN;
}

// Fails when there is no "+STGI:" line or its first field is no number. A number that is not in
// the table still succeeds, with the type STK_CMD_UNKNOWN, so callers must look at both.
int CSTKCodec::GetProactiveCommandType(std::string_view answer, ESTKProactiveCommandType& type) const
{
    type = STK_CMD_UNKNOWN;
    Answer a(answer);
    int number = 0;
    if (!a.found() || readInt(a.item(0), number) != IntField::Value)
        return kFailure;
    type = CommandTypeOfNumber(number);
    return kSuccess;
}

// Like the other decoders, it does not compare item 0 with its own command number, so the caller
// has to choose the decoder that fits the type from GetProactiveCommandType.
int CSTKCodec::DecodeDisplayTextReq(std::string_view answer, TSTKDisplayTextReq& req) const
{
    req = {};
    Answer a(answer);
    if (!a.found())
        return kFailure;
    // `1,0,1,"8004100420",,0,` reads as normal priority, clear after delay, a text of two Cyrillic
    // letters, no immediate response field, no icon and no duration. The last comma matters:
    // without it item 6 is missing and the decoding fails.
    bool good = a.flag(1, req.highPriority) && a.flag(2, req.clearAfterDelay) && a.text(3, req.textPresent, req.text)
        && a.flag(4, req.immediateResponse) && a.flag(5, req.icon)
        && a.integer(6, req.durationPresent, req.duration);
    // flag() gives false for both an empty field and a 0, so presence is looked up separately. It
    // waits for `good` because only then is item 4 known to exist.
    if (good)
        req.immediateResponsePresent = !trim(a.item(4)).empty();
    return result(good);
}

int CSTKCodec::DecodeGetInkeyReq(std::string_view answer, TSTKGetInkeyReq& req) const
{
    req = {};
    Answer a(answer);
    if (!a.found())
        return kFailure;
    bool formatPresent = false;
    bool good = a.integer(1, formatPresent, req.format) && a.flag(2, req.help) && a.text(3, req.textPresent, req.text)
        && a.flag(4, req.icon) && a.integer(5, req.durationPresent, req.duration);
    // integer() leaves 0 for an empty field; -1 keeps "no format given" apart from a format 0 that
    // was sent.
    if (!formatPresent)
        req.format = -1;
    // A duration of 0 is treated like an absent one.
    req.durationPresent = req.durationPresent && req.duration != 0;
    return result(good);
}

int CSTKCodec::DecodeGetInputReq(std::string_view answer, TSTKGetInputReq& req) const
{
    req = {};
    Answer a(answer);
    if (!a.found())
        return kFailure;
    bool formatPresent = false;
    bool echoPresent = false;
    int echo = 0;
    // Item 3 must exist to keep the later positions right, but its content is not read.
    bool good = a.integer(1, formatPresent, req.format) && a.integer(2, echoPresent, echo) && a.has(3)
        && a.flag(4, req.help) && a.text(5, req.textPresent, req.text)
        && a.integer(6, req.minLengthPresent, req.minLength) && a.integer(7, req.maxLengthPresent, req.maxLength)
        && a.text(8, req.defaultTextPresent, req.defaultText) && a.flag(9, req.icon);
    if (!formatPresent)
        req.format = -1;
    // The field has the opposite sense of the member: 0 turns `echo` on, while another number or
    // an empty field leaves it off.
    req.echo = echoPresent && echo == 0;
    return result(good);
}

int CSTKCodec::DecodePlayToneReq(std::string_view answer, TSTKPlayToneReq& req) const
{
    req = {};
    Answer a(answer);
    if (!a.found())
        return kFailure;
    // Items 1 to 4 must exist but may be blank: `6,,,,` succeeds with text, tone and duration all
    // absent.
    return result(a.text(1, req.textPresent, req.text) && a.integer(2, req.tonePresent, req.tone)
                  && a.integer(3, req.durationPresent, req.duration) && a.flag(4, req.icon));
}

int CSTKCodec::DecodeSelectItemReq(std::string_view answer, TSTKSelectItemReq& req) const
{
    req = {};
    Answer a(answer);
    if (!a.found())
        return kFailure;
    bool countPresent = false;
    // Items 1 and 2 are only required to exist. The count is different: it must be filled in and
    // not negative, since it decides how many item lines are read next.
    bool good = a.has(2) && a.flag(3, req.presentation) && a.text(4, req.titlePresent, req.title)
        && a.integer(5, req.defaultItemPresent, req.defaultItem) && a.flag(6, req.help)
        && a.integer(7, countPresent, req.itemCount) && countPresent && req.itemCount >= 0;
    if (!good)
        return kFailure;
    // A default item of 0 means that none is preselected.
    req.defaultItemPresent = req.defaultItemPresent && req.defaultItem != 0;
    // The result is that of the item list, so a good first line with too few item lines is still a
    // failure.
    return GetMenuItemList(a.following(), req.itemCount, req.items, req.nextAction);
}

int CSTKCodec::DecodeSetupMenuReq(std::string_view answer, TSTKSetupMenuReq& req) const
{
    req = {};
    Answer a(answer);
    if (!a.found())
        return kFailure;
    bool countPresent = false;
    // In `17,0,0,"8004100420",0,2` the count is item 5, so two item lines must follow. A count of
    // 0 succeeds with an empty list.
    bool good = a.flag(1, req.help) && a.flag(2, req.removeMenu) && a.text(3, req.titlePresent, req.title)
        && a.flag(4, req.icon) && a.integer(5, countPresent, req.itemCount) && countPresent && req.itemCount >= 0;
    if (!good)
        return kFailure;
    return GetMenuItemList(a.following(), req.itemCount, req.items, req.nextAction);
}

int CSTKCodec::DecodeSetupCallReq(std::string_view /*answer*/, TSTKSetupCallReq& req) const
{
    // The modem's SET UP CALL details are not read: the call is never set up from here.
    req = {};
    return kFailure;
}

int CSTKCodec::DecodeSetupEventListReq(std::string_view answer, TSTKSetupEventListReq& req) const
{
    req = {};
    Answer a(answer);
    std::string_view hex;
    // The event list is taken whole from behind the command number, not field by field.
    if (!a.found() || !a.afterFirstComma(hex))
        return kFailure;
    hex = trim(hex);
    std::string_view inner;
    // Quotes are optional here, unlike in text fields: `16,"0405"` and `16,0405` both give the
    // events 4 and 5.
    if (unquote(hex, inner))
        hex = inner;
    std::vector<std::uint8_t> bytes;
    if (!decodeHex(hex, bytes))
        return kFailure;
    req.events.assign(bytes.begin(), bytes.end());
    return kSuccess;
}

int CSTKCodec::DecodeSetupIdleModeTextReq(std::string_view answer, TSTKSetupIdleModeTextReq& req) const
{
    req = {};
    Answer a(answer);
    if (!a.found())
        return kFailure;
    // Both fields must exist, but an empty text is accepted and shows in `textPresent`.
    return result(a.text(1, req.textPresent, req.text) && a.flag(2, req.icon));
}

int CSTKCodec::DecodeSendDTMFReq(std::string_view answer, TSTKSendDTMFReq& req) const
{
    req = {};
    Answer a(answer);
    if (!a.found())
        return kFailure;
    // The two fields are coded differently: the text is hexadecimal, while the DTMF string is kept
    // as the modem wrote it.
    return result(a.text(1, req.textPresent, req.text) && a.plain(2, req.dtmfPresent, req.dtmf));
}

int CSTKCodec::DecodeSendSSReq(std::string_view answer, TSTKSendSSReq& req) const
{
    req = {};
    Answer a(answer);
    // Only the text is read; fields after it do not affect the result.
    return result(a.found() && a.text(1, req.textPresent, req.text));
}

int CSTKCodec::DecodeSendUSSDReq(std::string_view answer, TSTKSendUSSDReq& req) const
{
    req = {};
    Answer a(answer);
    return result(a.found() && a.text(1, req.textPresent, req.text));
}

int CSTKCodec::DecodeSendSMSReq(std::string_view answer, TSTKSendSMSReq& req) const
{
    req = {};
    Answer a(answer);
    return result(a.found() && a.text(1, req.textPresent, req.text));
}

int CSTKCodec::DecodeRefreshReq(std::string_view answer, TSTKRefreshReq& req) const
{
    req = {};
    Answer a(answer);
    // `9,` succeeds with `typePresent` false, so check that before using the type.
    return result(a.found() && a.integer(1, req.typePresent, req.type));
}

int CSTKCodec::DecodeLanguageNotificationReq(std::string_view answer, TSTKLanguageNotificationReq& req) const
{
    req = {};
    Answer a(answer);
    // `24,1,"en"` gives `specific` true and the language "en", taken as plain characters.
    return result(a.found() && a.flag(1, req.specific) && a.plain(2, req.languagePresent, req.language));
}

int CSTKCodec::DecodeIdleScreenNotification(std::string_view answer, TSTKIdleScreenNotification& req) const
{
    req = {};
    Answer a(answer);
    return result(a.found() && a.flag(1, req.enabled));
}

int CSTKCodec::DecodeUserActivityNotification(std::string_view answer, TSTKUserActivityNotification& req) const
{
    req = {};
    Answer a(answer);
    return result(a.found() && a.flag(1, req.enabled));
}

int CSTKCodec::EncodeDisplayTextResponse(const _TSTKDisplayTextCnf& cnf, std::string& cmd) const
{
    cmd = resultWithAdditional("AT+STGR=1,", cnf.result, cnf.additionalPresent, cnf.additional);
    return kSuccess;
}

// Fields are found by position, so each comma is written even when its value is absent: result 0,
// no duration and the text "A" in the SMS alphabet give `AT+STGR=2,0,,2,,"41"` and a CR.
int CSTKCodec::EncodeGetInkeyResponse(const _TSTKGetInkeyCnf& cnf, std::string& cmd) const
{
    cmd = "AT+STGR=2," + std::to_string(cnf.result) + ",,2,";
    if (cnf.durationPresent)
        cmd += std::to_string(cnf.duration);
    cmd += ",";
    std::string quoted;
    // A yes/no answer is sent as the letter Y or N, and `text` is not looked at.
    if (cnf.format == STK_FORMAT_YES_NO)
        WStringToQuotationString(cnf.yes ? L"Y" : L"N", quoted, STK_FORMAT_SMS_ALPHABET);
    else
        WStringToQuotationString(cnf.text, quoted, cnf.format);
    cmd += quoted + "\r";
    return kSuccess;
}

int CSTKCodec::EncodeGetInputResponse(const _TSTKGetInputCnf& cnf, std::string& cmd) const
{
    cmd = "AT+STGR=3," + std::to_string(cnf.result) + ",,";
    // An absent text leaves the field empty, without quotes, which differs from a present but
    // empty text, sent with its quotes.
    if (cnf.textPresent) {
        std::string quoted;
        WStringToQuotationString(cnf.text, quoted, cnf.format);
        cmd += quoted;
    }
    cmd += "\r";
    return kSuccess;
}

int CSTKCodec::EncodePlayToneResponse(const TSTKPlayToneCnf& cnf, std::string& cmd) const
{
    cmd = "AT+STGR=" + std::to_string(kPlayToneNumber) + "," + std::to_string(cnf.result) + ",\r";
    return kSuccess;
}

int CSTKCodec::EncodeSelectItemResponse(const _TSTKSelectItemCnf& cnf, std::string& cmd) const
{
    // Item 3 with result 0 gives "AT+STGR=11,0,,3"; without an item the command ends at the second
    // comma.
    cmd = "AT+STGR=11," + std::to_string(cnf.result) + ",,";
    if (cnf.itemPresent)
        cmd += std::to_string(cnf.item);
    cmd += "\r";
    return kSuccess;
}

int CSTKCodec::EncodeSetupIdleModeTextResponse(const TSTKSetupIdleModeTextCnf& cnf, std::string& cmd) const
{
    cmd = "AT+STGR=18," + std::to_string(cnf.result) + ",\r";
    return kSuccess;
}

int CSTKCodec::EncodeLanguageNotificationResponse(const _TSTKLanguageNotificationCnf& cnf, std::string& cmd) const
{
    cmd = resultWithAdditional("AT+STGR=24,", cnf.result, cnf.additionalPresent, cnf.additional);
    return kSuccess;
}

int CSTKCodec::EncodeSetupCallResponse(const _TSTKSetupCallCnf& cnf, std::string& cmd) const
{
    cmd = resultWithAdditional("AT+STGR=15,", cnf.result, cnf.additionalPresent, cnf.additional);
    return kSuccess;
}

int CSTKCodec::EncodeSendDTMFResponse(const _TSTKSendDTMFCnf& cnf, std::string& cmd) const
{
    cmd = resultWithAdditional("AT+STGR=23,", cnf.result, cnf.additionalPresent, cnf.additional);
    return kSuccess;
}

// Fails without touching `cmd`, so the caller must check the result before sending anything.
int CSTKCodec::EncodeProvideLocalInfoResponse(const _TSTKProvideLocalInfoCnf& /*cnf*/, std::string& /*cmd*/) const
{
    return kFailure;
}

// Starts with number 0, which no row of the command table has, because the user opens this
// exchange and not a proactive command. Item 5 gives "AT+STGR=0,5,", and with help requested
// "AT+STGR=0,5,1".
int CSTKCodec::EncodeMenuSelectionEnvelope(const _TSTKMenuSelectionEnvelope& env, std::string& cmd) const
{
    cmd = "AT+STGR=0," + std::to_string(env.item) + "," + (env.help ? "1" : "") + "\r";
    return kSuccess;
}

int CSTKCodec::EncodeIdleScreenAvailableEnvelope(std::string& cmd) const
{
    cmd = "AT+STGR=256\r";
    return kSuccess;
}

int CSTKCodec::EncodeUserActivityEnvelope(std::string& cmd) const
{
    cmd = "AT+STGR=257\r";
    return kSuccess;
}

// `"414243"` becomes the bytes 41 42 43 and then "ABC". `out` is cleared first, so a failure
// leaves it empty.
int CSTKCodec::GetQuotationWString(std::string_view field, std::wstring& out)
{
    out.clear();
    std::string_view inner;
    std::vector<std::uint8_t> bytes;
    if (!unquote(field, inner) || !decodeHex(inner, bytes))
        return kFailure;
    out = AlphaIdentifierToWstring(bytes);
    return kSuccess;
}

// The first byte selects the coding: 0x80 for UCS-2 pairs, 0x81 and 0x82 for one byte per
// character with a shared base, anything else for the default GSM alphabet. Damaged or short input
// gives a shorter or empty text, not an error.
std::wstring CSTKCodec::AlphaIdentifierToWstring(std::span<const std::uint8_t> bytes)
{
    std::wstring out;
    if (bytes.empty())
        return out;

    // Shared by the 0x81 and 0x82 forms, which differ in header length and base. The caller must
    // have checked that the header is there, because bytes[1] is read at once.
    auto halfPage = [&out, bytes](std::size_t header, unsigned base) {
        // The count byte says how many characters follow; only those that are there are read.
        const std::size_t count = bytes[1];
        for (std::size_t i = header; i < bytes.size() && i - header < count; ++i) {
            const std::uint8_t b = bytes[i];
            // The top bit marks an offset from the base, and a clear one marks a GSM character.
            if (b & 0x80) {
                const unsigned unit = base + (b & 0x7Fu);
                // A base near the top of the range plus an offset of up to 0x7F can pass 0xFFFF;
                // such a sum becomes the replacement character instead of wrapping round.
                out.push_back(unit > 0xFFFF ? L'\xFFFD' : static_cast<wchar_t>(unit));
            } else {
                out.push_back(gsmCharacter(b));
            }
        }
    };

    switch (bytes[0]) {
    case 0x80:
        // A single byte left at the end is no full character and is dropped.
        for (std::size_t i = 1; i + 1 < bytes.size(); i += 2) {
            const unsigned unit = static_cast<unsigned>(bytes[i]) << 8 | bytes[i + 1];
            // 0xFFFF is the filler of unused bytes, so the text ends there.
            if (unit == 0xFFFF)
                break;
            out.push_back(static_cast<wchar_t>(unit));
        }
        break;
    case 0x81:
        if (bytes.size() >= 3)
            halfPage(3, static_cast<unsigned>(bytes[2]) << 7);
        break;
    case 0x82:
        if (bytes.size() >= 4)
            halfPage(4, static_cast<unsigned>(bytes[2]) << 8 | bytes[3]);
        break;
    default: {
        std::size_t end = 0;
        // 0xFF cannot be a 7-bit code and marks padding: 41 42 FF FF gives "AB".
        while (end < bytes.size() && bytes[end] != 0xFF)
            ++end;
        Default7BitToWstring(bytes.first(end), out);
        break;
    }
    }
    return out;
}

// Appends to `out` without clearing it, and returns how many codes were used, so a caller that
// limits `maxChars` can tell where the decoding stopped.
std::size_t CSTKCodec::Default7BitToWstring(std::span<const std::uint8_t> src, std::wstring& out,
                                            std::size_t maxChars)
{
    // One unit per source byte is enough: a plain code gives one, and an escape pair takes two
    // bytes for one.
    std::u16string units(std::min(maxChars, src.size()), u'\0');
    const GsmDecoded decoded = gsmDecodeUnpacked(src, std::span(units.data(), units.size()), Edition::A);
    out.append(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(decoded.unitsWritten));
    return decoded.codesUsed;
}

void CSTKCodec::WStringToQuotationString(std::wstring_view text, std::string& out, int format)
{
    bool ucs2 = format == STK_FORMAT_UCS2;
    // One character outside both GSM tables switches the whole text to UCS-2, because a field has
    // a single coding. `format` can therefore force UCS-2 but not prevent it.
    for (std::size_t i = 0; i < text.size() && !ucs2; ++i) {
        const char32_t ch = static_cast<char32_t>(text[i]);
        ucs2 = gsmDefaultCode(ch, kStandardGsmTable) < 0 && gsmExtensionCode(ch) < 0;
    }
    out = "\"";
    if (ucs2) {
        // The leading 80 tells the reader that UCS-2 follows: U+0416 alone is sent as "800416".
        out += "80";
        for (wchar_t wc : text) {
            const auto ch = static_cast<std::uint32_t>(wc);
            // Where wchar_t is wider than 16 bits, a character may need two units: U+1F600 less
            // 0x10000 is 0xF600, which gives D83D and DE00.
            if (ch > 0xFFFF && ch <= 0x10FFFF) {
                appendHex4(0xD800 + ((ch - 0x10000) >> 10), out);
                appendHex4(0xDC00 + ((ch - 0x10000) & 0x3FF), out);
            } else {
                // Values beyond the Unicode range are sent as the replacement character.
                appendHex4(ch > 0xFFFF ? 0xFFFD : ch, out);
            }
        }
    } else {
        for (wchar_t wc : text) {
            const char32_t ch = static_cast<char32_t>(wc);
            const int code = gsmDefaultCode(ch, kStandardGsmTable);
            if (code >= 0) {
                RawDataConverter(static_cast<std::uint8_t>(code), out);
            } else {
                // No default code means an extension code exists, as the first loop made sure. It
                // needs the escape in front: the euro sign is sent as 1B65.
                RawDataConverter(static_cast<std::uint8_t>(kGsmEscapeCode), out);
                RawDataConverter(static_cast<std::uint8_t>(gsmExtensionCode(ch)), out);
            }
        }
    }
    out += "\"";
}

// Reads one item per line as number, next action, icon and name. On failure the items read before
// the bad line stay in `items`, so the caller should go by the result and not by the list.
int CSTKCodec::GetMenuItemList(std::string_view lines, int count, std::vector<TSTKMenuItem>& items, bool& nextAction)
{
    items.clear();
    nextAction = false;
    // A negative count is treated as 0, which would otherwise become a huge unsigned number.
    std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    while (items.size() < wanted && !lines.empty()) {
        const std::size_t eol = lines.find('\n');
        std::string_view line = trim(lines.substr(0, eol));
        lines = eol == std::string_view::npos ? std::string_view() : lines.substr(eol + 1);
        // The prefix is optional on item lines, so `+STGI: 1,0,0,"41"` and `1,0,0,"41"` read the
        // same.
        if (line.substr(0, kStgi.size()) == kStgi)
            line = trim(line.substr(kStgi.size()));

        const std::vector<std::string_view> fields = splitFields(line);
        TSTKMenuItem item;
        int next = 0;
        int icon = 0;
        // The item number must be there, while the next-action and icon fields may be blank. A
        // line with fewer than four fields, even an empty one, ends the list.
        if (fields.size() < 4 || readInt(fields[0], item.item) != IntField::Value
            || readInt(fields[1], next) == IntField::Bad || readInt(fields[2], icon) == IntField::Bad)
            break;
        // A blank name is accepted, but a filled one must decode.
        if (!trim(fields[3]).empty() && GetQuotationWString(fields[3], item.name) != kSuccess)
            break;
        item.nextAction = next == 1;
        item.icon = icon == 1;
        // The list-wide flag is set as soon as one item has a next action.
        nextAction = nextAction || item.nextAction;
        items.push_back(std::move(item));
    }
    // Lines beyond the announced count are ignored, but too few items fail the call.
    return items.size() < wanted ? kFailure : kSuccess;
}

// Appends two upper-case digits, high half first, keeping a leading zero: 0x0A gives "0A".
void CSTKCodec::RawDataConverter(std::uint8_t byte, std::string& out)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}
