/*
 * Runs the SMS controller against a simulated modem and network, from the start chain through
 * arrivals to reading, in editions A and B. A test files messages in the simulator's memories or
 * delivers them, pumps the loop until a condition holds, and then compares the controller's boxes,
 * labels and sheets with the simulator's command log. What the start should find has to be filed
 * before startSms. Retries wait on virtual time, which moves when a test advances the main loop.
 */
#include "GUIUtility/PopupWindow.h"
#include "Module/SMS/SMSNewMessageSheet.h"
#include "Module/SMS/SMSStorage.h"
#include "SystemUtility/ConvertUtilty.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/QtPrinters.h"
#include "support/SmsOnModemFixture.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

namespace SmsItWM = WorkMessage;

// Gives the UTC time expected for a message stamped with smsOnModemAt for the same day and hour.
// For day 7 and hour 11 that is 2010-03-07 11:05:03, the very text checked for edition B.
QDateTime smsItUtc(int day, int hour)
{
    return QDateTime(QDate(2010, 3, day), QTime(hour, 5, 3), Qt::UTC);
}

// Joins the modem fixture to an edition parameter, so each test runs once per edition with a
// set-up and tear-down of its own.
class SMSControllerIT : public SmsOnModemFixture, public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override { setUpSms(GetParam()); }
    void TearDown() override { tearDownSms(); }

    // The expected text comes from the converter with the edition passed in, so one expectation
    // serves both editions.
    QString date(const QDateTime& when) const { return ConvertUtilty::DateStringWithoutZone(when, GetParam()); }
    // Reads the controller's inbox list and not the table, so it gives the inbox whichever box is
    // on show. The list order is kept, which lets one comparison check content and sorting
    // together.
    QStringList inboxTexts() const
    {
        QStringList texts;
        for (const MessageItem& item : *sms->getViewArrayListByBoxType(SMSController::BoxInbox))
            texts << item.getContent();
        return texts;
    }
};

TEST_P(SMSControllerIT, TheChainFillsTheBoxesFromSimAndModemAndARestartListsOnce)
{
    // The times are 9, 11 and 10 o'clock, so the expected order of 11, 10, 9 can come neither from
    // the filing order nor from listing one memory after the other.
    fileMessage("SM", modemsim::RecRead, incoming("+4930111", u"read on the SIM", smsOnModemAt(7, 9)));
    fileMessage("SM", modemsim::RecUnread, incoming("+4930222", u"unread on the SIM", smsOnModemAt(7, 11)));
    fileMessage("ME", modemsim::RecUnread, incoming("+4930333", u"unread in the modem", smsOnModemAt(7, 10)));
    smsNet.file("ME", modemsim::StoUnsent, modemsim::smspdu::encodeSubmit(incoming("+4930444", u"not sent yet")));
    smsNet.file("ME", modemsim::StoSent, modemsim::smspdu::encodeSubmit(incoming("+4930555", u"sent earlier")));
    setContacts({ { QStringLiteral("Ann"), QStringLiteral("+4930222") } });

    ASSERT_TRUE(startSms());
    // The number of commands in one list request is measured here and not assumed. The totals
    // below are multiples of it: one for this start, two after the second and three after the
    // third.
    const int listCommands = commandCount("AT+CMGL"); // one list: both memories
    ASSERT_GT(listCommands, 0);
    SMSListModel* model = sms->tableModel();
    EXPECT_EQ(model->headerData(SMSListModel::ColumnFrom, Qt::Horizontal).toString(), "From");
    EXPECT_EQ(shownColumn(SMSListModel::ColumnSubject),
              (QStringList { "unread on the SIM", "unread in the modem", "read on the SIM" }));
    EXPECT_EQ(shownColumn(SMSListModel::ColumnFrom), (QStringList { "Ann", "+4930333", "+4930111" }));
    EXPECT_EQ(shownColumn(SMSListModel::ColumnDateTime),
              (QStringList { date(smsItUtc(7, 11)), date(smsItUtc(7, 10)), date(smsItUtc(7, 9)) }));
    if (GetParam() == Edition::B)
        EXPECT_EQ(shownColumn(SMSListModel::ColumnDateTime).first().trimmed(), "2010/03/07 11:05:03");
    // Copies of one pixmap share a cache key, so comparing keys tells icons apart without
    // comparing pixels.
    const auto icon = [&](int row) {
        return model->data(model->index(row, SMSListModel::ColumnIcon), Qt::DecorationRole).value<QPixmap>().cacheKey();
    };
    const QList<MessageItem>& inbox = *sms->getViewArrayListByBoxType(SMSController::BoxInbox);
    EXPECT_EQ(inbox[0].getStore(), "SIM");
    EXPECT_EQ(inbox[1].getStore(), "ME");
    EXPECT_NE(icon(0), icon(2)) << "unread and read SIM icons differ";
    EXPECT_NE(icon(0), icon(1)) << "SIM and modem icons differ";
    EXPECT_FALSE(model->data(model->index(0, SMSListModel::ColumnIcon), Qt::DecorationRole).value<QPixmap>().isNull());
    // Row 0 is unread and row 2 is read, and the text colour follows that flag.
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(model->data(model->index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(unreadCounts.last(), 2);

    // Stored outgoing messages are filed as submit PDUs, which carry no service centre time stamp;
    // the outbox row is expected with an empty date.
    clickBox(SMSController::BoxOutbox);
    EXPECT_EQ(model->headerData(SMSListModel::ColumnFrom, Qt::Horizontal).toString(), "To");
    EXPECT_EQ(shownColumn(SMSListModel::ColumnSubject), QStringList { "not sent yet" });
    EXPECT_EQ(shownColumn(SMSListModel::ColumnFrom), QStringList { "+4930444" });
    EXPECT_EQ(shownColumn(SMSListModel::ColumnDateTime), QStringList { "" });
    clickBox(SMSController::BoxSent);
    EXPECT_EQ(shownColumn(SMSListModel::ColumnSubject), QStringList { "sent earlier" });

    // A reset while the chain runs, then a new start: one list per start, nothing twice.
    sms->reset();
    sms->initModule();
    // Waits only until the second start has sent its list commands, so the reset comes before the
    // chain has been followed to its end. Settling afterwards gives late replies the chance to
    // arrive, and the inbox must still be empty.
    ASSERT_TRUE(pump([&] { return commandCount("AT+CMGL") == 2 * listCommands; }));
    sms->reset();
    settle();
    EXPECT_TRUE(inboxTexts().isEmpty());
    ASSERT_TRUE(startSms());
    EXPECT_EQ(commandCount("AT+CMGL"), 3 * listCommands);
    EXPECT_EQ(inboxTexts().size(), 3);
    EXPECT_EQ(sms->getViewArrayListByBoxType(SMSController::BoxOutbox)->size(), 1);
}

TEST_P(SMSControllerIT, AFailingListIsRetriedEachVirtualSecondAndGivenUpAfterTenTries)
{
    sim.setHandler("+CMGL", [](const modemsim::AtCommand&) { return modemsim::AtReply::error(); });
    sms->initModule();
    ASSERT_TRUE(pump([&] { return commandCount("AT+CMGL") > 0 && sms->pendingRetry(); }));
    // With n commands per request, the log holds n times the retry number before each advance and
    // n more after it. The first request and ten retries make the 11n checked at the end.
    const int perRequest = commandCount("AT+CMGL");
    for (int retry = 1; retry <= 10; ++retry) {
        SCOPED_TRACE(retry);
        settle();
        EXPECT_EQ(commandCount("AT+CMGL"), perRequest * retry) << "nothing before the second is over";
        mainLoop.advance(1000);
        // After the tenth retry fails nothing is pending any more, so the last pass waits for the
        // command count alone.
        ASSERT_TRUE(pump([&] { return commandCount("AT+CMGL") == perRequest * (retry + 1) && (sms->pendingRetry() || retry == 10); }));
    }
    settle();
    // Ten virtual seconds are far more than the one-second delay, so an eleventh retry would show
    // up here.
    mainLoop.advance(10'000);
    settle();
    EXPECT_EQ(commandCount("AT+CMGL"), perRequest * 11) << "ten retries, then no more";
    EXPECT_FALSE(sms->pendingRetry());
    EXPECT_EQ(initFailures, 1);
    EXPECT_FALSE(sms->initComplete());
}

TEST_P(SMSControllerIT, ArrivalsAreListedCountedAndShown)
{
    // Six slots are just what this test fills: one message filed before the start, a plain one,
    // two parts, one that is later replaced, and the one that fills the SIM.
    sim.withState([](modemsim::ModemState& s) { s.sms.stores["SM"].capacity = 6; });
    fileMessage("SM", modemsim::RecRead, incoming("+4930111", u"already there", smsOnModemAt(1, 8)));
    config->setSMSDeliveryReportEnable(true);
    ASSERT_TRUE(startSms());
    EXPECT_EQ(sms->view()->findChild<QLabel*>(QStringLiteral("_lblSIMMemory"))->text(), "1/6");
    // Drops the counts posted during the start, so the list below holds only what arrivals cause.
    unreadCounts.clear();

    // A plain message.
    ASSERT_GT(smsNet.deliver(incoming("+4930222", u"plain", smsOnModemAt(8, 9))), 0);
    ASSERT_TRUE(waitForArrivals(1));
    EXPECT_EQ(inboxTexts(), (QStringList { "plain", "already there" }));
    EXPECT_EQ(unreadCounts, QList<int> { 1 });
    EXPECT_EQ(sms->view()->findChild<QLabel*>(QStringLiteral("_lblSIMMemory"))->text(), "2/6");

    // Two parts of one message: one row, its text merged.
    auto part = [](const std::u16string& text, int sequence) {
        auto message = incoming("+4930333", text, smsOnModemAt(8, 10));
        // The two parts differ only in their text and sequence; sender, time and the other joining
        // values are the same.
        message.concat = modemsim::SmsConcat { 42, 2, sequence };
        return message;
    };
    ASSERT_GT(smsNet.deliver(part(u"Hello ", 1)), 0);
    ASSERT_TRUE(waitForArrivals(1));
    ASSERT_GT(smsNet.deliver(part(u"world", 2)), 0);
    ASSERT_TRUE(waitForArrivals(1));
    EXPECT_EQ(inboxTexts(), (QStringList { "Hello world", "plain", "already there" }));

    // A replacement (TP-PID 0x41) from the same sender takes the old row's place.
    auto replacing = incoming("+4930444", u"version 1", smsOnModemAt(8, 11));
    replacing.pid = 0x41;
    ASSERT_GT(smsNet.deliver(replacing), 0);
    ASSERT_TRUE(waitForArrivals(1));
    // Five slots are in use by now. The label must show the same figure after the replacement.
    const int slotsBefore = smsNet.store("SM").used();
    replacing.text = u"version 2";
    replacing.scts = smsOnModemAt(8, 12);
    ASSERT_GT(smsNet.deliver(replacing), 0);
    ASSERT_TRUE(waitForArrivals(1));
    EXPECT_EQ(inboxTexts(), (QStringList { "version 2", "Hello world", "plain", "already there" }));
    EXPECT_EQ(sms->view()->findChild<QLabel*>(QStringLiteral("_lblSIMMemory"))->text(),
              QStringLiteral("%1/6").arg(slotsBefore)) << "a replacement counts no new slot";

    // The store fills up: counted and posted.
    const int unreadPosts = static_cast<int>(unreadCounts.size());
    ASSERT_GT(smsNet.deliver(incoming("+4930555", u"fills the SIM", smsOnModemAt(8, 12))), 0);
    ASSERT_TRUE(waitForArrivals(1));
    EXPECT_EQ(sms->view()->findChild<QLabel*>(QStringLiteral("_lblSIMMemory"))->text(), "6/6");
    EXPECT_EQ(fulls, QStringList { "SIM" });
    // Full is posted for each storage reply that finds the memory full, so asking again brings a
    // second entry without a new message.
    sms->send(SmsItWM::SMS_GET_STORAGE_STATE);
    ASSERT_TRUE(pump([&] { return fulls.size() == 2; }));
    // The slot is freed inside the simulator, so the controller learns of it only from the next
    // storage reply. That reply must post unfull and bring the label down to 5/6.
    sim.withState([](modemsim::ModemState& s) { s.sms.stores["SM"].entries.erase(s.sms.stores["SM"].entries.begin()); });
    sms->send(SmsItWM::SMS_GET_STORAGE_STATE);
    ASSERT_TRUE(pump([&] { return unfulls.size() == 1; }));
    EXPECT_EQ(unfulls, QStringList { "SIM" });
    EXPECT_EQ(sms->view()->findChild<QLabel*>(QStringLiteral("_lblSIMMemory"))->text(), "5/6");

    // Class 0, twice: shown in the one sheet, neither listed nor counted.
    const int rows = static_cast<int>(inboxTexts().size());
    auto flash = incoming("+4930666", u"flash one", smsOnModemAt(8, 13));
    // Bit 4 of the data coding says that the two lowest bits carry a message class, and here they
    // are 00, so this is class 0.
    flash.dcs = 0x10;
    ASSERT_GT(smsNet.deliver(flash), 0);
    ASSERT_TRUE(waitForArrivals(1));
    ASSERT_NE(sms->newMessageSheet(), nullptr);
    EXPECT_EQ(sms->newMessageSheet()->_textViewNewSms->toPlainText(), "flash one");
    flash.text = u"flash two";
    ASSERT_GT(smsNet.deliver(flash), 0);
    ASSERT_TRUE(waitForArrivals(1));
    EXPECT_TRUE(sms->newMessageSheet()->isVisible());
    EXPECT_EQ(sms->newMessageSheet()->_textViewNewSms->toPlainText(), "flash two");
    EXPECT_EQ(sms->newMessageSheet()->_lblNewSmsFromNumber->text(), "+4930666");
    EXPECT_EQ(inboxTexts().size(), rows);
    sms->actionNewSMSCancel();

    // Delivery reports, OK and failed: a pop-up each, nothing listed or counted.
    struct Report {
        int status;
        const char* text;
    };
    // Status 0x00 reports success and 0x41 a permanent failure, one for each of the two texts.
    const Report reports[] = { { 0x00, "The message was delivered." }, { 0x41, "The message could not be delivered." } };
    for (const Report& report : reports) {
        SCOPED_TRACE(report.status);
        modemsim::IncomingStatusReport sr;
        sr.recipient = "+4930777";
        sr.status = report.status;
        sr.scts = smsOnModemAt(8, 14);
        sr.discharge = smsOnModemAt(8, 14);
        ASSERT_GT(smsNet.statusReport(sr), 0);
        ASSERT_TRUE(waitForArrivals(1));
        ASSERT_NE(sms->reportPopup(), nullptr);
        // Only the number and the result line are compared, as the pop-up's text goes on after
        // them.
        EXPECT_TRUE(sms->reportPopup()->messageLabel()->text().startsWith(
            QStringLiteral("+4930777\n%1\n").arg(QString::fromUtf8(report.text))))
            << sms->reportPopup()->messageLabel()->text().toStdString();
        sms->reportPopup()->actionClose();
    }
    EXPECT_EQ(inboxTexts().size(), rows);
    EXPECT_EQ(static_cast<int>(unreadCounts.size()), unreadPosts + 1) << "only the message that filled the SIM";
}

TEST_P(SMSControllerIT, ReadingMarksModemMessagesInEditionAOnlyAndArchiveCopiesNever)
{
    fileMessage("SM", modemsim::RecUnread, incoming("+4930111", u"unread", smsOnModemAt(7, 9)));
    {
        // The inner block ends this store's life before a controller is made, which then finds the
        // archived record on disk.
        SMSStorage store(GetParam(), dataDir.path());
        store.init();
        const QStringList numbers { QStringLiteral("+4930999") };
        ASSERT_EQ(store.saveMessageItem(MessageItem::createMessageItem(GetParam(), &numbers, QStringLiteral("archived"),
                                                                       QStringLiteral("UNREAD"), QStringLiteral("LOCAL"),
                                                                       smsItUtc(1, 1), 1, QStringLiteral("ACHIVEBOX"))),
                  0);
    }
    makeSms();
    ASSERT_TRUE(startSms());
    // Lets the commands of the start run out before the log is measured, so that whatever is added
    // later comes from the click.
    settle();
    unreadCounts.clear();
    const std::size_t before = sim.commandLog().size();
    clickRow(0);
    // Edition B should send nothing, so there is no event to wait for and the condition holds at
    // once. The settling after it gives an unwanted command time to appear.
    ASSERT_TRUE(pump([&] { return GetParam() == Edition::B || sim.commandLog().size() > before; }));
    settle();
    const auto commands = sim.commandLog();
    const std::vector<std::string> added(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end());
    if (GetParam() == Edition::A)
        EXPECT_FALSE(added.empty()) << "the modem's copy is marked read";
    else
        EXPECT_TRUE(added.empty()) << "edition B leaves the modem's flag";
    // The count falls to 0 although the archived copy is still unread, so the archive does not
    // take part in it.
    EXPECT_EQ(unreadCounts, QList<int> { 0 });
    EXPECT_TRUE(sms->view()->findChild<QPlainTextEdit*>(QStringLiteral("_textViewSmsViewer"))->toPlainText().endsWith("unread"));

    clickBox(SMSController::BoxArchive);
    const std::size_t archiveBefore = sim.commandLog().size();
    clickRow(0);
    settle();
    EXPECT_EQ(sim.commandLog().size(), archiveBefore) << "an archive copy is marked on the computer only";
    // A second store object reads the file again, which shows that the flag reached the disk and
    // not just the controller's memory.
    SMSStorage reread(GetParam(), dataDir.path());
    reread.init();
    EXPECT_EQ(reread.getAchieveBoxList().value(0).getReadTag(), "READ");
}

INSTANTIATE_TEST_SUITE_P(Editions, SMSControllerIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
