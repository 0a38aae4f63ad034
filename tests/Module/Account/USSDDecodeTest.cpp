// The USSD menu file reader over small documents written to files: language choice, required and
// optional elements, defaults, and the text conversions.
#include "Module/Account/USSDDecode.h"
#include "support/ConsoleCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hex of ASCII text, 4 digits a unit.
std::string ussdDecodeTest_hex(const std::string& text)
{
    // Splits each byte into its high and low four bits, with "00" in front to make a full unit:
    // "Go" becomes 0047006F. The loop variable is unsigned, so a byte above 0x7F still gives an
    // index from 0 to 15.
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += "00";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// An item with one button; `extra` goes between PROMPT_STRING and BUTTON_SETTING.
std::string ussdDecodeTest_item(const std::string& name, const std::string& extra = {},
                                const std::string& button = "<BUTTON><BUTTON_NAME>" + ussdDecodeTest_hex("Go")
                                    + "</BUTTON_NAME><BUTTON_CODE>*1#</BUTTON_CODE></BUTTON>")
{
    // The order of the elements matters to the reader, so extra has a fixed place. An empty button
    // argument leaves BUTTON_SETTING present but without a BUTTON, which is a case of its own
    // below.
    return "<ITEM><ITEM_STRING>" + ussdDecodeTest_hex(name) + "</ITEM_STRING><TITLE_STRING>"
        + ussdDecodeTest_hex(name + " title") + "</TITLE_STRING><PROMPT_STRING>" + ussdDecodeTest_hex("p")
        + "</PROMPT_STRING>" + extra + "<BUTTON_SETTING>" + button + "</BUTTON_SETTING></ITEM>";
}

std::string ussdDecodeTest_group(const std::string& name, const std::string& items)
{
    // The name stands before the items, as the reader requires. The reverse order is tested as an
    // error and has to be written out by hand.
    return "<GROUP><GROUP_STRING>" + ussdDecodeTest_hex(name) + "</GROUP_STRING>" + items + "</GROUP>";
}

std::string ussdDecodeTest_language(const std::string& idAttribute, const std::string& tip, const std::string& groups)
{
    // idAttribute is the whole attribute with its leading space, so an empty string gives a
    // LANGUAGE without an id and not one with an empty id.
    return "<LANGUAGE" + idAttribute + "><TIP>" + ussdDecodeTest_hex(tip) + "</TIP>" + groups + "</LANGUAGE>";
}

std::string ussdDecodeTest_root(const std::string& languages)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT>" + languages + "</ROOT>";
}

std::wstring ussdDecodeTest_w(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::vector<std::string> ussdDecodeTest_groupNames(const _TAccountData& data)
{
    // Narrows each wide character to a char, which holds for the ASCII group names used in these
    // documents.
    std::vector<std::string> names;
    for (const _TAccountGroupItem& group : data.groups)
        names.emplace_back(group.strName.begin(), group.strName.end());
    return names;
}

class USSDDecodeTest : public ::testing::Test {
protected:
    std::string write(const std::string& contents)
    {
        // The counter gives each document its own file, menu1.dat, menu2.dat and so on, so several
        // calls in one test don't overwrite each other. The folder and its files go with the
        // fixture.
        const QString path = dir.filePath(QStringLiteral("menu%1.dat").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents.data(), static_cast<qint64>(contents.size()));
        return path.toStdString();
    }
    QTemporaryDir dir;
    int files = 0;
};

// Two groups of two languages: "en" (id 0) and "fr" (id 2).
const std::string kUssdDecodeTwoLanguages = ussdDecodeTest_root(
    ussdDecodeTest_language(" LANGUAGE_ID=\"0\"", "tip en", ussdDecodeTest_group("en", ussdDecodeTest_item("a")))
    + ussdDecodeTest_language(" LANGUAGE_ID=\"2\"", "tip fr", ussdDecodeTest_group("fr", ussdDecodeTest_item("b"))));

TEST_F(USSDDecodeTest, ChoosesTheLanguageAskedFor)
{
    struct UssdDecodeLanguageCase {
        std::string document;
        int asked;
        int result;
        int languageRead;             // -7: data untouched
        std::vector<std::string> groups;
    };
    // The language without an id comes first on purpose. It must be passed over when an id is
    // asked for or with -1, yet be the one taken when 0 finds no match.
    const std::string noIdFirst = ussdDecodeTest_root(
        ussdDecodeTest_language("", "no id", ussdDecodeTest_group("none", ussdDecodeTest_item("x")))
        + ussdDecodeTest_language(" LANGUAGE_ID=\"5\"", "five", ussdDecodeTest_group("five", ussdDecodeTest_item("y"))));
    // Read as a leading number, "9x" would be 9. The reader takes the id only if the whole value
    // is decimal, so asking for 9 finds nothing, while 0 still falls back to this first language.
    const std::string notDecimalOnly = ussdDecodeTest_root(ussdDecodeTest_language(
        " LANGUAGE_ID=\"9x\"", "odd", ussdDecodeTest_group("odd", ussdDecodeTest_item("z"))));
    const UssdDecodeLanguageCase cases[] = {
        { kUssdDecodeTwoLanguages, 2, 0, 2, { "fr" } },
        { kUssdDecodeTwoLanguages, 0, 0, 0, { "en" } },
        { kUssdDecodeTwoLanguages, 5, 0, -7, {} },        // not there: nothing read
        { kUssdDecodeTwoLanguages, -1, 0, 0, { "en" } },  // the first with an id
        { noIdFirst, 5, 0, 5, { "five" } },               // the one without an id is skipped
        { noIdFirst, -1, 0, 5, { "five" } },
        { noIdFirst, 0, 0, 0, { "none" } },               // 0 falls back to the first, id 0
        { notDecimalOnly, 9, 0, -7, {} },                 // an id that is not decimal is none
        { notDecimalOnly, 0, 0, 0, { "odd" } },
    };
    for (const UssdDecodeLanguageCase& c : cases) {
        _TAccountData data;
        // No document has the id -7, so finding it afterwards proves that the reader didn't touch
        // the data.
        data.nLanguageID = -7;
        // The result is 0 both when the language was read and when it isn't in the file, so the id
        // and the group names have to tell the two apart.
        EXPECT_EQ(GetUSSDDataFromFile(write(c.document), data, c.asked), c.result) << c.asked;
        EXPECT_EQ(data.nLanguageID, c.languageRead) << c.asked;
        EXPECT_EQ(ussdDecodeTest_groupNames(data), c.groups) << c.asked;
    }
}

TEST_F(USSDDecodeTest, AMissingRequiredElementStopsAndKeepsTheGroupsFinished)
{
    const std::string good = ussdDecodeTest_group("first", ussdDecodeTest_item("a"));
    // Complete but for PROMPT_STRING, so nothing else can be the reason for the failure. 0041 is
    // the letter A.
    const std::string noPrompt =
        "<ITEM><ITEM_STRING>0041</ITEM_STRING><TITLE_STRING>0041</TITLE_STRING>"
        "<BUTTON_SETTING><BUTTON><BUTTON_NAME>0041</BUTTON_NAME><BUTTON_CODE>1</BUTTON_CODE></BUTTON></BUTTON_SETTING></ITEM>";
    struct UssdDecodeMissingCase {
        const char* what;
        std::string groupsOfLanguage0;
        std::vector<std::string> kept;
    };
    // Two kinds of outcome: where a complete group stands before the bad one, it is kept, and
    // where the first group is the bad one, nothing is. A half-read group is never added, so a
    // caller that gets -1 may still hold usable groups.
    const UssdDecodeMissingCase cases[] = {
        { "item without PROMPT_STRING in the second group", good + ussdDecodeTest_group("second", noPrompt), { "first" } },
        { "button without BUTTON_NAME", ussdDecodeTest_group("g", ussdDecodeTest_item("a", {}, "<BUTTON><BUTTON_CODE>1</BUTTON_CODE></BUTTON>")), {} },
        { "button without BUTTON_CODE", ussdDecodeTest_group("g", ussdDecodeTest_item("a", {}, "<BUTTON><BUTTON_NAME>0041</BUTTON_NAME></BUTTON>")), {} },
        { "BUTTON_SETTING without a BUTTON", ussdDecodeTest_group("g", ussdDecodeTest_item("a", {}, "")), {} },
        { "INPUT_SETTING without an INPUT", ussdDecodeTest_group("g", ussdDecodeTest_item("a", "<INPUT_SETTING/>")), {} },
        { "input without INPUT_LIMITATION",
          ussdDecodeTest_group("g", ussdDecodeTest_item("a", "<INPUT_SETTING><INPUT><INPUT_TITLE_STRING/><INPUT_STRING/></INPUT></INPUT_SETTING>")), {} },
        { "group without ITEM", good + "<GROUP><GROUP_STRING>0041</GROUP_STRING></GROUP>", { "first" } },
        { "ITEM before GROUP_STRING", "<GROUP>" + ussdDecodeTest_item("a") + "<GROUP_STRING>0041</GROUP_STRING></GROUP>", {} },
        { "language without GROUP", "", {} },
    };
    for (const UssdDecodeMissingCase& c : cases) {
        _TAccountData data;
        const std::string document = ussdDecodeTest_root(ussdDecodeTest_language(" LANGUAGE_ID=\"0\"", "t", c.groupsOfLanguage0));
        // A well-formed file with a required element missing gives -1, unlike one that can't be
        // parsed, which gives 0.
        EXPECT_EQ(GetUSSDDataFromFile(write(document), data, 0), -1) << c.what;
        EXPECT_EQ(ussdDecodeTest_groupNames(data), c.kept) << c.what;
    }

    // Written without the language helper, which always puts in a TIP.
    _TAccountData data;
    EXPECT_EQ(GetUSSDDataFromFile(write(ussdDecodeTest_root(
                  "<LANGUAGE LANGUAGE_ID=\"0\">" + ussdDecodeTest_group("g", ussdDecodeTest_item("a")) + "</LANGUAGE>")),
                                  data, 0),
              -1)
        << "no TIP";
    EXPECT_EQ(GetUSSDDataFromFile(write(ussdDecodeTest_root("")), data, 0), -1) << "no LANGUAGE";
}

TEST_F(USSDDecodeTest, FilesItCannotReadGiveNothingAndResultZero)
{
    // Ten thousand open elements and no end tag. The reader must come back with its normal result
    // and not run out of stack on the nesting.
    std::string nested;
    for (int i = 0; i < 10000; ++i)
        nested += "<ROOT>";
    // In turn: an empty file, text without markup, another root element, a document that breaks
    // off inside LANGUAGE, and the deep nesting.
    const std::string cases[] = { "", "not xml at all", "<OTHER><LANGUAGE LANGUAGE_ID=\"0\"/></OTHER>",
                                  "<ROOT><LANGUAGE LANGUAGE_ID=\"0\">", nested };
    for (const std::string& contents : cases) {
        _TAccountData data;
        data.nLanguageID = -7;
        // A result of 0 alone doesn't mean that a menu was read. The untouched id and the empty
        // group list are what show that nothing came out of these files.
        EXPECT_EQ(GetUSSDDataFromFile(write(contents), data, 0), 0) << contents.substr(0, 40);
        EXPECT_EQ(data.nLanguageID, -7);
        EXPECT_TRUE(data.groups.empty());
    }
    _TAccountData data;
    EXPECT_EQ(GetUSSDDataFromFile(dir.filePath("missing.dat").toStdString(), data, 0), 0);
    // A folder is a path that exists but has no contents to read, and it has to end like a missing
    // file.
    EXPECT_EQ(GetUSSDDataFromFile(dir.path().toStdString(), data, 0), 0) << "a folder";
}

// The parser trusts a lead byte's length and would read past the end of a text that stops inside a
// sequence: a file that is not well-formed UTF-8 is not read at all, and the console says why.
TEST_F(USSDDecodeTest, TextThatIsNotWellFormedUtf8IsNotRead)
{
    // The bad bytes follow a complete document, so a reader that checked only as far as it parsed
    // would return the "en" group. The empty list shows that the whole text is checked first.
    const std::string good = kUssdDecodeTwoLanguages;
    // The bytes behind some names: D8 announces one more byte that never comes, C0 AF is a
    // two-byte form of the slash 2F, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000,
    // one past the last code point. E9 announces three bytes but is followed by a space.
    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        { "ends inside a sequence", good + "<a>\xD8" },
        { "cut four-byte sequence", good + "<!-- \xF0\x9F\x98 -->" },
        { "stray continuation byte", good + "<!-- \x80 -->" },
        { "overlong slash", good + "<!-- \xC0\xAF -->" },
        { "encoded surrogate", good + "<!-- \xED\xA0\x80 -->" },
        { "beyond U+10FFFF", good + "<!-- \xF4\x90\x80\x80 -->" },
        { "Latin-1 byte", good + "<!-- caf\xE9 -->" },
    };
    for (const auto& c : cases) {
        _TAccountData data;
        // A new capture for each case, so the message found belongs to this document and not to
        // the one before.
        ConsoleCapture console;
        console.start();
        EXPECT_EQ(GetUSSDDataFromFile(write(c.contents), data, 0), 0) << c.what;
        const std::string log = console.text();
        EXPECT_TRUE(data.groups.empty()) << c.what;
        EXPECT_NE(log.find("invalid or incomplete UTF-8 at byte"), std::string::npos) << c.what << ": " << log;
    }
    // Well-formed text of every length reads, a mark in front included.
    _TAccountData data;
    // Sequences of two, three and four bytes, the lengths the check must let through. EF BB BF in
    // front is the byte order mark.
    const std::string multibyte = "<!-- caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 -->";
    ASSERT_EQ(GetUSSDDataFromFile(write("\xEF\xBB\xBF" + good + multibyte), data, 0), 0);
    ASSERT_EQ(data.groups.size(), 1u);
}

TEST_F(USSDDecodeTest, ReadsItemsInputsAndButtonsWithTheirDefaults)
{
    // Four inputs for the four ways of giving lengths: none, both, only a minimum, and a maximum
    // too large for an int together with a negative minimum.
    const std::string inputs =
        "<INPUT_SETTING>"
        "<INPUT><INPUT_TITLE_STRING>" + ussdDecodeTest_hex("Card") + "</INPUT_TITLE_STRING><INPUT_STRING>"
        + ussdDecodeTest_hex("12") + "</INPUT_STRING><INPUT_LIMITATION>0123456789</INPUT_LIMITATION></INPUT>"
        "<INPUT><INPUT_TITLE_STRING/><INPUT_STRING/><INPUT_LIMITATION/><INPUT_MAXLEN>16</INPUT_MAXLEN>"
        "<INPUT_MINLEN>4</INPUT_MINLEN></INPUT>"
        "<INPUT><INPUT_TITLE_STRING/><INPUT_STRING/><INPUT_LIMITATION/><INPUT_MINLEN>4</INPUT_MINLEN></INPUT>"
        "<INPUT><INPUT_TITLE_STRING/><INPUT_STRING/><INPUT_LIMITATION/><INPUT_MAXLEN>99999999999</INPUT_MAXLEN>"
        "<INPUT_MINLEN>-3</INPUT_MINLEN></INPUT>"
        "</INPUT_SETTING>";
    // The unknown element between name and code is skipped. The second button has an empty
    // BUTTON_CODE, which is accepted, while a missing one fails the whole file.
    const std::string buttons = "<BUTTON><BUTTON_NAME>" + ussdDecodeTest_hex("Send")
        + "</BUTTON_NAME><IGNORED/><BUTTON_CODE>*100*N#</BUTTON_CODE></BUTTON>"
          "<BUTTON><BUTTON_NAME>0041</BUTTON_NAME><BUTTON_CODE/></BUTTON>";
    // Built by hand because the helpers write neither GROUP_TYPE_FOR nor ITEM_TYPE_FOR. One holds
    // a number and the other a word, to show the value read and the default.
    const std::string group = "<GROUP><GROUP_STRING>0047</GROUP_STRING><GROUP_TYPE_FOR>1</GROUP_TYPE_FOR>"
                              "<ITEM><ITEM_STRING>" + ussdDecodeTest_hex("Recharge") + "</ITEM_STRING>"
                              "<ITEM_TYPE_FOR>two</ITEM_TYPE_FOR><TITLE_STRING>0054</TITLE_STRING>"
                              "<PROMPT_STRING>0050</PROMPT_STRING>" + inputs + "<BUTTON_SETTING>" + buttons
        + "</BUTTON_SETTING></ITEM>" + ussdDecodeTest_item("second") + "</GROUP>";
    _TAccountData data;
    ASSERT_EQ(GetUSSDDataFromFile(write(ussdDecodeTest_root(ussdDecodeTest_language(" LANGUAGE_ID=\"0\"", "Tip", group))),
                                  data, 0),
              0);
    EXPECT_EQ(data.strTip, L"Tip");
    ASSERT_EQ(data.groups.size(), 1u);
    const _TAccountGroupItem& g = data.groups[0];
    EXPECT_EQ(g.nTypeFor, 1);
    // The second item comes after a first one full of optional parts, so it also shows that the
    // reader finds its way back to the item level.
    ASSERT_EQ(g.items.size(), 2u);
    const _TAccountUSSDItem& item = g.items[0];
    EXPECT_EQ(item.strName, L"Recharge");
    EXPECT_EQ(item.nTypeFor, 0) << "not a decimal: the default";
    EXPECT_EQ(item.strTitle, L"T");
    EXPECT_EQ(item.strPrompt, L"P");
    ASSERT_EQ(item.inputs.size(), 4u);
    EXPECT_EQ(item.inputs[0].strTitle, L"Card");
    EXPECT_EQ(item.inputs[0].strText, L"12");
    EXPECT_EQ(item.inputs[0].strLimitation, L"0123456789");
    // Without either element the length runs from 0 to 255.
    EXPECT_EQ(std::pair(item.inputs[0].nMaxLength, item.inputs[0].nMinLength), std::pair(255, 0));
    EXPECT_EQ(std::pair(item.inputs[1].nMaxLength, item.inputs[1].nMinLength), std::pair(16, 4));
    EXPECT_EQ(std::pair(item.inputs[2].nMaxLength, item.inputs[2].nMinLength), std::pair(255, 0))
        << "without INPUT_MAXLEN the minimum is not read either";
    // 99999999999 is above 2147483647 and falls back to 255. The element is there all the same, so
    // the minimum is read, and -3 is kept as it stands: the reader does no range check of its own.
    EXPECT_EQ(std::pair(item.inputs[3].nMaxLength, item.inputs[3].nMinLength), std::pair(255, -3))
        << "beyond int range: the default";
    ASSERT_EQ(item.buttons.size(), 2u);
    EXPECT_EQ(item.buttons[0].strName, L"Send");
    EXPECT_EQ(item.buttons[0].strCode, L"*100*N#");
    EXPECT_EQ(item.buttons[1].strCode, L"");
    EXPECT_EQ(g.items[1].strName, L"second");
}

TEST(USSDDecodeTexts, HexAndAsciiConversions)
{
    struct UssdDecodeHexCase {
        const char* hex;
        std::wstring text;
    };
    // Four digits make one unit, in either case. One bad character or a length that is no multiple
    // of four empties the whole result, with no partial text: "0041 042" has eight characters and
    // passes the length, then fails on the space.
    const UssdDecodeHexCase cases[] = {
        { "00410042", L"AB" },
        { "0041004200", L"" },            // 10 digits
        { "00e9Fe0F", std::wstring { wchar_t(0xE9), wchar_t(0xFE0F) } },
        { "00G1", L"" },                  // not a hex digit
        { "0041 042", L"" },
        { "", L"" },
        { nullptr, L"" },
    };
    // The message needs its own text for the null case, because a null char pointer must not be
    // streamed.
    for (const UssdDecodeHexCase& c : cases)
        EXPECT_EQ(UnicodeHex2WString(c.hex), c.text) << (c.hex ? c.hex : "null");

    EXPECT_EQ(ASCII2WString("*100#"), L"*100#");
    // Where char is signed, E9 is -23, and widening it directly would give a negative or very
    // large unit instead of 0xE9.
    EXPECT_EQ(ASCII2WString("\xE9"), std::wstring(1, wchar_t(0xE9))) << "each byte one unit, never negative";
    EXPECT_EQ(ASCII2WString(nullptr), L"");
}

TEST_F(USSDDecodeTest, ReadsTheShippedMenuFiles)
{
    // Reads the real files from the source tree with language 0. As a failed parse also returns 0,
    // the group list and the tip have to be checked for contents.
    for (const char* name : { "/AccountData/Default.dat", "/AccountData/00101.dat" }) {
        _TAccountData data;
        EXPECT_EQ(GetUSSDDataFromFile(std::string(CM_RESOURCES_SOURCE_DIR) + name, data, 0), 0) << name;
        EXPECT_FALSE(data.groups.empty()) << name;
        EXPECT_FALSE(data.strTip.empty()) << name;
    }
    _TAccountData portuguese;
    ASSERT_EQ(GetUSSDDataFromFile(std::string(CM_RESOURCES_SOURCE_DIR) + "/AccountData/00101.dat", portuguese, 10), 0);
    // The id is needed as proof: a file without language 10 would also give the result 0, but
    // leave the id unset.
    EXPECT_EQ(portuguese.nLanguageID, 10);
    EXPECT_EQ(portuguese.groups.size(), 3u);
}

} // namespace
