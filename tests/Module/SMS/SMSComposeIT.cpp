/*
 * Drives the SMS page against a simulated modem, from the widgets down to the AT commands and the
 * boxes file on disk. A test usually files messages first, calls startSms so that the page lists
 * them, then composes, resends or deletes and pumps events until the run ends. Results are checked
 * in three places: the requests and stores of the simulated modem, the rows and alerts of the
 * page, and the file as a new store reads it. Sends and deletes go out one request at a time,
 * which lets the tests cancel, fail or unplug at a known point.
 */
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "GUIUtility/PopupWindow.h"
#include "Shell/LocalizedText.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSNewMessageSheet.h"
#include "Module/SMS/SMSStorage.h"
#include "Platform/SleepWatcher.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/SmsOnModemFixture.h"
#include "support/TextInputDriver.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The test parameter is the edition, which goes to the page's set-up and to the stores opened by
// the tests, so both work on the same kind of boxes.
class SMSComposeIT : public SmsOnModemFixture, public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override { setUpSms(GetParam()); }
    void TearDown() override { tearDownSms(); }

    SMSEditWindow& editor() const { return *sms->editWindow(); }
    // The user replaces the editor's text with a paste.
    void pasteText(const QString& text)
    {
        // Without the selection the paste would be added to the old text, and the counts of one
        // table row would depend on the row before.
        editor()._textViewSmsEditor->selectAll();
        TextInput::paste(editor()._textViewSmsEditor, text);
    }
    void pasteRecipients(const QString& text)
    {
        editor()._txtRecipients->selectAll();
        TextInput::paste(editor()._txtRecipients, text);
    }
    // New, recipients and text, Send.
    void compose(const QString& recipients, const QString& text)
    {
        // Stops after filling in the editor: the tests press Send or Save draft themselves, or
        // reset the page with the editor still open.
        QTest::mouseClick(sms->view()->findChild<QPushButton*>(QStringLiteral("_btnNew")), Qt::LeftButton);
        // A failed ASSERT leaves this helper but not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(sms->isEditorOpen());
        pasteRecipients(recipients);
        pasteText(text);
    }
    // False means that the run was still going when pump gave up, so callers wrap the result in
    // ASSERT_TRUE.
    bool runEnds() { return pump([&] { return !sms->sendRunning(); }); }
    // The boxes file as a new store reads it.
    SMSStorage boxesFile() const
    {
        // Opening another store on the same directory shows what has reached the disk, whatever
        // the page still holds in memory.
        SMSStorage store(GetParam(), dataDir.path());
        store.init();
        return store;
    }
    static QStringList numbersOf(const QList<MessageItem>& box) { return smsOnModemNumbersOf(box); }
    // Destinations of the SMS-SUBMITs modemsim accepted, from the index on.
    std::vector<std::string> sentTo(std::size_t from = 0) { return smsOnModemSentTo(smsNet, from); }
    void selectAllRows()
    {
        // The flag is false for row 0 and true after it, so the first click starts a new selection
        // and the later ones extend it.
        for (int row = 0; row < sms->tableModel()->rowCount(); ++row)
            clickRow(row, row > 0);
    }
    static QString sendKo(const QString& names)
    {
        // The names take the place of "%@" in the translated text; several numbers are joined with
        // ";".
        return localizedText(QStringLiteral("IDS_SMS_SEND_KO")).replace(QStringLiteral("%@"), names);
    }
};

TEST_P(SMSComposeIT, EditorCountsCutsAndReadsRecipients)
{
    // Bob and Bea share a number on purpose: the picked contact at the end of this test depends on
    // it.
    setContacts({ { "Ann", "+4930111" }, { "Bob", "+4930222" }, { "Bea", "+4930222" } });
    sms->actionNew();
    ASSERT_TRUE(sms->isEditorOpen());
    EXPECT_EQ(editor().window()->parentWidget(), &window);
    EXPECT_EQ(editor().window()->windowModality(), Qt::WindowModal);

    const QChar euro(0x20AC);
    const QChar zhe(0x0416);
    // This character is a surrogate pair, so it counts as two UTF-16 units both in QString::size
    // and against the UCS-2 limit.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    struct Row {
        const char* what;
        QString paste;
        QString chars;
        QString parts;
        qsizetype kept;
    };
    // A single message holds 160 GSM or 70 UCS-2 characters; once split, a part holds 153 or 67,
    // because the joining header takes room. Ten parts give the limits 1530 and 670. A euro sign
    // costs two GSM places, so 80 of them fill 160. In the last row the emoji would take places
    // 670 and 671; it can't be halved, so the text ends at 669 and the "b" after it goes too.
    const Row rows[] = {
        { "160 GSM characters", QString(160, u'a'), "160/1530", "1", 160 },
        { "161 GSM characters", QString(161, u'a'), "161/1530", "2", 161 },
        { "extension characters count two", QString(80, euro), "160/1530", "1", 80 },
        { "70 UCS-2 characters", QString(70, zhe), "70/670", "1", 70 },
        { "71 UCS-2 characters", QString(71, zhe), "71/670", "2", 71 },
        { "over capacity: cut", QString(1600, u'a'), "1530/1530", "10", 1530 },
        { "an emoji at the cut goes whole", QString(669, zhe) + emoji + u'b', "669/670", "10", 669 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pasteText(row.paste);
        EXPECT_EQ(editor()._textViewSmsEditor->string().size(), row.kept);
        EXPECT_EQ(editor()._lblSMSCharCount->text(), row.chars);
        EXPECT_EQ(editor()._lblPacketCount->text(), row.parts);
    }

    // 101 recipients become 100, each followed by ";".
    QStringList many;
    // The numbers run from 5550000 to 5550100, so the one cut off is 5550100.
    for (int i = 0; i < 101; ++i)
        many << QString::number(5550000 + i);
    pasteRecipients(many.join(u';'));
    EXPECT_EQ(editor()._txtRecipients->text(), many.mid(0, 100).join(u';') + u';');
    EXPECT_EQ(sms->recipientsCount(), 100);

    struct Parse {
        const char* what;
        QString field;
        std::optional<QStringList> numbers;
    };
    // No value means that the field as a whole is refused: in the last row the good number 5550199
    // is lost along with "555a". In the first row the name becomes its number and the space after
    // ";" is dropped.
    const Parse parses[] = {
        { "a contact name and a number", "Ann; 5550199", QStringList { "+4930111", "5550199" } },
        { "41 digits", QString(41, u'4'), std::nullopt },
        { "a letter", "5550199;555a", std::nullopt },
    };
    for (const Parse& parse : parses) {
        SCOPED_TRACE(parse.what);
        pasteRecipients(parse.field);
        EXPECT_EQ(sms->getNumbersFromTextFiled(), parse.numbers);
    }
    // A field that does not parse stops Send at an alert on the editor, which stays open.
    editor()._btnSend->click();
    // The field still holds "5550199;555a" from the last row above, which is why Send is refused.
    EXPECT_EQ(alerts::pressAlertOK(editor().window()), localizedText(QStringLiteral("IDS_INVALID_CONTACTS")));
    EXPECT_TRUE(sms->isEditorOpen());
    EXPECT_TRUE(smsNet.sentTpdus().empty());

    // A picked number two contacts share: the number in A, the first contact's name in B.
    pasteRecipients("Ann");
    const QVariantMap picked { { "PB_NAME", "Bob" }, { "PB_NUMBER", "+4930222" } };
    // The field is checked straight after the post, with no pump between, so the page has to
    // handle this notification inside the call.
    center.post(PhoneBookNotification::PHONEBOOK_SELECTED,
                { { PhoneBookNotification::KEY_VALUE_OBJECT, QVariantList { picked } } });
    EXPECT_EQ(editor()._txtRecipients->text(), GetParam() == Edition::A ? "Ann;+4930222" : "Ann;Bob");
    EXPECT_EQ(sms->recipientsCount(), 2);

    sms->actionWinEditNewMessageCancel();
    EXPECT_FALSE(sms->isEditorOpen());
    EXPECT_TRUE(boxesFile().getDarftList().isEmpty()) << "Cancel saves nothing";
}

TEST_P(SMSComposeIT, SendingFilesSuccessesAndFailuresAndResendSendsExactlyTheChosen)
{
    // Filed before startSms, so that the page finds it when it lists the modem's messages.
    smsNet.file("ME", modemsim::StoUnsent, modemsim::smspdu::encodeSubmit(incoming("+4930444", u"stored unsent")));
    ASSERT_TRUE(startSms());

    // Three numbers, the second failing.
    compose("5550001;5550002;5550003", "hello");
    editor()._btnSend->click();
    EXPECT_FALSE(sms->isEditorOpen());
    // The failures are armed once the first number is through; armed earlier, they would hit
    // 5550001. The second number then uses up both, the first try and the repeat, and 5550003 is
    // accepted.
    ASSERT_TRUE(pump([&] { return smsNet.sentTpdus().size() == 1; }));
    smsNet.failNextSendsWith500(2); // the AT layer tries a 500 once more
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(sentTo(), (std::vector<std::string> { "5550001", "5550003" }));
    EXPECT_EQ(alerts::pressAlertOK(&window), sendKo("5550002"));
    {
        // One message has become two records: the sent one with the numbers that went through and
        // the outbox one with the number that failed.
        const SMSStorage file = boxesFile();
        EXPECT_EQ(numbersOf(file.getSendBoxList()), QStringList { "5550001,5550003" });
        EXPECT_EQ(numbersOf(file.getOutBoxList()), QStringList { "5550002" });
        EXPECT_EQ(file.getSendBoxList().first().getContent(), "hello");
    }

    // Resend the computer message and the one the modem keeps: exactly their TPDUs, both leave
    // the outbox, and the file.
    clickBox(SMSController::BoxOutbox);
    ASSERT_EQ(shownColumn(SMSListModel::ColumnSubject), (QStringList { "hello", "stored unsent" }));
    selectAllRows();
    const std::size_t before = smsNet.sentTpdus().size();
    QTest::mouseClick(sms->view()->findChild<QPushButton*>(QStringLiteral("_btnResend")), Qt::LeftButton);
    // Progress counts numbers, and the two chosen messages have one each.
    EXPECT_EQ(sms->progressBar()->maxValue(), 2);
    ASSERT_TRUE(runEnds());
    std::vector<std::string> resent = sentTo(before);
    // A resend starts with the last message, but the order isn't the point here. Sorting puts "+"
    // before the digits.
    std::sort(resent.begin(), resent.end());
    EXPECT_EQ(resent, (std::vector<std::string> { "+4930444", "5550002" }));
    EXPECT_TRUE(alerts::openAlerts(&window).empty());
    EXPECT_TRUE(shownColumn(SMSListModel::ColumnSubject).isEmpty());
    const SMSStorage file = boxesFile();
    EXPECT_TRUE(file.getOutBoxList().isEmpty());
    // The three are the first message with its two good numbers and the two messages just resent,
    // the modem's included.
    EXPECT_EQ(numbersOf(file.getSendBoxList()).size(), 3);
}

TEST_P(SMSComposeIT, CancelEndsTheRunAfterTheReplyInFlight)
{
    ASSERT_TRUE(startSms());
    compose("5550001;5550002;5550003", "three");
    editor()._btnSend->click();
    // At 1 the reply for 5550001 has been handled and 5550002 is in flight. That one can't be
    // taken back, so it still counts as sent, and 5550003 is what stays in the outbox.
    ASSERT_TRUE(pump([&] { return sms->progressBar()->currentValue() == 1; }));
    sms->progressBar()->cancelButton()->click();
    EXPECT_FALSE(sms->progressBar()->cancelButton()->isEnabled());
    EXPECT_TRUE(sms->sendRunning()) << "the request in flight is awaited";
    ASSERT_TRUE(runEnds());
    // Gives a third request, if one were still to go out, time to show up before the count.
    settle();
    EXPECT_EQ(sentTo(), (std::vector<std::string> { "5550001", "5550002" }));
    EXPECT_TRUE(sms->progressBar()->isStoped());
    EXPECT_EQ(numbersOf(boxesFile().getOutBoxList()), QStringList { "5550003" });
}

TEST_P(SMSComposeIT, AnUnplugEndsAQueuedResendAtOnceAndNamesTheUnsent)
{
    smsNet.file("ME", modemsim::StoUnsent, modemsim::smspdu::encodeSubmit(incoming("+4930444", u"stored unsent")));
    {
        // Written and closed before startSms, so that the page loads these records from the file.
        SMSStorage store(GetParam(), dataDir.path());
        store.init();
        // Dated after the modem's unsent one (stamped when listed), so the row order holds however
        // slowly the test runs.
        QList<MessageItem> computer { MessageItem::createMessageItemByNumbers(GetParam(), { "5550001", "5550002" }, "two"),
                                      MessageItem::createMessageItemByNumbers(GetParam(), { "5550003" }, "one") };
        // The newest row comes first, so the extra second puts "two" above "one".
        computer[0].setDateTime(QDateTime::currentDateTime().addDays(1).addSecs(1));
        computer[1].setDateTime(QDateTime::currentDateTime().addDays(1));
        ASSERT_EQ(store.saveMessageItems(computer), 0);
    }
    ASSERT_TRUE(startSms());
    clickBox(SMSController::BoxOutbox);
    ASSERT_EQ(shownColumn(SMSListModel::ColumnSubject), (QStringList { "two", "one", "stored unsent" }));
    selectAllRows();
    sms->actionResend();
    // Sent last first: the modem's message, then "one" (in flight), "two" still queued.
    ASSERT_TRUE(pump([&] { return sms->progressBar()->currentValue() == 1; }));
    // Counted while "one" is in flight; the same number after the reset proves that "two" was
    // never asked for.
    const int sends = commandCount("AT+CMGS");
    // Watching has to start before the unplug, or the message counted below could be missed.
    observeAsMainWindow({ WorkMessage::USB_UNPLUGGED });
    devices->unplug();
    sms->reset(); // what the main window does on the unplug
    // Checked without pumping: reset itself must end the run, since no reply can be expected from
    // an unplugged modem.
    EXPECT_FALSE(sms->sendRunning());
    EXPECT_TRUE(sms->progressBar() == nullptr || sms->progressBar()->isStoped());
    // The names follow the sending order: 5550003 was in flight and has no reply, so it counts as
    // unsent, then come the two numbers still queued. The modem's message went out before and
    // isn't named.
    EXPECT_EQ(alerts::pressAlertOK(&window), sendKo("5550003;5550001;5550002"));
    // The worker notices the unplug by itself and later than the page's reset, so the wait is
    // given the detection interval.
    ASSERT_TRUE(pump([&] { return mainWindowCount(WorkMessage::USB_UNPLUGGED) == 1; }, WorkThread::kDetectIntervalMs));
    settle();
    EXPECT_EQ(commandCount("AT+CMGS"), sends) << "no request after the reset";
    EXPECT_EQ(numbersOf(boxesFile().getOutBoxList()), (QStringList { "5550001,5550002", "5550003" }))
        << "the file keeps the unsent";
    EXPECT_TRUE(alerts::openAlerts(&window).empty());
}

TEST_P(SMSComposeIT, DraftsAreFiledOnceAndSurviveSleepAndUnplug)
{
    FakeSleepWatcher sleepWatcher;
    // The fake lets the test start a sleep by hand. Just the sleep handler does something, and it
    // goes through the worker as the page expects.
    sleepWatcher.setHandlers([this] { worker->willSleepNotification(); }, {});
    ASSERT_TRUE(startSms());

    // Save, edit, send: the draft moves to the sent box, filed once.
    compose("5550001", "draft one");
    editor()._btnSaveDraft->click();
    EXPECT_FALSE(sms->isEditorOpen());
    ASSERT_EQ(boxesFile().getDarftList().size(), 1);
    clickBox(SMSController::BoxDraft);
    clickRow(0);
    // The double click acts on the selected row, so the row must be clicked first.
    sms->actionDoubleClickList();
    ASSERT_TRUE(sms->isEditorOpen());
    EXPECT_EQ(editor()._txtRecipients->text(), "5550001");
    EXPECT_EQ(editor()._textViewSmsEditor->string(), "draft one");
    // Replaces the text alone; the recipient loaded from the draft has to survive for the send
    // below.
    pasteText("draft edited");
    editor()._btnSend->click();
    ASSERT_TRUE(runEnds());
    {
        const SMSStorage file = boxesFile();
        EXPECT_TRUE(file.getDarftList().isEmpty());
        EXPECT_TRUE(file.getOutBoxList().isEmpty());
        ASSERT_EQ(file.getSendBoxList().size(), 1);
        EXPECT_EQ(file.getSendBoxList().first().getContent(), "draft edited");
    }
    // The page still shows the draft box, so this checks that the sent draft has left the visible
    // list as well as the file.
    EXPECT_TRUE(shownColumn(SMSListModel::ColumnSubject).isEmpty());

    // Unplugged with the editor open: one draft; an empty editor saves nothing.
    compose("Nobody;5550002", "typed before the unplug");
    // "Nobody" has no number, so Send would refuse this field; saving a draft doesn't need the
    // recipients to parse.
    sms->reset();
    EXPECT_FALSE(sms->isEditorOpen());
    EXPECT_TRUE(alerts::openAlerts(&window).empty());
    ASSERT_TRUE(startSms());
    sms->actionNew();
    sms->reset();
    ASSERT_TRUE(startSms());
    {
        const SMSStorage file = boxesFile();
        ASSERT_EQ(file.getDarftList().size(), 1);
        EXPECT_EQ(file.getDarftList().first().getNumbers(), (QStringList { "Nobody", "5550002" })) << "kept as typed";
        EXPECT_EQ(file.getDarftList().first().getContent(), "typed before the unplug");
    }

    // Sleep with unparsable recipients: one more draft, no alert.
    compose("Nobody", "typed before sleep");
    sleepWatcher.sleep();
    // The sleep reaches the page by way of the worker, so the editor closes during the pump and
    // not inside the call above.
    ASSERT_TRUE(pump([&] { return !sms->isEditorOpen(); }));
    EXPECT_TRUE(alerts::openAlerts(&window).empty());
    sms->reset(); // the main window's reset after the sleep adds nothing
    const SMSStorage file = boxesFile();
    ASSERT_EQ(file.getDarftList().size(), 2);
    // Matches whole entries: the earlier draft reads "Nobody,5550002" and isn't counted, so 1
    // means that the sleep filed its draft once.
    EXPECT_EQ(numbersOf(file.getDarftList()).count("Nobody"), 1);
}

TEST_P(SMSComposeIT, DeleteGoesLocalAtOnceAndModemOneByOneStoppingAtAFailureOrCancel)
{
    {
        SMSStorage store(GetParam(), dataDir.path());
        store.init();
        ASSERT_EQ(store.saveMessageItems({ MessageItem::createMessageItemByNumbers(GetParam(), { "5550001" }, "pc one"),
                                           MessageItem::createMessageItemByNumbers(GetParam(), { "5550002" }, "pc two") }),
                  0);
    }
    smsNet.file("ME", modemsim::StoUnsent, modemsim::smspdu::encodeSubmit(incoming("+4930444", u"modem one")));
    smsNet.file("ME", modemsim::StoUnsent, modemsim::smspdu::encodeSubmit(incoming("+4930555", u"modem two")));
    fileMessage("SM", modemsim::RecUnread, incoming("+4930666", u"unread"));
    fileMessage("SM", modemsim::RecRead, incoming("+4930777", u"read"));
    ASSERT_TRUE(startSms());
    // Counts the two modem messages; the two kept on the computer take no room there.
    ASSERT_EQ(sms->storageState()->nMeUsed, 2);

    // A mix in the outbox: the computer's at once, the modem's one request at a time.
    clickBox(SMSController::BoxOutbox);
    ASSERT_EQ(shownColumn(SMSListModel::ColumnSubject).size(), 4);
    selectAllRows();
    const int deletesBefore = commandCount("AT+CMGD");
    QTest::mouseClick(sms->view()->findChild<QPushButton*>(QStringLiteral("_btnDelete")), Qt::LeftButton);
    EXPECT_EQ(alerts::pressAlertOK(&window), localizedText(QStringLiteral("IDS_SMS_DELETE_REQUEST")));
    // Waits for the storage figures too, as they may follow after the last delete has been
    // answered.
    ASSERT_TRUE(pump([&] { return !sms->deleteRunning() && sms->storageState()->nMeUsed == 0; }));
    // Four records went with two requests, because the computer's messages need none.
    EXPECT_EQ(commandCount("AT+CMGD"), deletesBefore + 2);
    EXPECT_TRUE(shownColumn(SMSListModel::ColumnSubject).isEmpty());
    EXPECT_TRUE(boxesFile().getOutBoxList().isEmpty());
    EXPECT_EQ(smsNet.store("ME").used(), 0);

    // A failed delete stops the run with the alert; nothing else goes.
    clickBox(SMSController::BoxInbox);
    ASSERT_EQ(shownColumn(SMSListModel::ColumnSubject), (QStringList { "unread", "read" }));
    selectAllRows();
    settle(); // edition A marks the unread message read on the modem first
    smsNet.failNextDeletes(1);
    sms->actionDelete();
    // This OK answers the question before the delete; the failure has an alert of its own, pressed
    // after the run.
    alerts::pressAlertOK(&window);
    ASSERT_TRUE(pump([&] { return !sms->deleteRunning(); }));
    settle();
    EXPECT_EQ(alerts::pressAlertOK(&window), localizedText(QStringLiteral("IDS_SMS_DELETE_KO")));
    EXPECT_EQ(shownColumn(SMSListModel::ColumnSubject).size(), 2);
    // The first delete was refused and the second was never asked for, so both messages are still
    // on the SIM.
    EXPECT_EQ(smsNet.store("SM").used(), 2);

    // Cancel: the reply in flight is taken, the rest stays; the unread count follows.
    selectAllRows();
    sms->actionDelete();
    alerts::pressAlertOK(&window);
    ASSERT_TRUE(sms->deleteRunning());
    // Pressed before any events are pumped, so the first delete is still unanswered. It covers the
    // top row, "unread", which is why "read" is the one left.
    sms->progressBar()->cancelButton()->click();
    EXPECT_TRUE(sms->deleteRunning()) << "the request in flight is awaited";
    ASSERT_TRUE(pump([&] { return !sms->deleteRunning(); }));
    settle();
    EXPECT_EQ(shownColumn(SMSListModel::ColumnSubject), QStringList { "read" });
    EXPECT_EQ(smsNet.store("SM").used(), 1);
    // The deleted message was the one unread message, so the count drops to 0.
    EXPECT_EQ(unreadCounts.last(), 0);
    EXPECT_EQ(sms->storageState()->nSimUsed, 1);
    // A cancel ends the run quietly, unlike the failure above.
    EXPECT_TRUE(alerts::openAlerts(&window).empty());
}

// Runs each test above twice, once for each listed edition.
INSTANTIATE_TEST_SUITE_P(Editions, SMSComposeIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
