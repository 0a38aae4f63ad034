// CSmsUtility against modemsim through the real serial code.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/Sms/SmsTestModem.h"
#include "modemsim/SmsPdu.h"

#include "support/Editions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>
#include <utility>

using modemsim::SmsConcat;
using modemsim::IncomingSms;
using modemsim::SmsTimestamp;
namespace smspdu = modemsim::smspdu;
using namespace std::chrono_literals;

namespace {


// Gives the label that the per-edition loops stream into their assertions, so that a failure
// inside a loop shows which edition it belongs to.
std::string name(Edition e)
{
    return editionProgramName(e);
}

// Sets just the text and the sender; a test changes the other fields (pid, dcs, scts, concat) on
// the returned object before encoding it. Two messages built with the default sender count as
// coming from the same originator, which joining parts and replacing older messages rely on.
IncomingSms incomingSms(const std::u16string& text, const std::string& from = "+491701234567")
{
    IncomingSms incoming;
    incoming.text = text;
    incoming.originator = from;
    return incoming;
}

// Encodes one part of a concatenated message as it would be delivered. Parts belong together when
// ref and total agree; seq starts at 1. The sender is the default one, so parts made here differ
// in nothing but text and the three numbers.
modemsim::SmsPdu part(const std::u16string& text, int ref, int total, int seq)
{
    IncomingSms incoming = incomingSms(text);
    incoming.concat = SmsConcat { ref, total, seq, false };
    return smspdu::encodeDeliver(incoming);
}

// Decodes what the simulated network accepted, in sending order. A PDU that does not decode is
// reported with its hex and left out, so the size checks of the callers fail too instead of
// indexing a wrong entry.
std::vector<modemsim::SmsSubmitView> sentSubmits(SmsTestModem& m)
{
    std::vector<modemsim::SmsSubmitView> out;
    for (const std::string& hex : m.net.sentTpdus()) {
        auto submit = smspdu::readSubmit(*smspdu::fromHex(hex));
        EXPECT_TRUE(submit.has_value()) << hex;
        if (submit)
            out.push_back(*submit);
    }
    return out;
}

// Counts the commands that start with the prefix: rfind with position 0 can match at the start
// alone. Ending the prefix with "=" or "=\"" therefore separates a set command from a query such
// as "AT+CPMS?".
int count(const std::vector<std::string>& commands, const std::string& prefix)
{
    return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Checks the result with EXPECT, since ASSERT cannot be used in a function that returns a value.
// Some tests ignore the returned rows and call it for its effect: Receive refuses announcements
// until a listing has been made.
std::vector<TSmsListItem> list(SmsTestModem& m)
{
    std::vector<TSmsListItem> out;
    EXPECT_EQ(m.sms.GetList(out), AtResult::Success);
    return out;
}

} // namespace

// Init is run against a modem left in text mode, and the settings are then read from the
// simulator's state instead of from the replies, so a command that was sent but not accepted would
// show.
TEST(SmsUtilityIT, InitSetsIndicationsPerEdition)
{
    struct Case {
        Edition edition;
        // The five +CNMI values in command order. The fourth is the one that asks for status
        // reports to be announced: 2 in editions A and B, 0 in C, which fits C requesting no
        // reports when it sends.
        std::vector<int> cnmi;
    } cases[] = {
        { Edition::A, { 2, 1, 0, 2, 0 } },
        { Edition::B, { 2, 1, 0, 2, 0 } },
        { Edition::C, { 2, 1, 0, 0, 1 } },
    };
    for (const Case& c : cases) {
        SmsTestModem m(c.edition);
        // Starts from cmgf 1, so that finding 0 at the end proves that Init switched to PDU mode
        // and did not merely meet it there.
        m.sim.withState([](modemsim::ModemState& s) { s.sms.cmgf = 1; });
        ASSERT_EQ(m.sms.Init(), AtResult::Success) << name(c.edition);
        const modemsim::SmsState s = m.state();
        EXPECT_EQ(s.cnmi, c.cnmi) << name(c.edition);
        EXPECT_EQ(s.cscbMode, 1);
        EXPECT_EQ(s.cmms, 2);
        EXPECT_EQ(s.cmgf, 0);
    }
}

// Status reports are enabled through the same call for each edition, but C still sends without the
// request bit. A test that expected the bit everywhere would miss this difference.
TEST(SmsUtilityIT, SendsOnePartAndStatusReportRequestPerEdition)
{
    struct Case {
        Edition edition;
        bool reportRequested;
    } cases[] = { { Edition::A, true }, { Edition::B, true }, { Edition::C, false } };
    for (const Case& c : cases) {
        SmsTestModem m(c.edition);
        m.sms.EnableStatusReport(1);
        ASSERT_EQ(m.sms.Send({ "+4917012345", L"Hello" }), AtResult::Success) << name(c.edition);
        const auto submits = sentSubmits(m);
        ASSERT_EQ(submits.size(), 1u);
        EXPECT_EQ(submits[0].destination, "+4917012345");
        EXPECT_EQ(submits[0].dcs, 0);
        // For the 7-bit alphabet the length field counts septets, not octets: "Hello" gives 5
        // although it packs into 5 octets only by coincidence of its length.
        EXPECT_EQ(submits[0].udl, 5);
        EXPECT_EQ(submits[0].statusReportRequest, c.reportRequested) << name(c.edition);
    }
}

TEST(SmsUtilityIT, LongTextsGoAsConcatenatedPartsWithOneReference)
{
    SmsTestModem m(Edition::A);
    m.sms.EnableStatusReport(1);
    // One character more than the 160 that fit in a single message, so the text must be split.
    // With a header each part has room for 153, which leaves 8 for the second.
    const std::wstring text(161, L'a');
    ASSERT_EQ(m.sms.Send({ "0611", text }), AtResult::Success);
    // The same text again, so that the references of two consecutive messages can be compared:
    // submits 0 and 1 are the first message, 2 and 3 the second.
    ASSERT_EQ(m.sms.Send({ "0611", text }), AtResult::Success);
    const auto submits = sentSubmits(m);
    ASSERT_EQ(submits.size(), 4u);
    // UDL counts the header's 7 septets; 153 + 8 septets of text.
    EXPECT_EQ(submits[0].udl, 160);
    EXPECT_EQ(submits[1].udl, 15);
    for (int i = 0; i < 4; ++i) {
        const std::string& ud = submits[static_cast<std::size_t>(i)].userData;
        ASSERT_TRUE(submits[static_cast<std::size_t>(i)].userDataHeader);
        // The length argument is needed because the second header byte is zero, which would
        // otherwise end the literal after one character. After these three bytes come the
        // reference at index 3, the total at 4 and the sequence number at 5.
        EXPECT_EQ(ud.substr(0, 3), std::string("\x05\x00\x03", 3));
        EXPECT_EQ(ud[4], 2);
        // For i = 0, 1, 2, 3 this expects 1, 2, 1, 2: numbering restarts with each message.
        EXPECT_EQ(ud[5], i % 2 + 1);
        // The report is requested on the last part alone, so a message of two parts leads to one
        // report request and not two.
        EXPECT_EQ(submits[static_cast<std::size_t>(i)].statusReportRequest, i % 2 == 1);
    }
    EXPECT_EQ(submits[0].userData[3], submits[1].userData[3]);
    // Both sides are cut to a byte because the reference is one octet: after 255 comes 0, and a
    // plain char may be signed, which would make the same byte compare as a negative number.
    EXPECT_EQ(static_cast<std::uint8_t>(submits[2].userData[3]), static_cast<std::uint8_t>(submits[0].userData[3] + 1));
    // TP-MR advances once per part.
    EXPECT_EQ(submits[1].messageReference, submits[0].messageReference + 1);
    EXPECT_EQ(submits[3].messageReference, submits[0].messageReference + 3);
}

// The empty sentTexts list shows that nothing went out by the text-mode form of the command, where
// the modem would have taken the PDU's hex digits for message text.
TEST(SmsUtilityIT, SendingInTextModeSwitchesToPduModeFirst)
{
    for (Edition e : kAllEditions) {
        SmsTestModem m(e);
        m.sim.withState([](modemsim::ModemState& s) { s.sms.cmgf = 1; });
        ASSERT_EQ(m.sms.Send({ "+4917012345", L"Hi" }), AtResult::Success) << name(e);
        EXPECT_EQ(m.net.sentTpdus().size(), 1u) << name(e);
        EXPECT_TRUE(m.state().sentTexts.empty());
        EXPECT_EQ(m.state().cmgf, 0);
    }
}

// With one error the first AT+CMGS fails and the second is accepted: two attempts, one message
// sent. With two errors the retry fails as well and there is no third attempt, so the send ends in
// Failure with nothing sent.
TEST(SmsUtilityIT, Error500IsRetriedOnceAndOnlyOnce)
{
    struct Case {
        int errors;
        int result;
        int attempts;
        std::size_t sent;
    } cases[] = { { 1, AtResult::Success, 2, 1 }, { 2, AtResult::Failure, 2, 0 } };
    for (const Case& c : cases) {
        SmsTestModem m(Edition::A);
        m.net.failNextSendsWith500(c.errors);
        EXPECT_EQ(m.sms.Send({ "+4917012345", L"Hi" }), c.result);
        EXPECT_EQ(count(m.sim.commandLog(), "AT+CMGS="), c.attempts);
        EXPECT_EQ(m.net.sentTpdus().size(), c.sent);
    }
}

TEST(SmsUtilityIT, AFailedPartEndsTheSendAndAcceptedPartsAreNotResent)
{
    SmsTestModem m(Edition::A);
    int calls = 0;
    // Replaces the simulator's own handling of +CMGS. The first call gives a prompt and accepts
    // the body, the second is refused with error 330 before any prompt, and calls counts how often
    // the utility asked.
    m.sim.setHandler("+CMGS", [&calls](const modemsim::AtCommand&) {
        return ++calls == 2 ? modemsim::AtReply::cmsError(330) : modemsim::AtReply::prompt([](const std::string&) {
            return modemsim::AtReply::ok({ "+CMGS: 1" });
        });
    });
    // 400 characters make three parts of 153, 153 and 94. The second is refused, so the expected
    // count of 2 shows three things at once: the first part is not sent again, error 330 is not
    // retried, and the third part is not tried.
    EXPECT_EQ(m.sms.Send({ "+4917012345", std::wstring(400, L'x') }), AtResult::Failure);
    EXPECT_EQ(calls, 2);
    // A refused prompt leaves no body open: the next command is answered normally.
    TSmsStorageState state;
    EXPECT_EQ(m.sms.GetStorageState(state), AtResult::Success);
}

// The prompt comes after the wait for it is over: the utility closes it with ESC, so the
// modem does not take the next command for a message body.
TEST(SmsUtilityIT, LatePromptIsClosedWithEscape)
{
    // The prompt comes only once the wait for it has timed out and ESC was sent; until then the
    // modem is quiet, so that wait runs on fast port time.
    SmsTestModem m(Edition::A, [first = true](std::string_view written) mutable {
        // True for the first write of AT+CMGS= and false for each later one. The order of the
        // operands matters: exchange runs only when the prefix matches, so commands sent before it
        // do not use up the flag, and the second send runs on normal port time.
        return written.starts_with("AT+CMGS=") && std::exchange(first, false);
    });
    m.net.holdNextPromptsUntilEscape();
    EXPECT_EQ(m.sms.Send({ "+4917012345", L"Hi" }), AtResult::Timeout);
    const auto commands = m.sim.commandLog();
    ASSERT_FALSE(commands.empty());
    // Escape has to be the last thing written. If the body or another command followed it, the
    // late prompt could swallow that text as message content.
    EXPECT_EQ(commands.back(), "<ESC>");
    EXPECT_TRUE(m.net.sentTpdus().empty());
    // The next send goes through whole.
    EXPECT_EQ(m.sms.Send({ "+4917012345", L"Again" }), AtResult::Success);
    ASSERT_EQ(m.net.sentTpdus().size(), 1u);
}

// The parts are filed in the order 2, 3, 1, so the joined text is right only if sequence numbers
// decide the order and not the storage index.
TEST(SmsUtilityIT, ListingJoinsPartsInSequenceOrder)
{
    SmsTestModem m(Edition::A);
    m.net.file("SM", modemsim::RecRead, part(u"two ", 9, 3, 2));
    m.net.file("SM", modemsim::RecRead, part(u"three", 9, 3, 3));
    m.net.file("SM", modemsim::RecRead, part(u"one ", 9, 3, 1));
    // Same reference in ME is another message; parts 1 and 3 of another one stay incomplete.
    m.net.file("ME", modemsim::RecRead, part(u"me", 9, 3, 1));
    // Part 2 of 3 is left out. The row then shows the parts it has, joined without a gap marker as
    // "xz", with nPresentPacket 2 of nTotalPacket 3 and nCompleted 0.
    m.net.file("SM", modemsim::RecRead, part(u"x", 10, 3, 1));
    m.net.file("SM", modemsim::RecRead, part(u"z", 10, 3, 3));
    const auto items = list(m);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].strContent, L"one two three");
    EXPECT_EQ(items[0].nCompleted, 1);
    EXPECT_EQ(items[0].nStoreIn, kSmsStoreSim);
    EXPECT_EQ(items[0].szAddress, "+491701234567");
    EXPECT_EQ(items[1].strContent, L"xz");
    EXPECT_EQ(items[1].nCompleted, 0);
    EXPECT_EQ(items[1].nTotalPacket, 3);
    EXPECT_EQ(items[1].nPresentPacket, 2);
    EXPECT_EQ(items[2].nStoreIn, kSmsStoreMe);
    EXPECT_EQ(items[2].nCompleted, 0);
}

// A row holds at most ten parts here. Parts 1 to 10 form the first row and 11 and 12 the second;
// each row counts its own parts as its total and is complete when those are present, so
// nTotalPacket is 10 and 2, not 12.
TEST(SmsUtilityIT, TwelvePartsListAsTwoPages)
{
    SmsTestModem m(Edition::A);
    for (int seq = 1; seq <= 12; ++seq)
        m.net.file("SM", modemsim::RecRead, part(u"p", 3, 12, seq));
    const auto items = list(m);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].nTotalPacket, 10);
    EXPECT_EQ(items[0].nCompleted, 1);
    EXPECT_EQ(items[1].nTotalPacket, 2);
    EXPECT_EQ(items[1].nCompleted, 1);
}

TEST(SmsUtilityIT, UndecodableMessageIsDroppedAndTheRestListed)
{
    SmsTestModem m(Edition::A);
    m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"first")));
    // The garbled entry lies between two readable ones, so the test also shows that the listing
    // carries on after it. Its index is kept to be looked up in the log line.
    const int garbled = m.net.fileGarbled("SM");
    m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"third")));
    const auto items = list(m);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].strContent, L"first");
    EXPECT_EQ(items[1].strContent, L"third");
    // Must be an ASSERT, since back() on an empty log would be undefined behaviour.
    ASSERT_FALSE(m.log.empty());
    EXPECT_NE(m.log.back().find(std::to_string(garbled)), std::string::npos);
    // Dropped from the list, not from the SIM.
    EXPECT_EQ(m.net.store("SM").used(), 3);
}

TEST(SmsUtilityIT, AlphaFieldWithACommaDoesNotShiftTheLength)
{
    SmsTestModem m(Edition::A);
    // The name of the sender is a quoted field that comes before the length in the listing line.
    // Splitting the line at each comma, quotes ignored, would count one field too many and take
    // the wrong one for the length.
    m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"named")), "Doe, John");
    const auto items = list(m);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].strContent, L"named");
}

// Three messages go into the SIM and one stays. The binary one is removed because of its 8-bit
// coding, and of the two replace-type messages from the same sender the one with the older
// timestamp goes.
TEST(SmsUtilityIT, EightBitMessagesAreDeletedAndReplaceTypesKeepTheNewest)
{
    SmsTestModem m(Edition::A);
    IncomingSms binary = incomingSms(u"");
    // Data coding 0x04 marks 8-bit data, so the content is taken from octets and the text is left
    // empty.
    binary.dcs = 0x04;
    binary.octets = "\x01\x02\x03";
    m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(binary));
    // Compared field by field, December would look newer than January of the next year.
    IncomingSms older = incomingSms(u"old");
    // Protocol identifier 0x41 is the first of the replace-short-message types. Both messages
    // carry the same value and the same originator, which makes the later one take the place of
    // the earlier.
    older.pid = 0x41;
    older.scts = SmsTimestamp { 23, 12, 31, 23, 59, 59, 0 };
    IncomingSms newer = incomingSms(u"new");
    newer.pid = 0x41;
    newer.scts = SmsTimestamp { 24, 1, 1, 0, 0, 0, 0 };
    const int oldIndex = m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(older));
    const int newIndex = m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(newer));
    const auto items = list(m);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].strContent, L"new");
    const auto sm = m.net.store("SM");
    EXPECT_EQ(sm.used(), 1);
    // The count of one alone would also hold if the wrong message had been deleted, so the entries
    // are checked by index as well.
    EXPECT_EQ(sm.entries.count(newIndex), 1u);
    EXPECT_EQ(sm.entries.count(oldIndex), 0u);
}

// Reading a message makes the modem mark it as read. Edition A undoes this by writing the message
// again as unread, which gives it a new index; B and C leave it read in its old place. In each
// edition the returned row still says unread, as it was before the listing.
TEST(SmsUtilityIT, ListingKeepsUnreadMessagesUnreadInEditionA)
{
    struct Case {
        Edition edition;
        int statusInModem;
        bool newIndex;
    } cases[] = {
        { Edition::A, modemsim::RecUnread, true },
        { Edition::B, modemsim::RecRead, false },
        { Edition::C, modemsim::RecRead, false },
    };
    for (const Case& c : cases) {
        SmsTestModem m(c.edition);
        const int index = m.net.file("SM", modemsim::RecUnread, smspdu::encodeDeliver(incomingSms(u"unread")));
        const auto items = list(m);
        ASSERT_EQ(items.size(), 1u) << name(c.edition);
        EXPECT_EQ(items[0].nTag, kSmsTagReceivedUnread) << name(c.edition);
        const auto sm = m.net.store("SM");
        ASSERT_EQ(sm.used(), 1) << name(c.edition);
        EXPECT_EQ(sm.entries.begin()->second.stat, c.statusInModem) << name(c.edition);
        EXPECT_EQ(sm.entries.begin()->first != index, c.newIndex) << name(c.edition);
    }
}

// Fault injection: whatever fails while an unread message is re-written, the message stays.
TEST(SmsUtilityIT, NoMessageIsLostWhenTheRewriteFails)
{
    // The listing selects "SM" and "ME" first; the re-write then selects the write storage
    // (third selection) and, once written, the storage to delete the original from (fourth).
    struct Case {
        const char* what;
        std::function<void(SmsTestModem&)> arm;
    } cases[] = {
        { "write refused", [](SmsTestModem& m) { m.net.failNextWrites(1); } },
        { "SIM full", [](SmsTestModem& m) {
             // One message is already stored, so a capacity of 1 leaves no room for the copy that
             // would have to be written before the original can go.
             m.sim.withState([](modemsim::ModemState& s) { s.sms.stores["SM"].capacity = 1; });
         } },
        { "write storage not selected", [](SmsTestModem& m) { m.net.failStorageSelectsAfter(2, 1); } },
        { "delete storage not selected", [](SmsTestModem& m) { m.net.failStorageSelectsAfter(3, 1); } },
        { "original not deleted", [](SmsTestModem& m) { m.net.failNextDeletes(1); } },
    };
    for (const Case& c : cases) {
        SmsTestModem m(Edition::A);
        const modemsim::SmsPdu pdu = smspdu::encodeDeliver(incomingSms(u"keep me"));
        m.net.file("SM", modemsim::RecUnread, pdu);
        // Armed after the message has been filed and just before the listing, so that the fault
        // hits the commands of the listing and its re-write.
        c.arm(m);
        const auto items = list(m);
        ASSERT_EQ(items.size(), 1u) << c.what;
        EXPECT_EQ(items[0].strContent, L"keep me") << c.what;
        EXPECT_EQ(items[0].nTag, kSmsTagReceivedUnread) << c.what;
        const auto sm = m.net.store("SM");
        // Exactly one: zero would mean the message was lost, two that both the copy and the
        // original were left behind, as could happen when the delete is the step that fails.
        ASSERT_EQ(sm.used(), 1) << c.what;
        // Comparing the whole PDU makes sure that the surviving entry still has its sender, time
        // and coding, not just the text shown in the row.
        EXPECT_EQ(sm.entries.begin()->second.pdu, pdu.hex) << c.what;
        // The listed reference still reaches the message.
        EXPECT_EQ(m.sms.Delete(items[0].nRef), AtResult::Success) << c.what;
        EXPECT_EQ(m.net.store("SM").used(), 0) << c.what;
    }
}

// Before the first listing there is no table to join a part to, so an announcement is refused
// without reading the message. The part stays in the modem, the listing picks it up as an
// incomplete row, and the next announcement completes that row.
TEST(SmsUtilityIT, ReceptionWaitsForAListingAndJoinsParts)
{
    for (Edition e : kAllEditions) {
        SmsTestModem m(e);
        m.sim.withState([](modemsim::ModemState& s) { s.sms.cnmi = { 2, 1, 0, 2, 0 }; });
        TSmsListItem item;
        // Starts at a value that none of the expected results uses. Zero is a valid type, so an
        // untouched variable starting at 0 would pass for a new message.
        int type = -1;
        const int early = m.net.deliver(part(u"Hello ", 4, 2, 1));
        EXPECT_EQ(m.sms.Receive(("+CMTI: \"SM\"," + std::to_string(early)).c_str(), item, type), AtResult::Failure);
        // No read was made, so the message was not marked as read by the refused call and the
        // later listing finds it as it arrived.
        EXPECT_EQ(count(m.sim.commandLog(), "AT+CMGR"), 0) << name(e);

        list(m);
        const int second = m.net.deliver(part(u"world", 4, 2, 2));
        ASSERT_EQ(m.sms.Receive(("+CMTI: \"SM\"," + std::to_string(second)).c_str(), item, type), AtResult::Success)
            << name(e);
        // Type 2 means that the part was joined to a row already there; the message with no parts
        // below gives type 0, a new row.
        EXPECT_EQ(type, 2) << name(e);
        EXPECT_EQ(item.nCompleted, 1);
        EXPECT_EQ(item.strContent, L"Hello world");

        const int single = m.net.deliver(smspdu::encodeDeliver(incomingSms(u"one")));
        ASSERT_EQ(m.sms.Receive(("+CMTI: \"SM\"," + std::to_string(single)).c_str(), item, type), AtResult::Success);
        EXPECT_EQ(type, 0);
        EXPECT_EQ(item.strContent, L"one");
        // Edition A re-writes the message so that it stays unread in the modem.
        const auto sm = m.net.store("SM");
        const bool unreadInModem = std::any_of(sm.entries.begin(), sm.entries.end(),
                                               [](const auto& e) { return e.second.stat == modemsim::RecUnread; });
        EXPECT_EQ(unreadInModem, e == Edition::A) << name(e);
    }
}

// The listing comes first, because without it Receive fails for each line whatever it contains and
// the test would prove nothing about parsing.
TEST(SmsUtilityIT, BadReportLinesAndVanishedMessagesGiveOne)
{
    SmsTestModem m(Edition::A);
    list(m);
    TSmsListItem item;
    int type = -1;
    // The lines differ in one point each: an unknown memory, a longer name that begins with "SM",
    // missing quotes, no index, and another kind of report. The last one is well formed, but
    // nothing is stored at index 3.
    for (const char* line : { "+CMTI: \"XY\",1", "+CMTI: \"SMS\",1", "+CMTI: SM,1", "+CMTI: \"SM\"", "RING",
                              "+CMTI: \"SM\",3" })
        EXPECT_EQ(m.sms.Receive(line, item, type), AtResult::Failure) << line;
}

// A class 0 message is deleted from the modem as soon as it is read, so its waiting parts exist
// only in the utility. They are kept apart from the listed rows, which is why both listings are
// empty while the second arrival still finds the first part.
TEST(SmsUtilityIT, FlashMessagesAreHandedUpOnceAndNeverListed)
{
    SmsTestModem m(Edition::A);
    list(m);
    IncomingSms flash = incomingSms(u"flash ");
    flash.dcs = 0x10; // class 0
    flash.concat = SmsConcat { 7, 2, 1, true };
    TSmsListItem item;
    int type = -1;
    const int first = m.net.deliver(smspdu::encodeDeliver(flash));
    ASSERT_EQ(m.sms.Receive(("+CMTI: \"SM\"," + std::to_string(first)).c_str(), item, type), AtResult::Success);
    // Type 1 marks the first part of a message that is still incomplete; it is handed up at once
    // with nCompleted 0 instead of being held back.
    EXPECT_EQ(type, 1);
    EXPECT_EQ(item.nCompleted, 0);
    EXPECT_EQ(m.net.store("SM").used(), 0); // deleted from the modem at once
    // A listing in between keeps the waiting part.
    EXPECT_TRUE(list(m).empty());
    // The same object is used again with another text and sequence number. Reference and total
    // stay as they were, which is what makes this the second part of the same message.
    flash.text = u"news";
    flash.concat->sequence = 2;
    const int second = m.net.deliver(smspdu::encodeDeliver(flash));
    ASSERT_EQ(m.sms.Receive(("+CMTI: \"SM\"," + std::to_string(second)).c_str(), item, type), AtResult::Success);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(item.nCompleted, 1);
    EXPECT_EQ(item.nClass, 0);
    EXPECT_EQ(item.strContent, L"flash news");
    EXPECT_TRUE(list(m).empty());
}

// In edition A the later message takes over the row of the older one: type 3, the same nRef, and
// one entry left in the SIM. In C the result is type 0 with a new nRef, and both entries stay.
TEST(SmsUtilityIT, ReplaceTypeMessageReplacesTheOlderRow)
{
    // Edition C has no replace-type handling: the message arrives as a new one beside the older.
    struct Case {
        Edition edition;
        int type;
        bool sameRow;
        int inSim;
    } cases[] = { { Edition::A, 3, true, 1 }, { Edition::C, 0, false, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.edition));
        SmsTestModem m(c.edition);
        IncomingSms incoming = incomingSms(u"balance 5");
        incoming.pid = 0x41;
        incoming.scts = SmsTimestamp { 23, 12, 31, 23, 0, 0, 0 };
        m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incoming));
        const auto before = list(m);
        ASSERT_EQ(before.size(), 1u);
        incoming.text = u"balance 4";
        // Later than the first by about two hours but across the end of a year, so month, day and
        // hour are smaller while the message is newer.
        incoming.scts = SmsTimestamp { 24, 1, 1, 1, 0, 0, 0 };
        const int index = m.net.deliver(smspdu::encodeDeliver(incoming));
        TSmsListItem item;
        int type = -1;
        ASSERT_EQ(m.sms.Receive(("+CMTI: \"SM\"," + std::to_string(index)).c_str(), item, type), AtResult::Success);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(item.nRef == before[0].nRef, c.sameRow);
        EXPECT_EQ(item.strContent, L"balance 4");
        EXPECT_EQ(m.net.store("SM").used(), c.inSim);
    }
}

// The status of a stored message read as text instead of a number.
TEST(SmsUtilityIT, AReadWhoseStatusDoesNotParseFailsInEditionC)
{
    for (Edition edition : { Edition::A, Edition::C }) {
        SCOPED_TRACE(name(edition));
        SmsTestModem m(edition);
        list(m);
        const modemsim::SmsPdu pdu = smspdu::encodeDeliver(incomingSms(u"odd header"));
        const int index = m.net.deliver(pdu);
        // The PDU is captured by value because the handler is kept in the simulator, which is
        // declared earlier and so outlives the local pdu.
        m.sim.setHandler("+CMGR", [pdu](const modemsim::AtCommand&) {
            return modemsim::AtReply::ok({ "+CMGR: \"REC UNREAD\",," + std::to_string(pdu.tpduLength), pdu.hex });
        });
        TSmsListItem item;
        int type = -1;
        const int result = m.sms.Receive(("+CMTI: \"SM\"," + std::to_string(index)).c_str(), item, type);
        // Edition A takes the message although its status is not a number; C gives up on the whole
        // read. Since the two differ on purpose here, shared parsing code must keep the
        // distinction.
        if (edition == Edition::C) {
            EXPECT_EQ(result, AtResult::Failure);
        } else {
            ASSERT_EQ(result, AtResult::Success);
            EXPECT_EQ(item.strContent, L"odd header");
        }
        // One read in both editions: C does not try again after the status failed to parse.
        EXPECT_EQ(count(m.sim.commandLog(), "AT+CMGR="), 1);
    }
}

// A report announced by +CDSI is read from "SR" and returned in the item, with the recipient in
// szAddress. It makes no row, so the listing afterwards is still empty.
TEST(SmsUtilityIT, StatusReportIsReturnedWithoutTouchingTheTable)
{
    SmsTestModem m(Edition::A);
    m.sim.withState([](modemsim::ModemState& s) { s.sms.cnmi = { 2, 1, 0, 2, 0 }; });
    list(m);
    modemsim::IncomingStatusReport report;
    report.messageReference = 9;
    report.recipient = "+4917055555";
    report.status = 0x40;
    const int index = m.net.statusReport(report);
    TSmsListItem item;
    int type = -1;
    ASSERT_EQ(m.sms.Receive(("+CDSI: \"SR\"," + std::to_string(index)).c_str(), item, type), AtResult::Success);
    EXPECT_EQ(item.nType, kSmsKindStatusReport);
    EXPECT_EQ(item.nStatusReportStatus, 0x40);
    EXPECT_EQ(item.szAddress, "+4917055555");
    EXPECT_TRUE(list(m).empty());
}

// Deleting a row sends one storage selection and then one delete for each part, the last part
// first. The commands are compared as a whole, so an additional selection or another order would
// fail the test.
TEST(SmsUtilityIT, DeleteRemovesPartsFromTheLastAndRefusesUnknownReferences)
{
    SmsTestModem m(Edition::A);
    const int first = m.net.file("ME", modemsim::RecRead, part(u"a", 1, 2, 1));
    const int second = m.net.file("ME", modemsim::RecRead, part(u"b", 1, 2, 2));
    // The read/delete storage is left on "SM": deletion must select "ME" itself.
    const auto items = list(m);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(m.sms.Delete(items[0].nRef + 100), AtResult::Failure);
    // Called for its effect: it takes the commands logged so far, so that the next call returns
    // just those of the deletion.
    m.newCommands();
    ASSERT_EQ(m.sms.Delete(items[0].nRef), AtResult::Success);
    const auto commands = m.newCommands();
    const std::vector<std::string> expected { "AT+CPMS=\"ME\"", "AT+CMGD=" + std::to_string(second),
                                              "AT+CMGD=" + std::to_string(first) };
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(m.net.store("ME").used(), 0);
    // The row went with its parts, so the same reference is now as unknown as the invented one
    // above.
    EXPECT_EQ(m.sms.Delete(items[0].nRef), AtResult::Failure);
}

// 200 characters make two parts of 153 and 47. They are written and read back, and the returned
// row must describe what is in the target store, not what was passed in.
TEST(SmsUtilityIT, WriteSubmitStoresPartsAndReadsThemBackFromTheWrittenStore)
{
    struct Case {
        int store;
        const char* memory;
    } cases[] = { { kSmsStoreSim, "SM" }, { kSmsStoreMe, "ME" } };
    for (const Case& c : cases) {
        SmsTestModem m(Edition::A);
        // A message of the other store sits at index 1 and 2, where the new parts land too.
        const char* other = std::string(c.memory) == "SM" ? "ME" : "SM";
        m.net.file(other, modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"other")));
        m.net.file(other, modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"other")));
        // Points the read storage at the wrong store. If the utility read the new indexes back
        // without selecting the written store, it would get the texts "other", and the content
        // check below would fail.
        m.sim.withState([other](modemsim::ModemState& s) { s.sms.mem1 = other; });
        TSmsListItem stored;
        ASSERT_EQ(m.sms.WriteSubmitSMS({ "+4917012345", std::wstring(200, L'w') }, c.store, false, stored),
                  AtResult::Success) << c.memory;
        EXPECT_EQ(stored.nStoreIn, c.store);
        EXPECT_EQ(stored.nType, kSmsKindSubmit);
        EXPECT_EQ(stored.nTag, kSmsTagStoredUnsent);
        EXPECT_EQ(stored.nCompleted, 1);
        EXPECT_EQ(stored.strContent, std::wstring(200, L'w'));
        EXPECT_EQ(m.net.store(c.memory).used(), 2);
    }
}

TEST(SmsUtilityIT, WriteSubmitRefusesWhatDoesNotFit)
{
    SmsTestModem m(Edition::A);
    m.sim.withState([](modemsim::ModemState& s) { s.sms.stores["SM"].capacity = 2; });
    TSmsListItem stored;
    // The text needs three parts (153, 153, 94) and the SIM has room for two. The result is 4 and
    // no AT+CMGW is sent, so the room is checked for the whole message before the first part is
    // written.
    EXPECT_EQ(m.sms.WriteSubmitSMS({ "+4917012345", std::wstring(400, L'w') }, kSmsStoreSim, true, stored), 4);
    EXPECT_EQ(count(m.sim.commandLog(), "AT+CMGW"), 0);
    // A store value of 4 is refused with a code of its own, 3, which callers can tell from the 4
    // for lack of room.
    EXPECT_EQ(m.sms.WriteSubmitSMS({ "+4917012345", L"x" }, 4, true, stored), 3);
}

// Writing on after a failed selection would put the message into whichever store was selected
// before. Both stores are therefore added up and must be empty, and no write command may have been
// sent.
TEST(SmsUtilityIT, WriteIsNotMadeWhenTheWriteStorageCannotBeSelected)
{
    SmsTestModem m(Edition::A);
    m.net.failNextStorageSelects(1);
    TSmsListItem stored;
    EXPECT_NE(m.sms.WriteSubmitSMS({ "+4917012345", L"x" }, kSmsStoreMe, true, stored), AtResult::Success);
    EXPECT_EQ(count(m.sim.commandLog(), "AT+CMGW"), 0);
    EXPECT_EQ(m.net.store("SM").used() + m.net.store("ME").used(), 0);
}

// The totals of 50 and 20 are the capacities the simulated modem starts with. The preferred store
// is set to each value in turn and read back, then compared with the modem's own receive storage.
TEST(SmsUtilityIT, StorageStateAndPreferredStorage)
{
    SmsTestModem m(Edition::A);
    m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"x")));
    TSmsStorageState state;
    ASSERT_EQ(m.sms.GetStorageState(state), AtResult::Success);
    EXPECT_EQ(state.nMEUsed, 0);
    EXPECT_EQ(state.nMETotal, 50);
    EXPECT_EQ(state.nSIMUsed, 1);
    EXPECT_EQ(state.nSIMTotal, 20);
    int store = 0;
    ASSERT_EQ(m.sms.SetPreferredStorage(kSmsStoreMe), AtResult::Success);
    ASSERT_EQ(m.sms.GetPreferredStorage(store), AtResult::Success);
    EXPECT_EQ(store, kSmsStoreMe);
    ASSERT_EQ(m.sms.SetPreferredStorage(kSmsStoreSim), AtResult::Success);
    ASSERT_EQ(m.sms.GetPreferredStorage(store), AtResult::Success);
    EXPECT_EQ(store, kSmsStoreSim);
    EXPECT_EQ(m.state().mem3, "SM");
}

TEST(SmsUtilityIT, ReMarkingWritesTheCopyBeforeDeletingTheOriginal)
{
    SmsTestModem m(Edition::A);
    const int index = m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"mark me")));
    const auto items = list(m);
    ASSERT_EQ(items.size(), 1u);
    // The first attempt to mark the message fails at the write. The original must still be at its
    // old index; had it been deleted first, the message would now be gone from both places.
    m.net.failNextWrites(1);
    EXPECT_NE(m.sms.ModifySMSTag(items[0].nRef, 1), AtResult::Success);
    EXPECT_EQ(m.net.store("SM").entries.count(index), 1u);
    ASSERT_EQ(m.sms.ModifySMSTag(items[0].nRef, 1), AtResult::Success);
    const auto sm = m.net.store("SM");
    ASSERT_EQ(sm.used(), 1);
    EXPECT_EQ(sm.entries.begin()->second.stat, modemsim::RecUnread);
    // The row follows the new index: deleting it empties the SIM.
    EXPECT_EQ(m.sms.Delete(items[0].nRef), AtResult::Success);
    EXPECT_EQ(m.net.store("SM").used(), 0);
}

namespace {

// Message store on the computer, kept in memory. The callbacks are static because they are passed
// as plain function pointers; the object reaches them through ctx and has to outlive its use by
// the utility. Like the filter callbacks, they return 0 for success.
struct PcStore {
    std::vector<TSMSRecordInPC> records;
    int nextRef = 100;
    int failSaveAt = -1; // the save call that fails
    int saves = 0;
    static int list(void* ctx, const char*, std::vector<TSMSRecordInPC>& out)
    {
        out = static_cast<PcStore*>(ctx)->records;
        return 0;
    }
    static int save(void* ctx, const char*, const char* pdu, int length, int& reference)
    {
        auto* self = static_cast<PcStore*>(ctx);
        // Compares the count before raising it, so failSaveAt is zero-based: 1 lets the first save
        // through and fails the second. The count goes up on a failure too, so only one call
        // fails, and -1 matches none.
        if (self->saves++ == self->failSaveAt)
            return 1;
        // The reference is handed out here and returned to the caller, which needs it to remove
        // the record again. Numbers start at 100 and are not reused after a removal.
        reference = self->nextRef++;
        self->records.push_back({ reference, length, pdu });
        return 0;
    }
    static int remove(void* ctx, const char*, int reference)
    {
        auto& r = static_cast<PcStore*>(ctx)->records;
        const auto before = r.size();
        r.erase(std::remove_if(r.begin(), r.end(), [reference](const TSMSRecordInPC& x) { return x.nRef == reference; }),
                r.end());
        // Fails when no record had the reference, so a removal with a wrong reference does not
        // pass unnoticed.
        return r.size() < before ? 0 : 1;
    }
};

} // namespace

// Moving saves both parts on the computer and deletes them from the modem afterwards. When the
// second save fails, the first record is taken back: the computer ends with none and "ME" with
// both parts. When both succeed, it is two records and an empty "ME".
TEST(SmsUtilityIT, MoveToComputerReadsFromTheRowsStoreAndKeepsTheRowUnlessAllPartsAreSaved)
{
    struct Case {
        int failSaveAt;
        int result;
        int leftInMe;
        std::size_t onComputer;
    } cases[] = { { 1, AtResult::Failure, 2, 0 }, { -1, AtResult::Success, 0, 2 } };
    for (const Case& c : cases) {
        SmsTestModem m(Edition::A);
        PcStore pc;
        pc.failSaveAt = c.failSaveAt;
        // Lies in the other store and comes first in the listing, so the moved row is items[1].
        // Reading from "SM" by mistake would pick up this text, and deleting there would lower the
        // SIM count checked at the end.
        m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"decoy")));
        m.net.file("ME", modemsim::RecRead, part(u"left ", 2, 2, 1));
        m.net.file("ME", modemsim::RecRead, part(u"right", 2, 2, 2));
        const auto items = list(m);
        ASSERT_EQ(items.size(), 2u);
        m.sms.RegisterPCCallback(&pc, PcStore::list, PcStore::save, PcStore::remove, 0);
        TSmsListItem moved;
        EXPECT_EQ(m.sms.MoveSMS(items[1].nRef, kSmsStorePc, moved), c.result);
        EXPECT_EQ(m.net.store("ME").used(), c.leftInMe);
        EXPECT_EQ(pc.records.size(), c.onComputer);
        if (c.result == AtResult::Success) {
            EXPECT_EQ(moved.nStoreIn, kSmsStorePc);
            EXPECT_EQ(moved.strContent, L"left right");
        }
        EXPECT_EQ(m.net.store("SM").used(), 1);
    }
}

// A received message moved from the modem memory to the SIM: edition A writes the copy with the
// message's status and records the same; edition B always writes the copy read (status 1 in the
// command) and records 0 (unread) in the item.
TEST(SmsUtilityIT, AMessageMovedToTheSimIsWrittenAndRecordedByTheEditionsRule)
{
    const struct {
        Edition edition;
        int slotStatus;
        int recordedTag;
    } cases[] = { { Edition::A, modemsim::RecUnread, kSmsTagReceivedUnread },
                  { Edition::B, modemsim::RecRead, kSmsTagReceivedUnread } };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.edition));
        SmsTestModem m(c.edition);
        PcStore pc;
        // The computer store is registered although the message ends up in the SIM: edition A then
        // receives into "ME" even with the SIM as the preferred store, and passes messages on from
        // there. The record list must stay empty.
        m.sms.RegisterPCCallback(&pc, PcStore::list, PcStore::save, PcStore::remove, 0);
        ASSERT_EQ(m.sms.SetPreferredStorage(kSmsStoreSim), AtResult::Success);
        list(m);
        // Filed straight into "ME", after the listing, so the message is not in the table yet and
        // is handled by Receive alone.
        const int meIndex = m.net.file("ME", modemsim::RecUnread, smspdu::encodeDeliver(incomingSms(u"to the SIM")));
        TSmsListItem item;
        int type = -1;
        ASSERT_EQ(m.sms.Receive(("+CMTI: \"ME\"," + std::to_string(meIndex)).c_str(), item, type), AtResult::Success);

        EXPECT_EQ(m.net.store("ME").used(), 0);
        const auto sm = m.net.store("SM");
        ASSERT_EQ(sm.used(), 1);
        EXPECT_EQ(sm.entries.begin()->second.stat, c.slotStatus);
        EXPECT_EQ(item.nStoreIn, kSmsStoreSim);
        EXPECT_EQ(item.nTag, c.recordedTag);
        EXPECT_TRUE(pc.records.empty());
    }
}

// Editions B and C refuse both calls before sending a command. The empty command list matters as
// much as the result: a refusal after a write would already have left a copy in the modem.
TEST(SmsUtilityIT, OnlyEditionAReMarksMessagesOrCopiesThemToTheModem)
{
    for (Edition e : { Edition::B, Edition::C }) {
        SCOPED_TRACE(name(e));
        SmsTestModem m(e);
        const int index = m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"stays read")));
        const auto items = list(m);
        ASSERT_EQ(items.size(), 1u);
        m.newCommands();
        EXPECT_EQ(m.sms.ModifySMSTag(items[0].nRef, 1), AtResult::Failure);
        TMessageListItem copy;
        EXPECT_EQ(m.sms.CopySMSToME(copy, true), AtResult::Failure);
        EXPECT_TRUE(m.newCommands().empty());
        EXPECT_EQ(m.net.store("SM").entries.at(index).stat, modemsim::RecRead);
        EXPECT_EQ(m.net.store("ME").used(), 0);
    }
}

TEST(SmsUtilityIT, FilterTakesMatchingMessagesOut)
{
    struct Filter {
        static int match(void*, const wchar_t*, const wchar_t* sender, int& matched, std::wstring& target, int& del)
        {
            // 7 is an arbitrary non-zero match number for the blocked sender; it comes back in
            // notify, which shows that the value is passed through. Zero lets the message through,
            // although target and del are filled in either way.
            matched = std::wstring(sender) == L"+4915000000" ? 7 : 0;
            target = L"blocked";
            del = 1;
            return 0;
        }
        // A local class cannot use the local variables of the test, so the result goes out through
        // the context pointer given at registration.
        static int notify(void* ctx, int matched, const wchar_t*)
        {
            *static_cast<int*>(ctx) = matched;
            return 0;
        }
    };
    SmsTestModem m(Edition::A);
    int notified = 0;
    m.sms.RegisterSMSFilter(Filter::match, Filter::notify, nullptr, &notified);
    m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"spam", "+4915000000")));
    m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"ham")));
    auto items = list(m);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].strContent, L"ham");
    // The filter asked for deletion, so the blocked message is gone from the SIM and not just
    // missing from the list.
    EXPECT_EQ(m.net.store("SM").used(), 1);
    EXPECT_EQ(notified, 0); // not told during listing

    const int index = m.net.deliver(smspdu::encodeDeliver(incomingSms(u"more spam", "+4915000000")));
    TSmsListItem item;
    int type = -1;
    // A filtered message gives Failure, as if nothing had arrived, but unlike in the listing the
    // notify callback runs. A caller can therefore not take Failure alone as proof that no message
    // came.
    EXPECT_EQ(m.sms.Receive(("+CMTI: \"SM\"," + std::to_string(index)).c_str(), item, type), AtResult::Failure);
    EXPECT_EQ(notified, 7);
    EXPECT_EQ(m.net.store("SM").used(), 1);
}

TEST(SmsUtilityIT, LoopedBackMessageArrivesAsANewOne)
{
    SmsTestModem m(Edition::A);
    m.sim.withState([](modemsim::ModemState& s) { s.sms.cnmi = { 2, 1, 0, 2, 0 }; });
    m.net.setLoopback(true);
    list(m);
    // The euro sign is outside the basic 7-bit table, so the text also checks that encoding on the
    // way out and decoding on the way in agree.
    ASSERT_EQ(m.sms.Send({ "+4917012345", L"echo \u20ac" }), AtResult::Success);
    // The arrival is announced; read it from the store the announcement names.
    std::string report;
    // The announcement comes on its own time, so the port is polled with a plain AT until one is
    // queued. At most 200 rounds with 5 ms pauses, about a second of sleeping, keep the test from
    // hanging when none comes.
    for (int i = 0; i < 200 && report.empty(); ++i) {
        std::string reply;
        m.port->writeCom("AT\r", nullptr, 5, reply);
        auto& queue = m.port->getUnsoliciteReportList();
        if (!queue.empty())
            report = queue.front().line;
        if (report.empty())
            std::this_thread::sleep_for(5ms);
    }
    ASSERT_NE(report.find("+CMTI:"), std::string::npos);
    TSmsListItem item;
    int type = -1;
    ASSERT_EQ(m.sms.Receive(report.c_str(), item, type), AtResult::Success);
    EXPECT_EQ(item.strContent, L"echo \u20ac");
    // The sender is the one the loopback gives the message, not the number it was sent to, so the
    // item was filled from the received PDU.
    EXPECT_EQ(item.szAddress, "+491709876543");
}

// The number is compared twice: in the modem's state after setting, and as read back. The first
// check would catch a number stored in its encoded form, which a read using the same coding would
// hide.
TEST(SmsUtilityIT, ServiceCentreRoundTripsPerEdition)
{
    struct Case {
        Edition edition;
        const char* charset;
    } cases[] = { { Edition::A, "UCS2" }, { Edition::B, "UCS2" }, { Edition::C, "IRA" } };
    for (const Case& c : cases) {
        SmsTestModem m(c.edition);
        for (const char* number : { "+4917100000", "017100000" }) {
            ASSERT_EQ(m.sms.SetServiceCentre({ number }), AtResult::Success) << name(c.edition) << number;
            EXPECT_EQ(m.state().serviceCentre, number);
            TSmsAddress read;
            ASSERT_EQ(m.sms.GetServiceCentre(read), AtResult::Success);
            EXPECT_EQ(read.szNumber, number) << name(c.edition);
        }
        // The character set is left selected after the calls, so later commands with strings run
        // under it: UCS2 in editions A and B, IRA in C.
        std::string charset;
        m.sim.withState([&](modemsim::ModemState& s) { charset = s.charset.current; });
        EXPECT_EQ(charset, c.charset);
        // Nothing but digits after "+" reaches the command line.
        m.newCommands();
        // The quote would end the string argument early and the carriage return would end the
        // command, so the rest could be taken as something else. Such a number, and one of 21
        // digits, is refused before anything is sent.
        EXPECT_EQ(m.sms.SetServiceCentre({ "+49\",1\r" }), AtResult::Failure);
        EXPECT_EQ(m.sms.SetServiceCentre({ std::string(21, '1') }), AtResult::Failure);
        EXPECT_TRUE(m.newCommands().empty());
    }
}

TEST(SmsUtilityIT, DefaultScenarioListsItsMessages)
{
    SmsTestModem m(Edition::A);
    ASSERT_EQ(m.sim.loadScenario(std::string(CM_RESOURCES_SOURCE_DIR) + "/../tools/modemsim/scenarios/default.json"), "");
    const auto items = list(m);
    ASSERT_EQ(items.size(), 4u);
    // Written with escapes so that the expected text does not depend on the encoding of the source
    // file. Umlauts, sharp s and euro sign must survive the decoding; the Cyrillic text below has
    // no place in the 7-bit alphabet at all.
    EXPECT_EQ(items[1].strContent, L"Gr\u00fc\u00dfe aus K\u00f6ln \u20ac");
    EXPECT_EQ(items[1].nTag, kSmsTagReceivedUnread);
    EXPECT_EQ(items[2].strContent, L"First half of a long note, and the second half.");
    EXPECT_EQ(items[3].nStoreIn, kSmsStoreMe);
    EXPECT_EQ(items[3].strContent, L"\u041f\u0440\u0438\u0432\u0435\u0442");
}

// A store record is longer than the message in it: the modem shows the rest as FF, inside the
// length it reports (status reports) or after it.
TEST(SmsUtilityIT, StoreRecordsPaddedWithFFAreReadWhole)
{
    for (Edition edition : kAllEditions) {
        SmsTestModem m(edition);
        // Two hex digits for each octet: 200 characters stand for 100 octets of padding.
        const std::string pad(2 * 100, 'F');
        modemsim::SmsPdu deliver = smspdu::encodeDeliver(incomingSms(u"padded"));
        // Only the hex grows, not tpduLength, so here the padding lies after the reported length
        // and has to be cut off by it.
        deliver.hex += pad;
        m.net.file("SM", modemsim::RecRead, deliver);
        modemsim::IncomingStatusReport report;
        report.messageReference = 9;
        report.recipient = "+4917055555";
        modemsim::SmsPdu record = smspdu::encodeStatusReport(report);
        record.hex += pad;
        // Here the reported length includes the padding. The decoder must stop where the report's
        // own fields end and must not take the FF octets for more content.
        record.tpduLength += 100;
        m.net.file("SM", modemsim::RecRead, record);
        // Put directly at index 3 of "SR", the index named in the announcement further down.
        m.sim.withState([&](modemsim::ModemState& s) { s.sms.stores["SR"].entries[3] = { modemsim::RecRead, record.hex, record.tpduLength, "" }; });

        const auto items = list(m);
        ASSERT_EQ(items.size(), 2u) << name(edition);
        EXPECT_EQ(items[0].strContent, L"padded") << name(edition);
        EXPECT_EQ(items[1].nType, kSmsKindStatusReport) << name(edition);
        EXPECT_EQ(items[1].szAddress, "+4917055555") << name(edition);
        // The message part is evaluated only when the check fails, that is when the log has an
        // entry, so front() is not called on an empty log.
        EXPECT_TRUE(m.log.empty()) << name(edition) << ": " << m.log.front();

        if (edition == Edition::C)
            continue; // no status reports announced
        TSmsListItem item;
        int type = -1;
        ASSERT_EQ(m.sms.Receive("+CDSI: \"SR\",3", item, type), AtResult::Success) << name(edition);
        EXPECT_EQ(item.nType, kSmsKindStatusReport);
        EXPECT_EQ(item.nStatusReportStatus, 0);
        EXPECT_EQ(item.szAddress, "+4917055555");
    }
}

// The modem answers with plain digits where encoded ones are expected. Decoding the digits as UCS2
// would give a wrong number or none, so the utility has to recognise the plain form.
TEST(SmsUtilityIT, ServiceCentreInPlainDigitsAlthoughUcs2WasSelected)
{
    for (Edition edition : kAllEditions) {
        SmsTestModem m(edition);
        m.sim.withState([](modemsim::ModemState& s) { s.sms.serviceCentrePlain = true; });
        // Filled beforehand, so that a call which reports success without setting the number is
        // noticed.
        TSmsAddress read { "unchanged" };
        ASSERT_EQ(m.sms.GetServiceCentre(read), AtResult::Success) << name(edition);
        EXPECT_EQ(read.szNumber, "+491710760000") << name(edition);
        m.sim.withState([](modemsim::ModemState& s) { s.sms.serviceCentre = "491710760000"; });
        ASSERT_EQ(m.sms.GetServiceCentre(read), AtResult::Success) << name(edition);
        EXPECT_EQ(read.szNumber, "+491710760000") << name(edition) << ": type 145 gives the +";
    }
}

// A refused delete whose reply holds "OK" in another line is still refused.
TEST(SmsUtilityIT, RefusedDeleteWithOkInTheReplyIsAFailure)
{
    SmsTestModem m(Edition::A);
    const int index = m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"stay")));
    // DeletePacket takes an index and no store, so the delete storage has to be selected
    // beforehand.
    ASSERT_EQ(m.sms.SetMemoryOfReadAndDeleted(3), AtResult::Success); // "SM"
    m.net.failNextDeletes();
    // "BOOKED" contains the letters OK. A search for "OK" anywhere in the reply would take the
    // refused delete for a success; the final result line has to decide.
    m.sim.injectIntoNextReply(modemsim::Injection::gluedToFinal("^STATUS: BOOKED"));
    EXPECT_EQ(m.sms.DeletePacket(index), AtResult::Failure);
    EXPECT_EQ(m.net.store("SM").used(), 1);
}

TEST(SmsUtilityIT, EditionCListsSimAndMeOnlyAndHasNoTagOrMove)
{
    const modemsim::SmsPdu onComputer = smspdu::encodeDeliver(incomingSms(u"on the computer"));
    struct Case {
        Edition edition;
        std::size_t listed;
        std::size_t fromComputer;
    } cases[] = { { Edition::A, 3, 1 }, { Edition::C, 2, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.edition));
        SmsTestModem m(c.edition);
        PcStore pc;
        // One message known to the computer store alone. Edition A lists it as the third row
        // beside those of SIM and modem; C does not ask the store and lists two.
        pc.records = { { 500, onComputer.tpduLength, onComputer.hex } };
        m.sms.RegisterPCCallback(&pc, PcStore::list, PcStore::save, PcStore::remove, 0);
        m.net.file("SM", modemsim::RecRead, smspdu::encodeDeliver(incomingSms(u"in the SIM")));
        m.net.file("ME", modemsim::RecUnread, smspdu::encodeDeliver(incomingSms(u"in the modem")));
        const auto items = list(m);
        EXPECT_EQ(items.size(), c.listed);
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const TSmsListItem& i) {
                      return i.nStoreIn == kSmsStorePc;
                  })),
                  c.fromComputer);
        if (c.edition != Edition::C)
            continue;
        // Neither re-marking nor moving exists: refused before any command.
        m.newCommands();
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(m.sms.ModifySMSTag(items[0].nRef, 1), AtResult::Failure);
        TSmsListItem moved;
        // The target is tried for each store, including the one the message is already in, and the
        // counts below confirm that none of them gained or lost a message.
        for (int store : { kSmsStoreSim, kSmsStoreMe, kSmsStorePc })
            EXPECT_EQ(m.sms.MoveSMS(items[0].nRef, store, moved), AtResult::Failure) << store;
        EXPECT_TRUE(m.newCommands().empty());
        EXPECT_EQ(m.net.store("SM").used(), 1);
        EXPECT_EQ(m.net.store("ME").used(), 1);
        EXPECT_EQ(pc.records.size(), 1u);
    }
}

// Each step forces the receive storage to a known value, sets the preferred store, and checks both
// the resulting value and whether a command was sent. The second matters where the value stays the
// same: edition C then sends nothing, edition A sends it anyway.
TEST(SmsUtilityIT, PreferredStorageSetsTheReceiveStorageByEdition)
{
    struct Step {
        // Registration lasts for the rest of the edition's steps, so steps with a computer store
        // must come after those without one.
        bool computerStore; // registered from this step on
        int store;
        const char* before;
        const char* after;
        bool commandSent;
    };
    struct Case {
        Edition edition;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Edition C: "SM" for the SIM, else "ME", set only when it differs; a computer store
        // changes nothing.
        { Edition::C,
          { { false, kSmsStoreSim, "SM", "SM", false },
            { false, kSmsStoreMe, "SM", "ME", true },
            { false, kSmsStoreMe, "ME", "ME", false },
            { false, kSmsStorePc, "SM", "ME", true },
            { true, kSmsStoreSim, "ME", "SM", true } } },
        // Edition A sets the SIM even when chosen already, and "ME" while a computer store takes
        // what arrives.
        { Edition::A,
          { { false, kSmsStoreSim, "SM", "SM", true },
            { true, kSmsStoreSim, "SM", "ME", true } } },
    };
    for (const Case& c : cases) {
        SmsTestModem m(c.edition);
        PcStore pc;
        bool registered = false;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(testing::Message() << name(c.edition) << " store " << step.store << " from " << step.before
                                            << (step.computerStore ? " with computer store" : ""));
            if (step.computerStore && !registered) {
                m.sms.RegisterPCCallback(&pc, PcStore::list, PcStore::save, PcStore::remove, 0);
                registered = true;
            }
            // Set behind the utility's back, so the step passes only if the utility goes by what
            // the modem reports and not by what it set in the step before.
            m.sim.withState([&](modemsim::ModemState& s) { s.sms.mem3 = step.before; });
            m.newCommands();
            ASSERT_EQ(m.sms.SetPreferredStorage(step.store), AtResult::Success);
            // The opening quote in the prefix limits the count to commands that set the storage;
            // the query form does not match and may be sent freely.
            EXPECT_EQ(count(m.newCommands(), "AT+CPMS=\""), step.commandSent ? 1 : 0);
            EXPECT_EQ(m.state().mem3, step.after);
        }
    }
}
