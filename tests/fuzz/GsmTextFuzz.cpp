// Feeds arbitrary UTF-16 text through the GSM text helpers and checks what must always hold.
// Input: first byte picks the edition, a destination capacity and a length offset; the rest is
// UTF-16LE text (also read as 32-bit wide characters for the contact-name count).
#include "SystemUtility/CStringUtility.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A bounded copy must stay inside its capacity and terminate there.
template <typename Char, typename Copy>
void checkBoundedCopy(std::size_t capacity, Char guard, Copy copy)
{
    std::array<Char, 40> buffer;
    buffer.fill(guard);
    const std::size_t copied = copy(std::span<Char>(buffer.data(), capacity));
    if (capacity == 0) {
        require(copied == 0);
    } else {
        require(copied < capacity);
        require(buffer[copied] == Char{});
    }
    for (std::size_t i = capacity; i < buffer.size(); ++i)
        require(buffer[i] == guard);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t control = data[0];
    const Edition edition = static_cast<Edition>(control % 3);
    const std::size_t capacity = (control >> 2) % 33;
    const int lengthOffset = (control >> 4) - 8;
    ++data;
    --size;

    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::wstring wide;
    for (size_t i = 0; i + 3 < size; i += 4)
        wide.push_back(static_cast<wchar_t>(static_cast<uint32_t>(data[i]) | (data[i + 1] << 8)
                                            | (data[i + 2] << 16) | (static_cast<uint32_t>(data[i + 3] & 0x7F) << 24)));
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const char16_t* units = text.c_str(); // may hold zero units: the helpers stop at the first
    const std::size_t length = unistrlen(units);

    const int encodeType = GetEncodeType(units, edition);
    const int unicode = isUnicodeString(units, edition);
    require(encodeType == kSmsEncode7Bit || encodeType == kSmsEncodeUcs2);
    require(encodeType == kSmsEncode7Bit || unicode == 1);

    const SmsLengthInfo info = GetMessageInfo(units, static_cast<int>(length) + lengthOffset, edition);
    require(info.parts >= 1);
    require(info.used + info.remaining == info.capacity);
    require(info.capacity == kSms7BitMaxLength || info.capacity == kSmsUcs2MaxLength);
    if (info.capacity == kSms7BitMaxLength)
        require(info.used <= std::max(kSms7BitSinglePart, info.parts * kSms7BitPerPart));

    int parts = -1;
    std::uint16_t remaining = 0;
    require(getMsgPacketAndRemain(units, &parts, &remaining, edition) == unicode);
    require(length == 0 ? parts == 0 : parts >= 1);

    const int nameBytes = ParseContactNameConvert(wide.c_str(), static_cast<int>(wide.size()));
    std::size_t wideLength = 0;
    while (wideLength < wide.size() && wide[wideLength] != 0)
        ++wideLength;
    // Every character costs at least one byte; the compressed forms add at most a 4-byte header.
    require(nameBytes >= static_cast<int>(wideLength) && nameBytes <= static_cast<int>(2 * wideLength + 4));

    std::u16string number, postDial;
    if (DivideNumber(units, number, postDial))
        require(number.size() + postDial.size() <= length);

    checkBoundedCopy<char16_t>(capacity, u'#', [&](std::span<char16_t> d) { return unistrcpy(d, units); });
    checkBoundedCopy<char16_t>(capacity, u'#', [&](std::span<char16_t> d) {
        return unistrncpy(d, units, static_cast<std::size_t>(control));
    });
    checkBoundedCopy<char16_t>(capacity, u'#', [&](std::span<char16_t> d) { return wchars2unichars(d, wide.c_str()); });
    checkBoundedCopy<wchar_t>(capacity, L'#', [&](std::span<wchar_t> d) { return unichars2wchars(d, units); });
    checkBoundedCopy<char>(capacity, '#', [&](std::span<char> d) { return wstr2str(units, d); });
    checkBoundedCopy<char16_t>(capacity, u'#', [&](std::span<char16_t> d) { return str2wstr(bytes.c_str(), d); });
    return 0;
}
