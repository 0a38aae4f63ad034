#pragma once

// SIM toolkit: the modem's "+STGI:" answers as request records, and the "AT+STGR" responses and
// envelopes built from response records. Stateless; every decoder reads only the bytes that are
// there, whatever counts or terminators the data claims.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The type of a proactive command (ETSI TS 102 223), plus the program's own event numbers.
enum ESTKProactiveCommandType : int {
    STK_CMD_UNKNOWN = -1,
    STK_CMD_REFRESH = 0x01,
    STK_CMD_MORE_TIME = 0x02,
    STK_CMD_POLL_INTERVAL = 0x03,
    STK_CMD_POLLING_OFF = 0x04,
    STK_CMD_SET_UP_EVENT_LIST = 0x05,
    STK_CMD_SET_UP_CALL = 0x10,
    STK_CMD_SEND_SS = 0x11,
    STK_CMD_SEND_USSD = 0x12,
    STK_CMD_SEND_SHORT_MESSAGE = 0x13,
    STK_CMD_SEND_DTMF = 0x14,
    STK_CMD_LAUNCH_BROWSER = 0x15,
    STK_CMD_GEOGRAPHICAL_LOCATION_REQUEST = 0x16,
    STK_CMD_PLAY_TONE = 0x20,
    STK_CMD_DISPLAY_TEXT = 0x21,
    STK_CMD_GET_INKEY = 0x22,
    STK_CMD_GET_INPUT = 0x23,
    STK_CMD_SELECT_ITEM = 0x24,
    STK_CMD_SET_UP_MENU = 0x25,
    STK_CMD_PROVIDE_LOCAL_INFORMATION = 0x26,
    STK_CMD_TIMER_MANAGEMENT = 0x27,
    STK_CMD_SET_UP_IDLE_MODE_TEXT = 0x28,
    STK_CMD_RUN_AT_COMMAND = 0x34,
    STK_CMD_LANGUAGE_NOTIFICATION = 0x35,
    STK_CMD_OPEN_CHANNEL = 0x40,
    STK_CMD_CLOSE_CHANNEL = 0x41,
    STK_CMD_RECEIVE_DATA = 0x42,
    STK_CMD_SEND_DATA = 0x43,
    STK_CMD_GET_CHANNEL_STATUS = 0x44,
    STK_CMD_END_OF_SESSION = 0x81,
    STK_EVENT_FIRST = 256,
    STK_EVENT_LAST = 261,
};

// Text format of an answer the user gives (GET INKEY, GET INPUT).
enum ESTKFormat : int {
    STK_FORMAT_DIGITS = 0,
    STK_FORMAT_SMS_ALPHABET = 1,
    STK_FORMAT_YES_NO = 2,
    STK_FORMAT_UCS2 = 3,
};

struct TSTKMenuItem {
    int item = 0;
    bool nextAction = false;
    bool icon = false;
    std::wstring name;
};

struct TSTKDisplayTextReq {
    bool highPriority = false;
    bool clearAfterDelay = false;
    bool textPresent = false;
    std::wstring text;
    bool immediateResponsePresent = false;
    bool immediateResponse = false;
    bool icon = false;
    bool durationPresent = false;
    int duration = 0;
};

struct TSTKGetInkeyReq {
    int format = -1;
    bool help = false;
    bool textPresent = false;
    std::wstring text;
    bool icon = false;
    bool durationPresent = false;
    int duration = 0;
};

struct TSTKGetInputReq {
    int format = -1;
    bool echo = false;
    bool help = false;
    bool textPresent = false;
    std::wstring text;
    bool minLengthPresent = false;
    int minLength = 0;
    bool maxLengthPresent = false;
    int maxLength = 0;
    bool defaultTextPresent = false;
    std::wstring defaultText;
    bool icon = false;
};

struct TSTKPlayToneReq {
    bool textPresent = false;
    std::wstring text;
    bool tonePresent = false;
    int tone = 0;
    bool durationPresent = false;
    int duration = 0;
    bool icon = false;
};

struct TSTKSelectItemReq {
    bool presentation = false;
    bool titlePresent = false;
    std::wstring title;
    bool defaultItemPresent = false;
    int defaultItem = 0;
    bool help = false;
    int itemCount = 0;
    bool nextAction = false; // set when any item carries a next action
    std::vector<TSTKMenuItem> items;
};

struct TSTKSetupMenuReq {
    bool help = false;
    bool removeMenu = false;
    bool titlePresent = false;
    std::wstring title;
    bool icon = false;
    int itemCount = 0;
    bool nextAction = false;
    std::vector<TSTKMenuItem> items;
};

struct TSTKSetupCallReq {
    bool textPresent = false;
    std::wstring text;
    std::string number;
};

struct TSTKSetupEventListReq {
    std::vector<int> events;
};

struct TSTKSetupIdleModeTextReq {
    bool textPresent = false;
    std::wstring text;
    bool icon = false;
};

struct TSTKSendDTMFReq {
    bool textPresent = false;
    std::wstring text;
    bool dtmfPresent = false;
    std::string dtmf;
};

// SEND SS, SEND USSD and SEND SHORT MESSAGE carry only the alpha identifier the user sees.
struct TSTKSendSSReq {
    bool textPresent = false;
    std::wstring text;
};
struct TSTKSendUSSDReq {
    bool textPresent = false;
    std::wstring text;
};
struct TSTKSendSMSReq {
    bool textPresent = false;
    std::wstring text;
};

struct TSTKRefreshReq {
    bool typePresent = false;
    int type = 0;
};

struct TSTKLanguageNotificationReq {
    bool specific = false;
    bool languagePresent = false;
    std::string language;
};

struct TSTKIdleScreenNotification {
    bool enabled = false;
};
struct TSTKUserActivityNotification {
    bool enabled = false;
};

// Responses: the general result (TS 102 223) and the optional values sent back.
struct _TSTKDisplayTextCnf {
    int result = 0;
    bool additionalPresent = false;
    std::uint8_t additional = 0;
};
struct _TSTKGetInkeyCnf {
    int result = 0;
    bool durationPresent = false;
    int duration = 0;
    int format = STK_FORMAT_SMS_ALPHABET;
    bool yes = false; // the answer to a yes/no request
    std::wstring text;
};
struct _TSTKGetInputCnf {
    int result = 0;
    bool textPresent = false;
    int format = STK_FORMAT_SMS_ALPHABET;
    std::wstring text;
};
struct TSTKPlayToneCnf {
    int result = 0;
};
struct _TSTKSelectItemCnf {
    int result = 0;
    bool itemPresent = false;
    int item = 0;
};
struct TSTKSetupIdleModeTextCnf {
    int result = 0;
};
struct _TSTKLanguageNotificationCnf {
    int result = 0;
    bool additionalPresent = false;
    std::uint8_t additional = 0;
};
struct _TSTKSetupCallCnf {
    int result = 0;
    bool additionalPresent = false;
    std::uint8_t additional = 0;
};
struct _TSTKSendDTMFCnf {
    int result = 0;
    bool additionalPresent = false;
    std::uint8_t additional = 0;
};
struct _TSTKProvideLocalInfoCnf {
    int result = 0;
};
struct _TSTKMenuSelectionEnvelope {
    int item = 0;
    bool help = false;
};

class CSTKCodec {
public:
    // "+STGI:" numbers of the proactive commands; PLAY TONE answers with its number.
    static constexpr int kPlayToneNumber = 6;

    // The "+STGI:" number's command type; STK_CMD_UNKNOWN for a number the map lacks (result 0).
    // 1 with STK_CMD_UNKNOWN when there is no "+STGI:" or no number after it.
    int GetProactiveCommandType(std::string_view answer, ESTKProactiveCommandType& type) const;
    // The map itself: type of a "+STGI:" number, or STK_CMD_UNKNOWN.
    static ESTKProactiveCommandType CommandTypeOfNumber(int number);

    // Each gives 0 with the record filled, or 1 when the answer lacks "+STGI:", a required field,
    // or holds a malformed one. The record is reset first.
    int DecodeDisplayTextReq(std::string_view answer, TSTKDisplayTextReq& req) const;
    int DecodeGetInkeyReq(std::string_view answer, TSTKGetInkeyReq& req) const;
    int DecodeGetInputReq(std::string_view answer, TSTKGetInputReq& req) const;
    int DecodePlayToneReq(std::string_view answer, TSTKPlayToneReq& req) const;
    int DecodeSelectItemReq(std::string_view answer, TSTKSelectItemReq& req) const;
    int DecodeSetupMenuReq(std::string_view answer, TSTKSetupMenuReq& req) const;
    int DecodeSetupCallReq(std::string_view answer, TSTKSetupCallReq& req) const;
    int DecodeSetupEventListReq(std::string_view answer, TSTKSetupEventListReq& req) const;
    int DecodeSetupIdleModeTextReq(std::string_view answer, TSTKSetupIdleModeTextReq& req) const;
    int DecodeSendDTMFReq(std::string_view answer, TSTKSendDTMFReq& req) const;
    int DecodeSendSSReq(std::string_view answer, TSTKSendSSReq& req) const;
    int DecodeSendUSSDReq(std::string_view answer, TSTKSendUSSDReq& req) const;
    int DecodeSendSMSReq(std::string_view answer, TSTKSendSMSReq& req) const;
    int DecodeRefreshReq(std::string_view answer, TSTKRefreshReq& req) const;
    int DecodeLanguageNotificationReq(std::string_view answer, TSTKLanguageNotificationReq& req) const;
    int DecodeIdleScreenNotification(std::string_view answer, TSTKIdleScreenNotification& req) const;
    int DecodeUserActivityNotification(std::string_view answer, TSTKUserActivityNotification& req) const;

    // Each gives 0 with the complete command line (ending in "\r") in `cmd`, or 1.
    int EncodeDisplayTextResponse(const _TSTKDisplayTextCnf& cnf, std::string& cmd) const;
    int EncodeGetInkeyResponse(const _TSTKGetInkeyCnf& cnf, std::string& cmd) const;
    int EncodeGetInputResponse(const _TSTKGetInputCnf& cnf, std::string& cmd) const;
    int EncodePlayToneResponse(const TSTKPlayToneCnf& cnf, std::string& cmd) const;
    int EncodeSelectItemResponse(const _TSTKSelectItemCnf& cnf, std::string& cmd) const;
    int EncodeSetupIdleModeTextResponse(const TSTKSetupIdleModeTextCnf& cnf, std::string& cmd) const;
    int EncodeLanguageNotificationResponse(const _TSTKLanguageNotificationCnf& cnf, std::string& cmd) const;
    int EncodeSetupCallResponse(const _TSTKSetupCallCnf& cnf, std::string& cmd) const;
    int EncodeSendDTMFResponse(const _TSTKSendDTMFCnf& cnf, std::string& cmd) const;
    int EncodeProvideLocalInfoResponse(const _TSTKProvideLocalInfoCnf& cnf, std::string& cmd) const;
    int EncodeMenuSelectionEnvelope(const _TSTKMenuSelectionEnvelope& env, std::string& cmd) const;
    int EncodeIdleScreenAvailableEnvelope(std::string& cmd) const;
    int EncodeUserActivityEnvelope(std::string& cmd) const;

    // A quoted hexadecimal field holding a SIM alpha identifier (TS 31.102 annex A); 0 or 1.
    static int GetQuotationWString(std::string_view field, std::wstring& out);
    // The alpha identifier in `bytes` as text; every form reads only what is there.
    static std::wstring AlphaIdentifierToWstring(std::span<const std::uint8_t> bytes);
    // Text as a quoted hexadecimal field: GSM 7-bit codes, or "80" and UCS-2 units for format
    // STK_FORMAT_UCS2 or a character the GSM alphabet lacks.
    static void WStringToQuotationString(std::wstring_view text, std::string& out, int format);
    // Menu item lines "item,nextAction,icon,\"name\"" (a leading "+STGI:" is allowed): up to
    // `count` items; 1 when fewer were read. `nextAction` is set when an item has value 1.
    static int GetMenuItemList(std::string_view lines, int count, std::vector<TSTKMenuItem>& items,
                               bool& nextAction);
    // Two upper-case hexadecimal digits.
    static void RawDataConverter(std::uint8_t byte, std::string& out);
    // Unpacked GSM 7-bit codes appended to `out`, until `src` ends or maxChars characters were
    // added; a code of 0x80 or more, or an escape without an extension character, is a blank.
    // Returns the source bytes used.
    static std::size_t Default7BitToWstring(std::span<const std::uint8_t> src, std::wstring& out,
                                            std::size_t maxChars = static_cast<std::size_t>(-1));
};
