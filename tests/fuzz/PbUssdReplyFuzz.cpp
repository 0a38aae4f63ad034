// Feeds arbitrary modem text to the phonebook's reply parsers and the USSD answer decoder. The
// first byte picks the edition and the TE character set; the rest is the reply or "+CUSD:" line.
#include "AT_Sublayer/Utilities/PbUtility.h"
#include "AT_Sublayer/Utilities/UssdUtility.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t control = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    static constexpr Edition editions[] = { Edition::A, Edition::B, Edition::C };
    const Edition edition = editions[control % 3];
    const bool teUcs2 = (control & 0x04) != 0;

    std::vector<TPbBaseItem> list;
    TPbSkippedEntries skipped;
    if (CPbUtility::ParseListReply(text, list, skipped) != 0)
        __builtin_trap();  // entries that do not decode are left out, never the listing
    for (const TPbBaseItem& item : list) {
        if (item.index < 1)
            __builtin_trap();
        for (wchar_t unit : item.info.name) {
            if (unit < 0 || unit > 0xFFFF)
                __builtin_trap();
        }
    }
    for (int index : skipped.indices) {
        if (index < 1)
            __builtin_trap();
    }
    int used = 0, total = 0;
    if (CPbUtility::ParseStorageReply(text, used, total) == 0 && (used < 0 || total < 0))
        __builtin_trap();
    int name = 0, number = 0;
    CPbUtility::ParseMaxLengthPair(text, name, number);

    TUssdItem item;
    bool statusRead = false;
    CUssdUility::DecodeLine(text, teUcs2, edition, item, statusRead);
    for (wchar_t unit : item.text) {
        if (unit < 0 || unit > 0xFFFF)
            __builtin_trap();  // UCS-2 units only
    }
    return 0;
}
