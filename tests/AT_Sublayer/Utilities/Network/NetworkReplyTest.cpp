/*
 * Feeds fixed reply texts to the parsing functions and compares what they store and return, with
 * no port or modem involved. Most tests are tables of cases: a loop parses each reply with the
 * profile of its edition, which supplies the name limits, the value for an absent access
 * technology, the bearer table and the mode table. The operator tests share a helper that compares
 * a parsed list with the expected one. The functions return 0 when the wanted line was read and 1
 * when it was not, and several tests preset the output variable to see whether a failed parse
 * leaves it alone.
 */
#include "AT_Sublayer/Utilities/Network/NetworkReply.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace NetworkReply;
using OperatorName::Coding;

namespace {

const NetworkProfile& profile(Edition e)
{
    return NetworkProfile::forEdition(e);
}

// The text ends at the first zero byte, so the array must hold one. A record without a terminator
// would be read past its end.
std::string str(const auto& array)
{
    return std::string(array.data());
}

TEST(NetworkReplyTest, CurrentOperatorReadsEachFieldOnlyAfterTheOneBefore)
{
    // Seventeen characters, one more than the 16 that editions B and C keep, so the same name
    // passes whole in edition A and loses its final "1" in edition C.
    const std::string name17 = "Northwind Mobile1";
    // Fields are read from left to right and the first one that is missing or unreadable stops the
    // reading. "+COPS: 2" gives mode 2, while format, name and access technology keep their
    // unknown values 3, "" and 8. An empty quoted name counts as present, so the 2 behind it is
    // still read.
    struct Case {
        Edition edition;
        std::string reply;
        int result, mode, format;
        std::string name;
        int act;
    } cases[] = {
        { Edition::A, "\r\n+COPS: 0,2,\"00101\",2\r\n\r\nOK\r\n", 0, 0, 2, "00101", 2 },
        { Edition::A, "\r\n+COPS: 1,0,\"Northwind Mobile\"\r\n\r\nOK\r\n", 0, 1, 0, "Northwind Mobile", 8 },
        { Edition::B, "\r\n+COPS: 1,0,\"Northwind Mobile\"\r\n\r\nOK\r\n", 0, 1, 0, "Northwind Mobile", 3 },
        { Edition::A, "\r\n+COPS: 0,0,\"" + name17 + "\",2\r\n", 0, 0, 0, name17, 2 },
        // Too long for editions B and C: the name is cut to 16 characters, what follows is kept.
        { Edition::C, "\r\n+COPS: 0,0,\"" + name17 + "\",2\r\n", 0, 0, 0, "Northwind Mobile", 2 },
        { Edition::A, "\r\n+COPS: 0,0,\"\",2\r\n", 0, 0, 0, "", 2 },
        { Edition::A, "\r\n+COPS: 2\r\n\r\nOK\r\n", 0, 2, 3, "", 8 },
        { Edition::A, "\r\n+COPS: x\r\n", 0, 5, 3, "", 8 },
        { Edition::A, "\r\n+CME ERROR: SIM busy\r\n", 1, 5, 3, "", 8 },
    };
    for (const auto& c : cases) {
        TNetworkBaseInfo info;
        // The access technology is preset to the edition's value for "absent", because a reply
        // that ends after the name must leave exactly that value: 8 in edition A, 3 in edition B.
        info.accessTechnology = profile(c.edition).absentAccessTechnology;
        // The result tells whether there was a +COPS line, not whether its fields made sense:
        // "+COPS: x" returns 0 with mode 5, and only the +CME ERROR reply returns 1.
        EXPECT_EQ(parseCurrentOperator(c.reply, profile(c.edition), Coding::Text, info), c.result) << c.reply;
        EXPECT_EQ(info.mode, c.mode) << c.reply;
        EXPECT_EQ(info.format, c.format) << c.reply;
        EXPECT_EQ(str(info.name), c.name) << c.reply;
        EXPECT_EQ(info.accessTechnology, c.act) << c.reply;
    }
}

// The expected form of one list item, with plain strings in place of the fixed-size records, so
// that a table row can be written as a short initializer.
struct NetworkReplyOp {
    int status;
    std::string longName, shortName, numeric;
    int act;
};

// Compares a parsed list with the expected one, item by item and in order. The label and the index
// go into each failure message, since many table rows share this code.
void expectItems(const std::vector<TNetworkListItem>& items, const std::vector<NetworkReplyOp>& expected, const std::string& what)
{
    // A fatal check, because the loop indexes both vectors by the same i and a shorter expected
    // list would be read out of range. It leaves this helper only; the calling loop goes on with
    // its next case.
    ASSERT_EQ(items.size(), expected.size()) << what;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].present, 1) << what;
        EXPECT_EQ(items[i].status, expected[i].status) << what << " #" << i;
        EXPECT_EQ(str(items[i].longName), expected[i].longName) << what << " #" << i;
        EXPECT_EQ(str(items[i].shortName), expected[i].shortName) << what << " #" << i;
        EXPECT_EQ(str(items[i].numericName), expected[i].numeric) << what << " #" << i;
        EXPECT_EQ(items[i].accessTechnology, expected[i].act) << what << " #" << i;
    }
}

TEST(NetworkReplyTest, OperatorScanYieldsTheOperatorsAndNotTheSupportedValues)
{
    // The third operator has no access technology, and an empty element separates the operators
    // from the two groups of supported values. Those groups also stand in parentheses, so the
    // parser has to tell them from operators by more than the bracket.
    const std::string reply = "\r\n+COPS: (2,\"Northwind Mobile\",\"NWMOB\",\"00101\",2),(1,\"Kestrel Telecom\",\"KESTREL\","
                              "\"00102\",0),(3,\"Halcyon Net\",\"HALCYON\",\"00103\"),,(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n";
    expectItems(parseOperatorList(reply, profile(Edition::A), Coding::Text),
                { { 2, "Northwind Mobile", "NWMOB", "00101", 2 },
                  { 1, "Kestrel Telecom", "KESTREL", "00102", 0 },
                  { 3, "Halcyon Net", "HALCYON", "00103", 8 } },
                "edition A");
    // The same reply with another profile: only the absent access technology of the third operator
    // changes, from 8 to 3.
    expectItems(parseOperatorList(reply, profile(Edition::B), Coding::Text),
                { { 2, "Northwind Mobile", "NWMOB", "00101", 2 },
                  { 1, "Kestrel Telecom", "KESTREL", "00102", 0 },
                  { 3, "Halcyon Net", "HALCYON", "00103", 3 } },
                "edition B");
}

TEST(NetworkReplyTest, OperatorScanEdgeCases)
{
    const NetworkProfile& a = profile(Edition::A);
    // Limits shown by the rows: a short name keeps 8 characters, so "KESTREL99" becomes
    // "KESTREL9". The seven-digit "0010299" is not cut but dropped, since a shortened code would
    // name a different network. An entry that starts with a name instead of a status is skipped
    // and the one after it is still read. Status 0 with two empty names is a valid operator.
    struct Case {
        const char* what;
        std::string reply;
        std::vector<NetworkReplyOp> items;
    } cases[] = {
        { "no list", "\r\nOK\r\n", {} },
        { "only supported values", "\r\n+COPS: ,,(0-4),(0-2)\r\n\r\nOK\r\n", {} },
        { "no supported values", "\r\n+COPS: (1,\"Kestrel\",\"KES\",\"00102\",2)\r\n\r\nOK\r\n",
          { { 1, "Kestrel", "KES", "00102", 2 } } },
        // A long entry is an operator like any other.
        { "long item kept",
          "\r\n+COPS: (1,\"A\",\"A\",\"00101\",2),(1,\"An operator name of some thirty chars\",\"LONG\",\"00109\",2),"
          "(1,\"B\",\"B\",\"00102\",0),,(0-4),(0-2)\r\n",
          { { 1, "A", "A", "00101", 2 },
            { 1, "An operator name of some thirty chars", "LONG", "00109", 2 },
            { 1, "B", "B", "00102", 0 } } },
        // Parentheses and commas inside a name belong to the name.
        { "punctuation in names", "\r\n+COPS: (1,\"NetworkReplyOp (X), Y\",\"OPX\",\"00104\",2),(1,\"B\",\"B\",\"00102\",2),,(0-4)\r\n",
          { { 1, "NetworkReplyOp (X), Y", "OPX", "00104", 2 }, { 1, "B", "B", "00102", 2 } } },
        { "unclosed item ends the scan", "\r\n+COPS: (1,\"A\",\"A\",\"00101\",2),(1,\"B\",\"B\"\r\n",
          { { 1, "A", "A", "00101", 2 } } },
        // Names are cut; the numeric code and the access technology stay.
        { "short name too long", "\r\n+COPS: (1,\"Kestrel\",\"KESTREL99\",\"00102\",2)\r\n",
          { { 1, "Kestrel", "KESTREL9", "00102", 2 } } },
        { "numeric too long is no code", "\r\n+COPS: (1,\"K\",\"K\",\"0010299\",2)\r\n", { { 1, "K", "K", "", 2 } } },
        { "no status is no operator", "\r\n+COPS: (\"K\",\"K\",\"00102\",2),(0,\"\",\"\",\"00105\")\r\n",
          { { 0, "", "", "00105", 8 } } },
    };
    for (const auto& c : cases)
        expectItems(parseOperatorList(c.reply, a, Coding::Text), c.items, c.what);

    // A 17-character long name fits edition A only; B and C cut it to 16 and keep the rest.
    const std::string reply = "\r\n+COPS: (1,\"Northwind Mobile1\",\"NW\",\"00101\",2)\r\n";
    // Edition A keeps all 17 characters of the long name. The numeric code and the access
    // technology come after it in the entry, so they also show that the length of a name does not
    // disturb what follows.
    expectItems(parseOperatorList(reply, a, Coding::Text), { { 1, "Northwind Mobile1", "NW", "00101", 2 } }, "A");
    for (Edition e : { Edition::B, Edition::C })
        expectItems(parseOperatorList(reply, profile(e), Coding::Text), { { 1, "Northwind Mobile", "NW", "00101", 2 } },
                    "B and C");
}

// Reply shapes seen from real modems: every operator is kept, whatever goes wrong around it.
TEST(NetworkReplyTest, OperatorScanKeepsEveryEntryOfTheQuirkyShapes)
{
    const NetworkProfile& a = profile(Edition::A);
    // The three operators differ in every field, so an entry that took over a value from its
    // neighbour would show up. Most rows expect them whole and in this order.
    const NetworkReplyOp opA { 2, "Alpha", "ALP", "00101", 2 };
    const NetworkReplyOp opB { 1, "Beta", "BET", "00102", 0 };
    const NetworkReplyOp opC { 3, "Gamma", "GAM", "00103", 7 };
    // Two rows expect less than the full entries. With a stray parenthesis after "00101" the entry
    // ends there, so Alpha gets the absent value 8 and the leftover ",2)" is passed over. When
    // Beta is not closed before the next opening parenthesis, Beta is left out and reading resumes
    // with Gamma. Line breaks, text between entries and a repeated +COPS prefix cost no operator,
    // whereas a line with another prefix such as +CREG ends the list.
    struct Case {
        const char* quirk;
        std::string reply;
        std::vector<NetworkReplyOp> items;
    } cases[] = {
        { "StrayParenthesisBeforeTheAccessTechnology",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\"),2),(1,\"Beta\",\"BET\",\"00102\",0),,(0-4),(0-2)\r\n\r\nOK\r\n",
          { { 2, "Alpha", "ALP", "00101", 8 }, opB } },
        { "UnclosedEntryInTheMiddle",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2),(1,\"Beta\",\"BET\",\"00102\",0,(3,\"Gamma\",\"GAM\",\"00103\",7),,"
          "(0-4)\r\n\r\nOK\r\n",
          { opA, opC } },
        { "GarbageBetweenEntries",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2),xx ,(1,\"Beta\",\"BET\",\"00102\",0),,(0-4)\r\n\r\nOK\r\n",
          { opA, opB } },
        { "SecondCopsLine",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2),(1,\"Beta\",\"BET\",\"00102\",0)\r\n"
          "+COPS: (3,\"Gamma\",\"GAM\",\"00103\",7),,(0-4),(0-2)\r\n\r\nOK\r\n",
          { opA, opB, opC } },
        { "SecondCopsLineAfterATrailingComma",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2),\r\n+COPS: (1,\"Beta\",\"BET\",\"00102\",0),,(0-4)\r\n\r\nOK\r\n",
          { opA, opB } },
        { "EntryContinuedOnTheNextLine",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2),(1,\"Beta\",\r\n\"BET\",\"00102\",0),(3,\"Gamma\",\"GAM\",\"00103\",7)"
          ",,(0-4),(0-2)\r\n\r\nOK\r\n",
          { opA, opB, opC } },
        { "EntriesOnTheirOwnLines",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2),\r\n(1,\"Beta\",\"BET\",\"00102\",0),\r\n"
          "(3,\"Gamma\",\"GAM\",\"00103\",7),,(0-4),(0-2)\r\n\r\nOK\r\n",
          { opA, opB, opC } },
        { "SupportedValuesOnTheNextLine",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2),(1,\"Beta\",\"BET\",\"00102\",0)\r\n,,(0,1,2,3,4),(0,1,2)\r\n"
          "\r\nOK\r\n",
          { opA, opB } },
        { "DoubleCommaInsideANameIsNoEnd",
          "\r\n+COPS: (2,\"Al,,pha\",\"ALP\",\"00101\",2),(1,\"Beta\",\"BET\",\"00102\",0),,(0-4)\r\n\r\nOK\r\n",
          { { 2, "Al,,pha", "ALP", "00101", 2 }, opB } },
        { "OtherInformationLineEndsTheList",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2)\r\n+CREG: (1,2)\r\n\r\nOK\r\n", { opA } },
        { "CrBeforeTheLineEnd",
          "\r\n+COPS: (2,\"Alpha\",\"ALP\",\"00101\",2),(1,\"Beta\",\"BET\",\"00102\",0),,(0-4)\r\r\n\r\nOK\r\r\n",
          { opA, opB } },
    };
    for (const auto& c : cases)
        expectItems(parseOperatorList(c.reply, a, Coding::Text), c.items, c.quirk);
}

TEST(NetworkReplyTest, ScanEntriesKeepTheirCodesWhateverTheNames)
{
    // Six characters more than the 64 a long name may have in edition A. The code "00101" and the
    // 7 behind the name must survive the cut.
    const std::string name70(70, 'N');
    // Names may be empty without quotes, so "(1,,,"00102",2)" still puts 00102 in the numeric
    // field rather than shifting it to the left. A quote inside O"P does not end the name. Blanks
    // around unquoted fields are dropped and numbers may have leading zeros: " 01 " is status 1
    // and " 02 " is access technology 2.
    struct Case {
        const char* what;
        Edition edition;
        std::string reply;
        std::vector<NetworkReplyOp> items;
    } cases[] = {
        { "long name cut to the record", Edition::A, "\r\n+COPS: (2,\"" + name70 + "\",\"N\",\"00101\",7)\r\n",
          { { 2, std::string(64, 'N'), "N", "00101", 7 } } },
        { "empty unquoted short name", Edition::A, "\r\n+COPS: (2,\"Long Name\",,\"00101\",7),,(0-4),(0-2)\r\n",
          { { 2, "Long Name", "", "00101", 7 } } },
        { "empty unquoted long and short names", Edition::B, "\r\n+COPS: (1,,,\"00102\",2)\r\n",
          { { 1, "", "", "00102", 2 } } },
        { "stray parenthesis and quote in names", Edition::A,
          "\r\n+COPS: (1,\"NetworkReplyOp) North\",\"O\"P\",\"00101\",2),(3,\"B\",\"B\",\"00102\",0)\r\n",
          { { 1, "NetworkReplyOp) North", "O\"P", "00101", 2 }, { 3, "B", "B", "00102", 0 } } },
        { "unquoted names, blanks and leading zeros", Edition::A,
          "\r\n+COPS: ( 01 , Kestrel , KES , 00102 , 02 ),,(0-4)\r\n", { { 1, "Kestrel", "KES", "00102", 2 } } },
        { "UCS-2 text read as text when the set is not UCS2", Edition::A,
          "\r\n+COPS: (1,\"004100420043\",\"0041\",\"00101\",2)\r\n", { { 1, "004100420043", "0041", "00101", 2 } } },
    };
    for (const auto& c : cases)
        expectItems(parseOperatorList(c.reply, profile(c.edition), Coding::Text), c.items, c.what);
}

TEST(NetworkReplyTest, Ucs2NamesAreDecodedAndCutAtWholeCharacters)
{
    // "Northwind Mobile Group" and Cyrillic "MTS Russia" (both as UCS-2), numeric codes as digits.
    const std::string reply = "\r\n+COPS: (2,\"004E006F00720074006800770069006E00640020004D006F00620069006C0065002000470072006F00750070\","
                              "\"004E0057004D004F0042\",\"00101\",2),(1,\"041C04220421002004200443044104410438044F\","
                              "\"041C04220421\",\"00300030003100300032\",7),,(0-4),(0-2)\r\n";
    // Reading and decoding are separate steps: this one returns the names as they were sent, so
    // that a caller can look at them before it knows which character set the modem uses.
    const auto raw = readOperatorList(reply);
    ASSERT_EQ(raw.size(), 2u);
    // True means that the names could be UCS-2 hex, not that they are. The answer decides whether
    // the character set is worth asking for.
    EXPECT_TRUE(mayHoldUcs2Names(raw));
    // Decoding applies to the numeric code too: "00300030003100300032" is five units and becomes
    // "00102". The plain "00101" in the first entry has five characters, which is not a multiple
    // of four, so it stays as it is.
    expectItems(parseOperatorList(reply, profile(Edition::A), Coding::Ucs2Hex),
                { { 2, "Northwind Mobile Group", "NWMOB", "00101", 2 },
                  { 1, "\u041C\u0422\u0421 \u0420\u0443\u0441\u0441\u0438\u044F", "\u041C\u0422\u0421", "00102", 7 } },
                "edition A");
    // Edition B: 16 characters at most.
    expectItems(parseOperatorList(reply, profile(Edition::B), Coding::Ucs2Hex),
                { { 2, "Northwind Mobile", "NWMOB", "00101", 2 },
                  { 1, "\u041C\u0422\u0421 \u0420\u0443\u0441\u0441\u0438\u044F", "\u041C\u0422\u0421", "00102", 7 } },
                "edition B");

    TNetworkBaseInfo base;
    // The current operator is decoded by the same rules as a scanned one: three units of four
    // digits give three Cyrillic letters, stored as six bytes of UTF-8.
    ASSERT_EQ(parseCurrentOperator("\r\n+COPS: 1,0,\"041C04220421\",2\r\n\r\nOK\r\n", profile(Edition::A),
                                   Coding::Ucs2Hex, base),
              0);
    EXPECT_EQ(str(base.name), "\u041C\u0422\u0421");
    EXPECT_EQ(base.accessTechnology, 2);
    // The result of the read is dereferenced without a check, so the reply must hold a +COPS line.
    // Five digits cannot be whole four-digit units, hence the answer is false.
    EXPECT_FALSE(mayHoldUcs2Names(*readCurrentOperator("\r\n+COPS: 0,2,\"00101\",2\r\n")));
    EXPECT_FALSE(mayHoldUcs2Names(readOperatorList("\r\n+COPS: (2,\"Kestrel\",\"KES\",\"00102\",2)\r\n")));
}

TEST(OperatorNameTest, Ucs2IsWholeUnitsOfPrintableText)
{
    // The text must be a whole number of four-digit hex units, and the units must form printable
    // characters. In the pair D83D DE00 the offsets 3D and 200 combine to 10000 + 3D * 400 + 200 =
    // 1F600, all in hex. Half a pair, or a pair in reverse order, is refused.
    struct Case {
        const char* text;
        bool ucs2;
        // Null where the text is not UCS-2; decoding then has to return the input unchanged.
        const char* decoded; // as UTF-8
    } cases[] = {
        { "004100420043", true, "ABC" },
        { "00e900c9", true, "\u00E9\u00C9" }, // lower-case hex
        { "D83DDE00", true, "\U0001F600" },      // a surrogate pair
        { "CAFE", true, "\uCAFE" },             // also a plain name: the character set decides
        { "0041004", false, nullptr },           // not whole units
        { "0041004G", false, nullptr },
        { "0000", false, nullptr },               // control character
        { "0041000D", false, nullptr },
        { "D800", false, nullptr },               // lone surrogate
        { "DE00D83D", false, nullptr },           // pair in the wrong order
        { "", false, nullptr },
        { "00101", false, nullptr },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OperatorName::looksLikeUcs2(c.text), c.ucs2) << c.text;
        // Decoding with Ucs2Hex never fails: a text that does not qualify comes back as it was, so
        // a caller may pass plain names and hex names alike.
        EXPECT_EQ(OperatorName::decode(c.text, Coding::Ucs2Hex), c.decoded ? c.decoded : c.text) << c.text;
        // With Coding::Text even a perfect hex string stays untouched. "CAFE" is the reason: its
        // letters alone cannot tell whether a name or the character U+CAFE is meant.
        EXPECT_EQ(OperatorName::decode(c.text, Coding::Text), c.text) << c.text;
    }
}

TEST(OperatorNameTest, StoreCutsAtWholeCharacters)
{
    // Two limits apply and the tighter one wins. maxUnits counts UTF-16 units and recordSize
    // counts bytes including the terminator. A record of 6 bytes has room for 5, but the third
    // Cyrillic letter would need bytes five and six, so two letters are stored. "A" plus an emoji
    // is 1 + 2 = 3 units, so a limit of 2 leaves just "A".
    struct Case {
        std::string text;
        std::size_t maxUnits;
        std::size_t recordSize;
        std::string stored;
    } cases[] = {
        { "Kestrel Telecom", 8, 9, "Kestrel " },
        { "Kestrel", 16, 4, "Kes" },
        { "\u041C\u0422\u0421", 2, 65, "\u041C\u0422" },    // two characters, four bytes
        { "\u041C\u0422\u0421", 8, 6, "\u041C\u0422" },     // five bytes of room: no half letter
        { "A\U0001F600B", 2, 65, "A" },                      // the emoji counts two units
        { "A\U0001F600B", 3, 65, "A\U0001F600" },
        { "Caf\xE9 Net", 4, 65, "Caf\xE9" },                 // not UTF-8: one character per byte
        { "", 8, 9, "" },
    };
    for (const auto& c : cases) {
        // Filled with a visible character so that leftovers can be seen. The last byte must be
        // zero afterwards even when the text is much shorter than the record, which means that the
        // tail is cleared as well.
        std::vector<char> record(c.recordSize, '#');
        OperatorName::store(c.text, c.maxUnits, record);
        EXPECT_EQ(std::string(record.data()), c.stored) << c.text;
        EXPECT_EQ(record.back(), '\0') << c.text;
    }
    // Units are neither bytes nor characters: three Cyrillic letters take six bytes but count 3,
    // and an emoji is one character that counts 2. Text that is not valid UTF-8 counts one per
    // byte.
    EXPECT_EQ(OperatorName::units("\u041C\u0422\u0421"), 3u);
    EXPECT_EQ(OperatorName::units("A\U0001F600"), 3u);
    EXPECT_EQ(OperatorName::units("Caf\xE9"), 4u);
}

TEST(NetworkReplyTest, RegistrationStates)
{
    // The state is taken from the second value, so the 2 in "2,5" is ignored and 5 gives state 4.
    // The modem's numbers 0, 1, 2, 3 and 5 become 0, 3, 1, 2 and 4; both 4 and the unlisted 7
    // become the unknown state 5. A line with a single value, or with a prefix other than the one
    // asked for, is a failure.
    struct Case {
        std::string reply;
        const char* prefix;
        int result, state;
    } cases[] = {
        { "\r\n+CREG: 0,0\r\n\r\nOK\r\n", "+CREG: ", 0, 0 },
        { "\r\n+CREG: 0,1\r\n\r\nOK\r\n", "+CREG: ", 0, 3 },
        { "\r\n+CREG: 0,2\r\n\r\nOK\r\n", "+CREG: ", 0, 1 },
        { "\r\n+CREG: 0,3\r\n\r\nOK\r\n", "+CREG: ", 0, 2 },
        { "\r\n+CREG: 0,4\r\n\r\nOK\r\n", "+CREG: ", 0, 5 },
        { "\r\n+CREG: 2,5,\"1A2B\",\"01C3\"\r\n\r\nOK\r\n", "+CREG: ", 0, 4 },
        { "\r\n+CGREG: 0,5\r\n\r\nOK\r\n", "+CGREG: ", 0, 4 },
        { "\r\n+CREG: 0,7\r\n\r\nOK\r\n", "+CREG: ", 0, 5 },
        { "\r\n+CREG: 1\r\n\r\nOK\r\n", "+CREG: ", 1, 5 },
        { "\r\n+CGREG: 0,1\r\n\r\nOK\r\n", "+CREG: ", 1, 5 },
        { "\r\nERROR\r\n", "+CREG: ", 1, 5 },
    };
    for (const auto& c : cases) {
        int state = 5;
        EXPECT_EQ(parseRegistration(c.reply, c.prefix, state), c.result) << c.reply;
        EXPECT_EQ(state, c.state) << c.reply;
    }

    // An attach value of 1 stays 1, but 0 becomes 2, because 0 is the unknown state here. An
    // unexpected 3 is read successfully as unknown, while an empty value is a failure that leaves
    // the state at 0.
    struct Attach {
        std::string reply;
        int result, state;
    } attach[] = {
        { "\r\n+CGATT: 1\r\n\r\nOK\r\n", 0, 1 },
        { "\r\n+CGATT: 0\r\n\r\nOK\r\n", 0, 2 },
        { "\r\n+CGATT: 3\r\n\r\nOK\r\n", 0, 0 },
        { "\r\n+CGATT: \r\n\r\nOK\r\n", 1, 0 },
        { "\r\nOK\r\n", 1, 0 },
    };
    for (const auto& c : attach) {
        int state = 0;
        EXPECT_EQ(parseAttach(c.reply, state), c.result) << c.reply;
        EXPECT_EQ(state, c.state) << c.reply;
    }
}

TEST(NetworkReplyTest, SignalLevelAndDbm)
{
    // The rows stand at both ends of the level steps: 0 to 1 is level 0, 2 to 7 is 1, 8 to 11 is
    // 2, 12 to 15 is 3, 16 to 19 is 4 and 20 to 31 is 5. The dBm value is stored without its minus
    // sign and is 113 - 2 * rssi in editions A and C, so 7 gives 99; edition B starts from 114.
    // INT_MAX and INT_MIN need the range check before the doubling, which would overflow.
    struct Case {
        Edition edition;
        int rssi, level, dbm;
    } cases[] = {
        { Edition::A, 99, 0, 0 },  { Edition::A, 31, 5, 51 },  { Edition::A, 0, 0, 113 },
        { Edition::A, 1, 0, 111 }, { Edition::A, 2, 1, 109 },  { Edition::A, 7, 1, 99 },   { Edition::A, 8, 2, 97 },
        { Edition::A, 11, 2, 91 }, { Edition::A, 12, 3, 89 },  { Edition::A, 15, 3, 83 },  { Edition::A, 16, 4, 81 },
        { Edition::A, 19, 4, 75 }, { Edition::A, 20, 5, 73 },
        { Edition::B, 99, 0, 0 },  { Edition::B, 31, 5, 52 },  { Edition::B, 0, 0, 114 },
        { Edition::C, 31, 5, 51 },
        // Outside 0 to 31 the modem measured nothing: unknown as 99, never full, and no overflow.
        { Edition::A, 40, 0, 0 },  { Edition::A, -1, 0, 0 },  { Edition::A, 32, 0, 0 },   { Edition::A, 98, 0, 0 },
        { Edition::A, 100, 0, 0 }, { Edition::A, INT_MAX, 0, 0 }, { Edition::A, INT_MIN, 0, 0 },
        { Edition::B, -1, 0, 0 },  { Edition::B, 32, 0, 0 },  { Edition::B, INT_MAX, 0, 0 }, { Edition::B, INT_MIN, 0, 0 },
        { Edition::C, -1, 0, 0 },  { Edition::C, INT_MAX, 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rssiLevel(c.rssi), c.level) << c.rssi;
        EXPECT_EQ(rssiToDbm(c.rssi, profile(c.edition)), c.dbm) << static_cast<int>(c.edition) << " " << c.rssi;
    }

    // A start value that no reply contains, so that the 17 must come from the parser. The failing
    // replies below have an empty first field, a number too large for an int, and no +CSQ line.
    int rssi = -5;
    EXPECT_EQ(parseRssi("\r\n+CSQ: 17,99\r\n\r\nOK\r\n", rssi), 0);
    EXPECT_EQ(rssi, 17);
    EXPECT_EQ(parseRssi("\r\n+CSQ: ,99\r\n\r\nOK\r\n", rssi), 1);
    EXPECT_EQ(parseRssi("\r\n+CSQ: 99999999999,99\r\n", rssi), 1);
    EXPECT_EQ(parseRssi("\r\nERROR\r\n", rssi), 1);
}

TEST(NetworkReplyTest, SysSelValuesAndModes)
{
    SysSel v;
    EXPECT_EQ(parseSysSel("\r\n+SYSSEL: 3,2,0,2\r\n\r\nOK\r\n", v), 0);
    EXPECT_EQ(v.band, 3);
    EXPECT_EQ(v.value1, 2);
    EXPECT_EQ(v.value2, 0);
    EXPECT_EQ(v.domain, 2);
    for (const char* bad : { "\r\n+SYSSEL: 3,2,0\r\n\r\nOK\r\n", "\r\n+SYSSEL: 3,,0,2\r\n", "\r\nOK\r\n" }) {
        // The band comes first in the line, so a parser that stored values while reading would
        // already have changed it before it met the missing or empty field. All four values have
        // to be read before any is stored.
        SysSel untouched { 9, 9, 9, 9 };
        EXPECT_EQ(parseSysSel(bad, untouched), 1) << bad;
        EXPECT_EQ(untouched.band, 9) << bad;
    }

    // The same pair can mean different modes: 5,1 is mode 7 in edition A but the unknown mode 5 in
    // edition B. A mode number therefore has a meaning only together with its profile.
    struct Case {
        Edition edition;
        int value1, value2, mode;
    } modes[] = {
        { Edition::A, 0, 0, 0 }, { Edition::A, 2, 0, 1 }, { Edition::A, 0, 1, 2 }, { Edition::A, 1, 0, 3 },
        { Edition::A, 0, 2, 4 }, { Edition::A, 3, 1, 5 }, { Edition::A, 4, 1, 6 }, { Edition::A, 5, 1, 7 },
        { Edition::A, 9, 9, 8 }, { Edition::B, 0, 2, 4 }, { Edition::B, 5, 1, 5 }, { Edition::C, 3, 1, 5 },
    };
    for (const auto& c : modes) {
        EXPECT_EQ(modeFromValues(c.value1, c.value2, profile(c.edition)), c.mode);
        const auto back = valuesForMode(c.mode, profile(c.edition));
        // The unknown mode lies above maxSettableMode and has no pair to send, so the way back
        // must yield nothing for it. The other modes must return the very pair they were read
        // from.
        const bool settable = c.mode <= profile(c.edition).maxSettableMode;
        ASSERT_EQ(back.has_value(), settable) << c.mode;
        if (settable) {
            EXPECT_EQ(back->value1, c.value1);
            EXPECT_EQ(back->value2, c.value2);
        }
    }
    EXPECT_FALSE(valuesForMode(-1, profile(Edition::A)));
}

TEST(NetworkReplyTest, BearerTablesPerEdition)
{
    // "HSPA" is the beginning of "HSPA+", yet the two have different codes (5 and 9 in edition A),
    // so the name must be compared as a whole. LTE is known to edition A alone.
    struct Case {
        const char* text;
        int a, b, c; // -1: not in that edition's table
    } cases[] = {
        { "NO SERVICE", 0, 0, 0 }, { "GPRS", 1, 1, 1 }, { "EDGE", 2, 2, 2 },  { "UMTS", 3, 3, 3 },
        { "HSDPA", 4, 4, 4 },      { "HSPA+", 9, 8, 5 }, { "HSPA", 5, 5, 5 }, { "HSUPA", 6, 6, 6 },
        { "GSM", 8, 7, 7 },        { "LTE", 7, -1, -1 }, { "WIMAX", -1, -1, -1 },
    };
    for (const auto& c : cases) {
        const std::string reply = std::string("\r\n+SSND: ") + c.text + "\r\n\r\nOK\r\n";
        const std::pair<Edition, int> expected[] = { { Edition::A, c.a }, { Edition::B, c.b }, { Edition::C, c.c } };
        for (const auto& [edition, code] : expected) {
            // A value outside the tables: if the name is unknown, the call returns 1 and the
            // variable must still hold -7, which leaves the choice of an "unknown" code to the
            // caller.
            int bearer = -7;
            EXPECT_EQ(parseBearer(reply, profile(edition), bearer), code < 0 ? 1 : 0) << c.text;
            EXPECT_EQ(bearer, code < 0 ? -7 : code) << c.text << " edition " << static_cast<int>(edition);
        }
    }
}

TEST(NetworkReplyTest, ImsiIsTheFirstLineOfOneToFifteenDigits)
{
    // Fifteen digits pass, sixteen are refused rather than cut, and one letter spoils the line.
    // Blank lines before the number are skipped, and the final OK is not mistaken for it.
    struct Case {
        std::string reply;
        int result;
        std::string imsi;
    } cases[] = {
        { "\r\n001010123456789\r\n\r\nOK\r\n", 0, "001010123456789" },
        { "\r\n\r\n00101012345\r\n\r\nOK\r\n", 0, "00101012345" },
        { "\r\n0010101234567890\r\n\r\nOK\r\n", 1, "" },
        { "\r\n00101A\r\n\r\nOK\r\n", 1, "" },
        { "\r\n\r\nOK\r\n", 1, "" },
    };
    for (const auto& c : cases) {
        std::string imsi;
        EXPECT_EQ(parseImsi(c.reply, imsi), c.result) << c.reply;
        EXPECT_EQ(imsi, c.imsi);
    }
}

} // namespace
