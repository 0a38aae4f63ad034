// Zelmora from end to end: the real main controller with all its modules, the real worker and
// modemsim started in storage mode, on virtual time (tests/support/ZelmoraOnModemFixture.h), with
// a store over temporary folders and a SIM of the operator. One modem start serves the story: the
// start-up and the status bar, a connection, the SMS page, what stands in for contacts, an unplug,
// a sleep and a wake, and what the modem was asked along the way.
#include "AT_Sublayer/Utilities/Network/NetworkReply.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "GUIUtility/PageTabView.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSListModel.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/ConnectView.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/PhoneBookContoroller.h"
#include "editions/c/SMSController.h"
#include "support/Eventually.h"
#include "support/OpenAlerts.h"
#include "support/TextInputDriver.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/DataPort.h"
#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"
#include "modemsim/SmsPdu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using ZController = zelmora::MainController;
using zelmora::ConnectContoroller;
using ZE2eSms = zelmora::SMSController;

// Anna's number in the SIM's phonebook (WorkerFixture's modem): the SMS page must still show it bare.
const std::string kZE2eContactNumber = "+4912345678";

// SetUp prepares the modem, the store and the observers before the test calls launch(), so the
// fields at the end record everything from the first start on. The stepping helpers below move the
// worker's loop and the main loop together; the rest read the modem's log, the network services
// and the SMS table.
class ZelmoraEndToEndIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void SetUp() override
    {
        // Both counters are static and outlive a controller, so values from an earlier test in the
        // same process would otherwise leak into this one.
        ZController::resetRoamNoServiceCount();
        ConnectContoroller::resetProcessState();
        start(Edition::C, true); // in storage mode, as `make run` starts it
        // This has to be in place before launch(): the start-up chain reads the SIM and the
        // network, and its results are checked against these values.
        sim.withState([](modemsim::ModemState& s) {
            s.identity.imsi = ZelmoraStoreFixture::kOperatorSIM.toStdString();
            auto& n = s.network;
            // "20820" is named by the store's operator table, "00102" is not.
            n.operators = { modemsim::NetworkOperator { "Drovanse Rororiz", "DR", "20820", 2, false },
                            modemsim::NetworkOperator { "Southgate Telco", "SGT", "00102", 0, false } };
            // The home number equals that of operators[0], which `current` selects, so the modem
            // begins at home. Registration status 1 means registered at home; the roaming row of
            // the test uses 5.
            n.homeNumeric = "20820";
            n.current = 0;
            n.cregStat = n.cgregStat = 1;
            n.rssi = 21;
            n.bearer = "UMTS";
            n.hasSpn = true;
            n.spnDisplay = 1; // the operator's name at home
            n.spnName = u"Rororiz";
        });
        useStore();
        ASSERT_TRUE(store->setSMSValidityPeriod(0)); // 6 hours
        // Every published state is appended, repeats included, so the test can compare the entire
        // history and notice an extra or missing step.
        center.addObserver(MN::CONNECT_STATE, [this](const QString&, const QVariantMap& info, const void*) {
            states << info.value(MN::KEY_VALUE_OBJECT).toInt();
        }, this);
        // Only the first announcement takes the count of list reads. The connector can announce
        // itself again after the re-plug and the wake, when earlier list reads are already in the
        // log.
        center.addObserver(ConnectContoroller::CONNECTOR_READY, [this](const QString&, const QVariantMap&, const void*) {
            if (ready++ == 0)
                listsBeforeReady = commandCount("AT+CMGL");
        }, this);
        // Counts an event that must not occur in this edition; the test expects it to stay at 0.
        center.addObserver(QStringLiteral("PB_INIT_COMPLETE"),
                           [this](const QString&, const QVariantMap&, const void*) { ++contactsReady; }, this);
    }
    void TearDown() override
    {
        // The observers capture `this` and write to members of this class, which are destroyed
        // before the base that holds the centre. They must be gone before that.
        center.removeObserversOf(this);
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        ConnectContoroller::resetProcessState();
    }

    // One loop turn at a time, virtual time moving 50 ms whenever both loops are idle, until
    // `done` (bounded): every status text shown on the way is kept in `statusTexts`.
    bool stepUntil(const std::function<bool()>& done, int limitMs)
    {
        // Stores a text only when it differs from the last one, so the list is the sequence of
        // changes; the same text may appear again later.
        const auto note = [this] {
            const QString text = controller->statusText();
            if (statusTexts.isEmpty() || statusTexts.last() != text)
                statusTexts << text;
        };
        // The limit is virtual time and inclusive: with 20000 the loop makes 401 passes of 50 ms.
        for (int waited = 0; waited <= limitMs; waited += 50) {
            // The two loops can keep handing work to each other without time moving; the cap stops
            // such an exchange from hanging the test.
            for (int round = 0; round < 1000; ++round) {
                workerLoop.runPending();
                note();
                // Taken after the worker's turn and before the main loop's. If the number is the
                // same afterwards, the main loop gave the worker nothing new and time may move; if
                // it grew, another round runs at the same instant.
                const auto handedOver = workerLoop.posted();
                mainLoop.runPending();
                note();
                // Checked after each main-loop turn, so the caller sees the state at the moment
                // the condition first holds, before more time passes.
                if (done())
                    return true;
                if (workerLoop.posted() == handedOver)
                    break;
            }
            // Both clocks move by the same amount, which keeps timers on the two loops in step.
            workerLoop.advance(50);
            mainLoop.advance(50);
        }
        // ADD_FAILURE does not end the test by itself; the false result lets the caller's
        // ASSERT_TRUE do that, with the last status text already reported.
        ADD_FAILURE() << "still waiting after " << limitMs << " virtual ms, status \""
                      << controller->statusText().toStdString() << '"';
        return false;
    }
    // The link changes on real threads: a virtual second at a time until `done` holds.
    bool pollUntil(const std::function<bool()>& done)
    {
        // The 20 seconds are real time, while each attempt moves virtual time by one poll
        // interval. The connect module therefore polls again on every attempt while the real
        // threads get time to work.
        return eventually([&] {
            elapse(ConnectContoroller::kPollIntervalMs);
            return done();
        }, std::chrono::seconds(20));
    }
    int commandCount(const std::string& prefix) const
    {
        int n = 0;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test:
        // "AT+CPB" counts "AT+CPBR=1" but not a line that has it further on.
        for (const std::string& line : sim.commandLog())
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    QStringList serviceNames()
    {
        QStringList names;
        for (const auto& service : network().services())
            names << service.name;
        return names;
    }
    QString serviceLike(const QString& pattern)
    {
        // The pattern must cover the whole name: "RODADEDIDIZ\\d+" accepts "RODADEDIDIZ3" but
        // neither "RODADEDIDIZ" nor "RODADEDIDIZ3x". The first match wins, and an empty string
        // means none.
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        for (const QString& name : serviceNames())
            if (re.match(name).hasMatch())
                return name;
        return {};
    }
    bool sameImage(const QPixmap& a, const QPixmap& b) const
    {
        // A null first image is never equal, so two images that both failed to load do not pass as
        // the same. Both sides are converted to one format because QImage's comparison also takes
        // the format into account.
        return !a.isNull() && a.toImage().convertToFormat(QImage::Format_ARGB32)
            == b.toImage().convertToFormat(QImage::Format_ARGB32);
    }
    ZE2eSms& sms() const { return controller->smsModule(); }
    ConnectContoroller& connector() const { return controller->connectModule(); }
    QStringList shownColumn(int column) const
    {
        // Reads what the table shows, in row order, for the box that is current at the time of the
        // call.
        QStringList texts;
        SMSListModel* model = sms().tableModel();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->data(model->index(row, column)).toString();
        return texts;
    }

    modemsim::SmsNetwork smsNet { sim };
    QStringList statusTexts;
    QList<int> states;
    int ready = 0;
    // Stays -1 until the connector is first ready, so the expected 0 cannot be met by an
    // announcement that never came.
    int listsBeforeReady = -1;
    int contactsReady = 0;
};

// The sections build on each other: modulesInitialised() is expected to reach 1, 2 and 3, and the
// connection states accumulate in one list. Moving or adding a section changes the numbers the
// later ones expect.
TEST_F(ZelmoraEndToEndIT, StartStatusBarConnectMessagesContactsUnplugSleepAndTheModemsLog)
{
    observeAsMainWindow({ WM::DEVICE_FIND, WM::USB_UNPLUGGED, WM::WILL_AWAKE, WM::RPT_RECEIVE_SMS });
    {
        // Filed as already read and before launch(), so it can reach the page only through the
        // stored list and not as a new arrival.
        modemsim::IncomingSms stored;
        stored.originator = kZE2eContactNumber;
        stored.text = u"stored before the start";
        ASSERT_GT(smsNet.file("SM", modemsim::RecRead, modemsim::smspdu::encodeDeliver(stored)), 0);
    }

    // ---- Start-up: the medium ejected, the second start finds the modem, and on to SMS.
    launch();
    // stepUntil is used here because a short-lived status text must be caught on the way; later
    // waits look only at the end state.
    ASSERT_TRUE(stepUntil([] { return modulesInitialised() == 1; }, 20000));
    // At least two starts are needed: the first ends with error 27 while the medium is ejected,
    // and a later one finds the modem. The assertion also ensures that front() below has an
    // element.
    ASSERT_GE(mainWindowCount(WM::INIT_WORK_THREAD), 2);
    EXPECT_EQ(WorkNotification::GetErrorCode(mainWindow.front().info), 27) << "the first start switches";
    EXPECT_EQ(devices->mediaEjected(), 1);
    EXPECT_FALSE(devices->storageMode());
    EXPECT_EQ(mainWindowCount(WM::DEVICE_FIND), 1);
    const QString initialising = localizedText("IDS_MAINDLG_STATUS_INITIALIZING");
    // Must be asserted before the order is compared: indexOf gives -1 for an absent text, and -1
    // would pass as "earlier".
    ASSERT_TRUE(statusTexts.contains(initialising)) << statusTexts.join(" | ").toStdString();
    EXPECT_LT(statusTexts.indexOf(initialising), statusTexts.indexOf("DR Mobile")) << statusTexts.join(" | ").toStdString();

    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceReady);
    EXPECT_EQ(controller->simStatus(), ZController::SimReady);
    const zelmora::MainWindowView& v = controller->view();
    for (QAction* menu : { v._menuSelectAuto, v._menuSelectManual, v._menuNetworkBandAuto, v._menuNetworkModeAuto,
                           v._menuRequestPINEnable, v._menuSmsSetting, v._menuConnectionProfile }) {
        SCOPED_TRACE(menu->text().toStdString());
        EXPECT_TRUE(menu->isEnabled());
    }
    const DeviceInfo device = APPShell::getDeviceInfo();
    EXPECT_TRUE(device.blOK);
    EXPECT_EQ(device.strImsi, ZelmoraStoreFixture::kOperatorSIM);
    EXPECT_FALSE(serviceLike("TARVIKDATAPOINT\\d+").isEmpty()) << serviceNames().join(", ").toStdString();

    // ---- The status bar follows the modem at each poll.
    struct StatusRow {
        // `current` is an index into the operators set up in SetUp, and `stat` is the registration
        // status given to both the circuit and the packet side.
        const char* where;
        int current, stat, rssi;
        const char* bearerAt;
        QString text;      // by the report's display mask: operator, or "operator (SPN)"
        QString bearer;
        bool roaming;
    };
    // In the second row index 1 selects "00102", which the operator table does not name, so the
    // number itself is shown with the SPN "Rororiz" in brackets. The third row repeats the first
    // to prove that the roaming display is taken back.
    const StatusRow rows[] = {
        { "home: the operator's name", 0, 1, 21, "UMTS", "DR Mobile", "3G UMTS", false },
        { "abroad: operator and SPN", 1, 5, 5, "HSDPA", "00102 (Rororiz)", "3G HSDPA", true },
        { "home again", 0, 1, 21, "UMTS", "DR Mobile", "3G UMTS", false },
    };
    for (const StatusRow& row : rows) {
        SCOPED_TRACE(row.where);
        // Only the modem changes here; the controller has to find out through its own queries,
        // hence the wait of up to three query intervals.
        sim.withState([&row](modemsim::ModemState& s) {
            s.network.current = row.current;
            s.network.cregStat = s.network.cgregStat = row.stat;
            s.network.rssi = row.rssi;
            s.network.bearer = row.bearerAt;
        });
        ASSERT_TRUE(elapseUntil([&] { return controller->statusText() == row.text && v._labelBearer->text() == row.bearer; },
                                3 * zelmora::NetworkController::kQueryIntervalMs));
        const int level = NetworkReply::rssiLevel(row.rssi);
        EXPECT_EQ(controller->signalLevel(), level);
        EXPECT_FALSE(v._imageViewSignal->isHidden());
        EXPECT_TRUE(sameImage(v._imageViewSignal->image(),
                              BundleImage::named(QStringLiteral("Status_Bar_Signal_%1").arg(level), QStringLiteral("PNG"))));
        EXPECT_EQ(!v._imageRoam->isHidden(), row.roaming);
    }

    // ---- Connect: the SIM's default profile dialled through the modem port's service.
    ASSERT_GE(ready, 1);
    // The button is enabled only once the connect module is ready, which the check of `ready` has
    // just established.
    ASSERT_TRUE(connector().view()->_btnConnect->isEnabled());
    EXPECT_TRUE(sounds.played.isEmpty()) << sounds.played.join(", ").toStdString();
    connector().view()->_btnConnect->click();
    // The list may still be empty on the first attempts, and last() must not be called on an empty
    // list.
    ASSERT_TRUE(pollUntil([&] { return !states.isEmpty() && states.last() == ConnectContoroller::StateConnected; }))
        << dialText();
    EXPECT_EQ(states, QList<int>({ 0, 2 }));
    const QString dialUp = serviceLike("RODADEDIDIZ\\d+");
    ASSERT_FALSE(dialUp.isEmpty()) << serviceNames().join(", ").toStdString();
    EXPECT_EQ(network().status(dialUp), NetworkService::Connected);
    EXPECT_EQ(sim.dataPort().commandLog(), (std::vector<std::string> { "AT", "ATD*99#" }));
    EXPECT_EQ(store->getDefaultUserSIMAPNName(), "Drovanse Rororiz") << "the SIM's operator default";
    EXPECT_EQ(sounds.played, QStringList { "Connected" });
    // The counters are read by polling, so they can still be zero when the connected state is
    // published.
    ASSERT_TRUE(pollUntil([&] {
        return connector().shownCounters().noRoamingReceiveBytes > 0 && connector().shownCounters().noRoamingSendBytes > 0;
    }));
    connector().view()->_btnConnect->click();
    ASSERT_TRUE(pollUntil([&] { return states.last() == ConnectContoroller::StateDisconnected; })) << dialText();
    // The list is not cleared after connecting: 0 and 2 come from the connection, 1 and 3 from the
    // disconnection.
    EXPECT_EQ(states, QList<int>({ 0, 2, 1, 3 }));
    EXPECT_EQ(sounds.played, (QStringList { "Connected", "Disconnected" }));
    EXPECT_NE(network().status(dialUp), NetworkService::Connected);

    // ---- SMS: started by "CONNECTOR_READY", the boxes from the modem, the numbers bare.
    EXPECT_EQ(listsBeforeReady, 0) << "no list read before the connect view was ready";
    ASSERT_TRUE(sms().initComplete());
    EXPECT_EQ(sms().currentBox(), ZE2eSms::BoxInbox);
    EXPECT_EQ(shownColumn(ZE2eSms::ColumnContent), QStringList { "stored before the start" });
    EXPECT_EQ(shownColumn(ZE2eSms::ColumnNumber), QStringList { QString::fromStdString(kZE2eContactNumber) });
    EXPECT_EQ(sms().presetValidity(), 0);

    // A delivered message lights the indicator and plays its sound, read at the next command.
    sounds.played.clear();
    modemsim::IncomingSms arriving;
    arriving.originator = kZE2eContactNumber;
    arriving.text = u"arrived";
    ASSERT_GT(smsNet.deliver(arriving), 0);
    ASSERT_TRUE(elapseUntil([&] { return controller->shownSMSIcon() == ZController::SMSNew; }, 15000));
    EXPECT_EQ(mainWindowCount(WM::RPT_RECEIVE_SMS), 1);
    EXPECT_EQ(sounds.played, QStringList { "NewSms" });
    // The new message is expected in the first row, above the stored one. value(0) yields an empty
    // string for an empty table, so a failure is reported instead of crashing.
    EXPECT_EQ(shownColumn(ZE2eSms::ColumnContent).value(0), "arrived");
    EXPECT_EQ(shownColumn(ZE2eSms::ColumnNumber).value(0), QString::fromStdString(kZE2eContactNumber));

    // ---- Contacts: no tab, no service, and the editor's select button does nothing.
    EXPECT_EQ(v._imageTabViewBar->findTabItemById(zelmora::PhoneBookContoroller::moduleIdentifier()), nullptr);
    EXPECT_FALSE(sms().hasPhoneBookService());
    EXPECT_EQ(contactsReady, 0);
    sms().actionNew();
    ASSERT_TRUE(sms().isEditorOpen());
    // The reference is valid only while the editor is open. The unplug below closes it, so it must
    // not be used after that section.
    SMSEditWindow& editor = *sms().editWindow();
    TextInput::paste(editor._txtRecipients, QStringLiteral("+4930999"));
    TextInput::paste(editor._textViewSmsEditor, QStringLiteral("hi"));
    // Windows and phonebook reads are noted before the click and compared after drain(), so a
    // picker that opened or a request that was queued would show up.
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    const int phonebookReads = commandCount("AT+CPB");
    editor._btnPBSelect->click();
    drain();
    EXPECT_EQ(QApplication::topLevelWidgets(), topLevels);
    EXPECT_EQ(editor._txtRecipients->text(), "+4930999");
    EXPECT_EQ(commandCount("AT+CPB"), phonebookReads);

    // A message sent carries the stored validity: 6 hours, TP-VP 0x47.
    const std::size_t sent = smsNet.sentTpdus().size();
    editor._btnSend->click();
    // Both conditions are needed: the send must be over and no request of the page may still be
    // waiting, or the sections below would start with work in flight.
    ASSERT_TRUE(elapseUntil([this] { return !sms().sendRunning() && !sms().requestInFlight(); }, 20000));
    const auto tpdus = smsNet.sentTpdus();
    ASSERT_EQ(tpdus.size(), sent + 1);
    // SMS-SUBMIT: first octet, TP-MR, TP-DA (length in digits, type, digits), TP-PID, TP-DCS, TP-VP.
    const QByteArray tpdu = QByteArray::fromHex(QByteArray::fromStdString(tpdus.back()));
    // Goes through unsigned char because a plain char may be signed, and an octet of 0x80 or more
    // would be widened to a huge number.
    const auto octet = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(tpdu.at(i))); };
    // Worked for "+4930999": 7 digits take (7 + 1) / 2 = 4 octets, so the validity sits at 2 + 2 +
    // 4 + 2 = 10. For 0x47, which is 71, the relative format gives (71 + 1) * 5 = 360 minutes.
    const int vpAt = 2 + 2 + (static_cast<int>(octet(2)) + 1) / 2 + 2;
    ASSERT_GT(tpdu.size(), vpAt);
    EXPECT_EQ(octet(vpAt), 0x47u);

    // ---- The modem's log so far: reports read without an "at" poll, no "+CGREG?", the centre
    // read in "IRA".
    {
        const std::vector<std::string> log = sim.commandLog();
        for (const std::string& line : log) {
            QString command = QString::fromStdString(line).trimmed();
            EXPECT_NE(command.toUpper(), "AT") << "a poll";
            EXPECT_FALSE(command.toUpper().startsWith("AT+CGREG?")) << line;
        }
        const auto centre = std::find_if(log.begin(), log.end(),
                                         [](const std::string& l) { return l.rfind("AT+CSCA", 0) == 0; });
        ASSERT_NE(centre, log.end());
        // Searches backwards from the command just before the first AT+CSCA, so it finds the
        // character set in force at that read and not merely the first one ever chosen.
        const auto charset = std::find_if(std::make_reverse_iterator(centre), log.rend(),
                                          [](const std::string& l) { return l.rfind("AT+CSCS=", 0) == 0; });
        ASSERT_NE(charset, log.rend()) << "no character set chosen before " << *centre;
        EXPECT_EQ(*charset, "AT+CSCS=\"IRA\"");
    }

    // ---- Unplug: every module reset; a start every five seconds; plugged in, the chain again.
    devices->unplug();
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == 1; }, WorkThread::kDetectIntervalMs));
    // The unplug may be counted before every module has handled it; draining lets the resets
    // finish before they are checked.
    drain();
    EXPECT_EQ(controller->deviceStatus(), ZController::DeviceAbsent);
    EXPECT_EQ(controller->statusText(), localizedText("IDS_MAINDLG_STATUS_NO_DEVICE"));
    EXPECT_FALSE(v._menuNetworkBandAuto->isEnabled());
    EXPECT_FALSE(v._menuSmsSetting->isEnabled());
    EXPECT_EQ(controller->shownSMSIcon(), -1);
    EXPECT_FALSE(controller->networkModule().pollPending());
    EXPECT_FALSE(connector().pollPending());
    EXPECT_FALSE(connector().view()->_btnConnect->isEnabled());
    EXPECT_FALSE(sms().started());
    EXPECT_FALSE(sms().isEditorOpen());
    // Counted after the reset, so the checks around the retry delay see only new starts: none 100
    // ms before it ends, exactly one when it does.
    int starts = mainWindowCount(WM::INIT_WORK_THREAD);
    elapse(ZController::kRetryAfterResetMs - 100);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts);
    elapse(100);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts + 1);
    devices->plug();
    ASSERT_TRUE(elapseUntil([] { return modulesInitialised() == 2; }, 20000));
    EXPECT_EQ(controller->statusText(), "DR Mobile");
    EXPECT_TRUE(sms().initComplete());

    // ---- Sleep: reset, nothing started while asleep; the wake starts again a second later.
    sleepWatcher.sleep();
    drain();
    ASSERT_TRUE(controller->isSleepStatus());
    EXPECT_EQ(controller->statusText(), localizedText("IDS_MAINDLG_STATUS_NO_DEVICE"));
    EXPECT_FALSE(sms().started());
    // Read again because the re-plug added starts of its own.
    starts = mainWindowCount(WM::INIT_WORK_THREAD);
    // Ten seconds is twice the retry delay after an unplug, so a retry timer left running through
    // the sleep would be noticed.
    elapse(10000);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts);
    sleepWatcher.wake();
    // The wake must have arrived before time is moved on, because the retry delay checked next
    // runs from it.
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::WILL_AWAKE) == 1; }));
    elapse(ZController::kRetryAfterWakeMs - 100);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts);
    elapse(100);
    EXPECT_EQ(mainWindowCount(WM::INIT_WORK_THREAD), starts + 1);
    ASSERT_TRUE(elapseUntil([] { return modulesInitialised() == 3; }, 20000));
    EXPECT_EQ(controller->simStatus(), ZController::SimReady);
    EXPECT_EQ(controller->statusText(), "DR Mobile");
}

} // namespace
