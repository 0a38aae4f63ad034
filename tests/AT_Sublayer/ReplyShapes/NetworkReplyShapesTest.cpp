// Network replies in the shapes modems send them (TS 27.007 7.2, 7.3, 7.9, 10.1.20 and the quirks
// seen in the field: missing blanks, leading zeros, unquoted or empty fields, UCS-2 names once the
// SMS work left the character set at "UCS2", location fields after the registration state, error
// results after text that holds "OK"), run through the layer's operations as the business facade
// calls them.
#include "AT_Sublayer/ATSublayer.h"
#include "AT_Sublayer/AtResultCodes.h"
#include "ScriptedReplies.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Holds one list item with std::string names, so that whole lists can be compared with one
// EXPECT_EQ and printed when they differ.
struct NetworkShapeOp {
    int status;
    std::string longName, shortName, numeric;
    int act;

    bool operator==(const NetworkShapeOp&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NetworkShapeOp. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const NetworkShapeOp& o, std::ostream* os)
{
    *os << "(" << o.status << ",\"" << o.longName << "\",\"" << o.shortName << "\",\"" << o.numeric << "\"," << o.act
        << ")";
}

// As the answer to "AT+CSCS?" this makes the layer read names as four hexadecimal digits per
// character, so "004B00450053" becomes "KES". With kIra the same kind of text is kept as it
// stands, so "CAFE" remains a name.
const std::string kUcs2 = "\r\n+CSCS: \"UCS2\"\r\n\r\nOK\r\n";
const std::string kIra = "\r\n+CSCS: \"IRA\"\r\n\r\nOK\r\n";

// Each row gives a fresh layer one scripted scan reply and checks three things: the result, the
// resulting list, and whether the character set was asked for. Blanks, zeros, quotes and
// parentheses that differ from the standard shape must not change the list. Over-long names are
// cut, not refused: "KESTRELNET" becomes "KESTRELN" at 8 characters, and edition B cuts "Northwind
// Mobile Group" to the 16 characters of "Northwind Mobile".
TEST(NetworkReplyShapes, OperatorScan)
{
    const struct {
        const char* label;
        // The edition matters where the access technology is left out: A then reports 8 and B
        // reports 3. It also matters for long names, since A keeps the 22 characters of
        // "NetworkShapeOp (North)" whole.
        Edition edition;
        std::string reply; // to "AT+COPS=?"
        // Empty also means that the question must not be sent. The names "CAFE" and "BEEF" could
        // be UCS-2, being hexadecimal digits in groups of four, so they lead to the question; "A"
        // is a hexadecimal digit too, but too short for one character. If the question fails, the
        // names stay undecoded and the scan still succeeds with 0.
        std::string charset; // to "AT+CSCS?", when the names make it worth asking
        // The text "SIM busy" is turned into 12, while the numeric form with 30 gives the plain
        // Failure.
        int result;
        // Empty for each failing row, even when a complete operator line came before the ERROR:
        // entries already read must not reach the caller.
        std::vector<NetworkShapeOp> items;
    } rows[] = {
        { "27.007 with the supported values", Edition::A,
          "\r\n+COPS: (2,\"Northwind Mobile\",\"NWMOB\",\"00101\",2),(3,\"Halcyon Net\",\"HALCYON\",\"26203\",0),,"
          "(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n",
          "", 0, { { 2, "Northwind Mobile", "NWMOB", "00101", 2 }, { 3, "Halcyon Net", "HALCYON", "26203", 0 } } },
        { "no blank after colon", Edition::A, "\r\n+COPS:(1,\"Kestrel\",\"KES\",\"00102\",0),,(0-4),(0-2)\r\n\r\nOK\r\n",
          "", 0, { { 1, "Kestrel", "KES", "00102", 0 } } },
        { "leading zeros", Edition::A, "\r\n+COPS: (002,\"Kestrel\",\"KES\",\"00102\",007)\r\n\r\nOK\r\n", "", 0,
          { { 2, "Kestrel", "KES", "00102", 7 } } },
        { "blanks between the entries", Edition::A,
          "\r\n+COPS: (1,\"A\",\"A\",\"00101\",2), (1,\"B\",\"B\",\"00102\",0) ,,(0-4),(0-2)\r\n\r\nOK\r\n", "", 0,
          { { 1, "A", "A", "00101", 2 }, { 1, "B", "B", "00102", 0 } } },
        { "AcT left out (pre-UMTS modem)", Edition::A, "\r\n+COPS: (2,\"Kestrel\",\"KES\",\"00102\")\r\n\r\nOK\r\n", "", 0,
          { { 2, "Kestrel", "KES", "00102", 8 } } },
        { "AcT left out, edition B", Edition::B, "\r\n+COPS: (2,\"Kestrel\",\"KES\",\"00102\")\r\n\r\nOK\r\n", "", 0,
          { { 2, "Kestrel", "KES", "00102", 3 } } },
        { "empty unquoted short name", Edition::A, "\r\n+COPS: (2,\"Kestrel Telecom\",,\"00102\",7)\r\n\r\nOK\r\n", "", 0,
          { { 2, "Kestrel Telecom", "", "00102", 7 } } },
        { "unquoted numeric name", Edition::A, "\r\n+COPS: (2,\"Kestrel\",\"KES\",00102,2)\r\n\r\nOK\r\n", "", 0,
          { { 2, "Kestrel", "KES", "00102", 2 } } },
        { "short name over 8 characters", Edition::A, "\r\n+COPS: (1,\"Kestrel\",\"KESTRELNET\",\"00102\",2)\r\n\r\nOK\r\n",
          "", 0, { { 1, "Kestrel", "KESTRELN", "00102", 2 } } },
        { "long name over 16 characters, edition B", Edition::B,
          "\r\n+COPS: (1,\"Northwind Mobile Group\",\"NWMOB\",\"00101\",2)\r\n\r\nOK\r\n", "", 0,
          { { 1, "Northwind Mobile", "NWMOB", "00101", 2 } } },
        { "parenthesis inside a quoted name", Edition::A,
          "\r\n+COPS: (1,\"NetworkShapeOp (North)\",\"OPN)\",\"00101\",2),(1,\"B\",\"B\",\"00102\",0)\r\n\r\nOK\r\n", "", 0,
          { { 1, "NetworkShapeOp (North)", "OPN)", "00101", 2 }, { 1, "B", "B", "00102", 0 } } },
        { "UCS-2 names after SMS work", Edition::A,
          "\r\n+COPS: (2,\"004B00650073007400720065006C\",\"004B00450053\",\"00102\",2),"
          "(1,\"041C04220421\",\"041C04220421\",\"25001\",7),,(0-4),(0-2)\r\n\r\nOK\r\n",
          kUcs2, 0, { { 2, "Kestrel", "KES", "00102", 2 }, { 1, "\u041C\u0422\u0421", "\u041C\u0422\u0421", "25001", 7 } } },
        { "UCS-2 names in lower-case hex", Edition::B,
          "\r\n+COPS: (2,\"004b00650073007400720065006c\",\"004b00450053\",\"00102\",2)\r\n\r\nOK\r\n", kUcs2, 0,
          { { 2, "Kestrel", "KES", "00102", 2 } } },
        { "UCS-2 numeric name as well (strict 27.007)", Edition::A,
          "\r\n+COPS: (2,\"004B00450053\",\"004B00450053\",\"00300030003100300032\",2)\r\n\r\nOK\r\n", kUcs2, 0,
          { { 2, "KES", "KES", "00102", 2 } } },
        { "hex-looking plain name under IRA", Edition::A, "\r\n+COPS: (2,\"CAFE\",\"BEEF\",\"00102\",2)\r\n\r\nOK\r\n",
          kIra, 0, { { 2, "CAFE", "BEEF", "00102", 2 } } },
        { "UCS-2 names but the character set cannot be read", Edition::A,
          "\r\n+COPS: (2,\"004B00450053\",\"004B\",\"00102\",2)\r\n\r\nOK\r\n", "\r\nERROR\r\n", 0,
          { { 2, "004B00450053", "004B", "00102", 2 } } },
        { "echo on", Edition::A, "AT+COPS=?\r\r\n+COPS: (2,\"Kestrel\",\"KES\",\"00102\",2)\r\n\r\nOK\r\n", "", 0,
          { { 2, "Kestrel", "KES", "00102", 2 } } },
        { "bare line feeds", Edition::A, "\n+COPS: (2,\"Kestrel\",\"KES\",\"00102\",2)\n\nOK\n", "", 0,
          { { 2, "Kestrel", "KES", "00102", 2 } } },
        { "no network found: supported values only", Edition::A, "\r\n+COPS: ,,(0-4),(0-2)\r\n\r\nOK\r\n", "", 0, {} },
        { "ERROR after an operator named OK Mobile", Edition::A,
          "\r\n+COPS: (2,\"OK Mobile\",\"OK\",\"00101\",2)\r\n\r\nERROR\r\n", "", AtResult::Failure, {} },
        { "verbose CME error", Edition::A, "\r\n+CME ERROR: SIM busy\r\n", "", 12, {} },
        { "numeric CME error (CMEE=1)", Edition::A, "\r\n+CME ERROR: 30\r\n", "", AtResult::Failure, {} },
    };
    for (const auto& row : rows) {
        ScriptedReplies modem;
        modem.replies["AT+COPS=?"] = row.reply;
        // Rows without a character set leave the command unscripted; the wasSent check below
        // relies on the same condition, so the two have to change together.
        if (!row.charset.empty())
            modem.replies["AT+CSCS?"] = row.charset;
        CAtSublayer layer(row.edition);
        layer.RegisterExecAT(modem.fn());
        std::vector<TNetworkListItem> list;
        EXPECT_EQ(layer.NetworkGetList(list), row.result) << row.label;
        std::vector<NetworkShapeOp> got;
        // data() gives a plain pointer, so each copy runs up to the first NUL and the names must
        // be terminated, also when they were cut to their full length.
        for (const TNetworkListItem& item : list)
            got.push_back({ item.status, item.longName.data(), item.shortName.data(), item.numericName.data(),
                            item.accessTechnology });
        EXPECT_EQ(got, row.items) << row.label;
        // The character set is asked only when a name could be UCS-2.
        EXPECT_EQ(modem.wasSent("AT+CSCS?"), !row.charset.empty()) << row.label;
    }
}

// One call collects operator, signal, registration, bearer and packet state from five separate
// queries. The queries stand alone: when one has no usable answer, its field takes a fallback
// value, the others are still filled, and the call returns 0.
TEST(NetworkReplyShapes, StatusStripInformation)
{
    const std::string ok = "\r\n\r\nOK\r\n";
    const struct {
        const char* label;
        std::map<std::string, std::string> replies;
        std::string name;
        // The fallbacks are act 8, signal 6, roaming 4, bearer 10 and packet 5, as in the row
        // where both answers end in ERROR. A readable answer is translated, not copied: "+CREG:
        // 0,5" gives roaming 1, "+CGREG: 0,5" gives packet 4, and "+CSQ: 14,99" gives signal 3. A
        // signal of 255 was readable but is out of range, so it gives 0 and not the fallback 6.
        int act, signal, roaming, bearer, packet;
    } rows[] = {
        { "27.007 shapes",
          { { "AT+COPS?", "\r\n+COPS: 0,2,\"00101\",2" + ok }, { "AT+CSQ", "\r\n+CSQ: 21,99" + ok },
            { "AT+CREG?", "\r\n+CREG: 0,1" + ok }, { "AT+SSND?", "\r\n+SSND: HSPA+" + ok },
            { "AT+CGREG?", "\r\n+CGREG: 0,1" + ok } },
          "00101", 2, 5, 0, 9, 3 },
        { "no blank after colon",
          { { "AT+COPS?", "\r\n+COPS:0,2,\"00101\",7" + ok }, { "AT+CSQ", "\r\n+CSQ:14,99" + ok },
            { "AT+CREG?", "\r\n+CREG:0,5" + ok }, { "AT+SSND?", "\r\n+SSND:LTE" + ok },
            { "AT+CGREG?", "\r\n+CGREG:0,5" + ok } },
          "00101", 7, 3, 1, 7, 4 },
        { "leading zeros", { { "AT+CSQ", "\r\n+CSQ: 09,099" + ok }, { "AT+CREG?", "\r\n+CREG: 002,001" + ok },
                              { "AT+CGREG?", "\r\n+CGREG: 000,002" + ok } },
          "", 8, 2, 0, 10, 1 },
        { "location fields after the state (n=2)",
          { { "AT+CREG?", "\r\n+CREG: 2,1,\"00C3\",\"1A2B\",7" + ok },
            { "AT+CGREG?", "\r\n+CGREG: 2,5,\"00C3\",\"1A2B\",2,\"01\"" + ok } },
          "", 8, 6, 0, 10, 4 },
        { "unquoted numeric operator", { { "AT+COPS?", "\r\n+COPS: 0,2,00101,2" + ok } }, "00101", 2, 6, 4, 10, 5 },
        { "UCS-2 numeric operator (strict 27.007)",
          { { "AT+COPS?", "\r\n+COPS: 0,2,\"00300030003100300031\",2" + ok },
            { "AT+CSCS?", "\r\n+CSCS: \"UCS2\"" + ok } },
          "00101", 2, 6, 4, 10, 5 },
        { "answer lines followed by ERROR",
          { { "AT+CSQ", "\r\n+CSQ: 21,99\r\n\r\nERROR\r\n" }, { "AT+CREG?", "\r\n+CREG: 0,1\r\n\r\nERROR\r\n" } },
          "", 8, 6, 4, 10, 5 },
        { "signal out of range", { { "AT+CSQ", "\r\n+CSQ: 255,99" + ok } }, "", 8, 0, 4, 10, 5 },
        { "quoted bearer", { { "AT+SSND?", "\r\n+SSND: \"UMTS\"" + ok } }, "", 8, 6, 4, 3, 5 },
    };
    for (const auto& row : rows) {
        ScriptedReplies modem;
        modem.replies = row.replies;
        // Rows that say nothing of the operator get an answer with the mode alone. It holds no
        // operator field, which yields the empty name and the access technology 8 those rows
        // expect.
        if (!modem.replies.count("AT+COPS?"))
            modem.replies["AT+COPS?"] = "\r\n+COPS: 0" + ok;
        CAtSublayer layer(Edition::A);
        layer.RegisterExecAT(modem.fn());
        TNetworkInfo info;
        // ASSERT leaves the whole test function, so a failed call here also stops the rows after
        // it; the field checks below let the loop go on.
        ASSERT_EQ(layer.NetworkGetInfo(info), 0) << row.label;
        EXPECT_EQ(std::string(info.base.name.data()), row.name) << row.label;
        EXPECT_EQ(info.base.accessTechnology, row.act) << row.label;
        EXPECT_EQ(info.signalLevel, row.signal) << row.label;
        EXPECT_EQ(info.roamingState, row.roaming) << row.label;
        EXPECT_EQ(info.bearer, row.bearer) << row.label;
        EXPECT_EQ(info.packetRegState, row.packet) << row.label;
    }
}

// Both operations get the same "+CSQ" reply, so each row shows the level and the dBm value side by
// side for one reading.
TEST(NetworkReplyShapes, SignalInDbm)
{
    const struct {
        const char* label;
        Edition edition;
        // Starts right behind the colon, so a row decides for itself whether a blank follows.
        std::string csq; // after "+CSQ:"
        // dbm is the magnitude without its minus sign: in edition A a reading of 31 means -113 + 2
        // * 31 = -51 and gives 51, and 7 gives 99. Edition B gives 52 for 31. Any reading outside
        // 0 to 31 that still fits an int counts as not known and gives level 0 and dbm 0 with
        // result 0. A number too large for an int is an unreadable reply instead: the result is
        // Failure and the level 6.
        int result, level, dbm;
    } rows[] = {
        { "strongest", Edition::A, " 31,99", 0, 5, 51 },
        { "strongest, edition B", Edition::B, " 31,0", 0, 5, 52 },
        { "not known", Edition::A, " 99,99", 0, 0, 0 },
        { "just above the range", Edition::A, " 32,99", 0, 0, 0 },
        { "just below 99", Edition::B, " 98,99", 0, 0, 0 },
        { "above 99", Edition::A, " 100,99", 0, 0, 0 },
        { "negative", Edition::B, " -1,99", 0, 0, 0 },
        { "largest int", Edition::B, " 2147483647,99", 0, 0, 0 },
        { "smallest int", Edition::B, " -2147483648,99", 0, 0, 0 },
        { "beyond an int", Edition::A, " 99999999999,99", AtResult::Failure, 6, 0 },
        { "no blank, leading zero", Edition::A, "07,99", 0, 1, 99 },
    };
    for (const auto& row : rows) {
        ScriptedReplies modem;
        modem.replies["AT+CSQ"] = "\r\n+CSQ:" + row.csq + "\r\n\r\nOK\r\n";
        CAtSublayer layer(row.edition);
        layer.RegisterExecAT(modem.fn());
        // No row expects -7, so an operation that returned without writing its output would show
        // up. The failing row expects 6 and 0, which means that the outputs are written on failure
        // as well.
        int level = -7;
        int dbm = -7;
        EXPECT_EQ(layer.NetworkGetRssiLevel(level), row.result) << row.label;
        EXPECT_EQ(layer.NetworkGetSignalDBValue(dbm), row.result) << row.label;
        EXPECT_EQ(level, row.level) << row.label;
        EXPECT_EQ(dbm, row.dbm) << row.label;
    }
}

// These operations have no data to read back, so the final result line alone decides. Text that
// merely holds "OK", in a vendor line or within a CME error, must not turn a refusal into success.
TEST(NetworkReplyShapes, SelectionAndSettingsDecideByTheFinalResult)
{
    const struct {
        const char* label;
        std::string reply;
        // "no network service" ends as the plain Failure here, unlike "SIM busy", which the
        // operator scan reports as 12.
        int result;
    } rows[] = {
        { "OK", "\r\nOK\r\n", 0 },
        { "verbose CME error", "\r\n+CME ERROR: no network service\r\n", AtResult::Failure },
        { "vendor line holding OK, then ERROR", "\r\n^NWNAME: \"OK Mobile\"\r\n\r\nERROR\r\n", AtResult::Failure },
        { "CME error text holding OK", "\r\n+CME ERROR: operation not allowed (OK Mobile)\r\n", AtResult::Failure },
    };
    for (const auto& row : rows) {
        ScriptedReplies modem;
        // The row's reply is given to all five setting commands at once, so whichever of them an
        // operation sends, it meets the same outcome. The second one carries the last four
        // arguments of the NetworkSet call below: 1, 2, "00101" and 2.
        for (const char* cmd : { "AT+COPS=3,2", "AT+COPS=1,2,\"00101\",2", "AT+SYSSEL=3", "AT+SYSSEL=,2,0", "AT+SYSSEL=,,,1" })
            modem.replies[cmd] = row.reply;
        // This query succeeds in every row, so an expected Failure can only come from the setting
        // commands and not from a look at the present operator.
        modem.replies["AT+COPS?"] = "\r\n+COPS: 0\r\n\r\nOK\r\n";
        CAtSublayer layer(Edition::A);
        layer.RegisterExecAT(modem.fn());
        EXPECT_EQ(layer.NetworkInit(), row.result) << row.label;
        EXPECT_EQ(layer.NetworkSet(15, 1, 2, "00101", 2), row.result) << row.label;
        EXPECT_EQ(layer.NetworkSetBand(3), row.result) << row.label;
        EXPECT_EQ(layer.NetworkSetMode(1), row.result) << row.label;
    }
}

} // namespace
