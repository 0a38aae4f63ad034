#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/RecordListTable.h"
#include "GUIUtility/PopupWindow.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookService.h"
#include "Module/SMS/SMSBoxes.h"
#include "Module/SMS/SMSController.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSNewMessageSheet.h"
#include "Module/SMS/SMSStorage.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/ConvertUtilty.h"
#include "support/DeleteAlerts.h"
#include "support/Editions.h"
#include "support/FileContents.h"
#include "support/FilePermissionsEnforced.h"
#include "support/OpenAlerts.h"
#include "support/QtPrinters.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

namespace SmsCtlWM = WorkMessage;
namespace SmsCtlMN = ModuleNotification;

// A modem list item: store 1 SIM / 2 ME, status 0 unread, 1 read, 2 stored unsent, 3 stored sent.
BLSmsListItem smsCtlItem(int store, int tag, int ref, const char* number, const char* text, int minutes)
{
    BLSmsListItem item;
    item.nStoreIn = store;
    item.nTag = tag;
    item.nRef = ref;
    item.strAddress = QString::fromUtf8(number);
    item.strContent = QString::fromUtf8(text);
    // The last argument counts minutes from 09:00 UTC, so a larger value means a newer message and
    // a higher row: 3 gives 09:03:00. Tests that need a later part, a replacement, a report or
    // class 0 set those fields on the returned item.
    item.dateTime = QDateTime(QDate(2010, 3, 7), QTime(9, 0), Qt::UTC).addSecs(60 * minutes);
    item.nClass = 4; // no class
    item.nTotalPacket = 1;
    return item;
}

// Wraps each item in a variant inside a variant list, the form in which the list reply carries
// them. A modem without messages is played by an invalid variant instead.
QVariant smsCtlList(std::initializer_list<BLSmsListItem> items)
{
    QVariantList list;
    for (const BLSmsListItem& item : items)
        list.append(QVariant::fromValue(item));
    return list;
}

// Keeps the order of the list, so comparing the result checks sorting as well as content.
QStringList smsCtlTexts(const QList<MessageItem>& list)
{
    QStringList texts;
    for (const MessageItem& item : list)
        texts << item.getContent();
    return texts;
}

// Each test gets a fresh fixture per edition. The constructor sets up the shell and the observers
// but no page, because a test may first have to write the boxes file that the page will load.
class SMSControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    SMSControllerTest()
    {
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        // A fixed size gives the table the same viewport on each run; the row clicks and the
        // column width check depend on it.
        mainWindow.resize(700, 420);
        // The observers append each post instead of keeping the latest, so a test can check how
        // many came and in which order.
        center.addObserver(SmsCtlMN::SMS_UNREAD_COUNT_CHANGED, [this](const QString&, const QVariantMap& info, const void*) {
            unreadCounts << info.value(SmsCtlWM::VALUE_OBJECT).toInt();
        });
        center.addObserver(SmsCtlMN::SMS_STORE_FULL, [this](const QString&, const QVariantMap& info, const void*) {
            fulls << info.value(SmsCtlMN::KEY_STORAGE).toString();
        });
        center.addObserver(SmsCtlMN::SMS_STORE_UNFULL, [this](const QString&, const QVariantMap& info, const void*) {
            unfulls << info.value(SmsCtlMN::KEY_STORAGE).toString();
        });
        center.addObserver(SmsCtlMN::MODULE_INIT_FAILED,
                           [this](const QString&, const QVariantMap&, const void*) { ++initFailures; });
    }
    ~SMSControllerTest() override
    {
        // The page goes first, while the shell and the window are still there. Members are
        // destroyed only after this body, so without the explicit reset the page would outlive the
        // shell.
        page.reset();
        alerts::deleteOpenAlerts(mainWindow);
        releaseAppShell();
    }

    void makePage()
    {
        // The page is put into the main window and shown, since mouse clicks on rows and the
        // visibility checks need real geometry.
        page = std::make_unique<SMSController>(context, dataDir.path());
        page->view()->setParent(&mainWindow);
        mainWindow.show();
        page->view()->show();
    }
    void answer(const QString& name, int error, const QVariant& value = QVariant())
    {
        // The sender is the worker that the context hands out for requests, so a reply comes from
        // where the request went. Handlers run before post returns, which is why tests check
        // results on the next line. Error 0 is success.
        center.post(name, workReply(error, value), &worker);
    }
    // An arrival answers no request; it comes by itself under the report name, always with error
    // 0.
    void arrive(const BLSmsListItem& item) { answer(SmsCtlWM::RPT_RECEIVE_SMS, 0, QVariant::fromValue(item)); }
    // initModule and the whole chain answered.
    void start(const QVariant& list, BLSmsStorageState state = { 0, 50, 0, 20 })
    {
        // Each reply makes the controller send the next request, so the four must come in this
        // order: init, list, storage, service centre. By default the reply says 0 of 50 modem
        // slots and 0 of 20 SIM slots are used.
        page->initModule();
        answer(SmsCtlWM::SMS_INIT, 0);
        answer(SmsCtlWM::SMS_GET_LIST, 0, list);
        answer(SmsCtlWM::SMS_GET_STORAGE_STATE, 0, QVariant::fromValue(state));
        answer(SmsCtlWM::SMS_GET_SC, 0, QStringLiteral("+491710760000"));
        // Empties only the request log. The unread counts posted during the start stay in their
        // list, so tests that compare that list clear it themselves.
        worker.clear();
    }
    // A computer boxes file with these records, written by the store itself.
    void writeComputerBoxes(const std::vector<MessageItem>& records)
    {
        // Writing through SMSStorage gives the file the format and the edition the page will read.
        // An ASSERT in a helper returns only from the helper, so after a failed save the test is
        // marked as failed but goes on.
        SMSStorage store(GetParam(), dataDir.path());
        store.init();
        for (const MessageItem& record : records)
            ASSERT_EQ(store.saveMessageItem(record), 0);
    }
    MessageItem computerRecord(const char* box, const char* text, const char* tag = "READ")
    {
        // Every record has the same date, six days before the earliest item smsCtlItem makes.
        // Computer records therefore sort below modem messages in a shared box and keep their own
        // order among themselves.
        const QStringList numbers { QStringLiteral("+4930111") };
        return MessageItem::createMessageItem(GetParam(), &numbers, QString::fromUtf8(text), QString::fromUtf8(tag),
                                              QStringLiteral("LOCAL"),
                                              QDateTime(QDate(2010, 3, 1), QTime(8, 0), Qt::UTC), 7,
                                              QString::fromUtf8(box));
    }
    void setContacts(const std::vector<std::pair<const char*, const char*>>& contacts)
    {
        // The lists are rebuilt after the last contact is appended and before the service gets
        // them. The service reaches the page through the notification alone, so the page must
        // exist when this is called.
        auto lists = std::make_shared<PhoneBookLists>();
        for (const auto& [name, number] : contacts)
            lists->local.append(PBRecord::create(QString::fromUtf8(name), QString::fromUtf8(number), 2));
        lists->rebuildAll();
        service = std::make_shared<PhoneBookService>(GetParam());
        service->setSimList(lists);
        center.post(PhoneBookNotification::PB_INIT_COMPLETE,
                    { { PhoneBookNotification::PB_SERVICE, QVariant::fromValue(service) } });
    }
    // Widgets are found by object name, and findChild gives null for an unknown one. Callers use
    // the pointer unchecked, so these names must match those set by the page.
    QPushButton* button(const char* name) const { return page->view()->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QAction* menuItem(const char* name) const { return page->view()->findChild<QAction*>(QString::fromLatin1(name)); }
    CNSTableView* table() const { return page->view()->findChild<CNSTableView*>(QStringLiteral("_tableView")); }
    QString label(const char* name) const { return page->view()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Reads what the table shows, hence the box on show, whereas getViewArrayListByBoxType gives
    // any box.
    QString cell(int row, int column) const
    {
        return page->tableModel()->data(page->tableModel()->index(row, column)).toString();
    }
    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 0; row < page->tableModel()->rowCount(); ++row)
            texts << cell(row, col);
        return texts;
    }
    // Clicks the real button, so the page's own switching runs, with its deselection and toolbar
    // update. The box number is used as an index without a range check.
    void showBox(int box) { QTest::mouseClick(page->view()->findChild<QPushButton*>(kBoxButtons[box]), Qt::LeftButton); }
    void selectRows(std::initializer_list<int> rows)
    {
        // The first click is plain and drops the old selection; the others hold Control and add to
        // it. Positions come from visualRect, so only rows inside the viewport can be hit.
        bool first = true;
        for (int row : rows) {
            const QRect at = table()->visualRect(page->tableModel()->index(row, SMSListModel::ColumnSubject));
            QTest::mouseClick(table()->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                              at.center());
            first = false;
        }
    }

    // The order is that of the box numbers, 0 for the inbox to 4 for the archive, because showBox
    // indexes it directly.
    static inline const QString kBoxButtons[5] = { QStringLiteral("_btnInbox"), QStringLiteral("_btnOutbox"),
                                                   QStringLiteral("_btnSendItems"), QStringLiteral("_btnDraftbox"),
                                                   QStringLiteral("_btnAchivebox") };

    QApplication& app = ensureTestApplication(); // before any widget member
    // Gives the page fixed texts, so expectations such as Save failed do not depend on a language
    // file.
    TestStringTable strings { { "IDS_CONTACT_FROM", "From" },
                              { "IDS_RECEIVER", "To" },
                              { "IDS_DATE_TIME", "Date" },
                              { "IDS_SMS_SAVE_KO", "Save failed" },
                              { "IDS_SMS_LOAD_KO", "Load failed" },
                              { "IDS_SMS_LOAD_READONLY", "Read-only" },
                              { "IDS_SMS_DELIVERED_OK", "Delivered" },
                              { "IDS_SMS_DELIVERED_KO", "Not delivered" },
                              { "IDS_DELIVERY_REPORT", "Report" } };
    QTemporaryDir shellDir;
    QTemporaryDir dataDir;
    QWidget mainWindow;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // Built from the clock and the center and handing out the worker's address, so those three are
    // declared above it. The page is declared below and so is destroyed before them.
    ModuleContext context { GetParam(), clock, center, [this] { return &worker; } };
    std::shared_ptr<PhoneBookService> service;
    std::unique_ptr<SMSController> page;
    QList<int> unreadCounts;
    QStringList fulls;
    QStringList unfulls;
    int initFailures = 0;
};

// ---- Start chain --------------------------------------------------------------------------------

TEST_P(SMSControllerTest, TheChainRunsInOrderAndTheListReplyBuildsEveryBox)
{
    // One computer record for each box but the inbox, so the list reply has to merge them with the
    // modem's messages.
    writeComputerBoxes({ computerRecord("OUTBOX", "pc outbox"), computerRecord("SENDBOX", "pc sent"),
                         computerRecord("DRAFTDBOX", "pc draft"), computerRecord("ACHIVEBOX", "pc archive") });
    makePage();
    EXPECT_FALSE(button("_btnNew")->isEnabled()) << "the page starts disabled";
    page->initModule();
    // Two settings and the init request go out together. The list request is missing here because
    // it waits for the init reply.
    EXPECT_EQ(worker.names(), (QStringList { SmsCtlWM::SMS_SET_STATUS_REPORT, SmsCtlWM::SMS_SET_VALID_PERIOD,
                                             SmsCtlWM::SMS_INIT }));
    // The first request is the status report setting; its value travels as the text FALSE and not
    // as a bool.
    EXPECT_EQ(worker.requests[0].userInfo.value(SmsCtlWM::VALUE_OBJECT).toString(), "FALSE");
    answer(SmsCtlWM::SMS_INIT, 0);
    EXPECT_EQ(worker.names().last(), SmsCtlWM::SMS_GET_LIST);

    // Store 4 is neither the SIM nor the modem. The item is marked read and is the newest of all,
    // so if it were taken it would head the inbox.
    BLSmsListItem badStore = smsCtlItem(4, 1, 9, "+49", "computer store item", 5);
    // The status decides the box: 0 and 1 go to the inbox, 2 to the outbox and 3 to the sent
    // items. Within the inbox minute 3 comes before minute 1, although it was listed second.
    answer(SmsCtlWM::SMS_GET_LIST, 0,
           smsCtlList({ smsCtlItem(1, 1, 1, "+4930111", "old read", 1), smsCtlItem(2, 0, 2, "+4930222", "new unread", 3),
                        smsCtlItem(1, 2, 3, "+4930333", "stored unsent", 2), smsCtlItem(2, 3, 4, "+4930444", "stored sent", 4),
                        badStore }));
    EXPECT_TRUE(button("_btnNew")->isEnabled());
    EXPECT_EQ(page->currentBox(), SMSController::BoxInbox);
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(0)), (QStringList { "new unread", "old read" }));
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(1)), (QStringList { "stored unsent", "pc outbox" }))
        << "newest first across computer and modem";
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(2)), (QStringList { "stored sent", "pc sent" }));
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(3)), (QStringList { "pc draft" }));
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(4)), (QStringList { "pc archive" }));
    // Of the five items only one has status 0, and the whole list gives a single post.
    EXPECT_EQ(unreadCounts, (QList<int> { 1 }));
    EXPECT_EQ(worker.names().last(), SmsCtlWM::SMS_GET_STORAGE_STATE);

    // The figures are used and total slots of the modem, then the same for the SIM, hence 3/50 and
    // 2/20 in the labels.
    answer(SmsCtlWM::SMS_GET_STORAGE_STATE, 0, QVariant::fromValue(BLSmsStorageState { 3, 50, 2, 20 }));
    EXPECT_EQ(label("_lblMEMemory"), "3/50");
    EXPECT_EQ(label("_lblSIMMemory"), "2/20");
    EXPECT_EQ(worker.names().last(), SmsCtlWM::SMS_GET_SC);
    // The page can be used since the list reply, but settings wait for the service centre, the
    // last step of the chain.
    EXPECT_FALSE(page->settingEnabled());
    answer(SmsCtlWM::SMS_GET_SC, 0, QStringLiteral("+491710760000"));
    EXPECT_TRUE(page->initComplete());
    EXPECT_TRUE(page->settingEnabled());

    // A later storage reply asks for no service centre again.
    worker.clear();
    answer(SmsCtlWM::SMS_GET_STORAGE_STATE, 0, QVariant::fromValue(BLSmsStorageState { 3, 50, 2, 20 }));
    EXPECT_TRUE(worker.requests.empty());
}

TEST_P(SMSControllerTest, AListReplyRebuildsTheBoxesSoNothingIsListedTwice)
{
    writeComputerBoxes({ computerRecord("OUTBOX", "pc outbox") });
    makePage();
    page->initModule();
    answer(SmsCtlWM::SMS_INIT, 0);
    // A message that arrives before the list is in the list too.
    arrive(smsCtlItem(1, 0, 5, "+4930555", "early", 9));
    const QVariant list = smsCtlList({ smsCtlItem(1, 0, 5, "+4930555", "early", 9), smsCtlItem(1, 2, 6, "+4930", "unsent", 1) });
    // The same list is answered twice. Each reply builds the boxes anew from the computer records
    // and its own items, so neither the earlier arrival nor the first reply leaves a second row.
    answer(SmsCtlWM::SMS_GET_LIST, 0, list);
    answer(SmsCtlWM::SMS_GET_LIST, 0, list);
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(0)), (QStringList { "early" }));
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(1)), (QStringList { "unsent", "pc outbox" }));

    // No value: the modem holds no message; the page is enabled and the chain goes on.
    worker.clear();
    answer(SmsCtlWM::SMS_GET_LIST, 0);
    // The list reply is taken as the modem's whole content, so the earlier message goes when the
    // reply does not name it, while the computer's record stays.
    EXPECT_TRUE(page->getViewArrayListByBoxType(0)->isEmpty());
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(1)), (QStringList { "pc outbox" }));
    EXPECT_TRUE(button("_btnNew")->isEnabled());
    EXPECT_EQ(worker.names(), (QStringList { SmsCtlWM::SMS_GET_STORAGE_STATE }));
}

TEST_P(SMSControllerTest, FailedChainStepsAreRetriedEachSecondTenTimesThenGivenUp)
{
    makePage();
    page->initModule();
    struct Step {
        QString name;
        std::function<void()> reach;
    };
    // Each reach function answers the step before with success and so brings the chain to the step
    // under test. The entries build on each other and cannot be reordered. SMS_INIT needs no such
    // move, as initModule has already sent it.
    const std::vector<Step> steps = {
        { SmsCtlWM::SMS_INIT, [] {} },
        { SmsCtlWM::SMS_GET_LIST, [this] { answer(SmsCtlWM::SMS_INIT, 0); } },
        { SmsCtlWM::SMS_GET_STORAGE_STATE, [this] { answer(SmsCtlWM::SMS_GET_LIST, 0); } },
        { SmsCtlWM::SMS_GET_SC,
          [this] { answer(SmsCtlWM::SMS_GET_STORAGE_STATE, 0, QVariant::fromValue(BLSmsStorageState { 0, 50, 0, 20 })); } },
    };
    // Each step has ten retries of its own. A step that was given up still accepts a late success,
    // and the next pass relies on this to move the chain on.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name.toStdString());
        step.reach();
        const int failuresBefore = initFailures;
        for (int attempt = 1; attempt <= 10; ++attempt) {
            const int before = worker.count(step.name);
            answer(step.name, 1);
            EXPECT_EQ(worker.count(step.name), before) << "never at once";
            // Nothing at 999 ms and one request a millisecond later pin the delay to exactly one
            // second.
            clock.advance(999);
            EXPECT_EQ(worker.count(step.name), before);
            clock.advance(1);
            EXPECT_EQ(worker.count(step.name), before + 1) << "attempt " << attempt;
        }
        const int sent = worker.count(step.name);
        // This is the step's eleventh failure: ten were followed by a retry, and this one posts
        // the init failure instead. Five seconds would be enough for any further retry to show.
        answer(step.name, 1);
        clock.advance(5000);
        EXPECT_EQ(worker.count(step.name), sent) << "no eleventh retry";
        EXPECT_EQ(initFailures, failuresBefore + 1) << "the failure is shown once";
    }
}

TEST_P(SMSControllerTest, ResetCancelsRetriesAndASecondStartRunsOneChain)
{
    makePage();
    page->initModule();
    // A failed init leaves a retry waiting, which gives the reset something to cancel.
    answer(SmsCtlWM::SMS_INIT, 1);
    ASSERT_TRUE(page->pendingRetry());
    page->reset();
    EXPECT_FALSE(page->pendingRetry());
    // Checks the clock itself, so the retry was really taken off it and not merely ignored when
    // due.
    EXPECT_EQ(clock.pendingCount(), 0u);
    worker.clear();
    clock.advance(5000);
    EXPECT_TRUE(worker.requests.empty());
    answer(SmsCtlWM::SMS_INIT, 0);
    EXPECT_TRUE(worker.requests.empty()) << "no handler after reset";

    page->initModule();
    // If the second start added its handlers to those of the first, one init reply would be
    // handled twice and would send two list requests.
    page->initModule(); // a second start without reset
    worker.clear();
    answer(SmsCtlWM::SMS_INIT, 0);
    EXPECT_EQ(worker.names(), (QStringList { SmsCtlWM::SMS_GET_LIST })) << "one handler, one chain";
    answer(SmsCtlWM::SMS_GET_LIST, 0, smsCtlList({ smsCtlItem(1, 0, 1, "+49", "once", 1) }));
    EXPECT_EQ(page->getViewArrayListByBoxType(0)->size(), 1);
    EXPECT_EQ(worker.count(SmsCtlWM::SMS_GET_STORAGE_STATE), 1);
}

TEST_P(SMSControllerTest, ConversionFollowsTheStatusAndTheEditionKeepsThePartCount)
{
    struct Row {
        int store;
        int tag;
        const char* storage;
        const char* box;
        const char* read;
    };
    // Status 7 is none of the four known ones; it lands in the outbox as read, just as status 2
    // does. Only status 0 gives an unread record.
    const Row rows[] = { { 1, 0, "SIM", "INBOX", "UNREAD" },  { 2, 1, "ME", "INBOX", "READ" },
                         { 1, 2, "SIM", "OUTBOX", "READ" },   { 2, 3, "ME", "SENDBOX", "READ" },
                         { 2, 7, "ME", "OUTBOX", "READ" } };
    for (const Row& row : rows) {
        BLSmsListItem item = smsCtlItem(row.store, row.tag, 12, "+4930", "text", 0);
        item.nTotalPacket = 2;
        const auto record = SMSController::BLSmsListItemToMessageItem(GetParam(), item);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->getStore(), row.storage);
        EXPECT_EQ(record->getBoxType(), row.box);
        EXPECT_EQ(record->getReadTag(), row.read);
        EXPECT_EQ(record->getMessageRef(), 12);
        EXPECT_EQ(record->getNumbers(), QStringList { "+4930" });
        // Edition B's record has no SEGMENT entry at all, so the test asks for the key and not for
        // its value.
        EXPECT_EQ(record->getMessageDictionary()->contains(QStringLiteral("SEGMENT")), GetParam() == Edition::A);
    }
    // Stores 0 and 4 give no record, so a caller has to test the optional before using it.
    EXPECT_FALSE(SMSController::BLSmsListItemToMessageItem(GetParam(), smsCtlItem(0, 1, 1, "+49", "x", 0)).has_value());
    EXPECT_FALSE(SMSController::BLSmsListItemToMessageItem(GetParam(), smsCtlItem(4, 1, 1, "+49", "x", 0)).has_value());
}

// ---- Counters -----------------------------------------------------------------------------------

TEST_P(SMSControllerTest, FullIsPostedAtEveryFullReplyAndUnfullOnceWhenRoomCameBack)
{
    makePage();
    // Used equals total for both memories here, 0 of 0 and 20 of 20, but a memory without slots
    // must not count as full.
    start(QVariant(), { 0, 0, 20, 20 });
    EXPECT_EQ(fulls, QStringList { "SIM" }) << "0 of 0 modem slots is not full";
    // The SIM is posted a second time although it was full before, because each reply that finds
    // it full posts again. The SIM is reported ahead of the modem.
    answer(SmsCtlWM::SMS_GET_STORAGE_STATE, 0, QVariant::fromValue(BLSmsStorageState { 50, 50, 20, 20 }));
    EXPECT_EQ(fulls, (QStringList { "SIM", "SIM", "ME" }));
    EXPECT_TRUE(unfulls.isEmpty());
    // One slot has come free in each memory. Unfull is posted on the change from full, so the
    // identical reply that follows adds nothing.
    answer(SmsCtlWM::SMS_GET_STORAGE_STATE, 0, QVariant::fromValue(BLSmsStorageState { 49, 50, 19, 20 }));
    EXPECT_EQ(unfulls, (QStringList { "SIM", "ME" }));
    answer(SmsCtlWM::SMS_GET_STORAGE_STATE, 0, QVariant::fromValue(BLSmsStorageState { 49, 50, 19, 20 }));
    EXPECT_EQ(unfulls, (QStringList { "SIM", "ME" }));
    EXPECT_EQ(fulls.size(), 3);
    EXPECT_EQ(label("_lblSIMMemory"), "19/20");

    // An arrival fills the SIM: counted, shown and posted.
    arrive(smsCtlItem(1, 0, 30, "+49", "the last slot", 10));
    // The step from 19 to 20 is the controller's own counting, as no storage reply came in
    // between. Full is posted from that count too.
    EXPECT_EQ(label("_lblSIMMemory"), "20/20");
    EXPECT_EQ(fulls.last(), "SIM");
    EXPECT_EQ(fulls.size(), 4);

    // Reset zeroes the counts.
    page->reset();
    EXPECT_EQ(label("_lblSIMMemory"), "0/0");
    EXPECT_EQ(label("_lblMEMemory"), "0/0");
}

// ---- Incoming -----------------------------------------------------------------------------------

TEST_P(SMSControllerTest, ArrivalsAreListedByPacketType)
{
    makePage();
    // The start leaves one message and 1 of 50 slots used, the base for the figures below.
    start(smsCtlList({ smsCtlItem(2, 1, 1, "+4930111", "older", 1) }), { 1, 50, 0, 20 });
    unreadCounts.clear();

    arrive(smsCtlItem(2, 0, 8, "+4930222", "first part", 5));
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(0)), (QStringList { "first part", "older" }));
    EXPECT_EQ(label("_lblMEMemory"), "2/50");

    // Packet type 2 marks a later part. It brings the text merged so far and not only its own
    // piece, so the row with the same reference takes over the whole text.
    BLSmsListItem later = smsCtlItem(2, 0, 8, "+4930222", "first part second part", 5);
    later.nPacketType = 2;
    arrive(later);
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(0)), (QStringList { "first part second part", "older" }));
    EXPECT_EQ(label("_lblMEMemory"), "3/50") << "each part takes a slot";

    // No row has reference 77, so there is nothing to extend and no row appears. The part still
    // takes a slot, which moves the modem count from 3 to 4.
    BLSmsListItem orphan = smsCtlItem(2, 0, 77, "+4930222", "part without its first", 6);
    orphan.nPacketType = 2;
    arrive(orphan);
    EXPECT_EQ(page->getViewArrayListByBoxType(0)->size(), 2) << "not shown";

    // Packet type 3 replaces the row of the older message with reference 1. The row keeps its
    // place at the bottom although its time, minute 7, is now the newest.
    BLSmsListItem replacement = smsCtlItem(2, 0, 1, "+4930111", "replaced", 7);
    replacement.nPacketType = 3;
    arrive(replacement);
    EXPECT_EQ(smsCtlTexts(*page->getViewArrayListByBoxType(0)), (QStringList { "first part second part", "replaced" }));
    EXPECT_EQ(label("_lblMEMemory"), "4/50") << "the replacement takes no slot";
    // Three posts come from the first part, its later part and the orphan. The count is 1 in each,
    // since only the first part made a new unread row.
    EXPECT_EQ(unreadCounts, (QList<int> { 1, 1, 1 })) << "posted for every arrival but the replacement";
}

// A box of many messages: an arrival reaches the view as one row (inserted or changed), never as a
// rebuilt table, and the table is deselected. A message for a box not on show changes no row.
TEST_P(SMSControllerTest, AnArrivalIsOneRowForTheViewAndDeselectsTheTable)
{
    makePage();
    QVariantList many;
    // Each message is a minute newer than the one before, so the last one made stands in row 0.
    for (int i = 0; i < 300; ++i)
        many.append(QVariant::fromValue(smsCtlItem(2, 1, i + 1, "+4930111", "old", i)));
    start(many, { 300, 500, 0, 20 });
    // Gives the arrival a selection, an enabled button and a filled viewer to clear.
    selectRows({ 5 });
    ASSERT_TRUE(button("_btnReply")->isEnabled());
    auto* viewer = page->view()->findChild<QPlainTextEdit*>(QStringLiteral("_textViewSmsViewer"));
    ASSERT_FALSE(viewer->toPlainText().isEmpty());

    SMSListModel* model = page->tableModel();
    // The spies are made after the start and the selection, so they record only what the arrival
    // causes.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    arrive(smsCtlItem(2, 0, 900, "+4930222", "new", 400));
    ASSERT_EQ(inserted.count(), 1);
    // The second and third arguments of rowsInserted are the first and last new row; both are 0,
    // so one row came in at the top.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 0);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(model->rowCount(), 301);
    EXPECT_EQ(cell(0, SMSListModel::ColumnSubject), "new");
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(button("_btnReply")->isEnabled());
    EXPECT_TRUE(viewer->toPlainText().isEmpty());

    // A later part changes its first part's row, and only that row.
    selectRows({ 3 });
    inserted.clear();
    changed.clear();
    // The same reference as the message in row 0 ties this part to it.
    BLSmsListItem later = smsCtlItem(2, 0, 900, "+4930222", "new and more", 400);
    later.nPacketType = 2;
    arrive(later);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(cell(0, SMSListModel::ColumnSubject), "new and more");
    // The first two arguments of dataChanged are the top left and bottom right index. Both lie in
    // row 0 when the signal covers that row alone.
    EXPECT_TRUE(std::any_of(changed.cbegin(), changed.cend(), [](const QList<QVariant>& args) {
        return args.at(0).toModelIndex().row() == 0 && args.at(1).toModelIndex().row() == 0;
    }));
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());

    // With the outbox on show the inbox takes it without a row for the view.
    showBox(1);
    // Cleared after the switch to the outbox, whose own signals are of no interest here.
    inserted.clear();
    resets.clear();
    arrive(smsCtlItem(2, 0, 901, "+4930333", "while away", 401));
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(resets.count(), 0);
    // The 300 old messages, the new one and this one; the later part added no row.
    EXPECT_EQ(page->getViewArrayListByBoxType(0)->size(), 302);
    showBox(0);
    EXPECT_EQ(cell(0, SMSListModel::ColumnSubject), "while away");
}

TEST_P(SMSControllerTest, ClassZeroAndReportsAreShownNotListedNorCounted)
{
    makePage();
    setContacts({ { "Ann", "+4930111" } });
    start(QVariant(), { 0, 50, 0, 20 });
    unreadCounts.clear();

    BLSmsListItem flash = smsCtlItem(1, 0, 3, "+4930111", "flash one", 1);
    // smsCtlItem gives its items a value that stands for no class, so class 0 has to be set
    // explicitly.
    flash.nClass = 0;
    arrive(flash);
    ASSERT_NE(page->newMessageSheet(), nullptr);
    EXPECT_TRUE(page->newMessageSheet()->isVisible());
    EXPECT_EQ(page->newMessageSheet()->_lblNewSmsFromNumber->text(), "Ann");
    EXPECT_EQ(page->newMessageSheet()->_textViewNewSms->toPlainText(), "flash one");
    // Kept for comparison: a second flash message must fill the same sheet and not open another.
    SMSNewMessageSheet* first = page->newMessageSheet();
    flash.strContent = QStringLiteral("flash two");
    // No contact has this number, so the sheet shows the number itself where the first message
    // showed Ann.
    flash.strAddress = QStringLiteral("+4930999");
    arrive(flash);
    EXPECT_EQ(page->newMessageSheet(), first) << "the open sheet is reused";
    EXPECT_EQ(first->_lblNewSmsFromNumber->text(), "+4930999");
    EXPECT_EQ(first->_textViewNewSms->toPlainText(), "flash two");
    EXPECT_EQ(first->_lblNewSmsDateTime->text(),
              ConvertUtilty::DateStringWithoutZone(flash.dateTime, GetParam()));
    page->actionNewSMSCancel();
    EXPECT_FALSE(first->isVisible());

    struct Report {
        int status;
        const char* content;
        const char* shown;
    };
    // The status picks the text only when the report brings none: 0 gives Delivered and 70 gives
    // Not delivered, while a text of its own is shown as it is.
    for (const Report& report : { Report { 0, "", "Delivered" }, Report { 70, "", "Not delivered" },
                                  Report { 0, "own text", "own text" } }) {
        BLSmsListItem item = smsCtlItem(1, 0, 4, "+4930111", report.content, 2);
        // Type 2 makes the item a delivery report. It then goes to the pop-up whatever its store
        // and status fields say.
        item.nType = 2;
        item.nStatusReportStatus = report.status;
        arrive(item);
        ASSERT_NE(page->reportPopup(), nullptr);
        EXPECT_EQ(page->reportPopup()->titleLabel()->text(), "Report");
        EXPECT_EQ(page->reportPopup()->messageLabel()->text(),
                  QStringLiteral("Ann\n%1\n%2").arg(QString::fromUtf8(report.shown),
                                                    ConvertUtilty::DateStringWithoutZone(item.dateTime, GetParam())));
        page->reportPopup()->actionClose();
    }
    EXPECT_TRUE(page->getViewArrayListByBoxType(0)->isEmpty());
    // The items name the SIM as their store, yet none of them may take a slot in the count.
    EXPECT_EQ(label("_lblSIMMemory"), "0/20");
    EXPECT_TRUE(unreadCounts.isEmpty());
}

TEST_P(SMSControllerTest, AnArrivalBeforeTheFirstStorageStateLeavesTheCountersAlone)
{
    makePage();
    page->initModule();
    answer(SmsCtlWM::SMS_INIT, 0);
    answer(SmsCtlWM::SMS_GET_LIST, 0);
    arrive(smsCtlItem(1, 0, 3, "+49", "early", 1));
    // The totals are not known before the first storage reply. An arrival counted now would show
    // 1/0, so the label has to stay at 0/0.
    EXPECT_EQ(label("_lblSIMMemory"), "0/0");
    EXPECT_EQ(page->getViewArrayListByBoxType(0)->size(), 1);
}

// ---- Reading ------------------------------------------------------------------------------------

TEST_P(SMSControllerTest, OpeningAnUnreadModemMessageMarksItReadOnTheModemInEditionAOnly)
{
    makePage();
    setContacts({ { "Ann", "+4930111" } });
    // Both messages are unread. The one at minute 2 stands in row 0, so opening it lowers the
    // count from 2 to 1.
    start(smsCtlList({ smsCtlItem(1, 0, 5, "+4930111", "hello", 2), smsCtlItem(2, 0, 6, "+4930222", "other", 1) }));
    unreadCounts.clear();
    selectRows({ 0 });
    EXPECT_EQ(page->getViewArrayListByBoxType(0)->at(0).getReadTag(), "READ");
    EXPECT_EQ(unreadCounts, QList<int> { 1 });
    // The record on the page turns to read in both editions. Only edition A also tells the modem,
    // naming the message by its reference and sending the unread flag as the text FALSE.
    if (GetParam() == Edition::A) {
        ASSERT_EQ(worker.names(), QStringList { SmsCtlWM::SMS_SET_UNREAD_STATUS });
        EXPECT_EQ(worker.requests[0].userInfo.value(SmsCtlWM::UNREAD_REF).toInt(), 5);
        EXPECT_EQ(worker.requests[0].userInfo.value(SmsCtlWM::UNREAD_TAG).toString(), "FALSE");
    } else {
        EXPECT_TRUE(worker.requests.empty()) << "edition B leaves the modem's flag";
    }
    const QString date = ConvertUtilty::DateStringWithoutZone(page->getViewArrayListByBoxType(0)->at(0).getDateTime(),
                                                              GetParam());
    EXPECT_EQ(page->view()->findChild<QPlainTextEdit*>(QStringLiteral("_textViewSmsViewer"))->toPlainText(),
              QStringLiteral("From:Ann(+4930111)\nDate:%1\n-----------------------------\nhello").arg(date))
        << "(CR LF shows as a line break)";
    // The detail text itself separates lines with CR LF. The viewer's plain text has single line
    // breaks, so the two are compared with different strings.
    EXPECT_EQ(page->getMessageDetail(page->getViewArrayListByBoxType(0)->at(0)),
              QStringLiteral("From:Ann(+4930111)\r\nDate:%1\r\n-----------------------------\r\nhello").arg(date));

    // Reading it again sends nothing more.
    worker.clear();
    // Row 1 is still unread and causes one request in edition A. Going back to row 0, which is
    // read by now, must add none.
    selectRows({ 1 });
    selectRows({ 0 });
    EXPECT_EQ(worker.count(SmsCtlWM::SMS_SET_UNREAD_STATUS), GetParam() == Edition::A ? 1 : 0) << "only the other one";
}

TEST_P(SMSControllerTest, AnUnreadArchiveCopyIsMarkedOnTheComputerOnly)
{
    writeComputerBoxes({ computerRecord("ACHIVEBOX", "archived unread", "UNREAD") });
    makePage();
    start(QVariant());
    showBox(SMSController::BoxArchive);
    ASSERT_EQ(page->tableModel()->rowCount(), 1);
    selectRows({ 0 });
    EXPECT_TRUE(worker.requests.empty()) << "its reference names no modem message";
    // Reads the file through a new store object, so the flag is proved on disk and not only in the
    // page's memory.
    SMSStorage reread(GetParam(), dataDir.path());
    reread.init();
    ASSERT_EQ(reread.getAchieveBoxList().size(), 1);
    EXPECT_EQ(reread.getAchieveBoxList().first().getReadTag(), "READ");
    EXPECT_TRUE(alerts::openAlertTexts().isEmpty());
}

TEST_P(SMSControllerTest, AFailedWriteShowsOneSaveAlertAndKeepsTheChange)
{
    FilePermissionsEnforced enforced;
    writeComputerBoxes({ computerRecord("ACHIVEBOX", "archived unread", "UNREAD") });
    const QString file = QDir(dataDir.path()).filePath(QStringLiteral("LocalSMS.plist"));
    const QByteArray before = readAll(file);
    // Takes write permission from the directory once the file is in it. The page can still load
    // the file, but nothing new can be created beside it, so the save fails.
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir.path()).constData(), 0555), 0);
    makePage();
    start(QVariant());
    showBox(SMSController::BoxArchive);
    selectRows({ 0 });
    // Opening the message marks it read and so starts a save; its failure gives a single alert.
    EXPECT_EQ(alerts::openAlertTexts(), QStringList { "Save failed" });
    EXPECT_EQ(page->getViewArrayListByBoxType(4)->at(0).getReadTag(), "READ") << "kept in memory";
    ::chmod(QFile::encodeName(dataDir.path()).constData(), 0755);
    // The file is compared byte for byte, so a failed save must leave the old content whole. Write
    // permission was given back before this, which also lets the temporary directory be removed.
    EXPECT_EQ(readAll(file), before);
}

TEST_P(SMSControllerTest, AnUnreadableBoxesFileIsReportedOnceWhenThePageShows)
{
    QFile garbage(QDir(dataDir.path()).filePath(QStringLiteral("LocalSMS.plist")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a property list");
    garbage.close();
    // The page is built by hand because makePage would show its view, and this test needs a hidden
    // page first.
    page = std::make_unique<SMSController>(context, dataDir.path());
    page->view()->setParent(&mainWindow);
    page->view()->hide();
    mainWindow.show();
    page->initModule();
    // Runs the work that is due on the clock, so the empty alert list means that the alert was
    // held back and not just late.
    clock.runPending();
    EXPECT_TRUE(alerts::openAlertTexts().isEmpty()) << "not while the page is hidden";
    page->view()->show();
    clock.runPending();
    EXPECT_EQ(alerts::openAlertTexts(), QStringList { "Load failed" });
    alerts::pressFirstAlertOK();
    // Showing the page a second time would repeat the alert if the load error were not dropped
    // after its first report.
    page->view()->hide();
    page->view()->show();
    clock.runPending();
    EXPECT_TRUE(alerts::openAlertTexts().isEmpty()) << "once";
}

// ---- Table, toolbar and menu --------------------------------------------------------------------

TEST_P(SMSControllerTest, TheTableShowsIconsNamesColoursAndDatesByBox)
{
    writeComputerBoxes({ computerRecord("OUTBOX", "pc outbox") });
    makePage();
    setContacts({ { "Ann", "+4930111" } });
    start(smsCtlList({ smsCtlItem(1, 0, 1, "+4930111", "unread sim", 3), smsCtlItem(2, 1, 2, "+4930222", "read me", 2),
                       smsCtlItem(1, 2, 3, "+4930333", "unsent", 1) }));
    SMSListModel* model = page->tableModel();
    EXPECT_EQ(column(SMSListModel::ColumnFrom), (QStringList { "Ann", "+4930222" }));
    EXPECT_EQ(model->headerData(SMSListModel::ColumnFrom, Qt::Horizontal).toString(), "From");
    const QDateTime date = page->getViewArrayListByBoxType(0)->at(0).getDateTime();
    EXPECT_EQ(cell(0, SMSListModel::ColumnDateTime), ConvertUtilty::DateStringWithoutZone(date, GetParam()));
    if (GetParam() == Edition::B) {
        EXPECT_EQ(cell(0, SMSListModel::ColumnDateTime).trimmed(), "2010/03/07 09:03:00");
    }
    // Row 0 is unread and blue, row 1 read and black.
    EXPECT_EQ(model->data(model->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(model->data(model->index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // Equal cache keys mean that the cell gives the same pixmap as iconFor does for this record.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DecorationRole).value<QPixmap>().cacheKey(),
              model->iconFor(page->getViewArrayListByBoxType(0)->at(0)).cacheKey());

    showBox(SMSController::BoxOutbox);
    EXPECT_EQ(model->headerData(SMSListModel::ColumnFrom, Qt::Horizontal).toString(), "To");
    EXPECT_EQ(column(SMSListModel::ColumnSubject), (QStringList { "unsent", "pc outbox" }));
    // The two outbox rows differ here: the modem's message has an empty date cell, while the
    // computer's record below it shows its own date.
    EXPECT_EQ(cell(0, SMSListModel::ColumnDateTime), "") << "a modem outbox message shows no date";
    EXPECT_FALSE(cell(1, SMSListModel::ColumnDateTime).isEmpty());
    EXPECT_EQ(cell(5, SMSListModel::ColumnSubject), "") << "a row beyond the list shows nothing";
}

// Dates are never cut: the date column is as wide as the longest date the edition writes. A text
// that is cut shows its whole value as the cell's tool tip; a whole one has none.
TEST_P(SMSControllerTest, DatesShowWholeAndACutTextHasItsWholeValueAsToolTip)
{
    makePage();
    BLSmsListItem late = smsCtlItem(1, 1, 1, "+4930111", "Short", 0);
    // One row gets the date that the table treats as its widest, the hardest case for the column.
    // toUTC keeps the instant and matches the other items, whose times are in UTC.
    late.dateTime = RecordListTable::widestDate().toUTC();
    const char* longText = "The meeting moves to Thursday at ten in the small room on the third floor";
    start(smsCtlList({ late, smsCtlItem(1, 1, 2, "+4930222", longText, 1) }));
    SMSListModel* model = page->tableModel();
    ASSERT_EQ(model->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QModelIndex date = model->index(row, SMSListModel::ColumnDateTime);
        ASSERT_FALSE(date.data().toString().isEmpty());
        // Two checks that do not depend on each other: the table itself reports no cut text, and
        // the column is at least as wide as the date in the table's font.
        EXPECT_EQ(table()->cutTextToolTip(date), "") << "cut: " << date.data().toString().toStdString();
        EXPECT_GE(table()->columnWidth(SMSListModel::ColumnDateTime),
                  QFontMetrics(table()->font()).horizontalAdvance(date.data().toString()));
    }
    // Which row is on top depends on the widest date, so the long text is looked up. With two
    // rows, 1 - longRow is the other one.
    const int longRow = cell(0, SMSListModel::ColumnSubject) == "Short" ? 1 : 0;
    EXPECT_EQ(table()->cutTextToolTip(model->index(longRow, SMSListModel::ColumnSubject)), QString::fromUtf8(longText));
    EXPECT_EQ(table()->cutTextToolTip(model->index(1 - longRow, SMSListModel::ColumnSubject)), "");
    // Widening the date column must not push the others out: the widths together have to stay
    // within the viewport.
    const QRect table4 = table()->viewport()->rect();
    int columns = 0;
    for (int c = 0; c < SMSListModel::ColumnCount; ++c)
        columns += table()->columnWidth(c);
    EXPECT_LE(columns, table4.width()) << "the columns fit the table";
}

TEST_P(SMSControllerTest, ToolbarAndMenuFollowTheBoxAndTheSelection)
{
    // Two records in each computer box allow the same two-row selection in all five boxes.
    writeComputerBoxes({ computerRecord("OUTBOX", "o1"), computerRecord("OUTBOX", "o2"), computerRecord("SENDBOX", "s1"),
                         computerRecord("SENDBOX", "s2"), computerRecord("DRAFTDBOX", "d1"),
                         computerRecord("DRAFTDBOX", "d2"), computerRecord("ACHIVEBOX", "a1"),
                         computerRecord("ACHIVEBOX", "a2") });
    makePage();
    start(smsCtlList({ smsCtlItem(1, 1, 1, "+49301", "i1", 1), smsCtlItem(1, 1, 2, "+49302", "i2", 2) }));
    // Per box with one row: Reply, Forward, Delete, Resend (enabled, visible); menu Reply, Forward,
    // Resend, Archive (enabled, visible).
    struct Expect {
        int box;
        bool reply, forward, remove, resend, resendShown;
        bool menuReply, menuResend, menuArchive, archiveShown;
    };
    // Replying works where messages were received, in the inbox and the archive. Resending belongs
    // to the outbox alone, and archiving is offered everywhere but in the archive itself.
    const Expect expects[] = {
        { 0, true, true, true, false, false, true, false, true, true },
        { 1, false, true, true, true, true, false, true, false, true },
        { 2, false, true, true, false, false, false, false, false, true },
        { 3, false, true, true, false, false, false, false, false, true },
        { 4, true, true, true, false, false, true, false, false, false },
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.box);
        showBox(e.box);
        EXPECT_FALSE(button("_btnReply")->isEnabled());
        EXPECT_FALSE(button("_btnDelete")->isEnabled());
        // The call sets the menu items for the present selection and answers 0 when a menu can be
        // shown. It has to be repeated after each change of selection, or the items would show the
        // former state.
        EXPECT_EQ(page->initRightClickMenu(), 0);
        EXPECT_TRUE(menuItem("_menuNew")->isEnabled());
        EXPECT_FALSE(menuItem("_menuItemDelete")->isEnabled());
        EXPECT_FALSE(menuItem("_menuAchieve")->isVisible()) << "no archive item without a selection";

        selectRows({ 0 });
        EXPECT_EQ(button("_btnReply")->isEnabled(), e.reply);
        EXPECT_EQ(button("_btnForward")->isEnabled(), e.forward);
        EXPECT_EQ(button("_btnDelete")->isEnabled(), e.remove);
        EXPECT_EQ(button("_btnResend")->isEnabled(), e.resend);
        // isHidden looks only at whether the button itself was hidden, so the result does not
        // depend on whether its parents are visible.
        EXPECT_EQ(!button("_btnResend")->isHidden(), e.resendShown);
        EXPECT_EQ(page->initRightClickMenu(), 0);
        EXPECT_EQ(menuItem("_menuReply")->isEnabled(), e.menuReply);
        EXPECT_TRUE(menuItem("_menuForward")->isEnabled());
        EXPECT_EQ(menuItem("_menuResend")->isEnabled(), e.menuResend);
        EXPECT_TRUE(menuItem("_menuItemDelete")->isEnabled());
        EXPECT_TRUE(menuItem("_menuExport")->isEnabled());
        EXPECT_EQ(menuItem("_menuAchieve")->isEnabled(), e.menuArchive);
        EXPECT_EQ(menuItem("_menuAchieve")->isVisible(), e.archiveShown);
        EXPECT_TRUE(menuItem("_menuSaveContact")->isEnabled());

        // With two rows only actions that take several messages stay enabled, such as Delete. The
        // viewer is emptied, as there is no single message to show.
        selectRows({ 0, 1 });
        EXPECT_FALSE(button("_btnReply")->isEnabled());
        EXPECT_FALSE(button("_btnForward")->isEnabled());
        EXPECT_TRUE(button("_btnDelete")->isEnabled());
        EXPECT_EQ(page->initRightClickMenu(), 0);
        EXPECT_FALSE(menuItem("_menuReply")->isEnabled());
        EXPECT_FALSE(menuItem("_menuForward")->isEnabled());
        EXPECT_FALSE(menuItem("_menuResend")->isEnabled());
        EXPECT_FALSE(menuItem("_menuSaveContact")->isEnabled());
        EXPECT_TRUE(page->view()->findChild<QPlainTextEdit*>(QStringLiteral("_textViewSmsViewer"))->toPlainText().isEmpty());
    }

    // No menu while the page is not ready.
    page->reset();
    // The answer 1 means that there is no menu to show, here because the reset left the page not
    // ready.
    EXPECT_EQ(page->initRightClickMenu(), 1);
}

TEST_P(SMSControllerTest, NamesComeFromTheContactsJoinedBySemicolons)
{
    makePage();
    // Without a service the name lookup gives an empty string, while the display name falls back
    // to the number, so a row always has something to show.
    EXPECT_EQ(page->findPhoneBookNameByNumber(QStringLiteral("+4930111"), false), QString()) << "no service yet";
    EXPECT_EQ(page->findDisplayNameByNumber(QStringLiteral("+4930111"), false), "+4930111");
    setContacts({ { "Ann", "+4930111" }, { "Bob", "+4930222" }, { "Bea", "+4930222" } });
    // Each number gives exactly one entry, and an unknown one stands for itself. Bob and Bea share
    // a number, and Bob, who was added first, is taken.
    EXPECT_EQ(page->getPBNamesByNumbers({ "+4930111", "+4930999", "+4930222" }, false), "Ann;+4930999;Bob")
        << "no separator after the last; a shared number gives the first contact";
    const QStringList numbers { QStringLiteral("+4930111"), QStringLiteral("+4930222") };
    const MessageItem item = MessageItem::createMessageItemByNumbers(GetParam(), numbers, QStringLiteral("x"));
    EXPECT_EQ(page->getNumbersStringByMessageItem(item), "Ann;Bob");
    page->reset();
    EXPECT_EQ(page->findPhoneBookNameByNumber(QStringLiteral("+4930111"), false), QString()) << "dropped by reset";
}

INSTANTIATE_TEST_SUITE_P(Editions, SMSControllerTest, ::testing::Values(Edition::A, Edition::B), editionTestName);

// ---- SMSBoxes -----------------------------------------------------------------------------------

TEST(SMSBoxesTest, SortsNewestFirstKeepsEqualDatesInOrderAndPutsUndatedLast)
{
    // An invalid date leaves the key out altogether, so the undated record is one without a
    // creation time and not one with an empty value.
    const auto record = [](const char* text, const QDateTime& when) {
        auto dict = std::make_shared<QVariantMap>();
        dict->insert(SmsKeys::kContent, QString::fromUtf8(text));
        if (when.isValid())
            dict->insert(SmsKeys::kCreateTime, when);
        return MessageItem::initWithDictionary(Edition::A, dict);
    };
    const QDateTime t0(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC);
    // The input is out of order in each respect tested: the undated record comes first, the newest
    // near the end. The two equal dates stand apart, with a before b, and must come out side by
    // side in that order.
    QList<MessageItem> list { record("undated", {}), record("old", t0), record("same a", t0.addDays(1)),
                              record("new", t0.addDays(2)), record("same b", t0.addDays(1)) };
    SMSBoxes::sortNewestFirst(list);
    EXPECT_EQ(smsCtlTexts(list), (QStringList { "new", "same a", "same b", "old", "undated" }));
}

} // namespace
