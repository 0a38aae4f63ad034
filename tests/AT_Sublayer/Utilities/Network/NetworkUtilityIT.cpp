// The network utility over the real serial code against modemsim, in every edition.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/Network/NetworkUtility.h"
#include "AT_Sublayer/Utilities/PinUtility.h"
#include "AT_Sublayer/Port/ComExecutor.h"
#include "modemsim/ModemState.h"
#include "support/Editions.h"
#include "support/SimulatedModem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>

using namespace std::chrono_literals;
using modemsim::AtCommand;
using modemsim::AtReply;
using modemsim::ModemState;
using modemsim::NetworkOperator;
using modemsim::SpnCoding;

namespace {


// Registered on its home network "00101", one of two operators in reach, with a good signal.
void registerAtHome(modemsim::NetworkState& n)
{
    // The last two values are the access technology and whether the network is forbidden to this
    // SIM. Tests address the operators by their position, so new ones belong at the end.
    n.operators = {
        NetworkOperator { "Northwind Mobile Group", "NWMOB", "00101", 2, false },
        NetworkOperator { "Kestrel Telecom", "KESTREL", "00102", 0, false },
    };
    n.homeNumeric = "00101";
    // An index into operators; -1 stands for no operator.
    n.current = 0;
    n.cregStat = n.cgregStat = 1;
    n.attached = true;
    // Falls in the range 20 to 31, which is level 5. Tests that leave the signal alone expect that
    // level.
    n.rssi = 21;
    // Chosen because its code differs in all three editions: 9, 8 and 5.
    n.bearer = "HSPA+";
}

// A modem of one edition with a realistic network and a network utility bound to its port.
struct NetworkModem {
    // Connects the utility to the simulated modem and fills in the network before a test sends its
    // first command. Tests then change single values through withState.
    explicit NetworkModem(Edition e) : modem(e), net(e)
    {
        // The callback outlives this constructor, so it captures the pointer and the flag by
        // value. A reference to these locals would dangle as soon as the constructor returns.
        ComOperation* port = &modem.port();
        const bool editionC = e == Edition::C;
        net.RegisterExecAT([port, editionC](const char* cmd, const char* expect, int ms,
                                            std::string& reply) {
            return execATOnPort(*port, cmd, expect, ms, reply, editionC);
        });
        modem.sim().setHandler("+CIMI", [](const AtCommand&) { return AtReply::ok({ "001010123456789" }); });
        modem.sim().withState([](ModemState& s) {
            auto& n = s.network;
            registerAtHome(n);
            // The third operator, at index 2, is forbidden. It appears in a scan with status 3,
            // and selecting it by hand fails, which the rollback test relies on. Its code also
            // begins with other digits than the home network's, as a foreign one.
            n.operators.push_back(NetworkOperator { "Halcyon Net", "HALCYON", "26203", 2, true });
            n.hasSpn = true;
            n.spnDisplay = 1;
            n.spnName = u"Northwind";
            n.hasSpdi = true;
            // The "FFFFFF" entry does not come back when the list is read; DisplayListAndImsi
            // expects just "00111".
            n.spdi = { "FFFFFF", "00111" };
            // Short enough to keep the tests quick, while the scan still answers later than an
            // ordinary command. The cancel test raises it to 10 s.
            n.scanDelay = 20ms;
        });
    }

    // The commands sent since an earlier logSize(). A start beyond the end is clamped to the size,
    // giving an empty list instead of an invalid iterator.
    std::vector<std::string> commandsFrom(std::size_t first) const
    {
        auto all = modem.commands();
        return { all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end() };
    }
    std::size_t logSize() const { return modem.commands().size(); }

    // Declared before net, so it is constructed first and destroyed last. The callback stored in
    // net points to this modem's port, which must exist for as long as net does.
    SimulatedModem modem;
    CNetworkUtility net;
};

// Matches a whole logged line, so looking for "AT+COPS=0" does not find a longer command that
// begins the same way.
bool contains(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(NetworkUtilityIT, InfoForTheStatusStrip)
{
    struct Case {
        Edition edition;
        int bearer;         // "HSPA+" in the edition's table
        int packetRegState; // edition C does not read it
    } cases[] = { { Edition::A, 9, 3 }, { Edition::B, 8, 3 }, { Edition::C, 5, -1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        NetworkModem m(c.edition);
        TNetworkInfo info;
        // A value the modem never yields. In edition C it must still be there after the call,
        // which shows that the field was left alone and not merely set to some default.
        info.packetRegState = -1;
        // This call goes through the layer, with its own start-up, whereas the next two tests call
        // the utility directly.
        ASSERT_EQ(m.modem.layer().NetworkGetInfo(info), 0);
        EXPECT_EQ(std::string(info.base.name.data()), "00101"); // numeric format after Init
        EXPECT_EQ(info.base.format, 2);
        EXPECT_EQ(info.base.accessTechnology, 2);
        EXPECT_EQ(info.signalLevel, 5);
        EXPECT_EQ(info.roamingState, 0);
        EXPECT_EQ(info.bearer, c.bearer);
        EXPECT_EQ(info.packetRegState, c.packetRegState);
        EXPECT_EQ(info.serviceProvider.valid, 1);
        EXPECT_EQ(std::u16string(info.serviceProvider.name.data()), u"Northwind");
        EXPECT_EQ(info.serviceProvider.display, 1); // home network, display bit set
        const auto log = m.modem.commands();
        // The switch to numeric format has to precede the first query, because the operator is
        // then reported as "00101", the form that can be compared with the home network's code.
        EXPECT_EQ(log.front(), "AT+COPS=3,2");
        EXPECT_EQ(contains(log, "AT+CGREG?"), c.edition != Edition::C);
        EXPECT_TRUE(contains(log, "AT+SPDI"));
    }
}

TEST(NetworkUtilityIT, InfoAwayFromHomeAndWithoutAName)
{
    // The display value combines the place with the condition byte of the SIM name. At home bit 0
    // decides: set gives 1, clear gives 2. Roaming in the home country, bit 1 decides in the same
    // way, so condition 2 gives 1 and condition 0 gives 2. Abroad the result is 3 whatever the
    // bits say, and without a name on the SIM it stays 0.
    struct Case {
        const char* what;
        const char* registered;
        int cregStat, spnDisplay;
        bool hasSpn;
        int roaming, display;
        std::u16string name;
    } cases[] = {
        { "roaming, same country", "00102", 5, 2, true, 1, 1, u"Northwind" },
        { "roaming, same country, no condition", "00102", 5, 0, true, 1, 2, u"Northwind" },
        { "abroad", "26203", 5, 3, true, 1, 3, u"Northwind" },
        { "home, bit 0 clear", "00101", 1, 2, true, 0, 2, u"Northwind" },
        { "searching, no name on the SIM", "00101", 2, 1, false, 2, 0, u"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NetworkModem m(Edition::A);
        m.modem.sim().withState([&c](ModemState& s) {
            auto& n = s.network;
            // Turns the numeric code into the index that current expects. A code missing from
            // operators would give the list's size, an index past the end, so the table may name
            // only operators set up by the constructor.
            n.current = static_cast<int>(std::find_if(n.operators.begin(), n.operators.end(),
                                                      [&c](const NetworkOperator& o) { return o.numeric == c.registered; })
                                         - n.operators.begin());
            n.cregStat = c.cregStat;
            n.spnDisplay = c.spnDisplay;
            n.hasSpn = c.hasSpn;
        });
        TNetworkInfo info;
        ASSERT_EQ(m.net.GetInfo(info), 0);
        EXPECT_EQ(std::string(info.base.name.data()), c.registered);
        // Registration 1 gives roaming state 0, 5 gives 1 and 2 (searching) gives 2. A name on the
        // SIM has no influence on it.
        EXPECT_EQ(info.roamingState, c.roaming);
        // Without a name on the SIM the provider part is marked invalid, yet GetInfo as a whole
        // still succeeds.
        EXPECT_EQ(info.serviceProvider.valid, c.hasSpn ? 1 : 0);
        EXPECT_EQ(info.serviceProvider.display, c.display);
        EXPECT_EQ(std::u16string(info.serviceProvider.name.data()), c.name);
    }
}

TEST(NetworkUtilityIT, NoOperatorMeansNoServiceProviderPart)
{
    NetworkModem m(Edition::B);
    m.modem.sim().withState([](ModemState& s) {
        // No operator, no registration and a bearer name that no edition knows, all at once: none
        // of them may turn the status query into an error.
        s.network.current = -1;
        s.network.cregStat = 0;
        s.network.bearer = "WIMAX";
    });
    TNetworkInfo info;
    ASSERT_EQ(m.net.GetInfo(info), 0);
    EXPECT_EQ(info.base.mode, 0);
    EXPECT_EQ(info.base.name[0], '\0');
    // Edition B's value for an absent access technology, since the modem names no operator to go
    // with one.
    EXPECT_EQ(info.base.accessTechnology, 3);
    EXPECT_EQ(info.roamingState, 3);
    // The bearer parser reports "WIMAX" as a failure and leaves its output alone, so the 9 is what
    // the utility gives for a bearer it cannot name.
    EXPECT_EQ(info.bearer, 9); // unknown in edition B
    EXPECT_EQ(info.serviceProvider.valid, 0);
    // Whether to show the SIM's name depends on the current network, so without an operator the
    // name is not even asked for.
    EXPECT_FALSE(contains(m.modem.commands(), "AT+SPNM"));
}

TEST(NetworkUtilityIT, OperatorScan)
{
    // The first long name has 22 characters: editions B and C cut it to their 16 and keep the
    // numeric name and the access technology.
    struct Case {
        Edition edition;
        std::string firstLongName;
    } cases[] = { { Edition::A, "Northwind Mobile Group" }, { Edition::B, "Northwind Mobile" },
                  { Edition::C, "Northwind Mobile" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        NetworkModem m(c.edition);
        std::vector<TNetworkListItem> list;
        ASSERT_EQ(m.modem.layer().NetworkGetList(list), 0);
        // Fatal, since the lines below index the list directly. The order must be that of the
        // modem's reply.
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].status, 2);
        EXPECT_EQ(std::string(list[0].longName.data()), c.firstLongName);
        EXPECT_EQ(std::string(list[0].numericName.data()), "00101");
        EXPECT_EQ(list[0].accessTechnology, 2);
        EXPECT_EQ(std::string(list[1].longName.data()), "Kestrel Telecom");
        EXPECT_EQ(std::string(list[1].shortName.data()), "KESTREL");
        EXPECT_EQ(std::string(list[1].numericName.data()), "00102");
        EXPECT_EQ(list[1].accessTechnology, 0);
        // Status 2 marked the current network above; 3 marks the forbidden one. The forbidden
        // network is still listed.
        EXPECT_EQ(list[2].status, 3);
        EXPECT_EQ(std::string(list[2].numericName.data()), "26203");
        // Plain names need no look at the character set.
        EXPECT_FALSE(contains(m.modem.commands(), "AT+CSCS?"));
    }
}

TEST(NetworkUtilityIT, OperatorNamesInUcs2AfterSmsWork)
{
    // The SMS and phonebook work leave the modem in "UCS2", so names come as UCS-2 hex.
    for (Edition e : { Edition::A, Edition::B }) {
        SCOPED_TRACE(static_cast<int>(e));
        NetworkModem m(e);
        m.modem.sim().withState([](ModemState& s) {
            // From here on the simulated modem sends its operator names as hex. The scan has to
            // notice this from the names and then ask for the character set.
            s.charset.current = "UCS2";
            s.network.operators[1].longName = "\u041C\u0422\u0421 Kestrel"; // "MTS" in Cyrillic
            // Long format, needed by the GetBaseInfo call further down; in numeric format the
            // reply would hold a code and there would be no long name to decode.
            s.network.format = 0;
        });
        std::vector<TNetworkListItem> list;
        ASSERT_EQ(m.net.GetList(list), 0);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(std::string(list[0].longName.data()), e == Edition::A ? "Northwind Mobile Group" : "Northwind Mobile");
        EXPECT_EQ(std::string(list[0].shortName.data()), "NWMOB");
        EXPECT_EQ(std::string(list[0].numericName.data()), "00101");
        // Eleven characters although more bytes in UTF-8. The limit of 16 in edition B counts
        // characters of this kind, so the name stays whole in both editions.
        EXPECT_EQ(std::string(list[1].longName.data()), "\u041C\u0422\u0421 Kestrel");
        EXPECT_EQ(list[1].accessTechnology, 0);
        EXPECT_EQ(std::string(list[2].numericName.data()), "26203");
        EXPECT_TRUE(contains(m.modem.commands(), "AT+CSCS?"));

        // The current operator in the long format is read the same way.
        TNetworkBaseInfo base;
        ASSERT_EQ(m.net.GetBaseInfo(base), 0);
        EXPECT_EQ(base.format, 0);
        EXPECT_EQ(std::string(base.name.data()), e == Edition::A ? "Northwind Mobile Group" : "Northwind Mobile");
        EXPECT_EQ(base.accessTechnology, 2);
    }

    // A plain name that happens to read as hex stays as it is when the set is not UCS2.
    NetworkModem m(Edition::A);
    // Four hex digits that would also decode to the single character U+CAFE. The scan therefore
    // has to ask for the character set, and the answer keeps the name as plain text.
    m.modem.sim().withState([](ModemState& s) { s.network.operators[1].longName = "CAFE"; });
    std::vector<TNetworkListItem> list;
    ASSERT_EQ(m.net.GetList(list), 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::string(list[1].longName.data()), "CAFE");
    EXPECT_TRUE(contains(m.modem.commands(), "AT+CSCS?"));
}

TEST(NetworkUtilityIT, OperatorScanCancelled)
{
    // Editions A and B abort the scan with ESC; edition C's port only knows the general cancel.
    struct Case {
        Edition edition;
        bool copsCancel;
        int result;
    } cases[] = { { Edition::A, true, 30 }, { Edition::B, true, 30 }, { Edition::C, false, 25 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        NetworkModem m(c.edition);
        // Long enough that the scan is still running when the cancel arrives; with the usual 20 ms
        // it could finish first and return a list.
        m.modem.sim().withState([](ModemState& s) { s.network.scanDelay = 10s; });
        std::vector<TNetworkListItem> list;
        // GetList blocks until the reply or the cancel, so it runs in a second thread. That thread
        // writes to list by reference, which is why list is declared before the future: the future
        // is destroyed first and waits for the thread.
        auto scan = std::async(std::launch::async, [&] { return m.net.GetList(list); });
        // The cancel may be sent only once the scan command has reached the modem. Before that
        // there would be no scan to stop.
        ASSERT_TRUE(m.modem.sim().waitForLogSize(1, 10s));
        if (c.copsCancel)
            m.modem.port().setCopsCancel();
        else
            m.modem.port().cancel();
        // The list may be read only after this wait has succeeded, because until then the other
        // thread may be writing to it.
        ASSERT_EQ(scan.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(scan.get(), c.result);
        EXPECT_TRUE(list.empty());
        if (!c.copsCancel)
            continue; // the modem goes on scanning
        // The log is filled on the modem's side, so GetList can return before the ESC has been
        // recorded. Waiting for the second entry keeps the index below valid.
        ASSERT_TRUE(m.modem.sim().waitForLogSize(2, 10s));
        EXPECT_EQ(m.modem.commands()[1], "<ESC>");
        // The aborted scan leaves nothing behind: the next command gets its own answer.
        int level = -1;
        EXPECT_EQ(m.net.GetRssiLevel(level), 0);
        EXPECT_EQ(level, 5);
    }
}

TEST(NetworkUtilityIT, RefusedScanIsAnError)
{
    NetworkModem m(Edition::A);
    // Replaces the built-in answer to every form of +COPS. An ERROR reply must give result 1 and
    // an empty list, which sets it apart from a scan that was cancelled.
    m.modem.sim().setHandler("+COPS", [](const AtCommand&) { return AtReply::error(); });
    std::vector<TNetworkListItem> list;
    EXPECT_EQ(m.net.GetList(list), 1);
    EXPECT_TRUE(list.empty());
}

TEST(NetworkUtilityIT, ManualSelection)
{
    for (Edition e : kAllEditions) {
        SCOPED_TRACE(static_cast<int>(e));
        NetworkModem m(e);
        // The first argument is a mask of the parts to send: 15 sends mode, format, operator and
        // access technology. The call with mask 1 further down sends the mode alone and ignores
        // the other arguments.
        ASSERT_EQ(m.modem.layer().NetworkSet(15, 1, 2, "00102", 0), 0);
        EXPECT_EQ(m.modem.commands().back(), "AT+COPS=1,2,\"00102\",0");
        int current = -1;
        m.modem.sim().withState([&current](ModemState& s) { current = s.network.current; });
        EXPECT_EQ(current, 1);
        int state = -1;
        // The first argument chooses the registration to read: 0 for +CREG, 1 for +CGREG. The
        // modem is now on "00102" while its home is "00101", so the state is 4.
        ASSERT_EQ(m.net.GetRegState(0, state), 0);
        EXPECT_EQ(state, 4); // registered, roaming
        ASSERT_EQ(m.net.Set(1, 0, 0, "", 3), 0);
        EXPECT_EQ(m.modem.commands().back(), "AT+COPS=0");
    }
}

TEST(NetworkUtilityIT, FailedManualSelectionGoesBack)
{
    // The current operator is read first; after a failure editions A and B select it again (or
    // return to automatic selection); edition C does neither.
    struct Case {
        Edition edition;
        int currentMode;
        // The exact commands in order, with nothing between them. In edition A with manual mode 1
        // the old operator is selected again by its code, while automatic mode 0 needs no operator
        // and goes back with "AT+COPS=0".
        std::vector<std::string> commands;
    } cases[] = {
        { Edition::A, 1, { "AT+COPS?", "AT+COPS=1,2,\"26203\",2", "AT+COPS=1,2,\"00101\",2" } },
        { Edition::B, 1, { "AT+COPS?", "AT+COPS=1,2,\"26203\",2", "AT+COPS=1,2,\"00101\",2" } },
        { Edition::A, 0, { "AT+COPS?", "AT+COPS=1,2,\"26203\",2", "AT+COPS=0" } },
        { Edition::C, 1, { "AT+COPS=1,2,\"26203\",2" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        NetworkModem m(c.edition);
        m.modem.sim().withState([&c](ModemState& s) {
            s.network.selectionMode = c.currentMode;
            // The operator is put back with the name and format just read, so the modem must
            // report its code: "00101" in format 2 goes straight into the restoring command.
            s.network.format = 2;
        });
        const std::size_t before = m.logSize();
        // The result is still 1 although the way back worked: the caller learns that the requested
        // network was not selected, not that the old one is active again.
        EXPECT_EQ(m.net.Set(15, 1, 2, "26203", 2), 1); // forbidden network
        EXPECT_EQ(m.commandsFrom(before), c.commands);
        int current = -1;
        m.modem.sim().withState([&current](ModemState& s) { current = s.network.current; });
        EXPECT_EQ(current, 0);
    }
}

TEST(NetworkUtilityIT, RefusedSelectionSendsNothing)
{
    // The arguments are checked before anything is sent. A quote and a line break in the name
    // would end the argument and begin a second command. "NINECHARS" has 9 characters where a
    // short name may have 8, and the 17-character long name exceeds edition C's 16. With mask 1
    // the mode stands alone, so the third row is refused for its mode 5.
    struct Case {
        Edition edition;
        int mask, mode, format;
        const char* oper;
        int act;
    } cases[] = {
        { Edition::A, 15, 1, 0, "Net\"\r\nAT+CFUN=0", 2 },
        { Edition::B, 15, 1, 0, "Net\x1a", 2 },
        { Edition::A, 1, 5, 0, nullptr, 0 },
        { Edition::A, 15, 1, 1, "NINECHARS", 2 },
        { Edition::B, 9, 1, 2, nullptr, 7 },
        { Edition::C, 15, 1, 0, "Northwind Mobile1", 2 },
    };
    for (const auto& c : cases) {
        NetworkModem m(c.edition);
        const std::size_t before = m.logSize();
        EXPECT_EQ(m.net.Set(c.mask, c.mode, c.format, c.oper, c.act), 1);
        EXPECT_EQ(m.net.SetEx(c.mask, c.mode, c.format, c.oper, c.act), 1);
        // The message is built only if the check fails, that is, when there is at least one
        // command, so front() is never called on an empty list.
        EXPECT_TRUE(m.commandsFrom(before).empty()) << m.commandsFrom(before).front();
    }
    NetworkModem m(Edition::A);
    // A mask of 0 selects no part. That counts as success with nothing to do, unlike the refused
    // arguments above, and the log stays empty.
    EXPECT_EQ(m.net.SetEx(0, 1, 2, "00101", 2), 0);
    EXPECT_TRUE(m.modem.commands().empty());
}

TEST(NetworkUtilityIT, RegistrationAttachAndSignal)
{
    // Edition C with an rssi of 10 gives level 2 and 113 - 2 * 10 = 93. The edition B row has the
    // same rssi as the first one and differs by one dBm.
    struct Case {
        Edition edition;
        int rssi, level, dbm;
    } cases[] = { { Edition::A, 31, 5, 51 }, { Edition::B, 31, 5, 52 }, { Edition::C, 10, 2, 93 }, { Edition::A, 99, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        NetworkModem m(c.edition);
        m.modem.sim().withState([&c](ModemState& s) {
            s.network.rssi = c.rssi;
            s.network.cregStat = 5;
            s.network.cgregStat = 2;
            s.network.attached = false;
        });
        int value = -1;
        ASSERT_EQ(m.modem.layer().NetworkGetRssiLevel(value), 0);
        EXPECT_EQ(value, c.level);
        ASSERT_EQ(m.modem.layer().NetworkGetSignalDBValue(value), 0);
        EXPECT_EQ(value, c.dbm);
        ASSERT_EQ(m.modem.layer().NetworkGetRegState(0, value), 0);
        EXPECT_EQ(value, 4);
        // +CGREG can be asked for explicitly in every edition, even in C, whose GetInfo leaves it
        // out. The modem's 2 becomes state 1.
        ASSERT_EQ(m.modem.layer().NetworkGetRegState(1, value), 0);
        EXPECT_EQ(value, 1);
        // Detached is reported as 2, not 0, because 0 is the unknown state.
        ASSERT_EQ(m.modem.layer().NetworkGetPSAttachState(value), 0);
        EXPECT_EQ(value, 2);
    }
}

TEST(NetworkUtilityIT, BandModeAndDomain)
{
    for (Edition e : kAllEditions) {
        SCOPED_TRACE(static_cast<int>(e));
        NetworkModem m(e);
        // The number of modes that can be set, numbered from 0. It is therefore also the first
        // mode that must be refused, as used below.
        const int modes = e == Edition::A ? 8 : 5;
        for (int mode = 0; mode < modes; ++mode) {
            // Writing and reading back uses the edition's table in both directions: the mode
            // becomes a pair of values for the modem, and the pair it reports must give the same
            // mode.
            ASSERT_EQ(m.modem.layer().NetworkSetMode(mode), 0) << mode;
            int read = -1;
            ASSERT_EQ(m.modem.layer().NetworkGetMode(read), 0);
            EXPECT_EQ(read, mode);
        }
        const std::size_t before = m.logSize();
        EXPECT_EQ(m.net.SetMode(modes), 1);
        EXPECT_EQ(m.net.SetMode(-1), 1);
        EXPECT_TRUE(m.commandsFrom(before).empty());

        // Band and domain travel in the same command. Both are set before either is read, so the 7
        // must outlast the domain change: "AT+SYSSEL=,,,1" leaves the other places empty, and the
        // modem keeps their values.
        ASSERT_EQ(m.net.SetBand(7), 0);
        ASSERT_EQ(m.net.SetDomain(1), 0);
        int band = -1, domain = -1;
        ASSERT_EQ(m.net.GetBand(band), 0);
        ASSERT_EQ(m.net.GetDomain(domain), 0);
        EXPECT_EQ(band, 7);
        EXPECT_EQ(domain, 1);
        EXPECT_TRUE(contains(m.modem.commands(), "AT+SYSSEL=,,,1"));
        // Here the modem answers with an error, whereas a mode out of range is stopped before it
        // is sent. Both reach the caller as 1.
        EXPECT_EQ(m.net.SetDomain(9), 1); // the modem refuses it
    }
    // A pair the edition's table lacks reads as its unknown mode.
    for (const auto& [edition, unknown] : { std::pair { Edition::A, 8 }, std::pair { Edition::B, 5 } }) {
        NetworkModem m(edition);
        // The pair 1,1 is in no row of edition A's table, and 3,1 is mode 5 in edition A but has
        // no mode in edition B, where 5 means unknown. The call succeeds in both cases.
        const int value1 = edition == Edition::A ? 1 : 3;
        m.modem.sim().withState([value1](ModemState& s) {
            s.network.modeValue1 = value1;
            s.network.modeValue2 = 1;
        });
        int mode = -1;
        ASSERT_EQ(m.net.GetMode(mode), 0);
        EXPECT_EQ(mode, unknown);
    }
}

TEST(NetworkUtilityIT, ServiceProviderNameInEachCoding)
{
    struct Case {
        SpnCoding coding;
        std::u16string name;
    } cases[] = {
        { SpnCoding::Gsm7, u"Northwind $1" },
        { SpnCoding::Ucs2, u"\u041F\u0440\u0438\u0432\u0435\u0442" },
        { SpnCoding::Ucs2Base81, u"\u041F\u0440\u0438 Net" },
        { SpnCoding::Ucs2Base82, u"\u03A9\u03BC\u03AD\u03B3\u03B1 7" },
    };
    // One modem serves all the codings, so each call has to read the name again; a stored earlier
    // result would fail from the second row on.
    NetworkModem m(Edition::A);
    for (const auto& c : cases) {
        m.modem.sim().withState([&c](ModemState& s) {
            s.network.spnCoding = c.coding;
            s.network.spnName = c.name;
            s.network.spnDisplay = 2;
        });
        TServiceProviderInfo info;
        ASSERT_EQ(m.net.GetSpInfo(info), 0) << static_cast<int>(c.coding);
        EXPECT_EQ(info.valid, 1);
        EXPECT_EQ(info.display, 2);
        EXPECT_EQ(std::u16string(info.name.data()), c.name) << static_cast<int>(c.coding);
    }
    // Three hex digits are one and a half bytes. The whole answer is refused instead of decoding
    // the part that is complete.
    m.modem.sim().withState([](ModemState& s) { s.network.spnHexOverride = "018"; });
    TServiceProviderInfo info;
    EXPECT_EQ(m.net.GetSpInfo(info), 1); // odd length
    m.modem.sim().withState([](ModemState& s) {
        // The override has to go first. If it stayed, the call would fail because of its odd
        // length and say nothing about a SIM without a name.
        s.network.spnHexOverride.clear();
        s.network.hasSpn = false;
    });
    EXPECT_EQ(m.net.GetSpInfo(info), 1);
}

TEST(NetworkUtilityIT, DisplayListAndImsi)
{
    // The two hex strings differ only in their first byte. Edition A refuses the one with B3,
    // while edition C accepts it and reads the same two codes that edition B gets from the other.
    // Codes of five and of six digits can stand in one list.
    struct Case {
        Edition edition;
        std::string overrideHex;
        int result;
        std::vector<std::string> list;
    } cases[] = {
        { Edition::A, "", 0, { "00111" } },
        { Edition::B, "A30B8009FFFFFF00F110130062", 0, { "00101", "310260" } },
        { Edition::A, "B30B8009FFFFFF00F110130062", 1, {} },
        { Edition::C, "B30B8009FFFFFF00F110130062", 0, { "00101", "310260" } },
    };
    for (const auto& c : cases) {
        NetworkModem m(c.edition);
        m.modem.sim().withState([&c](ModemState& s) { s.network.spdiHexOverride = c.overrideHex; });
        int count = -1;
        std::vector<std::string> list;
        EXPECT_EQ(m.net.GetSPDI(count, list), c.result);
        EXPECT_EQ(list, c.list);
        // The count must be set on failure too: it starts at -1 and has to be 0 when the list is
        // refused.
        EXPECT_EQ(count, static_cast<int>(c.list.size()));
    }
    NetworkModem m(Edition::A);
    std::string imsi;
    ASSERT_EQ(m.net.GetImsi(imsi), 0);
    EXPECT_EQ(imsi, "001010123456789");
    // A blank line followed by OK is a successful command without a number, and it must not pass
    // as an empty IMSI.
    m.modem.sim().setHandler("+CIMI", [](const AtCommand&) { return AtReply::ok({ "" }); });
    EXPECT_EQ(m.net.GetImsi(imsi), 1);
}

TEST(NetworkUtilityIT, ABandTheModemLacksIsRefusedAndKeepsTheBand)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/refused.json")).toStdString();
    {
        // The inner block closes the file and so writes out its buffer before the scenario is
        // loaded. Otherwise the loader could find an empty or partial file.
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({ "network": { "operators": [ { "long": "Home", "short": "H", "numeric": "00101" } ],
                                      "home": "00101", "registered": "00101", "band": 1, "refusedBands": [ 2 ] } })");
    }
    NetworkModem m(Edition::C);
    // Loaded after the constructor has set up its own network, so that the band and refusedBands
    // of the file are what the calls below meet.
    ASSERT_EQ(m.modem.sim().loadScenario(path), "");
    EXPECT_EQ(m.net.SetBand(2), 1);
    int band = -1;
    ASSERT_EQ(m.net.GetBand(band), 0);
    EXPECT_EQ(band, 1);
    // Band 3 is not in refusedBands. Setting it after the refusal shows that the failed attempt
    // blocks nothing.
    ASSERT_EQ(m.net.SetBand(3), 0);
    ASSERT_EQ(m.net.GetBand(band), 0);
    EXPECT_EQ(band, 3);
}

TEST(NetworkUtilityIT, DefaultScenarioLoads)
{
    // A simulator on its own, without port or layer: this test is about the scenario file, and the
    // path is taken from the source tree rather than the build directory.
    modemsim::ModemSim sim;
    ASSERT_EQ(sim.loadScenario(std::string(CM_RESOURCES_SOURCE_DIR) + "/../tools/modemsim/scenarios/default.json"), "");
    sim.withState([](ModemState& s) {
        EXPECT_EQ(s.network.current, 0);
        EXPECT_EQ(s.network.cregStat, 1);
        EXPECT_TRUE(s.network.hasSpn);
    });
}

} // namespace

namespace {

// A modem that answers a command only after it timed out: back to back, every later command must
// still get its own reply, whatever it waits for.

class LateReplyIT : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the network is set up and before the processing time is raised, so the
        // timing below applies to the commands of the test.
        modem.afterStartUp();
        modem.sim().withState([](ModemState& s) {
            auto& n = s.network;
            registerAtHome(n);
            n.scanDelay = 20ms;
        });
        // What the modem was asked meanwhile is answered after the late reply, each a moment later.
        modem.sim().setProcessingTime(15ms);
    }

    // The sequence after the late command: a command without an expected prefix ("AT+COPS=3,2"),
    // one with the late reply's own kind of prefix ("AT+COPS?" then "AT+COPS=?"), and others.
    void expectEveryCommandGetsItsOwnReply()
    {
        CAtSublayer& layer = modem.layer();
        TNetworkInfo info;
        // Sends several commands in a row. If a late reply were taken for the first one, the
        // answers after it would all be shifted by one, and some field below would hold a wrong
        // value.
        ASSERT_EQ(layer.NetworkGetInfo(info), AtResult::Success);
        EXPECT_EQ(std::string(info.base.name.data()), "00101");
        EXPECT_EQ(info.base.mode, 0);
        EXPECT_EQ(info.base.format, 2);
        EXPECT_EQ(info.base.accessTechnology, 2);
        EXPECT_EQ(info.signalLevel, 5);
        EXPECT_EQ(info.roamingState, 0);

        std::vector<TNetworkListItem> list;
        ASSERT_EQ(layer.NetworkGetList(list), AtResult::Success);
        // Two operators, not three: this fixture uses registerAtHome alone and does not add the
        // forbidden one.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(std::string(list[0].longName.data()), "Northwind Mobile Group");
        EXPECT_EQ(std::string(list[1].numericName.data()), "00102");

        int state = -1;
        // The same query as the one that timed out before. Its reply looks exactly like the late
        // one, so a leftover could not be told apart by its prefix.
        ASSERT_EQ(layer.PINCheckState(state), AtResult::Success);
        int rssi = -1;
        ASSERT_EQ(layer.NetworkGetRssiLevel(rssi), AtResult::Success);
        EXPECT_EQ(rssi, 5);
        // Nothing of a late reply was left over for the report queue either.
        EXPECT_TRUE(modem.port().getUnsoliciteReportList().empty());
    }

    SimulatedModem modem { Edition::A };
};

TEST_F(LateReplyIT, ACommandAnsweredAfterItsTimeOutShiftsNothing)
{
    // Each run waits for one late answer (2 s against the 1 s limit); more runs were checked under
    // load by hand.
    constexpr int kRuns = 3;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        // Affects one reply only, so it has to be set again in each run, directly before the
        // command that is to time out.
        modem.sim().delayNextReply(2s);
        int state = -1;
        ASSERT_EQ(modem.layer().PINCheckState(state), AtResult::Timeout);
        // Called without a pause, so the late answer arrives while these commands are already
        // running.
        expectEveryCommandGetsItsOwnReply();
        // A fatal check inside the helper or its callees ends only the helper. Without this test
        // the loop would carry on with a modem in an unknown state.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(LateReplyIT, AModemThatNeverAnswersCostsNoLaterCommand)
{
    // The counterpart of the late reply: here none ever comes. Code that simply dropped the next
    // reply after a time-out would pass the test above but lose the answer to the first command
    // here.
    modem.sim().silenceNextCommands(1);
    int state = -1;
    ASSERT_EQ(modem.layer().PINCheckState(state), AtResult::Timeout);
    expectEveryCommandGetsItsOwnReply();
}

} // namespace
