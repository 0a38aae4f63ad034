// Characters of the SMS codec: GSM 7-bit septet codes and UCS-2 octets.

#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"

#include <algorithm>

namespace SmsCodec {

bool IsDefault7BitChar(wchar_t ch, Edition edition)
{
    const auto c = static_cast<char32_t>(ch);
    return c == 0 || gsmDefaultCode(c, edition) >= 0 || gsmExtensionCode(c) >= 0;
}

int GetEncodeType(std::wstring_view text, Edition edition)
{
    for (wchar_t ch : text)
        if (!IsDefault7BitChar(ch, edition))
            return kEncodeUcs2;
    return kEncode7Bit;
}

bool WCharToDefault7Bit(wchar_t ch, std::uint8_t& code, Edition edition)
{
    const int c = gsmDefaultCode(static_cast<char32_t>(ch), edition);
    if (c < 0)
        return false;
    code = static_cast<std::uint8_t>(c);
    return true;
}

int WStringToDefault7Bit(std::wstring_view text, OutBytes septets, Edition edition)
{
    std::fill(septets.begin(), septets.end(), std::uint8_t{0});
    std::size_t n = 0;
    for (wchar_t ch : text) {
        const auto c = static_cast<char32_t>(ch);
        const int code = gsmDefaultCode(c, edition);
        if (code >= 0) {
            if (n + 1 > septets.size())
                break;
            septets[n++] = static_cast<std::uint8_t>(code);
            continue;
        }
        const int ext = gsmExtensionCode(c);
        if (ext >= 0) {
            // An escape pair is never cut in two.
            if (n + 2 > septets.size())
                break;
            septets[n++] = kGsmEscapeCode;
            septets[n++] = static_cast<std::uint8_t>(ext);
            continue;
        }
        if (n + 1 > septets.size())
            break;
        septets[n++] = 0x20;
    }
    return static_cast<int>(n);
}

int WStringToBigEndianUcs2(std::wstring_view text, OutBytes octets)
{
    std::size_t n = 0;
    for (wchar_t ch : text) {
        if (2 * n + 2 > octets.size())
            break;
        const auto unit = static_cast<std::uint32_t>(ch) & 0xFFFF;
        octets[2 * n] = static_cast<std::uint8_t>(unit >> 8);
        octets[2 * n + 1] = static_cast<std::uint8_t>(unit & 0xFF);
        ++n;
    }
    return static_cast<int>(n);
}

void Default7BitToWstring(Bytes septets, std::wstring& text, Edition edition)
{
    const std::u16string units = gsmDecodeUnpacked(septets, edition);
    text.assign(units.begin(), units.end());
}

void GetUserDataContent(int alphabet, const TUserData& userData, std::wstring& text, Edition edition)
{
    text.clear();
    const auto length = static_cast<std::size_t>(std::clamp(userData.nLength, 0, kSmsUserDataRoom));
    switch (alphabet) {
    case kAlphabetUcs2:
        for (std::size_t i = 0; i + 1 < length; i += 2)
            text.push_back(static_cast<wchar_t>((userData.data[i] << 8) | userData.data[i + 1]));
        break;
    case kAlphabet8Bit:
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(static_cast<wchar_t>(userData.data[i]));
        break;
    case kAlphabet7Bit:
        Default7BitToWstring(Bytes(userData.data.data(), length), text, edition);
        break;
    default:
        break;
    }
}

} // namespace SmsCodec
