/*
 * Reads an operator's USSD menu from XML into `_TAccountData`. The file function loads the bytes
 * and passes them to the text function, which checks nesting and UTF-8 before TinyXML parses them;
 * then one language block is chosen and read downwards through groups, items, inputs and buttons.
 * Each reader fills a local record that its caller appends only when it was read whole. A missing
 * required element stops everything and gives -1, while 0 stands for success and also for a text
 * that could not be read or has no matching language. The caller's record is never cleared here.
 */
#include "Module/Account/USSDDecode.h"

#include <tinyxml.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// The line printed is that of the failed check, since `__LINE__` in the macro expands where the
// macro is used; it tells which element was missing.
void ussdDecode_reportError(const char* function, int line)
{
    std::fprintf(stderr, "data prase error:\nFunction:%s \nLine:%d\n", function, line);
}

// For a defect that is skipped: the caller goes on with the next element after this report.
void ussdDecode_reportResume(const char* function, int line)
{
    std::fprintf(stderr, "data prase error resume:\nFunction:%s \nLine:%d\n", function, line);
}

// A decimal within int range, optionally signed and surrounded by blanks; anything else is none.
std::optional<int> ussdDecode_parseInt(const char* text)
{
    if (!text)
        return std::nullopt;
    std::string_view view(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!view.empty() && blank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && blank(view.back()))
        view.remove_suffix(1);
    // `std::from_chars` takes a minus sign but no plus sign and no leading blanks, so both are
    // removed first.
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    if (view.empty())
        return std::nullopt;
    int value = 0;
    // The end must be reached as well: "12a" stops after two characters and is refused, and
    // "99999999999" is refused as out of range.
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc() || end != view.data() + view.size())
        return std::nullopt;
    return value;
}

// An int element's value, or `fallback` when the element has no decimal text.
int ussdDecode_intOf(const TiXmlElement* element, int fallback)
{
    // `GetText` gives null for an empty element, which the parser turns into none, so an empty
    // element and a malformed number both keep the fallback.
    return ussdDecode_parseInt(element->GetText()).value_or(fallback);
}

// An empty element or malformed hex gives an empty string, not an error; only the absence of a
// required element ends the reading.
std::wstring ussdDecode_hexOf(const TiXmlElement* element)
{
    return UnicodeHex2WString(element->GetText());
}

std::wstring ussdDecode_asciiOf(const TiXmlElement* element)
{
    return ASCII2WString(element->GetText());
}

// The first later sibling element of that name.
const TiXmlElement* ussdDecode_after(const TiXmlElement* element, const char* name)
{
    // The search runs forward only, so chained calls fix the order of the elements in the file;
    // other elements standing between them are passed over.
    return element->NextSiblingElement(name);
}

int ussdDecode_hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A missing required element ends the reading.
#define USSD_REQUIRE(element)                                                                              \
    do {                                                                                                   \
        if (!(element)) {                                                                                  \
            ussdDecode_reportError(__func__, __LINE__);                                                    \
            return false;                                                                                  \
        }                                                                                                  \
    } while (false)

// The title, the text and the limitation must be there in this order. The caller's record is
// written only after all three are found.
bool ussdDecode_readInput(const TiXmlElement* inputElement, _TAccountInputItem& input)
{
    const TiXmlElement* title = inputElement->FirstChildElement("INPUT_TITLE_STRING");
    USSD_REQUIRE(title);
    const TiXmlElement* text = ussdDecode_after(title, "INPUT_STRING");
    USSD_REQUIRE(text);
    const TiXmlElement* limitation = ussdDecode_after(text, "INPUT_LIMITATION");
    USSD_REQUIRE(limitation);
    input.strTitle = ussdDecode_hexOf(title);
    input.strText = ussdDecode_hexOf(text);
    input.strLimitation = ussdDecode_asciiOf(limitation);
    // Both lengths are optional and keep the record's defaults, 0 and 255. The minimum is looked
    // for after the maximum, so a minimum without a maximum before it is not read.
    if (const TiXmlElement* maxLength = ussdDecode_after(limitation, "INPUT_MAXLEN")) {
        input.nMaxLength = ussdDecode_intOf(maxLength, input.nMaxLength);
        if (const TiXmlElement* minLength = ussdDecode_after(maxLength, "INPUT_MINLEN"))
            input.nMinLength = ussdDecode_intOf(minLength, input.nMinLength);
    }
    return true;
}

bool ussdDecode_readButton(const TiXmlElement* buttonElement, _TAccountButtonItem& button)
{
    const TiXmlElement* name = buttonElement->FirstChildElement("BUTTON_NAME");
    USSD_REQUIRE(name);
    const TiXmlElement* code = ussdDecode_after(name, "BUTTON_CODE");
    USSD_REQUIRE(code);
    button.strName = ussdDecode_hexOf(name);
    button.strCode = ussdDecode_asciiOf(code);
    return true;
}

bool ussdDecode_readItem(const TiXmlElement* itemElement, _TAccountUSSDItem& item)
{
    const TiXmlElement* name = itemElement->FirstChildElement("ITEM_STRING");
    USSD_REQUIRE(name);
    item.strName = ussdDecode_hexOf(name);
    if (const TiXmlElement* typeFor = ussdDecode_after(name, "ITEM_TYPE_FOR"))
        item.nTypeFor = ussdDecode_intOf(typeFor, item.nTypeFor);
    // This starts from the name again, not from the type element, because the type may be absent.
    const TiXmlElement* title = ussdDecode_after(name, "TITLE_STRING");
    USSD_REQUIRE(title);
    const TiXmlElement* prompt = ussdDecode_after(title, "PROMPT_STRING");
    USSD_REQUIRE(prompt);
    item.strTitle = ussdDecode_hexOf(title);
    item.strPrompt = ussdDecode_hexOf(prompt);

    // The buttons are searched from the last element found: the prompt, or the input block when
    // there is one. A button block standing before the input block is therefore not seen.
    const TiXmlElement* buttonsAfter = prompt;
    if (const TiXmlElement* inputSetting = ussdDecode_after(prompt, "INPUT_SETTING")) {
        // The input block may be left out, but one that is present must hold at least one input.
        const TiXmlElement* inputElement = inputSetting->FirstChildElement("INPUT");
        USSD_REQUIRE(inputElement);
        for (; inputElement; inputElement = inputElement->NextSiblingElement("INPUT")) {
            _TAccountInputItem input;
            if (!ussdDecode_readInput(inputElement, input))
                return false;
            item.inputs.push_back(std::move(input));
        }
        buttonsAfter = inputSetting;
    }
    const TiXmlElement* buttonSetting = ussdDecode_after(buttonsAfter, "BUTTON_SETTING");
    // Unlike inputs, buttons are required: an item needs the block and at least one button in it.
    USSD_REQUIRE(buttonSetting);
    const TiXmlElement* buttonElement = buttonSetting->FirstChildElement("BUTTON");
    USSD_REQUIRE(buttonElement);
    for (; buttonElement; buttonElement = buttonElement->NextSiblingElement("BUTTON")) {
        _TAccountButtonItem button;
        if (!ussdDecode_readButton(buttonElement, button))
            return false;
        item.buttons.push_back(std::move(button));
    }
    return true;
}

bool ussdDecode_readGroup(const TiXmlElement* groupElement, _TAccountGroupItem& group)
{
    const TiXmlElement* name = groupElement->FirstChildElement("GROUP_STRING");
    USSD_REQUIRE(name);
    group.strName = ussdDecode_hexOf(name);
    if (const TiXmlElement* typeFor = ussdDecode_after(name, "GROUP_TYPE_FOR"))
        group.nTypeFor = ussdDecode_intOf(typeFor, group.nTypeFor);
    // A group without items is an error, and one bad item makes the whole group fail.
    const TiXmlElement* itemElement = ussdDecode_after(name, "ITEM");
    USSD_REQUIRE(itemElement);
    for (; itemElement; itemElement = itemElement->NextSiblingElement("ITEM")) {
        _TAccountUSSDItem item;
        if (!ussdDecode_readItem(itemElement, item))
            return false;
        group.items.push_back(std::move(item));
    }
    return true;
}

// `language` is an id to match, -1 for the first block with a readable id, or 0, which falls back
// to the first block when no id is 0. With blocks 1 and 2, asking for 2 takes the second, 0 takes
// the first and 7 returns 0 with `data` untouched.
int ussdDecode_readDocument(const TiXmlDocument& document, _TAccountData& data, int language)
{
    const TiXmlElement* root = document.FirstChildElement("ROOT");
    if (!root)
        return 0;
    const TiXmlElement* first = root->FirstChildElement("LANGUAGE");
    // Failures are written out here because the macro returns false, which would become 0 in a
    // function returning int instead of -1.
    if (!first) {
        ussdDecode_reportError(__func__, __LINE__);
        return -1;
    }

    const TiXmlElement* chosen = nullptr;
    int chosenId = 0;
    for (const TiXmlElement* candidate = first; candidate; candidate = candidate->NextSiblingElement("LANGUAGE")) {
        const std::optional<int> id = ussdDecode_parseInt(candidate->Attribute("LANGUAGE_ID"));
        // A block without a readable id is skipped, so one bad block does not hide the ones after
        // it.
        if (!id) {
            ussdDecode_reportResume(__func__, __LINE__);
            continue;
        }
        if (language == -1 || *id == language) {
            chosen = candidate;
            chosenId = *id;
            break;
        }
    }
    if (!chosen) {
        if (language != 0)
            return 0;
        chosen = first;
        // The first block may be one whose id could not be read; its id then counts as 0.
        chosenId = ussdDecode_parseInt(first->Attribute("LANGUAGE_ID")).value_or(0);
    }
    // From here on `data` is being filled, so a later -1 leaves the id, perhaps the tip, and the
    // groups read before the failure.
    data.nLanguageID = chosenId;

    const TiXmlElement* tip = chosen->FirstChildElement("TIP");
    if (!tip) {
        ussdDecode_reportError(__func__, __LINE__);
        return -1;
    }
    data.strTip = ussdDecode_hexOf(tip);

    const TiXmlElement* groupElement = chosen->FirstChildElement("GROUP");
    if (!groupElement) {
        ussdDecode_reportError(__func__, __LINE__);
        return -1;
    }
    for (; groupElement; groupElement = groupElement->NextSiblingElement("GROUP")) {
        _TAccountGroupItem group;
        if (!ussdDecode_readGroup(groupElement, group))
            return -1;
        // Groups are appended to whatever the caller's record already holds, so a fresh record is
        // needed for a fresh result.
        data.groups.push_back(std::move(group));
    }
    return 0;
}

#undef USSD_REQUIRE

// The parser descends once per nesting level; a menu file nests six deep, so a document nesting
// far deeper is refused before it can exhaust the stack. Counts every opening tag that is not
// closed at once, which overestimates (comments, CDATA), never underestimates.
constexpr int kUssdDecodeMaxDepth = 64;

bool ussdDecode_nestsTooDeep(const std::string& text)
{
    int depth = 0;
    // Written as `i + 1 < size` because `size() - 1` would wrap round to a huge number for an
    // empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<') {
            const char next = text[i + 1];
            // The depth stops at 0, so surplus closing tags cannot offset the opening tags that
            // follow. The 64th open level still passes and the 65th is refused.
            if (next == '/')
                depth = depth > 0 ? depth - 1 : 0;
            else if (next != '!' && next != '?' && ++depth > kUssdDecodeMaxDepth)
                return true;
        } else if (text[i] == '/' && text[i + 1] == '>') {
            // Takes back the level its own "<" added: "<a><b/></a>" counts 1, 2, 1, 0.
            depth = depth > 0 ? depth - 1 : 0;
        }
    }
    return false;
}

// The offset of the first byte that does not belong to well-formed UTF-8 (an overlong form, a
// surrogate, a value beyond U+10FFFF, a sequence cut short by the end), or npos. The parser trusts
// the lead byte's length and would read past the end of a text that stops inside a sequence.
std::size_t ussdDecode_invalidUtf8At(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Only the second byte's range ever narrows. After E0 it starts at A0 and after F0 at 90,
        // which shuts out overlong forms; after ED it ends at 9F, before the surrogates, and after
        // F4 at 8F, which is U+10FFFF.
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            // What is left is a continuation byte without a lead, C0 or C1, which could only start
            // overlong forms, or F5 and above.
            return i;
        }
        // Must come before the following bytes are read. For E2 82 at the very end, two bytes
        // remain where three are needed, so the offset of E2 is returned.
        if (size - i < length)
            return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (std::size_t k = 2; k < length; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return i;
        i += length;
    }
    return std::string::npos;
}

} // namespace

// A file that cannot be opened or read to its end gives 0 and leaves `data` as it was. Binary mode
// keeps the bytes unchanged on every platform.
int GetUSSDDataFromFile(const std::string& path, _TAccountData& data, int language)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    // `fread` returns 0 both at the end and on an error; only `ferror` tells them apart, and it
    // has to be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return 0;
    return GetUSSDDataFromText(text, data, language);
}

// Both checks have to run before `Parse`, since they keep from the parser the texts it could not
// handle. Every refusal up to and including a parse error returns 0 without touching `data`.
int GetUSSDDataFromText(const std::string& text, _TAccountData& data, int language)
{
    if (ussdDecode_nestsTooDeep(text)) {
        ussdDecode_reportError(__func__, __LINE__);
        return 0;
    }
    if (const std::size_t bad = ussdDecode_invalidUtf8At(text); bad != std::string::npos) {
        std::fprintf(stderr, "USSD menu file not read: invalid or incomplete UTF-8 at byte %zu\n", bad);
        return 0;
    }
    TiXmlDocument document;
    // Naming the encoding makes TinyXML read UTF-8 whatever the XML declaration says, in line with
    // the check above.
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return 0;
    return ussdDecode_readDocument(document, data, language);
}

// Each four hex digits give one UTF-16 unit, high digit first: "00480069" becomes "Hi". A length
// that is not a multiple of four, or a single wrong character, makes the whole result empty
// instead of a partial text.
std::wstring UnicodeHex2WString(const char* hex)
{
    if (!hex)
        return {};
    const std::size_t length = std::strlen(hex);
    if (length % 4 != 0)
        return {};
    std::wstring text;
    text.reserve(length / 4);
    for (std::size_t i = 0; i < length; i += 4) {
        int unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = ussdDecode_hexDigit(hex[i + k]);
            if (digit < 0)
                return {};
            unit = unit * 16 + digit;
        }
        // Four digits reach at most FFFF, which fits a 16-bit `wchar_t` too. A surrogate pair
        // stays two elements, even where `wchar_t` is wider.
        text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
}

std::wstring ASCII2WString(const char* text)
{
    if (!text)
        return {};
    std::wstring wide;
    // The step through `unsigned char` keeps bytes from 80 up positive where `char` is signed.
    // Each byte becomes one element, so a multi-byte UTF-8 character is not joined.
    for (const char* p = text; *p; ++p)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    return wide;
}
