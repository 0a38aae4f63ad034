// Feeds arbitrary "+STGI:" answers and alpha identifiers through the SIM toolkit codec, and
// "+STIN" reports and answers through the toolkit's transport.
// Input: first byte picks the decoder (or the bare alpha-identifier form, or a transport
// operation), the rest is the answer; for a report, the line up to the first NUL and then the
// modem's replies (see ScriptedModem).
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/STKUtility.h"
#include "AT_Sublayer/SAT/STKCodec.h"
#include "support/ScriptedModem.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

// Ends the process with abort() instead of assert, so the check also holds in builds that define
// NDEBUG, and libFuzzer sees the signal and keeps the input.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Callers name Req and let the lambda type be deduced. Each call decodes into a fresh request, and
// only the return code is checked here: 0 or 1, nothing else. Decoders with more to promise have
// their own case in the switch.
template <typename Req, typename Decode>
void decode(Decode fn, std::string_view answer)
{
    Req req;
    const int result = fn(answer, req);
    require(result == 0 || result == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist, and size - 1 below would wrap around for an empty input.
    if (size == 0)
        return 0;
    // A view into the fuzzer's buffer with no terminator: NUL bytes are part of it, and the size
    // checks below count the bytes after the selector.
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    const CSTKCodec codec;
    using C = CSTKCodec;
    // Labels run from 0 to 22 but 19 has none, so it lands in default: byte 42 gives 42 % 23 = 19
    // and runs GetMenuItemList. Changing the modulus sends existing corpus files to other
    // decoders; with 24, byte 24 would move from case 1 to case 0.
    switch (data[0] % 23) {
    case 0: decode<TSTKDisplayTextReq>([&](auto a, auto& r) { return codec.DecodeDisplayTextReq(a, r); }, answer); break;
    case 1: decode<TSTKGetInkeyReq>([&](auto a, auto& r) { return codec.DecodeGetInkeyReq(a, r); }, answer); break;
    case 2: decode<TSTKGetInputReq>([&](auto a, auto& r) { return codec.DecodeGetInputReq(a, r); }, answer); break;
    case 3: decode<TSTKPlayToneReq>([&](auto a, auto& r) { return codec.DecodePlayToneReq(a, r); }, answer); break;
    case 4: {
        TSTKSelectItemReq req;
        const int result = codec.DecodeSelectItemReq(answer, req);
        require(result == 0 || result == 1);
        // Checked for both results, because a failed decode may already have filled part of the
        // list.
        require(req.items.size() <= answer.size());
        // Only a successful decode must have as many items as it announced.
        if (result == 0)
            require(static_cast<int>(req.items.size()) == req.itemCount);
        break;
    }
    case 5: {
        TSTKSetupMenuReq req;
        const int result = codec.DecodeSetupMenuReq(answer, req);
        require(result == 0 || result == 1);
        // Only the size bound is required here; the number of items is not compared with an
        // announced count as it is for the select-item request.
        require(req.items.size() <= answer.size());
        break;
    }
    case 6: decode<TSTKSetupEventListReq>([&](auto a, auto& r) { return codec.DecodeSetupEventListReq(a, r); }, answer); break;
    case 7: decode<TSTKSetupIdleModeTextReq>([&](auto a, auto& r) { return codec.DecodeSetupIdleModeTextReq(a, r); }, answer); break;
    case 8: decode<TSTKSendDTMFReq>([&](auto a, auto& r) { return codec.DecodeSendDTMFReq(a, r); }, answer); break;
    case 9: decode<TSTKSendSSReq>([&](auto a, auto& r) { return codec.DecodeSendSSReq(a, r); }, answer); break;
    case 10: decode<TSTKSendUSSDReq>([&](auto a, auto& r) { return codec.DecodeSendUSSDReq(a, r); }, answer); break;
    case 11: decode<TSTKSendSMSReq>([&](auto a, auto& r) { return codec.DecodeSendSMSReq(a, r); }, answer); break;
    case 12: decode<TSTKRefreshReq>([&](auto a, auto& r) { return codec.DecodeRefreshReq(a, r); }, answer); break;
    case 13: {
        TSTKLanguageNotificationReq req;
        const int result = codec.DecodeLanguageNotificationReq(answer, req);
        require(result == 0 || result == 1);
        require(req.language.size() <= answer.size());
        break;
    }
    case 14: decode<TSTKIdleScreenNotification>([&](auto a, auto& r) { return codec.DecodeIdleScreenNotification(a, r); }, answer); break;
    case 15: decode<TSTKUserActivityNotification>([&](auto a, auto& r) { return codec.DecodeUserActivityNotification(a, r); }, answer); break;
    case 16: {
        // Starts as something other than STK_CMD_UNKNOWN, so the check on failure proves that the
        // decoder set it.
        ESTKProactiveCommandType type = STK_CMD_REFRESH;
        const int result = codec.GetProactiveCommandType(answer, type);
        require(result == 0 || result == 1);
        require(result == 0 || type == STK_CMD_UNKNOWN);
        break;
    }
    case 17: {
        // The bare alpha identifier: never more characters than bytes.
        const std::span<const std::uint8_t> bytes(data + 1, size - 1);
        require(C::AlphaIdentifierToWstring(bytes).size() <= bytes.size());
        break;
    }
    case 18: {
        std::wstring text;
        const int result = C::GetQuotationWString(answer, text);
        require(result == 0 || result == 1);
        // Holds on failure too, so a partly read string is bounded as well.
        require(text.size() <= answer.size());
        break;
    }
    case 20: {
        // The report as the worker hands it over: at most one command, and only "AT+STGI=<n>".
        ScriptedModem modem(answer, [](std::string_view) { return std::string("\r\n+STGI: 1,0,0,\"\"\r\nOK\r\n"); });
        // Takes the report line off the script first, so the piece after it answers the first
        // command. Without a NUL the whole input is the line and the command gets the fallback
        // answer.
        const std::string line = modem.take();
        CSTKUtility stk;
        // The executor keeps a pointer to the modem, so the modem is declared before the utility
        // and outlives it.
        stk.RegisterExecAT(modem.executor());
        std::string reply;
        int number = -1;
        // The same line is parsed separately to learn which of the three outcomes below
        // HandleReport must show.
        const bool announced = CSTKUtility::ParseStin(line, number);
        const int result = stk.HandleReport(line.c_str(), reply);
        // No report, or a negative number, must fail without touching the modem.
        if (!announced || number < 0) {
            require(result == AtResult::Failure && modem.sent.empty());
        } else if (number == CSTKUtility::kEndOfSession) {
            // The end of a session is a success that needs no command.
            require(result == AtResult::Success && modem.sent.empty());
        } else {
            // For number 21 the only text sent must be "AT+STGI=21\r". The result is not checked
            // in this branch, since the scripted reply can be anything.
            require(modem.sent.size() == 1 && modem.sent[0] == "AT+STGI=" + std::to_string(number) + "\r");
            require(CSTKUtility::IsSingleCommandLine(modem.sent[0]));
        }
        break;
    }
    case 21: {
        // No report line is taken here, so the first piece already answers the first command.
        ScriptedModem modem(answer, [](std::string_view) { return std::string("\r\nOK\r\n"); });
        CSTKUtility stk;
        stk.RegisterExecAT(modem.executor());
        // A start value that a successful call must replace with the parsed number or -1.
        int type = 99;
        std::string reply;
        const int result = stk.GetCurrentProactiveCommand(type, reply);
        require(result == AtResult::Success || result == AtResult::Failure);
        int number = 0;
        // On success the type must agree with the reply handed back: the number ParseStin finds in
        // it, or -1 when it finds none. After a failure nothing is asked of type.
        if (result == AtResult::Success)
            require(type == (CSTKUtility::ParseStin(reply, number) ? number : -1));
        break;
    }
    case 22: {
        // Any text from above: sent only when it is one command line.
        const std::string cmd(answer.substr(0, answer.find('\0')));
        // Without a NUL, cmd is the whole answer and cmd.size() + 1 lies past its end, where
        // substr would throw; min prevents that. "ATI" gives min(3, 4) = 3 and an empty script,
        // while "ATI\0ERR" starts the script at 4, with "ERR".
        ScriptedModem modem(answer.substr(std::min(answer.size(), cmd.size() + 1)),
                            [](std::string_view) { return std::string("\r\nOK\r\n"); });
        CSTKUtility stk;
        stk.RegisterExecAT(modem.executor());
        std::string reply;
        stk.SendCommand(cmd.c_str(), reply, 5000);
        // The return value is ignored: what matters is what reached the modem, which may be
        // nothing if the text was refused.
        require(modem.sent.size() <= 1);
        if (!modem.sent.empty())
            require(modem.sent[0].find_first_of("\n\x1a\x1b") == std::string::npos
                    && modem.sent[0].find('\r') == modem.sent[0].size() - 1);
        break;
    }
    default: {
        std::vector<TSTKMenuItem> items;
        bool next = false;
        // The first byte serves as the count and also stays in the answer. The unsigned cast keeps
        // 0xFF at 255 where a signed char would give -1, which would turn huge in the size
        // comparison below.
        const int count = answer.empty() ? 0 : static_cast<unsigned char>(answer[0]);
        const int result = C::GetMenuItemList(answer, count, items, next);
        require(result == 0 || result == 1);
        require(items.size() <= static_cast<std::size_t>(count));
        break;
    }
    }
    return 0;
}
