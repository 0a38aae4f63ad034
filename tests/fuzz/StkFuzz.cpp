// Feeds arbitrary "+STGI:" answers and alpha identifiers through the SIM toolkit codec.
// Input: first byte picks the decoder (or the bare alpha-identifier form), the rest is the answer.
#include "Module/SAT/STKCodec.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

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
    if (size == 0)
        return 0;
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    const CSTKCodec codec;
    using C = CSTKCodec;
    switch (data[0] % 20) {
    case 0: decode<TSTKDisplayTextReq>([&](auto a, auto& r) { return codec.DecodeDisplayTextReq(a, r); }, answer); break;
    case 1: decode<TSTKGetInkeyReq>([&](auto a, auto& r) { return codec.DecodeGetInkeyReq(a, r); }, answer); break;
    case 2: decode<TSTKGetInputReq>([&](auto a, auto& r) { return codec.DecodeGetInputReq(a, r); }, answer); break;
    case 3: decode<TSTKPlayToneReq>([&](auto a, auto& r) { return codec.DecodePlayToneReq(a, r); }, answer); break;
    case 4: {
        TSTKSelectItemReq req;
        const int result = codec.DecodeSelectItemReq(answer, req);
        require(result == 0 || result == 1);
        require(req.items.size() <= answer.size());
        if (result == 0)
            require(static_cast<int>(req.items.size()) == req.itemCount);
        break;
    }
    case 5: {
        TSTKSetupMenuReq req;
        const int result = codec.DecodeSetupMenuReq(answer, req);
        require(result == 0 || result == 1);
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
        require(text.size() <= answer.size());
        break;
    }
    default: {
        std::vector<TSTKMenuItem> items;
        bool next = false;
        const int count = answer.empty() ? 0 : static_cast<unsigned char>(answer[0]);
        const int result = C::GetMenuItemList(answer, count, items, next);
        require(result == 0 || result == 1);
        require(items.size() <= static_cast<std::size_t>(count));
        break;
    }
    }
    return 0;
}
