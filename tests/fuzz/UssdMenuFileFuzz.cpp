// Feeds arbitrary bytes to the USSD menu file reader: the first byte picks the language asked for,
// the rest is the document. It must never crash, and whatever it reads must hold together: every
// unit a 16-bit unit, every item read with at least one button.
#include "Module/Account/USSDDecode.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void ussdFuzz_checkUnits(const std::wstring& text)
{
    for (wchar_t unit : text)
        if (static_cast<std::uint32_t>(unit) > 0xFFFF)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const int kLanguages[] = { 0, -1, 2, 10 };
    const int language = kLanguages[data[0] % 4];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    _TAccountData menu;
    const int result = GetUSSDDataFromText(text, menu, language);
    if (result != 0 && result != -1)
        std::abort();
    ussdFuzz_checkUnits(menu.strTip);
    for (const _TAccountGroupItem& group : menu.groups) {
        if (group.items.empty())
            std::abort();
        ussdFuzz_checkUnits(group.strName);
        for (const _TAccountUSSDItem& item : group.items) {
            if (item.buttons.empty())
                std::abort();
            ussdFuzz_checkUnits(item.strName);
            ussdFuzz_checkUnits(item.strTitle);
            ussdFuzz_checkUnits(item.strPrompt);
            for (const _TAccountInputItem& input : item.inputs)
                ussdFuzz_checkUnits(input.strText);
        }
    }
    return 0;
}
