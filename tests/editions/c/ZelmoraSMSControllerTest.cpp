// Zelmora's SMS module on a recording worker end (virtual time): the start chain's requests, a
// list that comes twice, what a reset closes, and the tab, editor and settings sheet drawn.
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleContext.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSStorage.h"
#include "GUIUtility/CNSTableView.h"
#include "editions/c/SMSController.h"
#include "Shell/LocalizedText.h"
#include "support/OpenAlerts.h"
#include "support/TextInputDriver.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

namespace WM = WorkMessage;
using ZSms = zelmora::SMSController;

// Runs the SMS controller without a modem: its requests land in a recording worker, and the tests
// play the answers by posting notifications. Most tests go through startTo, which answers the
// initialisation and then the message list, and continue from a filled inbox. Time moves only when
// a test advances the manual clock. The shell's data and the message boxes live in temporary
// folders, so one test's drafts and sent messages do not reach the next. Clearing the recorder
// before an action makes the counts after it belong to that action alone.
class ZelmoraSMSControllerTest : public ::testing::Test {
protected:
    ZelmoraSMSControllerTest()
    {
        initAppShell(&window, AppConfig::Services { shellDir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        window.resize(720, 480);
        // The callback only counts, so a test can assert that the controller did not give up.
        sms = std::make_unique<ZSms>(context, [this] { ++gaveUp; });
        // Set before the module starts, so that the boxes are kept in this test's own folder.
        sms->setBoxesFolder(dataDir.path());
        sms->view()->setParent(&window);
        window.show();
        sms->view()->show();
    }
    ~ZelmoraSMSControllerTest() override
    {
        // The controller goes first, while the shell, the window and the notification center it
        // was built on still exist; left to the member destructors, it would outlive the shell.
        sms.reset();
        releaseAppShell();
    }
    // Posts with the recording worker as the sender, as an answer from the worker the context
    // hands out.
    void reply(const QString& name, const QVariantMap& dictionary) { center.post(name, dictionary, &worker); }
    static QVariantList listOf(std::initializer_list<const char*> texts)
    {
        QVariantList list;
        int ref = 1;
        for (const char* text : texts) {
            BLSmsListItem item;
            item.nStoreIn = 1;
            item.nTag = 1;
            // The counter moves on here, before the date below uses it: the first text gets
            // reference 1 and 2 March, the second reference 2 and 3 March. Later texts are
            // therefore newer, and up to 30 of them have a valid day.
            item.nRef = ref++;
            item.strAddress = QStringLiteral("+4930111");
            item.strContent = QString::fromUtf8(text);
            item.dateTime = QDateTime(QDate(2010, 3, ref), QTime(9, 0), Qt::UTC);
            list.append(QVariant::fromValue(item));
        }
        return list;
    }
    // Answers only the two steps needed for a filled list. The storage state that the controller
    // asks for next stays unanswered unless the test replies to it.
    void startTo(const QVariantList& list)
    {
        sms->initModule();
        reply(WM::SMS_INIT, workReply(0));
        reply(WM::SMS_GET_LIST, workReply(0, list));
    }

    // Declared first because members are built in this order and the window below needs a running
    // application.
    QApplication& app = ensureTestApplication();
    QTemporaryDir shellDir;
    QTemporaryDir dataDir;
    QWidget window;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // Built from the clock, the center and the worker, so it has to stay below them. The lambda
    // always hands out the recorder, even after a reset of the controller.
    ModuleContext context { Edition::C, clock, center, [this] { return &worker; } };
    std::unique_ptr<ZSms> sms;
    int gaveUp = 0;
};

TEST_F(ZelmoraSMSControllerTest, TheChainAsksInOrderAndASecondListOrStartNeverDuplicatesRows)
{
    sms->initModule();
    // One request at a time: nothing else may be asked before the initialisation is answered, and
    // the page stays disabled until the list is in.
    EXPECT_EQ(worker.names(), QStringList { WM::SMS_INIT });
    EXPECT_FALSE(sms->view()->isEnabled());
    // A non-zero code is a failure. The next request is due only once the virtual second has
    // passed.
    reply(WM::SMS_INIT, workReply(1));
    clock.advance(1000);
    EXPECT_EQ(worker.count(WM::SMS_INIT), 2) << "retried a second later";
    reply(WM::SMS_INIT, workReply(0));
    // The first two names are the failed initialisation and its retry, so the rest of the chain
    // starts at index 2. The validity request read below has that same index.
    EXPECT_EQ(worker.names().mid(2), (QStringList { WM::SMS_SET_VALID_PERIOD, WM::SMS_GET_LIST }));
    const BLSmsValidPeriod week = worker.requests[2].userInfo.value(WM::VALUE_OBJECT).value<BLSmsValidPeriod>();
    EXPECT_EQ(week.bWeek, 1) << "no stored code: one week";

    reply(WM::SMS_GET_LIST, workReply(0, listOf({ "one", "two" })));
    EXPECT_TRUE(sms->view()->isEnabled());
    EXPECT_EQ(worker.names().last(), WM::SMS_GET_STORAGE_STATE);
    // The same two messages again, unasked. Appending them would give four rows.
    reply(WM::SMS_GET_LIST, workReply(0, listOf({ "one", "two" })));
    EXPECT_EQ(sms->currentViewList().size(), 2) << "a second reply rebuilds";
    // The rows must go at the start itself, before any reply, or the old list would show while the
    // chain runs again.
    sms->initModule();
    EXPECT_TRUE(sms->currentViewList().isEmpty()) << "a second start begins from a clean page";
    reply(WM::SMS_INIT, workReply(0));
    reply(WM::SMS_GET_LIST, workReply(0, listOf({ "one", "two" })));
    EXPECT_EQ(sms->currentViewList().size(), 2);
    // One failed initialisation followed by a good one does not count as giving up.
    EXPECT_EQ(gaveUp, 0);
}

// A box of many messages: an arrival reaches the view as one inserted row, never as a rebuilt
// table, and the table is deselected; a later part changes its first part's row.
TEST_F(ZelmoraSMSControllerTest, AnArrivalIsOneRowForTheViewAndDeselectsTheTable)
{
    QVariantList many;
    // The dates are a minute apart, from 9:00 to 13:59 on 1 March, so the arrival of 1 April is
    // newer than all 300.
    for (int i = 0; i < 300; ++i) {
        BLSmsListItem item;
        item.nStoreIn = 2;
        item.nTag = 1;
        item.nRef = i + 1;
        item.strAddress = QStringLiteral("+4930111");
        item.strContent = QStringLiteral("old");
        item.dateTime = QDateTime(QDate(2010, 3, 1), QTime(9, 0), Qt::UTC).addSecs(60 * i);
        many.append(QVariant::fromValue(item));
    }
    startTo(many);
    reply(WM::SMS_GET_STORAGE_STATE, workReply(0, QVariant::fromValue(BLSmsStorageState { 300, 500, 0, 20 })));
    // A selected row enables the reply button. Without this the later check that the arrival
    // disables it would prove nothing.
    sms->tableView()->selectRow(5);
    auto* replyButton = sms->view()->findChild<QPushButton*>(QStringLiteral("_btnReply"));
    ASSERT_TRUE(replyButton->isEnabled());

    QAbstractItemModel* model = sms->tableView()->model();
    // The spies are attached after the box is filled, so they see only what the arrivals cause.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    BLSmsListItem arrival;
    arrival.nStoreIn = 2;
    arrival.nTag = 0;
    arrival.nRef = 900;
    arrival.nClass = 4;
    arrival.strAddress = QStringLiteral("+4930222");
    arrival.strContent = QStringLiteral("new");
    arrival.dateTime = QDateTime(QDate(2010, 4, 1), QTime(9, 0), Qt::UTC);
    reply(WM::RPT_RECEIVE_SMS, workReply(0, QVariant::fromValue(arrival)));
    ASSERT_EQ(inserted.count(), 1);
    // The signal's arguments are parent, first row and last row; first and last both 0 mean
    // exactly one row, at the top.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 0);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model->rowCount(), 301);
    EXPECT_EQ(model->index(0, ZSms::ColumnContent).data().toString(), "new");
    EXPECT_TRUE(sms->selectedRows().isEmpty());
    EXPECT_FALSE(replyButton->isEnabled());

    // Selected again, since the first arrival cleared the selection and the second must be shown
    // to clear it too.
    sms->tableView()->selectRow(2);
    inserted.clear();
    changed.clear();
    // The reference 900 and the sender stay the same, which ties this part to the row already
    // there. The row then shows the new text alone, not joined to the old one.
    arrival.nPacketType = 2;
    arrival.strContent = QStringLiteral("new and more");
    reply(WM::RPT_RECEIVE_SMS, workReply(0, QVariant::fromValue(arrival)));
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model->index(0, ZSms::ColumnContent).data().toString(), "new and more");
    // Other change signals may come as well; one whose top left and bottom right cells both lie in
    // row 0 is enough.
    EXPECT_TRUE(std::any_of(changed.cbegin(), changed.cend(), [](const QList<QVariant>& args) {
        return args.at(0).toModelIndex().row() == 0 && args.at(1).toModelIndex().row() == 0;
    }));
    EXPECT_TRUE(sms->selectedRows().isEmpty());
}

TEST_F(ZelmoraSMSControllerTest, AResetClosesTheSheetsAndNothingIsSentWithoutAChannel)
{
    startTo(listOf({ "one" }));
    // Gives the settings a service centre before the sheet is opened.
    reply(WM::SMS_GET_SC, workReply(0, QStringLiteral("+491710760000")));
    sms->showSMSSetting();
    ASSERT_TRUE(sms->settingSheetOpen());
    sms->reset();
    EXPECT_FALSE(sms->settingSheetOpen());
    // Drops the requests of the start chain, so that the empty list below speaks for the time
    // after the reset.
    worker.clear();
    // The sheet still opens after a reset. Its values are changed so that OK has something to
    // send, and OK must close it without a request. The recorder is still reachable, so it is the
    // controller that holds back.
    sms->showSMSSetting();
    sms->serviceCentreField()->setText(QStringLiteral("+4917100001"));
    sms->validityPopup()->setCurrentIndex(0);
    sms->actionSMSSettingOK();
    EXPECT_TRUE(worker.names().isEmpty());
    EXPECT_FALSE(sms->settingSheetOpen());
}

TEST_F(ZelmoraSMSControllerTest, WithoutContactsNamesAreNumbersTheSelectButtonIsInertAndNamesAreRefused)
{
    startTo(listOf({ "one" }));
    EXPECT_FALSE(sms->hasPhoneBookService());
    // With no names to look up, each number stands for itself, joined by semicolons.
    EXPECT_EQ(sms->getPBNamesByNumbers({ "+4930111", "5550002" }), "+4930111;5550002");
    sms->actionNew();
    sms->actionPBSelect();
    EXPECT_TRUE(alerts::openAlerts().empty()) << "nothing opens";
    sms->editWindow()->_txtRecipients->setText(QStringLiteral("5550001;Ann"));
    sms->editWindow()->_textViewSmsEditor->setPlainText(QStringLiteral("hi"));
    // One entry that is not a number refuses the whole field. The valid 5550001 is not returned on
    // its own, so a message cannot go to only some of the recipients.
    EXPECT_EQ(sms->getNumbersFromTextFiled(), std::nullopt);
    worker.clear();
    sms->actionSend();
    // Pressing OK also returns the alert's text, so this line both checks the warning and removes
    // it. The editor stays open with its text for correction.
    EXPECT_EQ(alerts::pressAlertOK(sms->editWindow()->window()), localizedText(QStringLiteral("IDS_SMSDLG_WARNING")));
    EXPECT_EQ(worker.count(WM::SMS_SEND), 0);
    EXPECT_TRUE(sms->isEditorOpen());
    // A blank after the semicolon is dropped and a leading plus is kept.
    sms->editWindow()->_txtRecipients->setText(QStringLiteral("5550001; +4930222"));
    EXPECT_EQ(sms->getNumbersFromTextFiled(), (QStringList { "5550001", "+4930222" }));
    sms->actionWinEditNewMessageCancel();
}

TEST_F(ZelmoraSMSControllerTest, ASentDraftMovesToTheOutboxOnce)
{
    startTo(listOf({ "one" }));
    sms->actionNew();
    TextInput::paste(sms->editWindow()->_txtRecipients, QStringLiteral("5550001"));
    TextInput::paste(sms->editWindow()->_textViewSmsEditor, QStringLiteral("draft"));
    sms->actionSaveToDraft();
    ASSERT_EQ(sms->getViewArrayListByBoxType(ZSms::BoxDraft)->size(), 1);
    // The table shows one box at a time, so the drafts must be chosen before row 0 means the saved
    // draft.
    sms->selectBoxTab(ZSms::BoxDraft);
    sms->tableView()->selectRow(0);
    sms->actionDoubleClickList();
    ASSERT_TRUE(sms->isEditorOpen());
    // Clears the recorder just before sending, so the count of one covers this send only.
    worker.clear();
    sms->actionSend();
    EXPECT_EQ(worker.count(WM::SMS_SEND), 1);
    EXPECT_TRUE(sms->getViewArrayListByBoxType(ZSms::BoxDraft)->isEmpty());
    ASSERT_EQ(sms->getViewArrayListByBoxType(ZSms::BoxOutbox)->size(), 1);
    // The message carries its box type itself; moving it to the other list without changing the
    // type would leave the two in disagreement.
    EXPECT_EQ(sms->getViewArrayListByBoxType(ZSms::BoxOutbox)->first().getBoxType(), "OUTBOX");
    // The storage is checked apart from the view's lists, as a move made only in the view would
    // leave the draft stored.
    EXPECT_TRUE(sms->storage()->getDarftList().isEmpty());
    EXPECT_EQ(sms->storage()->getOutBoxList().size(), 1);
}

// The tab filled, the editor and the settings sheet, kept as <build>/artefacts/zelmora-sms-*.png.
// The chosen box is on and disabled (a click on it would do nothing); it is drawn as a pressed
// button, not greyed like an unavailable one, and the box chosen before looks like any other.
TEST_F(ZelmoraSMSControllerTest, TheChosenBoxLooksPressedNotUnavailable)
{
    startTo(listOf({ "Hello" }));
    QWidget* view = sms->view();
    auto* inbox = view->findChild<QPushButton*>(QStringLiteral("_btnInbox"));
    auto* outbox = view->findChild<QPushButton*>(QStringLiteral("_btnOutbox"));
    ASSERT_TRUE(inbox && outbox);
    // A real click rather than a call, so the button's own checked and enabled states change as
    // they do for a user.
    QTest::mouseClick(outbox, Qt::LeftButton, {}, outbox->rect().center());
    ASSERT_TRUE(outbox->isChecked());
    ASSERT_FALSE(outbox->isEnabled());
    EXPECT_FALSE(inbox->isChecked());
    EXPECT_TRUE(inbox->isEnabled());

    // The same button drawn pressed or not, available or not, beside it in the page. The style
    // shades a disabled button's outline a little lighter: only clear differences count.
    const auto lookOf = [view](QPushButton* like, bool checked, bool enabled) {
        // A child of the same page with the same text, size and font, so that only the two states
        // can make a difference. It is gone when the lambda returns, but the image is kept.
        QPushButton reference(like->text(), view);
        reference.setGeometry(like->geometry());
        reference.setFont(like->font());
        reference.setCheckable(true);
        reference.setChecked(checked);
        reference.setEnabled(enabled);
        reference.show();
        return reference.grab().toImage();
    };
    const auto pixelsApart = [](const QImage& a, const QImage& b) {
        // A size mismatch gives -1, which fails both the comparison with 0 and the one with more
        // than 20.
        if (a.size() != b.size())
            return -1;
        int apart = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                // A pixel counts as 1 when its largest channel difference is above 48. Colours
                // 200,200,200 and 150,190,200 differ by 50 at most and count; a difference of
                // exactly 48 does not.
                apart += std::max({ std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                    std::abs(p.blue() - q.blue()) }) > 48;
            }
        return apart;
    };
    const QImage chosen = outbox->grab().toImage();
    EXPECT_EQ(pixelsApart(chosen, lookOf(outbox, true, true)), 0) << "drawn as a pressed button";
    // The counterpart to the check above: if the pressed and the greyed look were nearly alike,
    // matching the first would say little.
    EXPECT_GT(pixelsApart(chosen, lookOf(outbox, true, false)), 20) << "not greyed as unavailable";
    EXPECT_EQ(pixelsApart(inbox->grab().toImage(), lookOf(inbox, false, true)), 0) << "the old box as any other";
}

TEST_F(ZelmoraSMSControllerTest, TheTabEditorAndSettingsSheetDraw)
{
    startTo(listOf({ "See you at the station at nine", "Running late, ten minutes", "Thanks!" }));
    reply(WM::SMS_GET_SC, workReply(0, QStringLiteral("+491710760000")));
    // Relative to the test program's own folder, so the pictures do not depend on the working
    // directory.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(folder);
    // Goes through the handler for a click on the time column's header before the picture is
    // taken.
    sms->tableViewDidClickTableColumn(ZSms::ColumnTime);
    sms->view()->resize(700, 420);
    const QPixmap tab = sms->view()->grab();
    EXPECT_FALSE(tab.isNull());
    // The result of saving is not checked: a picture that cannot be written does not fail the
    // test.
    tab.save(QDir(folder).filePath(QStringLiteral("zelmora-sms-tab.png")));

    sms->actionNew();
    ASSERT_TRUE(sms->isEditorOpen());
    TextInput::paste(sms->editWindow()->_txtRecipients, QStringLiteral("+4930111;+4930222"));
    TextInput::paste(sms->editWindow()->_textViewSmsEditor, QStringLiteral("Meeting moved to Friday."));
    EXPECT_EQ(sms->editWindow()->_lblPacketCount->text(), "2") << "one part to two recipients";
    sms->editWindow()->window()->grab().save(QDir(folder).filePath(QStringLiteral("zelmora-sms-editor.png")));
    sms->actionWinEditNewMessageCancel();

    sms->showSMSSetting();
    // The number comes from the service centre reply given at the start of the test, before the
    // sheet existed.
    EXPECT_EQ(sms->serviceCentreField()->text(), "+491710760000");
    sms->settingSheet()->grab().save(QDir(folder).filePath(QStringLiteral("zelmora-sms-settings.png")));
    sms->actionSMSSettingCancel();
    EXPECT_FALSE(sms->settingSheetOpen());
}

} // namespace
