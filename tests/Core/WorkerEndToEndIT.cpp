// The whole channel as the main window and its modules use it (tests/support/WorkerFixture.h):
// each module sends through its own WorkNotification, the worker handles the request against
// modemsim (real serial code on a pseudo-terminal, the simulated device folder, the USB watcher,
// the dialer on modemsim's modem port) and the GUIThreadAgent posts the reply on the main thread's
// notification centre. Both threads' loops are schedulers on virtual time run by the test thread.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "SystemUtility/CNSLog.h"
#include "support/Editions.h"
#include "support/ProcessLog.h"
#include "support/WorkerFixture.h"

#include "modemsim/DataPort.h"
#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"
#include "modemsim/SmsPdu.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using modemsim::ModemState;
using modemsim::PhonebookState;
namespace WM = WorkMessage;

namespace {

// Editions A and B: both have the main window's agent (edition C's controller is its own end).
class WorkerEndToEndIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    // Virtual, because SetUp of this class asks for it: gtest calls SetUp after construction, so a
    // derived fixture's answer is already in force when start() receives it.
    virtual bool storageMode() const { return false; }
    Edition edition() const { return GetParam(); }

    void SetUp() override { start(edition(), storageMode()); }
    void TearDown() override { stop(); }
};

// Starts with the simulated device in storage mode. Deriving from the fixture does not repeat its
// tests: this class runs just the TEST_P bodies that name it, which is why it can have its own
// list of editions below.
class WorkerEndToEndStorageIT : public WorkerEndToEndIT {
protected:
    bool storageMode() const override { return true; }
};

// The process's logger on, writing into this test's folder. It is built on first use, so this
// holds only when the test is the first in its process to log (as under CTest, one test a
// process); otherwise logFile() is empty and only the port's trace is checked.
class WorkerEndToEndLoggedIT : public WorkerEndToEndIT {
protected:
    // The log is opened before the base SetUp starts the worker. The logger takes its place on
    // first use, so a line written by start() beforehand would settle the file's location and
    // leave m_logFile empty.
    void SetUp() override
    {
        m_logFile = openProcessLogIn(logDir.path());
        WorkerEndToEndIT::SetUp();
    }
    QString logFile() const { return m_logFile; }

    // gtest builds a new fixture for each test, so each test gets its own folder. QTemporaryDir
    // removes it again when the fixture is destroyed.
    QTemporaryDir logDir;

private:
    QString m_logFile;
};

// Two start-ups of the same worker: the first finds a storage device, switches it and reports 27,
// the second finds the modem and returns 0. This suite also runs for edition C, hence the branches
// on edition() in the body.
TEST_P(WorkerEndToEndStorageIT, FirstStartSwitchesTheModemOutOfStorageModeAndTheNextStartsIt)
{
    // Observed before the first start-up, so that the count of 0 after the failed one shows that
    // nothing was announced, and not that nobody was listening.
    observeAsMainWindow({ WM::DEVICE_FIND });
    Module system("StatusController", agent->server(), center);
    system.observe({ WM::SYSTEM_GET_EQUIPMENT_INFO });

    EXPECT_EQ(initialise(), 27) << "switched: no data device in this run";
    // The switch itself has worked although the start-up returned an error: the device has left
    // storage mode, and it takes another start-up to use it.
    EXPECT_FALSE(devices->storageMode());
    // A and B switch by mode after unmounting the card; C by ejecting the card's medium.
    EXPECT_EQ(devices->mediaEjected(), edition() == Edition::C ? 1 : 0);
    // A start-up that ended in a switch neither announces a device nor arms the detect timer. Both
    // happen after the second one, where the count goes from 0 to 1.
    EXPECT_EQ(mainWindowCount(WM::DEVICE_FIND), 0);
    EXPECT_FALSE(worker->detectTimerArmed());
    // Between the two runs a request is answered, as a failure, never left hanging.
    EXPECT_EQ(code(system, WM::SYSTEM_GET_EQUIPMENT_INFO), 1);

    EXPECT_EQ(initialise(), 0);
    EXPECT_EQ(mainWindowCount(WM::DEVICE_FIND), 1);
    EXPECT_EQ(deviceFound, edition() != Edition::C) << "edition C keeps no device-found flag";
    EXPECT_TRUE(worker->detectTimerArmed());
    EXPECT_EQ(code(system, WM::SYSTEM_GET_EQUIPMENT_INFO), 0);
    if (edition() == Edition::C) {
        // The data port got its own network service at start-up.
        const auto list = network().services();
        // Name and interface are matched by their beginnings, so whatever follows the prefix is
        // left open. Both have to belong to the same service.
        EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const auto& s) {
            return s.name.startsWith("TARVIKDATAPOINT") && s.interfaceName.startsWith("TarvikDeviceInterface");
        }));
    }

    // The modem that came up after the switch is watched like one found at once.
    observeAsMainWindow({ WM::USB_UNPLUGGED });
    devices->unplug();
    // The detect interval is handed to pump here, as in the other waits for something that a
    // detect tick brings.
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == 1; }, WorkThread::kDetectIntervalMs));
    EXPECT_FALSE(com.isOpen());
    // For edition C this held before the unplug as well, as the check after the second start-up
    // shows; for A and B the flag has to go from true to false.
    EXPECT_FALSE(deviceFound);
}

// Follows one module's requests through the channel: dropped before start-up, then answered with
// requester, value and sender, answered in order, and answered with an error for an unknown name.
TEST_P(WorkerEndToEndIT, RequestsBeforeStartUpAreDroppedThenRepliesCarryTheRulesOfTheChannel)
{
    observeAsMainWindow({ WM::DEVICE_FIND, WM::SYSTEM_GET_EQUIPMENT_INFO });
    Module status("StatusController", agent->server(), center);
    // The unknown name is observed too, since its error reply is posted under the name that was
    // asked for and would otherwise go unheard.
    status.observe({ WM::SYSTEM_GET_EQUIPMENT_INFO, QStringLiteral("MESSAGE_NO_SUCH_THING") });

    // Not started: dropped, nobody hears back.
    ASSERT_EQ(status.note.sendASyncWorkMessage(WM::SYSTEM_GET_EQUIPMENT_INFO, {}), 0);
    // The 0 from the send just above does not mean that the request was handled. The drop shows in
    // the count that is still 0 after both loops have settled.
    settle();
    EXPECT_EQ(status.count(WM::SYSTEM_GET_EQUIPMENT_INFO), 0);

    ASSERT_EQ(initialise(), 0);
    EXPECT_EQ(mainWindowCount(WM::DEVICE_FIND), 1);

    // ask() gives back an empty optional when no reply was heard, so has_value() is asserted
    // before the reply is read, here and in the other tests.
    const auto info = ask(status, WM::SYSTEM_GET_EQUIPMENT_INFO);
    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(info->contains(WM::ERROR_CODE)) << "success carries no code";
    EXPECT_EQ(WorkNotification::GetRequester(*info), "StatusController");
    const auto equipment = WorkNotification::GetValueObject(*info).value<BLEquipmentInfo>();
    EXPECT_EQ(equipment.strManufacturer, "Tarvik");
    EXPECT_EQ(equipment.strImsi, "001010123456789");
    EXPECT_FALSE(equipment.strSerialNumber.isEmpty());
    // Every observer of the name hears the reply, whoever asked.
    EXPECT_EQ(mainWindowCount(WM::SYSTEM_GET_EQUIPMENT_INFO), 1);
    // The sender on the notification is the agent that posted the reply on the main thread. The
    // module that asked is named by the requester inside the map.
    EXPECT_EQ(status.received.back().object, agent.get());

    // Requests sent back to back are answered in sending order.
    std::vector<QString> order;
    const std::vector<QString> names { WM::NETWORK_GET_REG_STATE, WM::SYSTEM_GET_EQUIPMENT_INFO, WM::PIN_CHECK_STATE };
    // The address of the vector serves as the observer's key, so one removeObserversOf call takes
    // all three observers away again.
    for (const QString& name : names)
        center.addObserver(name, [&](const QString& n, const QVariantMap&, const void*) { order.push_back(n); }, &order);
    for (const QString& name : names)
        ASSERT_EQ(status.note.sendASyncWorkMessage(name, {}), 0);
    // The result is kept instead of asserted here, because a failing ASSERT returns from the test
    // at once. The centre would then still hold lambdas that refer to the destroyed vector, so the
    // observers are removed first.
    const bool answered = pump([&] { return order.size() == names.size(); });
    center.removeObserversOf(&order);
    ASSERT_TRUE(answered);
    EXPECT_EQ(order, names);

    // An unknown name still gets a reply, with code 35 and with the requester and the request's
    // own map handed back, so a module can tell which of its requests failed.
    const auto unknown = ask(status, "MESSAGE_NO_SUCH_THING", { { "Key", 1 } });
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(WorkNotification::GetErrorCode(*unknown), 35);
    EXPECT_EQ(WorkNotification::GetRequester(*unknown), "StatusController");
    EXPECT_EQ(unknown->value(WM::USER_INFO).toMap().value("Key").toInt(), 1);
}

// Takes the SIM through its lock states while its PIN changes twice: 8642 at first, 2468 set with
// the PUK, 3579 set by the change. At the end none of these codes, nor the wrong ones tried, may
// appear in the trace or the log.
TEST_P(WorkerEndToEndLoggedIT, PinCheckVerifyAndPukUnblock)
{
    // Set before start-up, so the worker meets a SIM that is locked from its first command on.
    sim.withState([](ModemState& s) {
        s.sim.pinEnabled = true;
        s.sim.pin = "8642";
        s.sim.puk = "97531864";
    });
    ASSERT_EQ(initialise(), 0);
    Module pin("PinController", agent->server(), center);
    pin.observe({ WM::PIN_CHECK_STATE, WM::PIN_VERIFY, WM::PIN_VERIFY_PUK, WM::PIN_CHANGE, WM::PIN_ENABLE });

    auto state = ask(pin, WM::PIN_CHECK_STATE);
    ASSERT_TRUE(state.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*state), 0);
    auto check = WorkNotification::GetValueObject(*state).value<BLPinCheckState>();
    EXPECT_EQ(check.nState, 2) << "PIN required";
    // No PIN has been tried yet, so all three tries are left. A PIN entry by the start-up itself
    // would show up here as a lower count or another state.
    EXPECT_EQ(check.nPinCnt, 3);

    const auto wrong = ask(pin, WM::PIN_VERIFY, request(QStringLiteral("7306")));
    ASSERT_TRUE(wrong.has_value());
    EXPECT_EQ(WorkNotification::GetErrorCode(*wrong), 14) << "incorrect password";
    // The reply hands the request back to the module.
    EXPECT_EQ(WorkNotification::GetUserInfo(*wrong).toString(), "7306");
    EXPECT_EQ(code(pin, WM::PIN_VERIFY, request(QStringLiteral("8642"))), 0);
    // The state is read again from the modem's side of the channel, because the reply to the
    // verify proves just that the command was accepted.
    state = ask(pin, WM::PIN_CHECK_STATE);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(WorkNotification::GetValueObject(*state).value<BLPinCheckState>().nState, 1) << "ready";

    // Three wrong PINs block it; the PUK sets a new one.
    sim.withState([](ModemState& s) { s.sim.pinVerified = false; });
    // Each try has to fail, but with which code is left open. That the PIN is really blocked
    // follows from the state read after the loop: 3, where a locked SIM gave 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(code(pin, WM::PIN_VERIFY, request(QStringLiteral("7306"))), 0);
    state = ask(pin, WM::PIN_CHECK_STATE);
    ASSERT_TRUE(state.has_value());
    check = WorkNotification::GetValueObject(*state).value<BLPinCheckState>();
    EXPECT_EQ(check.nState, 3) << "PUK required";
    // Wrong PINs do not use up PUK tries, so the count is still at its full 10.
    EXPECT_EQ(check.nPukCnt, 10);

    // Both PUK requests carry the same new PIN, so the PUK alone decides between refusal and
    // success.
    EXPECT_NE(code(pin, WM::PIN_VERIFY_PUK, request(BLPINVerifyPukInfo { "73737373", "2468" })), 0);
    EXPECT_EQ(code(pin, WM::PIN_VERIFY_PUK, request(BLPINVerifyPukInfo { "97531864", "2468" })), 0);
    // Reads the simulated SIM directly, independent of what the replies claim. EXPECT is used
    // inside the callback because a failing ASSERT would leave just the lambda and let the test
    // run on.
    sim.withState([](ModemState& s) {
        EXPECT_EQ(s.sim.pin, "2468");
        EXPECT_FALSE(s.sim.pukBlocked());
    });
    state = ask(pin, WM::PIN_CHECK_STATE);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(WorkNotification::GetValueObject(*state).value<BLPinCheckState>().nState, 1);

    // A change answers the state after it; the lock then goes off with the new PIN.
    const auto changed = ask(pin, WM::PIN_CHANGE, request(BLPINChangeInfo { "2468", "3579" }));
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(WorkNotification::GetErrorCode(*changed), 0);
    // The value of this reply is the bare state number, not a BLPinCheckState as in the reply to
    // PIN_CHECK_STATE; 1 is again ready.
    EXPECT_EQ(WorkNotification::GetValueObject(*changed).toInt(), 1);
    // Switching the lock off needs the PIN now in force. That 3579 is accepted shows that the
    // change before it took effect.
    EXPECT_EQ(code(pin, WM::PIN_ENABLE, request(BLPINEnableInfo { false, "3579" })), 0);
    sim.withState([](ModemState& s) {
        EXPECT_EQ(s.sim.pin, "3579");
        EXPECT_FALSE(s.sim.pinEnabled);
    });

    // The codes went to the modem, but no trace line of the port carries them.
    const auto sent = sim.commandLog();
    // The counter-check to the searches below: the modem did receive the code in clear, so its
    // absence from the trace means it was masked or left out there and not that it was never sent.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& c) { return c.find("8642") != std::string::npos; }));
    const std::string traced = traceText();
    // CPIN, CPWD and CLCK are the AT commands for entering a PIN, changing it and setting the
    // lock. Finding all three shows that the commands with codes were traced; an empty trace would
    // pass the search for secrets without proving anything.
    EXPECT_NE(traced.find("CPIN"), std::string::npos) << "the trace was captured";
    EXPECT_NE(traced.find("CPWD"), std::string::npos);
    EXPECT_NE(traced.find("CLCK"), std::string::npos);
    // The refused codes 7306 and 73737373 are searched for as well, since a mistyped PIN may be
    // one digit away from the right one.
    for (const char* secret : { "8642", "7306", "97531864", "73737373", "2468", "3579" })
        EXPECT_EQ(traced.find(secret), std::string::npos) << secret << " in\n" << traced;

    // The same for the log file: the executor's command and reply lines, requests and replies.
    RecordProperty("log_checked", logFile().isEmpty() ? "no" : "yes");
    // Without a log file this part is skipped and the test can still pass, so the property
    // recorded above tells in the test report whether the log was looked at.
    if (!logFile().isEmpty()) {
        QFile file(logFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string logged = file.readAll().toStdString();
        // As with the trace, a known command has to be in the file before the absence of the codes
        // counts for anything.
        EXPECT_NE(logged.find("CPIN"), std::string::npos) << "the log was captured";
        for (const char* secret : { "8642", "7306", "97531864", "73737373", "2468", "3579" })
            EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in\n" << logged;
    }
}

// Reads the registered network and scans for operators. The operator 00101 appears in both
// replies, as the current network and as the first entry of the scan.
TEST_P(WorkerEndToEndIT, NetworkInformationAndOperatorScan)
{
    ASSERT_EQ(initialise(), 0);
    Module net("NetworkController", agent->server(), center);
    net.observe({ WM::NETWORK_INIT, WM::NETWORK_GET_INFO, WM::NETWORK_GET_LIST });

    EXPECT_EQ(code(net, WM::NETWORK_INIT), 0);
    const auto info = ask(net, WM::NETWORK_GET_INFO);
    ASSERT_TRUE(info.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*info), 0);
    const auto network = WorkNotification::GetValueObject(*info).value<BLNetworkInfo>();
    EXPECT_EQ(network.strOperator, "00101");
    EXPECT_EQ(network.nRssi, 5);
    EXPECT_EQ(network.nRoamState, 0);

    const auto scan = ask(net, WM::NETWORK_GET_LIST);
    ASSERT_TRUE(scan.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*scan), 0);
    const QVariantList list = WorkNotification::GetValueObject(*scan).toList();
    // An ASSERT, because the lines below index entries 0 and 1 and a shorter list would be read
    // out of range.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].value<BLNetworkListItem>().strNumericAlpha, "00101");
    EXPECT_EQ(list[1].value<BLNetworkListItem>().strLongAlpha, "Southgate Telco");
    EXPECT_EQ(list[1].value<BLNetworkListItem>().nAcT, 7);
}

// Lists, adds and lists again, so that the new entry is checked as the modem gives it back and not
// as it was sent.
TEST_P(WorkerEndToEndIT, PhonebookListAndAdd)
{
    ASSERT_EQ(initialise(), 0);
    Module contacts("ContactsController", agent->server(), center);
    contacts.observe({ WM::PB_INIT_LIST, WM::PB_ADD_ITEM });

    auto listed = ask(contacts, WM::PB_INIT_LIST);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*listed), 0);
    ASSERT_EQ(WorkNotification::GetValueObject(*listed).toList().size(), 1);

    // Index 0 leaves the choice of the place open, and the reply's value names the one taken. The
    // accented letter is outside ASCII, so the name also tests the encoding on the way in and out.
    const auto added = ask(contacts, WM::PB_ADD_ITEM, request(BLPBNewItem { 0, QStringLiteral("\u00c9mile"), "+33123456" }));
    ASSERT_TRUE(added.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*added), 0);
    EXPECT_EQ(WorkNotification::GetValueObject(*added).toInt(), 2) << "the first free place";

    listed = ask(contacts, WM::PB_INIT_LIST);
    ASSERT_TRUE(listed.has_value());
    const QVariantList list = WorkNotification::GetValueObject(*listed).toList();
    ASSERT_EQ(list.size(), 2);
    const auto emile = list[1].value<BLPbItem>();
    // The entry's place in the phonebook is 2 although it is at position 1 of the list, which
    // counts from zero. Code that edits an entry has to go by nIndex.
    EXPECT_EQ(emile.nIndex, 2);
    EXPECT_EQ(emile.strName, QStringLiteral("\u00c9mile"));
    EXPECT_EQ(emile.strNumber, "+33123456");
}

// Covers stored, sent and arriving messages, then a sender filter. The counts run through the
// whole test: 1 report after Ping, 2 and 3 for the pair, and still 3 after the filtered message.
TEST_P(WorkerEndToEndIT, SmsListSendAndArrivalThroughTheDetectTimer)
{
    modemsim::SmsNetwork smsNet(sim);
    modemsim::IncomingSms stored;
    stored.originator = "+491701234567";
    stored.text = u"Hallo \u00e4";
    // Put straight into the SIM store as already read, so it belongs to the list but is no
    // arrival. The collected texts further down confirm that it was not reported.
    smsNet.file("SM", modemsim::RecRead, modemsim::smspdu::encodeDeliver(stored));

    observeAsMainWindow({ WM::RPT_RECEIVE_SMS });
    ASSERT_EQ(initialise(), 0);
    Module sms("SmsController", agent->server(), center);
    sms.observe({ WM::SMS_INIT, WM::SMS_GET_LIST, WM::SMS_SEND, WM::RPT_RECEIVE_SMS });

    EXPECT_EQ(code(sms, WM::SMS_INIT), 0);
    const auto listed = ask(sms, WM::SMS_GET_LIST);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*listed), 0);
    const QVariantList list = WorkNotification::GetValueObject(*listed).toList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value<BLSmsListItem>().strAddress, "+491701234567");
    EXPECT_EQ(list[0].value<BLSmsListItem>().strContent, QStringLiteral("Hallo \u00e4"));

    EXPECT_EQ(code(sms, WM::SMS_SEND, request(BLSmsSendItem { "+4915112345", "See you at 8" })), 0);
    // The text has 12 characters and fits into one message, so exactly one unit reaches the
    // network.
    EXPECT_EQ(smsNet.sentTpdus().size(), 1u);

    // A message arrives; the next detect tick (one virtual second) turns the +CMTI into a report.
    modemsim::IncomingSms arriving;
    arriving.originator = "+4930555666";
    arriving.text = u"Ping";
    ASSERT_GT(smsNet.deliver(arriving), 0);
    ASSERT_TRUE(pump([&] { return sms.count(WM::RPT_RECEIVE_SMS) > 0; }, WorkThread::kDetectIntervalMs));
    // The dereference copies the reply, so it stays valid while later reports are added to the
    // module's record.
    const auto report = *sms.last(WM::RPT_RECEIVE_SMS);
    EXPECT_FALSE(report.contains(WM::ERROR_CODE));
    const auto item = WorkNotification::GetValueObject(report).value<BLSmsListItem>();
    EXPECT_EQ(item.strAddress, "+4930555666");
    EXPECT_EQ(item.strContent, "Ping");
    EXPECT_EQ(mainWindowCount(WM::RPT_RECEIVE_SMS), 1) << "the main window hears it too";

    // Two arrivals read by one poll: one report a tick, in arrival order, none lost.
    arriving.text = u"One";
    ASSERT_GT(smsNet.deliver(arriving), 0);
    arriving.text = u"Two";
    ASSERT_GT(smsNet.deliver(arriving), 0);
    // Advances by exactly one tick instead of pumping until a condition holds, since the point is
    // how much one tick delivers. The worker's loop runs first, then the main loop hands over what
    // it posted. The count goes from 1 to 2, with the third message held back for the next tick.
    workerLoop.advance(WorkThread::kDetectIntervalMs);
    mainLoop.runPending();
    EXPECT_EQ(sms.count(WM::RPT_RECEIVE_SMS), 2);
    ASSERT_TRUE(pump([&] { return sms.count(WM::RPT_RECEIVE_SMS) == 3; }, WorkThread::kDetectIntervalMs));
    std::vector<QString> texts;
    // The record also holds the replies to the module's own requests, such as the list and the
    // send, so it is narrowed to arrivals before the order is compared.
    for (const auto& r : sms.received)
        if (r.name == WM::RPT_RECEIVE_SMS)
            texts.push_back(WorkNotification::GetValueObject(r.info).value<BLSmsListItem>().strContent);
    EXPECT_EQ(texts, (std::vector<QString> { "Ping", "One", "Two" }));

    // A module's sender filter takes the next message from that sender: a report of its own,
    // naming the module, and the message leaves the modem.
    Module account("AccountController", agent->server(), center);
    // The filtered message is reported under a name of its own, so a module has to observe that
    // name besides the one that sets the filter.
    account.observe({ WM::CONFIG_FILTER_SMS, WM::RPT_RECEIVE_FILTER_SMS });
    ASSERT_EQ(code(account, WM::CONFIG_FILTER_SMS,
                   request(BLSmsFilterConfig { true, "AccountController", { "+4930555777" } })), 0);
    arriving.originator = "+4930555777";
    arriving.text = u"Your code is 4711";
    // The store index is kept to check at the end that exactly this message was deleted.
    const int index = smsNet.deliver(arriving);
    ASSERT_GT(index, 0);
    ASSERT_TRUE(pump([&] { return account.count(WM::RPT_RECEIVE_FILTER_SMS) == 1; }, WorkThread::kDetectIntervalMs));
    const auto filtered = *account.last(WM::RPT_RECEIVE_FILTER_SMS);
    EXPECT_EQ(WorkNotification::GetRequester(filtered), "AccountController");
    EXPECT_EQ(WorkNotification::GetValueObject(filtered).value<BLSmsListItem>().strContent, "Your code is 4711");
    EXPECT_EQ(sms.count(WM::RPT_RECEIVE_SMS), 3) << "not an ordinary arrival";
    EXPECT_EQ(smsNet.store("SM").entries.count(index), 0u);
}

// The reply to a USSD request says just that the code was sent. The network's answer comes later
// as a separate report, so each step first checks the code and then waits for one more report.
TEST_P(WorkerEndToEndIT, UssdRequestAndItsAnswerAsAReport)
{
    ASSERT_EQ(initialise(), 0);
    Module account("AccountController", agent->server(), center);
    account.observe({ WM::USSD_SENDCMD, WM::RPT_RECEIVE_USSD });

    EXPECT_EQ(code(account, WM::USSD_SENDCMD, request(BLUssdSendCmdInfo { 0, "*101#" })), 0);
    ASSERT_TRUE(pump([&] { return account.count(WM::RPT_RECEIVE_USSD) > 0; }, WorkThread::kDetectIntervalMs));
    const auto answer = WorkNotification::GetValueObject(*account.last(WM::RPT_RECEIVE_USSD)).value<BLUssdReceive>();
    EXPECT_EQ(answer.nReportType, 0) << "no further action";
    EXPECT_EQ(answer.strContent, "Your balance is 12.50 EUR.");

    // A menu: the first answer asks for more, the choice sent back ends the dialogue.
    EXPECT_EQ(code(account, WM::USSD_SENDCMD, request(BLUssdSendCmdInfo { 0, "*100#" })), 0);
    // The counts are cumulative over the test: 1 for the balance, 2 for the menu, 3 for the
    // choice. Waiting for the exact number keeps last() from returning the previous answer.
    ASSERT_TRUE(pump([&] { return account.count(WM::RPT_RECEIVE_USSD) == 2; }, WorkThread::kDetectIntervalMs));
    const auto menu = WorkNotification::GetValueObject(*account.last(WM::RPT_RECEIVE_USSD)).value<BLUssdReceive>();
    EXPECT_EQ(menu.nReportType, 1) << "further action required";
    EXPECT_EQ(menu.strContent, "1 Balance\n2 Bundles");
    // The choice goes out by the same request as a new code. The closing report has type 0 again,
    // where the menu had 1.
    EXPECT_EQ(code(account, WM::USSD_SENDCMD, request(BLUssdSendCmdInfo { 0, "2" })), 0);
    ASSERT_TRUE(pump([&] { return account.count(WM::RPT_RECEIVE_USSD) == 3; }, WorkThread::kDetectIntervalMs));
    const auto bundles = WorkNotification::GetValueObject(*account.last(WM::RPT_RECEIVE_USSD)).value<BLUssdReceive>();
    EXPECT_EQ(bundles.nReportType, 0);
    EXPECT_EQ(bundles.strContent, "No bundles active.");
}

// Two clocks are at work: the worker's durations come from virtual time, which moves just when the
// test advances it, while the traffic flows in real time. Hence advance() for the durations and
// eventually() for the bytes.
TEST_P(WorkerEndToEndIT, DialCountTrafficWithRatesAndHangUp)
{
    sim.dataPort().setRates(20000, 200000);
    ASSERT_EQ(initialise(), 0);
    Module connect("ConnectController", agent->server(), center);
    connect.observe({ WM::MODEM_INIT, WM::CONNECT_DIALUP, WM::CONNECT_STATUS, WM::CONNECT_GET_STATISTICS,
                      WM::CONNECT_DISCONNECT });

    const auto modem = ask(connect, WM::MODEM_INIT);
    ASSERT_TRUE(modem.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*modem), 0);
    EXPECT_EQ(WorkNotification::GetValueObject(*modem).toString(), "TarvikVoziriConnector1-11");

    // The password is a string that occurs nowhere else, so finding it in the dialer's text or the
    // trace at the end can have no other cause.
    BLConnectDialinfo profile { "*99#", "web", "s3cr3t-pw", "internet.example", "", "", 1 };
    ASSERT_EQ(code(connect, WM::CONNECT_DIALUP, request(profile)), 0);
    sim.withState([](ModemState& s) { EXPECT_EQ(s.identity.pdpContexts[1].apn, "internet.example"); });

    // The connection comes up on modemsim's modem port.
    ASSERT_TRUE(connectionStatusBecomes(connect, 2)) << dialText();
    EXPECT_TRUE(sim.dataPort().inDataPhase());

    // Reads the service's counter directly and not through the channel, because a statistics
    // request would itself take a sample and spoil the rates. It gives 0 as long as there are no
    // statistics.
    const auto bytesIn = [&] {
        const auto stats = network().statistics(serviceName());
        return stats ? stats->value("PPP").toMap().value("BytesIn").toULongLong() : 0;
    };
    workerLoop.advance(1000);
    ASSERT_TRUE(eventually([&] { return bytesIn() > 0; }));
    auto reply = ask(connect, WM::CONNECT_GET_STATISTICS);
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(WorkNotification::GetErrorCode(*reply), 0);
    const auto first = WorkNotification::GetValueObject(*reply).value<BLConnectStatistics>();
    // One second, from the single advance of 1000 ms. The wait for bytes after it took real time
    // but did not move the worker's clock.
    EXPECT_EQ(first.nDurationSeconds, 1u);
    EXPECT_GT(first.nReceivedBytes, 0u);
    EXPECT_EQ(first.nReceivedBPS, 0u) << "no rate before a second sample";

    // Real traffic passes, then the sample two virtual seconds later gives the rates over them.
    ASSERT_TRUE(eventually([&] { return bytesIn() > first.nReceivedBytes + 20000; }));
    workerLoop.advance(2000);
    reply = ask(connect, WM::CONNECT_GET_STATISTICS);
    ASSERT_TRUE(reply.has_value());
    const auto second = WorkNotification::GetValueObject(*reply).value<BLConnectStatistics>();
    // 1000 ms before the first sample and 2000 ms after it make three seconds since the connection
    // came up.
    EXPECT_EQ(second.nDurationSeconds, 3u);
    EXPECT_GT(second.nReceivedBytes, first.nReceivedBytes + 20000);
    // The rate is the growth between the two samples divided by the virtual time between them:
    // 50000 more bytes over two seconds give 25000 a second, however long the transfer really
    // took.
    EXPECT_EQ(second.nReceivedBPS, (second.nReceivedBytes - first.nReceivedBytes) / 2);
    // This is the first rate measured, so it is also the highest so far.
    EXPECT_EQ(second.nMaxReceivedPBS, second.nReceivedBPS);
    EXPECT_GT(second.nSentBytes, 0u);

    EXPECT_EQ(code(connect, WM::CONNECT_DISCONNECT), 0);
    // A code of 0 means that the hang-up was accepted; the status has to be asked until it reports
    // 0. The modem port follows in real time, hence the eventually() after it.
    ASSERT_TRUE(connectionStatusBecomes(connect, 0));
    EXPECT_TRUE(eventually([&] { return !sim.dataPort().inCall(); }));
    EXPECT_EQ(sim.dataPort().callsEnded(), 1);
    // The full list, so an extra attempt to dial or a further command on the modem port would fail
    // the test.
    EXPECT_EQ(sim.dataPort().commandLog(), (std::vector<std::string> { "AT", "ATD*99#" }));
    EXPECT_EQ(dialText().find("s3cr3t-pw"), std::string::npos);
    EXPECT_EQ(traceText().find("s3cr3t-pw"), std::string::npos);
}

// A status reply is a broadcast: modules that did not ask hear it too. They can tell whose request
// it answers by the requester, which is absent when the worker speaks for itself.
TEST_P(WorkerEndToEndIT, ConnectionStatusReachesEveryObserverOfTheName)
{
    ASSERT_EQ(initialise(), 0);
    Module connect("ConnectController", agent->server(), center);
    Module pin("PinController", agent->server(), center);
    connect.observe({ WM::CONNECT_STATUS, WM::MODEM_INIT });
    pin.observe({ WM::CONNECT_STATUS, WM::WILL_SLEEP });

    ASSERT_EQ(code(connect, WM::MODEM_INIT), 0);
    const auto mine = ask(connect, WM::CONNECT_STATUS);
    ASSERT_TRUE(mine.has_value());
    ASSERT_EQ(pin.count(WM::CONNECT_STATUS), 1) << "the reply to the other module's request";
    EXPECT_EQ(WorkNotification::GetRequester(*pin.last(WM::CONNECT_STATUS)), "ConnectController");
    EXPECT_EQ(WorkNotification::GetValueObject(*pin.last(WM::CONNECT_STATUS)).toInt(), 0) << "disconnected";

    // The worker's own status message on a reset reaches both as well, without a requester.
    worker->willSleepNotification();
    // Waits for the sleep message and then checks the status counts without further pumping, so
    // the status must have been posted no later than that. Both modules go from 1 to 2.
    ASSERT_TRUE(pump([&] { return pin.count(WM::WILL_SLEEP) > 0; }));
    ASSERT_EQ(connect.count(WM::CONNECT_STATUS), 2);
    ASSERT_EQ(pin.count(WM::CONNECT_STATUS), 2);
    const auto own = *pin.last(WM::CONNECT_STATUS);
    EXPECT_EQ(WorkNotification::GetValueObject(own).toInt(), 0);
    EXPECT_FALSE(own.contains(WM::REQUESTER));
}

// A whole cycle with a connection up: sleep tears down the port, the timer and the dialer, and the
// start-up after waking builds them again without leaving anything doubled.
TEST_P(WorkerEndToEndIT, SleepClosesThePortAndWakeLetsTheNextStartUpWork)
{
    observeAsMainWindow({ WM::WILL_SLEEP, WM::WILL_AWAKE, WM::DEVICE_FIND });
    ASSERT_EQ(initialise(), 0);
    Module status("StatusController", agent->server(), center);
    status.observe({ WM::SYSTEM_GET_EQUIPMENT_INFO });
    Module connect("ConnectController", agent->server(), center);
    connect.observe({ WM::MODEM_INIT, WM::CONNECT_DIALUP, WM::CONNECT_STATUS });
    ASSERT_TRUE(com.isOpen());

    // Going to sleep with the connection up: the reset hangs up and tells the modules.
    ASSERT_TRUE(dialUp(connect));
    // Taken after dialling, because asking for the status while the connection comes up adds
    // replies of its own. What is added from here on comes from the reset.
    const int statusReplies = connect.count(WM::CONNECT_STATUS);

    worker->willSleepNotification();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::WILL_SLEEP) == 1; }));
    ASSERT_EQ(connect.count(WM::CONNECT_STATUS), statusReplies + 1);
    EXPECT_EQ(WorkNotification::GetValueObject(*connect.last(WM::CONNECT_STATUS)).toInt(), 0);
    EXPECT_TRUE(eventually([&] { return !sim.dataPort().inCall(); }));
    EXPECT_EQ(sim.dataPort().callsEnded(), 1);
    EXPECT_FALSE(com.isOpen());
    EXPECT_FALSE(worker->detectTimerArmed());
    EXPECT_EQ(worker->dialer(), nullptr);

    // Asleep: nothing polls the modem, and requests other than start-up are dropped.
    const std::size_t polled = sim.commandLog().size();
    // Awake, five virtual seconds would bring five polls. The unchanged command count shows that
    // no tick was left over from before the sleep.
    workerLoop.advance(5000);
    EXPECT_EQ(sim.commandLog().size(), polled);
    ASSERT_EQ(status.note.sendASyncWorkMessage(WM::SYSTEM_GET_EQUIPMENT_INFO, {}), 0);
    settle();
    EXPECT_EQ(status.count(WM::SYSTEM_GET_EQUIPMENT_INFO), 0);

    worker->didWakeNotification();
    // Waking is announced but does not stand in for a start-up: the test runs initialise() before
    // it expects an open port and answered requests.
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::WILL_AWAKE) == 1; }));
    ASSERT_EQ(initialise(), 0);
    EXPECT_TRUE(com.isOpen());
    // One announcement for each successful start-up. The dialer also counts two, since the first
    // was given up at sleep, while the network service is kept and stays at one.
    EXPECT_EQ(mainWindowCount(WM::DEVICE_FIND), 2);
    EXPECT_EQ(dialersMade, 2);
    EXPECT_EQ(network().services().size(), 1) << "the modem's service is made once";
    EXPECT_EQ(code(status, WM::SYSTEM_GET_EQUIPMENT_INFO), 0);

    // One detect chain after the restart: one poll a virtual second.
    const std::size_t before = sim.commandLog().size();
    workerLoop.advance(3000);
    // Three seconds, three polls. A second chain left from before the sleep would make it six.
    EXPECT_EQ(sim.commandLog().size(), before + 3);
}

// Pulls the modem out in the middle of a long command. The request must still get its reply, the
// worker must reset, and a later start-up must work in the same process.
TEST_P(WorkerEndToEndIT, UnplugDuringAScanEndsItAndTheNextStartUpAfterPlugWorks)
{
    observeAsMainWindow({ WM::USB_UNPLUGGED });
    ASSERT_EQ(initialise(), 0);
    Module net("NetworkController", agent->server(), center);
    net.observe({ WM::NETWORK_GET_LIST, WM::NETWORK_GET_INFO });

    // The modem is pulled out during the scan. The scan ends at once: cancelled when the
    // watcher's removal came first, failed when the port's hang-up did.
    const auto scan = scanInterruptedBy(net, [&] { devices->unplug(); });
    ASSERT_TRUE(scan.has_value());
    const int ended = WorkNotification::GetErrorCode(*scan);
    // Either code is right, depending on which of the two events reaches the worker first, so a
    // check for one value alone would fail now and then.
    EXPECT_TRUE(ended == 30 || ended == 1) << ended;

    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == 1; }));
    EXPECT_FALSE(deviceFound);
    EXPECT_FALSE(com.isOpen());
    EXPECT_FALSE(worker->detectTimerArmed());
    ASSERT_EQ(net.note.sendASyncWorkMessage(WM::NETWORK_GET_INFO, {}), 0);
    settle();
    EXPECT_EQ(net.count(WM::NETWORK_GET_INFO), 0) << "dropped while unplugged";

    devices->plug();
    sim.withState([](ModemState& s) { s.network.scanDelay = 50ms; });
    ASSERT_EQ(initialise(), 0);
    EXPECT_TRUE(deviceFound);
    EXPECT_EQ(code(net, WM::NETWORK_GET_INFO), 0);
    // Still the one from the first removal: plugging in and starting again must not report another
    // unplug.
    EXPECT_EQ(mainWindowCount(WM::USB_UNPLUGGED), 1);
}

// The sleep announcement interrupts the running command, but the reset waits until that command
// has been answered. The scan's reply therefore comes before the sleep message.
TEST_P(WorkerEndToEndIT, SleepDuringACommandEndsItBeforeTheReset)
{
    observeAsMainWindow({ WM::WILL_SLEEP });
    ASSERT_EQ(initialise(), 0);
    Module net("NetworkController", agent->server(), center);
    net.observe({ WM::NETWORK_GET_LIST });

    // The system announces sleep during the scan.
    const auto scan = scanInterruptedBy(net, [&] { worker->willSleepNotification(); });
    ASSERT_TRUE(scan.has_value());
    // Just one code is accepted here, unlike in the unplug test, because the port stays up and
    // there is no hang-up to race with the cancellation.
    EXPECT_EQ(WorkNotification::GetErrorCode(*scan), 30) << "cancelled";
    EXPECT_EQ(mainWindowCount(WM::WILL_SLEEP), 0) << "the reset comes after the command";

    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::WILL_SLEEP) == 1; }));
    EXPECT_FALSE(com.isOpen());
    EXPECT_FALSE(worker->detectTimerArmed());

    // With a short delay the next scan can end by itself. Its success shows that the cancellation
    // applied to the interrupted command and does not carry over to later ones.
    sim.withState([](ModemState& s) { s.network.scanDelay = 50ms; });
    worker->didWakeNotification();
    ASSERT_EQ(initialise(), 0);
    const auto again = ask(net, WM::NETWORK_GET_LIST);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(WorkNotification::GetErrorCode(*again), 0);
}

// Like the sleep test, but the connection is lost with the device. Afterwards the service has to
// be disconnected again, or the second dial-up would start from a stale state.
TEST_P(WorkerEndToEndIT, UnplugDuringTheDataPhaseThenRedialAfterPlug)
{
    observeAsMainWindow({ WM::USB_UNPLUGGED });
    ASSERT_EQ(initialise(), 0);
    Module connect("ConnectController", agent->server(), center);
    connect.observe({ WM::MODEM_INIT, WM::CONNECT_DIALUP, WM::CONNECT_STATUS, WM::CONNECT_DISCONNECT });
    ASSERT_TRUE(dialUp(connect));
    // The baseline after dialling, so that the single status message added by the reset can be
    // told from the replies collected on the way up.
    const int statusReplies = connect.count(WM::CONNECT_STATUS);

    devices->unplug();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == 1; }, WorkThread::kDetectIntervalMs));
    // The reset told the modules the connection is down before the unplug message.
    ASSERT_EQ(connect.count(WM::CONNECT_STATUS), statusReplies + 1);
    EXPECT_EQ(WorkNotification::GetValueObject(*connect.last(WM::CONNECT_STATUS)).toInt(), 0);
    EXPECT_EQ(worker->dialer(), nullptr);
    EXPECT_TRUE(eventually([&] { return network().status(serviceName()) == NetworkService::Disconnected; }));

    devices->plug();
    ASSERT_EQ(initialise(), 0);
    ASSERT_TRUE(dialUp(connect)) << dialText();
    EXPECT_TRUE(sim.dataPort().inDataPhase());
    EXPECT_EQ(code(connect, WM::CONNECT_DISCONNECT), 0);
}

// Start-up may be asked for again while everything runs. It then returns 0 and must leave the
// dialer, the connection and the timer as they are.
TEST_P(WorkerEndToEndIT, RepeatedStartUpKeepsOneDetectChainAndTheConnection)
{
    ASSERT_EQ(initialise(), 0);
    Module connect("ConnectController", agent->server(), center);
    connect.observe({ WM::MODEM_INIT, WM::CONNECT_DIALUP, WM::CONNECT_STATUS });
    ASSERT_TRUE(dialUp(connect));

    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(initialise(), 0);
    EXPECT_EQ(dialersMade, 1) << "the running dialer is kept";
    EXPECT_TRUE(connectionStatusBecomes(connect, 2));
    EXPECT_TRUE(sim.dataPort().inDataPhase());

    const std::size_t before = sim.commandLog().size();
    workerLoop.advance(3000);
    // Three start-ups have run by now. If each had begun its own detect chain, three seconds would
    // bring nine commands instead of three.
    EXPECT_EQ(sim.commandLog().size(), before + 3) << "one poll a second";
}

// Quitting with the connection up. No message is observed for it, so the closed port is the sign
// that the worker has finished its reset.
TEST_P(WorkerEndToEndIT, QuitHangsUpAndClosesThePort)
{
    ASSERT_EQ(initialise(), 0);
    Module connect("ConnectController", agent->server(), center);
    connect.observe({ WM::MODEM_INIT, WM::CONNECT_DIALUP, WM::CONNECT_STATUS });
    ASSERT_TRUE(dialUp(connect));

    worker->applicationWillTerminate();
    ASSERT_TRUE(pump([&] { return !com.isOpen(); }));
    EXPECT_FALSE(worker->detectTimerArmed());
    EXPECT_TRUE(eventually([&] { return !sim.dataPort().inCall(); }));
    EXPECT_EQ(sim.dataPort().callsEnded(), 1);
}


INSTANTIATE_TEST_SUITE_P(Editions, WorkerEndToEndIT, ::testing::Values(Edition::A, Edition::B), editionTestName);
// Edition C is added here because it leaves storage mode in its own way, by ejecting the medium.
// The other two suites keep to A and B.
INSTANTIATE_TEST_SUITE_P(Editions, WorkerEndToEndStorageIT, ::testing::Values(Edition::A, Edition::B, Edition::C),
                         editionTestName);
INSTANTIATE_TEST_SUITE_P(Editions, WorkerEndToEndLoggedIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
