// Zelmora's SMS module inside the real main controller, on the real worker and modemsim, on
// virtual time (tests/support/ZelmoraOnModemFixture.h): the start chain and its validity, a list
// that keeps failing, arrivals and sorting, the send, delete and export runs, the settings sheet,
// and what a reset does to each. Each test is one modem start telling one story.
#include "Core/WorkMessageNames.h"
#include "Core/WorkThread.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSExport.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSStorage.h"
#include "Platform/PropertyList.h"
#include "editions/c/MainController.h"
#include "editions/c/SMSController.h"
#include "support/FilePermissionsEnforced.h"
#include "support/DeleteAlerts.h"
#include "support/OpenAlerts.h"
#include "support/SmsOnModemHelpers.h"
#include "support/TextInputDriver.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"
#include "modemsim/SmsPdu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using ZSms = zelmora::SMSController;

class ZelmoraSMSControllerIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void SetUp() override
    {
        start(Edition::C);
        useStore();
        for (const QString& name : { MN::SMS_STORE_FULL, QStringLiteral("SMS_READALL") })
            center.addObserver(name, [this, name](const QString&, const QVariantMap& info, const void*) {
                posted << name + u':' + info.value(MN::KEY_STORAGE).toString();
            }, this);
    }
    void TearDown() override
    {
        center.removeObserversOf(this);
        if (controller)
            alerts::deleteOpenAlerts(*controller->mainWindow());
    }

    ZSms& sms() const { return controller->smsModule(); }
    bool launchSms()
    {
        launch();
        return elapseUntil([this] { return sms().initComplete(); }, 30000);
    }
    QWidget* window() const { return controller->mainWindow(); }
    SMSEditWindow& editor() const { return *sms().editWindow(); }

    void compose(const QString& recipients, const QString& text)
    {
        sms().actionNew();
        ASSERT_TRUE(sms().isEditorOpen());
        TextInput::paste(editor()._txtRecipients, recipients);
        TextInput::paste(editor()._textViewSmsEditor, text);
    }
    bool runEnds()
    {
        return elapseUntil([this] { return !sms().sendRunning() && !sms().deleteRunning() && !sms().requestInFlight(); },
                           20000);
    }
    // One loop turn at a time (worker, then main) until `done`: for a state inside a run that a
    // drain would run past.
    bool stepUntil(const std::function<bool()>& done)
    {
        for (int round = 0; round < 2000 && !done(); ++round) {
            workerLoop.runPending();
            if (done())
                return true;
            mainLoop.runPending();
        }
        return done();
    }
    int commandCount(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : sim.commandLog())
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> sentTo(std::size_t from = 0) { return smsOnModemSentTo(smsNet, from); }
    // The boxes file as a new store reads it.
    SMSStorage boxesFile() const
    {
        SMSStorage file(Edition::C, storeFolders.userDataPath());
        file.init();
        return file;
    }
    // "<text>=<numbers>" of each record, sorted.
    static QStringList contentsOf(const QList<MessageItem>& box)
    {
        QStringList all;
        for (const MessageItem& m : box)
            all << m.getContent() + u'=' + m.getNumbers().join(u',');
        all.sort();
        return all;
    }
    static QStringList numbersOf(const QList<MessageItem>& box) { return smsOnModemNumbersOf(box); }
    QStringList shownColumn(int column) const
    {
        QStringList texts;
        SMSListModel* model = sms().tableModel();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->data(model->index(row, column)).toString();
        return texts;
    }
    void selectRows(const QList<int>& rows)
    {
        CNSTableView* table = sms().tableView();
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(sms().tableModel()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void clickBox(int box)
    {
        static const char* const kNames[4] = { "_btnInbox", "_btnOutbox", "_btnSendItems", "_btnDraftbox" };
        sms().view()->findChild<QPushButton*>(QString::fromLatin1(kNames[box]))->click();
    }
    int fileMessage(const std::string& store, int stat, const std::string& from, const std::u16string& text,
                    modemsim::SmsTimestamp when)
    {
        modemsim::IncomingSms message;
        message.originator = from;
        message.text = text;
        message.scts = when;
        return smsNet.file(store, stat, modemsim::smspdu::encodeDeliver(message));
    }

    modemsim::SmsNetwork smsNet { sim };
    QStringList posted;
};

TEST_F(ZelmoraSMSControllerIT, TheStoredValidityCodeReachesTheNextSubmit)
{
    ASSERT_TRUE(launchSms());
    EXPECT_EQ(sms().presetValidity(), 2) << "no code stored: one week";
    EXPECT_EQ(store->getSMSValidityPeriod(), 2) << "the modem took it, so it is stored";
    struct Row {
        int stored;
        unsigned vp;
    };
    // -1: as a store that never had "SMS_VP".
    const Row rows[] = { { -1, 0xADu }, { 0, 0x47u }, { 1, 0xA7u }, { 2, 0xADu } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        ASSERT_TRUE(store->setSMSValidityPeriod(row.stored));
        // A second start on a started module begins from a clean page.
        sms().initModule();
        ASSERT_TRUE(elapseUntil([this] { return sms().initComplete(); }, 20000));
        const std::size_t before = smsNet.sentTpdus().size();
        compose(QStringLiteral("+4930999"), QStringLiteral("hi"));
        editor()._btnSend->click();
        ASSERT_TRUE(runEnds());
        const auto tpdus = smsNet.sentTpdus();
        ASSERT_EQ(tpdus.size(), before + 1);
        // SMS-SUBMIT: first octet, TP-MR, TP-DA (length in digits, type, digits), TP-PID, TP-DCS, TP-VP.
        const QByteArray tpdu = QByteArray::fromHex(QByteArray::fromStdString(tpdus.back()));
        const auto octet = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(tpdu.at(i))); };
        const int vpAt = 2 + 2 + (static_cast<int>(octet(2)) + 1) / 2 + 2;
        ASSERT_GT(tpdu.size(), vpAt);
        EXPECT_EQ(octet(vpAt), row.vp);
    }
    // The sent messages are in the sent box once each: starting again rebuilt, never appended.
    EXPECT_EQ(sms().getViewArrayListByBoxType(ZSms::BoxSent)->size(), 4);
    EXPECT_EQ(boxesFile().getSendBoxList().size(), 4);
}

TEST_F(ZelmoraSMSControllerIT, AFailingListIsRetriedEachSecondAndGivenUpAfterTenTries)
{
    sim.setHandler("+CMGL", [](const modemsim::AtCommand&) { return modemsim::AtReply::error(); });
    launch();
    ASSERT_TRUE(elapseUntil([this] { return commandCount("AT+CMGL") > 0 && sms().pendingRetry(); }, 30000));
    const int perRequest = commandCount("AT+CMGL");
    ASSERT_TRUE(elapseUntil([&] { return commandCount("AT+CMGL") == perRequest * 11 && !sms().pendingRetry(); }, 30000));
    elapse(15000);
    EXPECT_EQ(commandCount("AT+CMGL"), perRequest * 11) << "ten retries, then no more";
    EXPECT_FALSE(sms().view()->isEnabled()) << "the page stays disabled";
    EXPECT_FALSE(sms().initComplete());
}

TEST_F(ZelmoraSMSControllerIT, ArrivalsFillTheStoreReadingThemAllIsPostedAndTheDateColumnSorts)
{
    sim.withState([](modemsim::ModemState& s) { s.sms.stores["SM"].capacity = 3; });
    fileMessage("SM", modemsim::RecRead, "+4930111", u"older", smsOnModemAt(5, 9));
    fileMessage("SM", modemsim::RecUnread, "+4930222", u"newer", smsOnModemAt(7, 9));
    ASSERT_TRUE(launchSms());
    EXPECT_EQ(shownColumn(ZSms::ColumnContent), (QStringList { "newer", "older" })) << "listed newest first";
    ASSERT_TRUE(sms().storageState());
    EXPECT_EQ(sms().storageState()->nSimUsed, 2);

    observeAsMainWindow({ WM::RPT_RECEIVE_SMS });
    modemsim::IncomingSms arriving;
    arriving.originator = "+4930333";
    arriving.text = u"arrived";
    arriving.scts = smsOnModemAt(6, 9);
    ASSERT_GT(smsNet.deliver(arriving), 0);
    ASSERT_TRUE(elapseUntil([&] { return mainWindowCount(WM::RPT_RECEIVE_SMS) == 1; }, 20000));
    drain();
    EXPECT_EQ(sms().storageState()->nSimUsed, 3);
    EXPECT_EQ(posted, QStringList { "SMS_STORE_FULL:SIM" });
    EXPECT_EQ(shownColumn(ZSms::ColumnContent).first(), "arrived") << "an arrival goes on top";

    // Two clicks on the date header: oldest first, then newest first; the indicator follows.
    QHeaderView* header = sms().tableView()->horizontalHeader();
    header->sectionClicked(ZSms::ColumnTime);
    EXPECT_EQ(shownColumn(ZSms::ColumnContent), (QStringList { "older", "arrived", "newer" }));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), ZSms::ColumnTime);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    header->sectionClicked(ZSms::ColumnTime);
    EXPECT_EQ(shownColumn(ZSms::ColumnContent), (QStringList { "newer", "arrived", "older" }));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    header->sectionClicked(ZSms::ColumnIcon);
    EXPECT_FALSE(header->isSortIndicatorShown()) << "the icon column only removes the indicator";

    // Opening the unread ones: only the last one posts "SMS_READALL".
    QList<int> unread;
    for (int row = 0; row < sms().currentViewList().size(); ++row)
        if (sms().currentViewList().at(row).getReadTag() == SmsKeys::kTagUnread)
            unread << row;
    ASSERT_FALSE(unread.isEmpty());
    for (int row : unread) {
        SCOPED_TRACE(row);
        posted.clear();
        selectRows({ row });
        EXPECT_EQ(posted, row == unread.last() ? QStringList { "SMS_READALL:" } : QStringList {});
    }
}

TEST_F(ZelmoraSMSControllerIT, SendRunsBookEachRecipientToItsOwnMessageAndResetEndsThem)
{
    // A file edition A wrote: its archive stays as it was.
    const QVariantMap archived { { "NUMBERS", QStringList { "+4930555" } }, { "CONTENT", "kept" },
                                 { "TAG", "READ" }, { "STORAGE", "LOCAL" }, { "MSG_REF", 0 },
                                 { "BOX", "ACHIVEBOX" } };
    ASSERT_TRUE(PropertyList::writeFile(storeFolders.filePath("LocalSMS.plist"),
                                 QVariantMap { { "ACHIEVEBOX", QVariantList { archived } } }));
    ASSERT_TRUE(launchSms());

    // Three numbers, the second failing.
    compose(QStringLiteral("5550001;5550002;5550003"), QStringLiteral("hello"));
    EXPECT_EQ(editor()._lblPacketCount->text(), "3") << "one part to three recipients";
    editor()._btnSend->click();
    EXPECT_FALSE(sms().isEditorOpen());
    ASSERT_TRUE(stepUntil([&] { return smsNet.sentTpdus().size() == 1; }));
    smsNet.failNextSendsWith500(2); // the AT layer tries a 500 once more
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(sentTo(), (std::vector<std::string> { "5550001", "5550003" }));
    EXPECT_EQ(alerts::pressAlertOK(window()),
              localizedText("IDS_PAGE_SMS_SEND_FAILED").replace(QStringLiteral("%@"), QStringLiteral("5550002")));
    {
        const SMSStorage file = boxesFile();
        EXPECT_EQ(numbersOf(file.getSendBoxList()), QStringList { "5550001,5550003" });
        EXPECT_EQ(numbersOf(file.getOutBoxList()), QStringList { "5550002" });
        const QVariantList kept = storeFolders.plist("LocalSMS.plist").toMap().value("ACHIEVEBOX").toList();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept.first().toMap().value("CONTENT").toString(), "kept");
        EXPECT_EQ(kept.first().toMap().value("BOX").toString(), "ACHIVEBOX");
    }

    // Cancel with a reply in flight: the sheet closes, no new run until that reply came.
    compose(QStringLiteral("5550011;5550012"), QStringLiteral("first"));
    editor()._btnSend->click();
    ASSERT_TRUE(sms().requestInFlight());
    sms().progressBar()->cancelButton()->click();
    compose(QStringLiteral("5550021"), QStringLiteral("second"));
    editor()._btnSend->click();
    EXPECT_TRUE(sms().isEditorOpen()) << "refused while the old reply is on its way";
    ASSERT_TRUE(runEnds());
    editor()._btnSend->click();
    EXPECT_FALSE(sms().isEditorOpen());
    ASSERT_TRUE(runEnds());
    EXPECT_TRUE(alerts::openAlertTexts(window()).size() <= 1);
    alerts::deleteOpenAlerts(*window());
    EXPECT_EQ(contentsOf(boxesFile().getSendBoxList()),
              (QStringList { "first=5550011", "hello=5550001,5550003", "second=5550021" }));
    EXPECT_EQ(contentsOf(boxesFile().getOutBoxList()), (QStringList { "first=5550012", "hello=5550002" }));

    // A reset with a resend queued: the request already handed over is the last one, the unsent
    // stay in the outbox once, the alert names them.
    clickBox(ZSms::BoxOutbox);
    selectRows({ 0, 1 });
    const int sends = commandCount("AT+CMGS");
    sms().actionResend();
    ASSERT_TRUE(sms().requestInFlight());
    sms().reset();
    EXPECT_FALSE(sms().sendRunning());
    EXPECT_TRUE(sms().progressBar() == nullptr);
    const QStringList texts = alerts::openAlertTexts(window());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains("5550012") && texts.first().contains("5550002")) << texts.join(" | ").toStdString();
    elapse(5000);
    drain();
    EXPECT_EQ(commandCount("AT+CMGS"), sends + 1) << "only the request already handed over";
    EXPECT_EQ(contentsOf(boxesFile().getOutBoxList()), (QStringList { "first=5550012", "hello=5550002" }));
    EXPECT_EQ(boxesFile().getSendBoxList().size(), 3);
}

TEST_F(ZelmoraSMSControllerIT, DeletesWaitForTheReplyInFlightAndExportsReplaceTheFileWhole)
{
    {
        SMSStorage file(Edition::C, storeFolders.userDataPath());
        file.init();
        // Dated after the modem's unsent ones (stamped when listed), so the computer's come first
        // however slowly the test runs.
        QList<MessageItem> computer { MessageItem::createMessageItemByNumbers(Edition::C, { "5550001" }, "pc one"),
                                      MessageItem::createMessageItemByNumbers(Edition::C, { "5550002" }, "pc two") };
        for (MessageItem& item : computer)
            item.setDateTime(QDateTime::currentDateTime().addDays(1));
        ASSERT_EQ(file.saveMessageItems(computer), 0);
    }
    for (const char16_t* text : { u"modem one", u"modem two" }) {
        modemsim::IncomingSms stored;
        stored.originator = "+4930444";
        stored.text = text;
        ASSERT_GT(smsNet.file("SM", modemsim::StoUnsent, modemsim::smspdu::encodeSubmit(stored)), 0);
    }
    fileMessage("SM", modemsim::RecRead, "+4930111", u"first", smsOnModemAt(7, 9));
    ASSERT_TRUE(launchSms());
    clickBox(ZSms::BoxOutbox);
    ASSERT_EQ(shownColumn(ZSms::ColumnContent).size(), 4);

    // Computer records go at once, the modem's one by one; Cancel closes the sheet but the reply
    // in flight is still taken, and no new run starts before it came.
    selectRows({ 0, 1, 2, 3 });
    sms().actionDelete();
    EXPECT_EQ(alerts::pressAlertOK(window()), localizedText("IDS_PAGE_SMS_QUERY_DELETE_GROUP"));
    ASSERT_TRUE(sms().requestInFlight());
    sms().progressBar()->cancelButton()->click();
    selectRows({ 0 });
    sms().actionDelete();
    EXPECT_TRUE(alerts::openAlerts(window()).empty()) << "refused while the reply is on its way";
    ASSERT_TRUE(runEnds());
    drain();
    EXPECT_EQ(shownColumn(ZSms::ColumnContent).size(), 1);
    EXPECT_EQ(smsNet.store("SM").used(), 2);
    EXPECT_TRUE(boxesFile().getOutBoxList().isEmpty());
    EXPECT_TRUE(alerts::openAlerts(window()).empty());

    // A failed modem delete keeps the record and says so.
    smsNet.failNextDeletes(1);
    selectRows({ 0 });
    sms().actionDelete();
    alerts::pressAlertOK(window());
    ASSERT_TRUE(runEnds());
    drain();
    EXPECT_EQ(alerts::pressAlertOK(window()), "some item delete failed!");
    EXPECT_EQ(shownColumn(ZSms::ColumnContent).size(), 1);

    // Export of the inbox message: the file's bytes; then the same file made read-only.
    clickBox(ZSms::BoxInbox);
    const QString date = shownColumn(ZSms::ColumnTime).value(0);
    ASSERT_FALSE(date.isEmpty());
    QTemporaryDir target;
    const QString path = target.filePath("SMSBackup.txt");
    const auto exportTo = [&] {
        selectRows({ 0 });
        sms().actionExport();
        QFileDialog* dialog = sms().exportDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    };
    exportTo();
    const QString text = "\r\n" + QString(47, u'=') + "\r\n" + localizedText("IDS_PAGE_SMS_FROM") + ":+4930111\r\n"
        + localizedText("IDS_PAGE_SMS_DATETIME") + ":" + date
        + "\r\n-----------------------------\r\nfirst";
    QByteArray expected("\xFF\xFE", 2);
    expected += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes, expected) << QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                                     bytes.size() / 2).toStdString();
    written.close();

    {
        FilePermissionsEnforced enforced;
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        exportTo();
        EXPECT_EQ(alerts::pressAlertOK(window()), localizedText("IDS_SMS_EXPORT_KO"));
    }
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected) << "the old file is left intact";
}

TEST_F(ZelmoraSMSControllerIT, TheSettingsSheetAndAnUnplugWithTheEditorOpen)
{
    ASSERT_TRUE(launchSms());
    const QString centre = sms().serviceCentre();
    ASSERT_FALSE(centre.isEmpty());

    // The box shows the stored sound switch each time, so an OK never changes it unasked.
    for (const bool sound : { true, false }) {
        SCOPED_TRACE(sound);
        ASSERT_TRUE(store->setSMSIncomingSoundEnable(sound));
        sms().showSMSSetting();
        ASSERT_TRUE(sms().settingSheetOpen());
        EXPECT_EQ(sms().settingSheet()->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sms().soundCheckBox()->isChecked(), sound);
        EXPECT_EQ(sms().serviceCentreField()->text(), centre);
        EXPECT_EQ(sms().validityPopup()->currentIndex(), 2);
        sms().settingOKButton()->click();
        EXPECT_FALSE(sms().settingSheetOpen());
        EXPECT_EQ(store->getSMSIncomingSoundEnable(), sound);
        drain();
    }

    // A stored code the pop-up has no row for shows the week the modem was given.
    ASSERT_TRUE(store->setSMSValidityPeriod(5));
    sms().showSMSSetting();
    EXPECT_EQ(sms().validityPopup()->currentIndex(), 2);

    // An empty centre is never sent: the sheet stays, OK enabled.
    sms().serviceCentreField()->setText(QString());
    sms().settingOKButton()->click();
    drain();
    EXPECT_TRUE(sms().settingSheetOpen());
    EXPECT_TRUE(sms().settingOKButton()->isEnabled());
    EXPECT_EQ(commandCount("AT+CSCA="), 0);

    // A failed change is silent and keeps the sheet; a good one closes it.
    smsNet.failNextServiceCentreSets();
    sms().serviceCentreField()->setText(QStringLiteral("+4917100001"));
    sms().settingOKButton()->click();
    EXPECT_FALSE(sms().settingOKButton()->isEnabled());
    ASSERT_TRUE(elapseUntil([this] { return sms().settingOKButton()->isEnabled(); }, 20000));
    EXPECT_TRUE(sms().settingSheetOpen());
    EXPECT_EQ(sms().serviceCentre(), centre);
    EXPECT_TRUE(alerts::openAlerts(window()).empty());
    sms().settingOKButton()->click();
    ASSERT_TRUE(elapseUntil([this] { return !sms().settingSheetOpen(); }, 20000));
    EXPECT_EQ(sms().serviceCentre(), "+4917100001");
    EXPECT_EQ(commandCount("AT+CSCA="), 2);

    // An unplug with the editor and the sheet open: one draft, recipients as typed, no alert;
    // the sheet closes.
    sms().showSMSSetting();
    sms().actionNew();
    editor()._txtRecipients->setText(QStringLiteral("5550001;Ann"));
    editor()._textViewSmsEditor->setPlainText(QStringLiteral("unsent words"));
    observeAsMainWindow({ WM::USB_UNPLUGGED });
    devices->unplug();
    // The worker notices the unplug on its own (real) detection: a bounded poll.
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::USB_UNPLUGGED) == 1; }, WorkThread::kDetectIntervalMs));
    drain();
    EXPECT_FALSE(sms().isEditorOpen());
    EXPECT_FALSE(sms().settingSheetOpen());
    EXPECT_TRUE(alerts::openAlerts(window()).empty());
    EXPECT_EQ(contentsOf(boxesFile().getDarftList()), QStringList { "unsent words=5550001,Ann" });
}

} // namespace
