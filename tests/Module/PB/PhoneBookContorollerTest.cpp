/*
 * Drives the contacts page with the worker played by the test: a recording requester keeps what
 * the page asks for, and answers are posted on the notification center in the worker's place.
 * Start-up is a chain of list, sizes and limits in which a good reply brings the next request, so
 * answers must come in that order. A manual clock makes delays and retries exact to the
 * millisecond. The computer's contacts live in a real file in a temporary folder, which tests read
 * back to see that list and file agree.
 */
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/APPShell.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookService.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/DeleteAlerts.h"
#include "support/Editions.h"
#include "support/FilePermissionsEnforced.h"
#include "support/OpenAlerts.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QProgressBar>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

namespace PbTestWM = WorkMessage;
namespace PbTestPN = PhoneBookNotification;

BLPbItem pbTestItem(int store, const char* name, const char* number, int index)
{
    return BLPbItem { store, QString::fromUtf8(name), QString::fromUtf8(number), index };
}

// Packs the items as a list of variants, the form in which the page receives the reply to
// PB_INIT_LIST.
QVariant pbTestList(std::initializer_list<BLPbItem> items)
{
    QVariantList list;
    for (const BLPbItem& item : items)
        list.append(QVariant::fromValue(item));
    return list;
}

// Writes a computer store of `count` records "Name <i>" / "0100<i>".
void pbTestWriteLocal(const QString& folder, int count)
{
    // Store 2 is the computer. Numbering starts at 0, so a count of 3 gives "Name 0" to "Name 2";
    // a count of 0 saves an empty list.
    PBRecordList records;
    for (int i = 0; i < count; ++i)
        records.append(PBRecord::create(QStringLiteral("Name %1").arg(i), QStringLiteral("0100%1").arg(i), 2));
    ASSERT_TRUE(LocalPhoneBookFile::save(folder, records));
}

// Holds a visible page that has not been started, so a test can prepare the computer's file first
// and then call start(). The tests run once per edition.
class PhoneBookContorollerTest : public ::testing::TestWithParam<Edition> {
protected:
    PhoneBookContorollerTest()
    {
        // The shell is set up before the page is made and released after the page is gone.
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        mainWindow.resize(700, 420);
        mainWindow.show();
        page = std::make_unique<PhoneBookContoroller>(context, dataDir.path());
        page->view()->setParent(&mainWindow);
        page->view()->show();
        center.addObserver(PbTestPN::PB_INIT_COMPLETE, [this](const QString&, const QVariantMap& info, const void*) {
            initCompletes.push_back(info);
        });
        center.addObserver(PbTestPN::SMS_SEND, [this](const QString&, const QVariantMap& info, const void*) {
            smsSends.push_back(info);
        });
    }
    ~PhoneBookContorollerTest() override
    {
        // The page is destroyed first, then the alerts still open over the main window, and the
        // shell last. The observers write into members of this fixture, which outlive this body.
        page.reset();
        alerts::deleteOpenAlerts(mainWindow);
        releaseAppShell();
    }

    void answer(const QString& name, int error, const QVariant& value = QVariant())
    {
        // Carries the result and the value but no echo of a request. That is enough for the list,
        // the sizes and the limits; replies about a single contact go through answerLast, because
        // the page looks at what they echo.
        center.post(name, workReply(error, value), &worker);
    }
    // Answers the last request of that name, echoing its value as the worker does.
    void answerLast(const QString& name, int error, const QVariant& value = QVariant())
    {
        center.post(name, workReplyToLast(worker, name, error, value), &worker);
    }
    QVariantList sent(const QString& name) const
    {
        // Values come in the order of sending, so sent(name)[1] is what the second request of that
        // name carried.
        QVariantList values;
        for (const auto& r : worker.requests)
            if (r.name == name)
                values << r.userInfo.value(PbTestWM::VALUE_OBJECT);
        return values;
    }

    // initModule and the whole chain answered: the page is ready.
    void start(std::initializer_list<BLPbItem> items, BLPBStorageInfo sizes = { 10, 0, 20, 0 },
               BLPbConstraint limits = { 20, 14, 20, 14 })
    {
        // The sizes hold capacity then used places, the SIM's pair before the modem's: { 250, 1,
        // 500, 1 } shows as 1/250 and 1/500. In the limits, the third value is the SIM's number
        // length and the fourth its name length.
        page->initModule();
        clock.advance(PhoneBookContoroller::kListDelayMs);
        answer(PbTestWM::PB_INIT_LIST, 0, pbTestList(items));
        answer(PbTestWM::PB_GET_STORAGE_INFO, 0, QVariant::fromValue(sizes));
        answer(PbTestWM::PB_GET_CONSTRAINT, 0, QVariant::fromValue(limits));
        // Drops the requests of the chain, so a test that counts requests afterwards starts from
        // zero.
        worker.clear();
    }

    const PhoneBookPageView& view() const { return page->page(); }
    const PhoneBookEditSheet& sheet() const { return page->editSheet(); }
    PhoneBookLists& lists() const { return *page->lists(); }
    QStringList shownNames() const
    {
        // Read through the model in row order, so the result shows what a search or a sort has
        // done to the table.
        QStringList names;
        PhoneBookTableModel* model = page->tableModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row, PhoneBookTableModel::ColumnName)).toString();
        return names;
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void clickHeader(int column)
    {
        QHeaderView* header = view()._tableView->horizontalHeader();
        // The middle of the header section, taken in viewport coordinates; a point near its edge
        // could grab the resize handle and not sort.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Selects the rows as a user does: a click, then Ctrl+clicks.
    void selectRows(std::initializer_list<int> rows)
    {
        // Without a modifier the first click drops the old selection, and Ctrl then adds the
        // further rows one by one.
        CNSTableView* table = view()._tableView;
        bool first = true;
        for (int row : rows) {
            const QRect cell = table->visualRect(page->tableModel()->index(row, PhoneBookTableModel::ColumnName));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                              cell.center());
            first = false;
        }
    }
    void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    QStringList alertTexts() const { return alerts::openAlertTexts(); }
    void closeAlerts()
    {
        // Presses OK until a null text says that no alert is left. An alert with an empty but
        // non-null text would not end the loop.
        while (!alerts::pressFirstAlertOK().isNull()) {
        }
    }
    void showStore(int store)
    {
        // The position in the array is the store number: 0 the SIM, 1 the modem, 2 the computer.
        QPushButton* buttons[3] = { view()._btnSIM, view()._btnME, view()._btnLOCAL };
        click(buttons[store]);
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    // Fixed texts for the alerts, so the tests can tell by its text which one was shown.
    TestStringTable strings { { "IDS_STORAGE_IS_FULL", "Storage is full" },
                              { "IDS_FAIL_TO_ADD_CONTACT", "Failed to add" },
                              { "IDS_FAIL_TO_SAVE_CONTACT", "Failed to save" },
                              { "IDS_INVALID_INPUT", "Invalid input" },
                              { "IDS_CONTACTS_DELETE_KO", "Delete failed" },
                              { "IDS_CONTACT_DELETE_REQUEST", "Delete?" },
                              { "IDS_CONTACTS_LOAD_KO", "Contacts set aside" },
                              { "IDS_CONTACTS_LOAD_READONLY", "Contacts read-only" } };
    QTemporaryDir shellDir;
    QTemporaryDir dataDir;
    QWidget mainWindow;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // Built from the clock, the center and the worker, so it has to be declared after them and
    // before the page that uses it.
    ModuleContext context { GetParam(), clock, center, [this] { return &worker; } };
    std::unique_ptr<PhoneBookContoroller> page;
    std::vector<QVariantMap> initCompletes;
    std::vector<QVariantMap> smsSends;
};

// ---- Start-up -----------------------------------------------------------------------------------

TEST_P(PhoneBookContorollerTest, StartUpChainListsThenSizesThenLimitsAndMakesTheServiceOnce)
{
    // Nothing may be sent one millisecond before the delay is over, and exactly one request at the
    // delay itself.
    page->initModule();
    clock.advance(PhoneBookContoroller::kListDelayMs - 1);
    EXPECT_TRUE(worker.requests.empty()) << "the list waits 3 s";
    clock.advance(1);
    ASSERT_EQ(worker.names(), QStringList { PbTestWM::PB_INIT_LIST });
    EXPECT_EQ(worker.requests[0].requester, QStringLiteral("PhoneBookContoroller"));

    // The computer's contacts come from its file, so an item for store 2 has no place in this
    // reply. It stands in the middle to show that the items after it are still taken.
    answer(PbTestWM::PB_INIT_LIST, 0,
           pbTestList({ pbTestItem(0, "Ann", "111", 1), pbTestItem(2, "Stray", "999", 3), pbTestItem(1, "Bob", "222", 4) }));
    EXPECT_EQ(lists().sim.size(), 1);
    EXPECT_EQ(lists().me.size(), 1) << "the store-2 item is dropped, the others kept";
    // The service is announced as soon as the list has arrived, before sizes and limits are known.
    // The observer must get the very object that the page holds.
    ASSERT_EQ(initCompletes.size(), 1u);
    const auto service = initCompletes[0].value(PbTestPN::PB_SERVICE).value<std::shared_ptr<PhoneBookService>>();
    EXPECT_EQ(service, page->service());
    EXPECT_NE(service, nullptr);
    EXPECT_EQ(worker.names().last(), PbTestWM::PB_GET_STORAGE_INFO);
    EXPECT_FALSE(view()._btnNew->isEnabled());
    EXPECT_EQ(page->counterText(0), QStringLiteral("0/0")) << "before the sizes reply";

    // The SIM's and the modem's counters come from this reply. The computer's counter does not: it
    // shows the size of its own list over a fixed 1500.
    answer(PbTestWM::PB_GET_STORAGE_INFO, 0, QVariant::fromValue(BLPBStorageInfo { 250, 1, 500, 1 }));
    EXPECT_EQ(page->counterText(0), QStringLiteral("1/250"));
    EXPECT_EQ(page->counterText(1), QStringLiteral("1/500"));
    EXPECT_EQ(page->counterText(2), QStringLiteral("0/1500"));
    EXPECT_EQ(worker.names().last(), PbTestWM::PB_GET_CONSTRAINT);
    EXPECT_FALSE(view()._btnNew->isEnabled()) << "ready only with the limits";

    // The four values differ where it matters: 18 can come from no other field, so the sheet is
    // known to use the SIM's number limit.
    answer(PbTestWM::PB_GET_CONSTRAINT, 0, QVariant::fromValue(BLPbConstraint { 40, 20, 18, 14 }));
    EXPECT_TRUE(view()._btnNew->isEnabled());
    EXPECT_EQ(sheet()._txtNumber->textLimitMax(), 18) << "the SIM's number limit";
    EXPECT_EQ(page->currentStore(), 0);
    EXPECT_EQ(shownNames(), QStringList { QStringLiteral("Ann") });

    // A later list reply replaces the contacts and does not add to them: Ann is gone and Cid alone
    // is shown.
    answer(PbTestWM::PB_INIT_LIST, 0, pbTestList({ pbTestItem(0, "Cid", "333", 2) }));
    EXPECT_EQ(initCompletes.size(), 1u) << "a second list reply posts nothing while the service exists";
    EXPECT_EQ(shownNames(), QStringList { QStringLiteral("Cid") });
}

TEST_P(PhoneBookContorollerTest, FailedListIsAskedAgainEvery3SecondsWithoutBound)
{
    page->initModule();
    // 15 rounds go past the ten retries that sizes and limits are allowed. After each failure the
    // count stays put until another 3 s have passed.
    for (int i = 1; i <= 15; ++i) {
        clock.advance(PhoneBookContoroller::kListDelayMs);
        ASSERT_EQ(worker.count(PbTestWM::PB_INIT_LIST), i);
        answer(PbTestWM::PB_INIT_LIST, 1);
    }
    EXPECT_TRUE(initCompletes.empty());
}

// Sizes and limits refused by the SIM: re-sent 1 s apart, ten times, then the page stays not ready.
TEST_P(PhoneBookContorollerTest, RefusedSizesAndLimitsAreRetriedOneSecondApartTenTimes)
{
    // The limits are asked for after the sizes have been answered, so that case needs a good sizes
    // reply before its first request exists.
    struct Step {
        const QString& message;
        bool sizesFirst;
    };
    for (const Step& step : { Step { PbTestWM::PB_GET_STORAGE_INFO, false }, Step { PbTestWM::PB_GET_CONSTRAINT, true } }) {
        SCOPED_TRACE(step.message.toStdString());
        // The second case starts from a reset page with an empty record of requests, so neither
        // the retries nor the counts of the first case carry over.
        page->reset();
        worker.clear();
        page->initModule();
        clock.advance(PhoneBookContoroller::kListDelayMs);
        answer(PbTestWM::PB_INIT_LIST, 0, pbTestList({}));
        if (step.sizesFirst)
            answer(PbTestWM::PB_GET_STORAGE_INFO, 0, QVariant::fromValue(BLPBStorageInfo { 10, 0, 10, 0 }));
        ASSERT_EQ(worker.count(step.message), 1);
        // Failure 1 leaves the count at 1 for 999 ms and makes it 2 at 1000 ms. Failure 10 brings
        // the last retry, the 11th request, and after failure 11 min(12, 11) keeps the expected
        // count at 11.
        for (int failure = 1; failure <= 11; ++failure) {
            answer(step.message, 13);
            clock.advance(999);
            EXPECT_EQ(worker.count(step.message), failure) << "never at once";
            clock.advance(1);
            EXPECT_EQ(worker.count(step.message), std::min(failure + 1, 11));
        }
        clock.advance(60'000);
        EXPECT_EQ(worker.count(step.message), 11) << "ten retries, then given up";
        EXPECT_FALSE(view()._btnNew->isEnabled());
    }
}

TEST_P(PhoneBookContorollerTest, ResetCancelsTheListTimerAndThePendingRetry)
{
    page->initModule();
    // One of the three seconds has passed, so the reset hits a list timer that is still running.
    clock.advance(1000);
    page->reset();
    clock.advance(60'000);
    EXPECT_TRUE(worker.requests.empty()) << "a reset leaves no stale list request";

    page->initModule();
    clock.advance(PhoneBookContoroller::kListDelayMs);
    answer(PbTestWM::PB_INIT_LIST, 0, pbTestList({}));
    // The refusal starts the one-second wait for a retry, and the reset right after it has to
    // cancel that wait.
    answer(PbTestWM::PB_GET_STORAGE_INFO, 1);
    page->reset();
    clock.advance(60'000);
    // The requests were not cleared in between: these two are from the second run, and the first
    // run sent nothing.
    EXPECT_EQ(worker.names(), (QStringList { PbTestWM::PB_INIT_LIST, PbTestWM::PB_GET_STORAGE_INFO }));

    page->initModule();
    clock.advance(PhoneBookContoroller::kListDelayMs);
    answer(PbTestWM::PB_INIT_LIST, 0, pbTestList({}));
    // The second and the third run each made a service and announced it. The first run was reset
    // before its list was asked for.
    EXPECT_EQ(initCompletes.size(), 2u) << "the service made anew after a reset is announced again";
    EXPECT_EQ(page->counterText(0), QStringLiteral("0/0"));
}

// ---- Search, sorting, selection ------------------------------------------------------------------

TEST_P(PhoneBookContorollerTest, SearchIsLiteralCaseSensitiveAndWaitsForTyping)
{
    // The data covers both searched fields and both cases: ANNA and anna differ only in case,
    // while "123" stands in one contact's name and in another's number.
    start({ pbTestItem(0, "ANNA", "555", 1), pbTestItem(0, "anna", "999", 2), pbTestItem(0, "Bob 123", "777", 3),
            pbTestItem(0, "Cid", "0123456", 4) });
    click(view()._btnSearch);
    ASSERT_TRUE(view()._txtSearch->isVisible());
    typeInto(view()._txtSearch, QStringLiteral("an"));
    clock.advance(199);
    EXPECT_FALSE(page->searchMode());
    // The added letter comes at 199 ms and starts the 200 ms anew. At 398 ms after the first
    // letters there is still no search; it runs one millisecond later, with "ann".
    typeInto(view()._txtSearch, QStringLiteral("n"));
    clock.advance(199);
    EXPECT_FALSE(page->searchMode()) << "each change restarts the wait";
    clock.advance(1);
    EXPECT_EQ(shownNames(), QStringList { QStringLiteral("anna") });

    // With everything selected, the typed text replaces the old search and is not appended to it.
    view()._txtSearch->selectAll();
    typeInto(view()._txtSearch, QStringLiteral("123"));
    clock.advance(PhoneBookContoroller::kSearchDelayMs);
    EXPECT_EQ(shownNames(), (QStringList { QStringLiteral("Bob 123"), QStringLiteral("Cid") }));

    view()._txtSearch->selectAll();
    // One Backspace over the selection empties the field. The clock is not moved before the check,
    // so the end of a search may not wait for the delay.
    QTest::keyClick(view()._txtSearch, Qt::Key_Backspace);
    EXPECT_FALSE(page->searchMode()) << "an empty field ends the search at once";
    EXPECT_EQ(shownNames().size(), 4);
    // Whether the bar is open is asked of the class and not of a page, so the test closes it again
    // and the next one does not begin with an open bar.
    click(view()._btnSearch);
    EXPECT_FALSE(PhoneBookContoroller::searchBarOpen());
}

TEST_P(PhoneBookContorollerTest, HeaderClicksSortTheStoredListDescendingFirst)
{
    // The list has been neither asked for nor answered, so the table is empty when its header is
    // clicked.
    page->initModule();
    clickHeader(PhoneBookTableModel::ColumnName);
    EXPECT_FALSE(view()._tableView->horizontalHeader()->isSortIndicatorShown()) << "an empty list: nothing";

    start({ pbTestItem(0, "bob", "2", 1), pbTestItem(0, "Anna", "3", 2), pbTestItem(0, "BOB", "1", 3),
            pbTestItem(0, "carl", "4", 4) });
    // Names are compared in upper case, so bob and BOB are equal and stay in the order in which
    // they arrived.
    clickHeader(PhoneBookTableModel::ColumnName);
    EXPECT_EQ(shownNames(), (QStringList { "carl", "bob", "BOB", "Anna" })) << "equal upper-case forms keep their order";
    EXPECT_EQ(view()._tableView->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A second click turns the direction. This is a new stable sort and not a reversed list, which
    // would have put BOB before bob.
    clickHeader(PhoneBookTableModel::ColumnName);
    EXPECT_EQ(shownNames(), (QStringList { "Anna", "bob", "BOB", "carl" }));
    EXPECT_EQ(lists().sim.first()->name(), QStringLiteral("Anna")) << "the stored list itself is sorted";
    EXPECT_EQ(lists().all.first()->name(), QStringLiteral("Anna"));
    // Another column begins with descending order again: the numbers 4, 3, 2, 1 belong to carl,
    // Anna, bob and BOB.
    clickHeader(PhoneBookTableModel::ColumnNumber);
    EXPECT_EQ(shownNames(), (QStringList { "carl", "Anna", "bob", "BOB" }));
}

// Buttons and the context menu follow the selection; no menu before the page is ready.
TEST_P(PhoneBookContorollerTest, ContextMenuAndButtonsFollowTheSelection)
{
    page->initModule();
    EXPECT_EQ(page->initRightClickMenu(), 1) << "not ready: no menu";
    start({ pbTestItem(1, "A", "1", 1), pbTestItem(1, "B", "2", 2) });
    showStore(1);

    // Selected rows and the entries they should enable. Editing needs exactly one row, while
    // sending, deleting and copying take one or more. The modem's store is shown, so a copy to the
    // modem is off in all three cases.
    struct MenuCase {
        std::vector<int> rows;
        bool edit, sms, del, toSim, toMe, toPc;
    };
    const MenuCase cases[] = {
        { {}, false, false, false, false, false, false },
        { { 0 }, true, true, true, true, false, true },
        { { 0, 1 }, false, true, true, true, false, true },
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.rows.size());
        // The selection below adds rows to what is there, so the rows of the case before must be
        // cleared first.
        view()._tableView->clearSelection();
        for (int row : c.rows)
            view()._tableView->selectionModel()->select(page->tableModel()->index(row, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_EQ(page->initRightClickMenu(), 0);
        EXPECT_TRUE(view()._menuNew->isEnabled());
        EXPECT_EQ(view()._menuEdit->isEnabled(), c.edit);
        EXPECT_EQ(view()._menuSendSMS->isEnabled(), c.sms);
        EXPECT_EQ(view()._menuDelete->isEnabled(), c.del);
        EXPECT_EQ(view()._menuCopySIM->isEnabled(), c.toSim);
        EXPECT_EQ(view()._menuCopyME->isEnabled(), c.toMe);
        EXPECT_EQ(view()._menuCopyLOCAL->isEnabled(), c.toPc);
        EXPECT_EQ(view()._btnEdit->isEnabled(), c.edit);
        EXPECT_EQ(view()._btnDelete->isEnabled(), c.del);
    }
    // The last case has left both rows selected, so the message gets two records, in row order.
    click(view()._btnSendSMS);
    ASSERT_EQ(smsSends.size(), 1u);
    const QVariantList sentRecords = smsSends[0].value(PbTestPN::KEY_VALUE_OBJECT).toList();
    ASSERT_EQ(sentRecords.size(), 2);
    EXPECT_EQ(sentRecords[1].toMap().value(QStringLiteral("PB_NAME")).toString(), QStringLiteral("B"));

    click(view()._btnNew);
    EXPECT_TRUE(sheet().isVisible());
    EXPECT_EQ(page->initRightClickMenu(), 1) << "no menu while the sheet is open";
}

// ---- Adding and editing through the sheet ---------------------------------------------------------

TEST_P(PhoneBookContorollerTest, SimAddLandsOnTopAndADoubleOkSendsOneRequest)
{
    // One of the SIM's ten places is used, so the counter must read 2/10 after the add.
    start({ pbTestItem(0, "Old", "1", 1) }, { 10, 1, 10, 0 });
    click(view()._btnNew);
    ASSERT_TRUE(sheet().isVisible());
    EXPECT_FALSE(sheet()._btnOK->isEnabled());
    typeInto(sheet()._txtName, QStringLiteral("New"));
    EXPECT_FALSE(sheet()._btnOK->isEnabled()) << "OK needs a number too";
    typeInto(sheet()._txtNumber, QStringLiteral("+4412"));
    ASSERT_TRUE(sheet()._btnOK->isEnabled());
    click(sheet()._btnOK);
    // The request is on its way and unanswered. Another click, the Return key and a further click
    // after more typing are three ways to send it again; the typing matters because a change of
    // the text is what turns OK on.
    click(sheet()._btnOK);
    QTest::keyClick(sheet()._txtNumber, Qt::Key_Return);
    typeInto(sheet()._txtNumber, QStringLiteral("5"));
    click(sheet()._btnOK);
    ASSERT_EQ(worker.count(PbTestWM::PB_ADD_ITEM), 1) << "one request per contact in every edition";
    const auto request = sent(PbTestWM::PB_ADD_ITEM)[0].value<BLPBNewItem>();
    EXPECT_EQ(request.nStoreIn, 0);
    EXPECT_EQ(request.strName, QStringLiteral("New"));

    // The value of the reply is the place the modem chose, and the new record takes it as its
    // index.
    answerLast(PbTestWM::PB_ADD_ITEM, 0, 7);
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_EQ(shownNames(), (QStringList { "New", "Old" }));
    EXPECT_EQ(lists().sim.first()->index(), 7);
    EXPECT_EQ(page->counterText(0), QStringLiteral("2/10"));
    // The new contact is selected, and it is the only one, so the buttons act on it.
    EXPECT_EQ(view()._tableView->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view()._tableView->selectionModel()->selectedRows()[0].row(), 0);
}

TEST_P(PhoneBookContorollerTest, SheetCutsTheNameToTheSimLimitAndRefusesAFullStore)
{
    // The SIM has five of five places used and a name limit of 6; the modem has ten free places.
    start({}, { 5, 5, 10, 0 }, { 20, 30, 20, 6 });
    click(view()._btnNew);
    typeInto(sheet()._txtName, QStringLiteral("Alexandra"));
    EXPECT_EQ(sheet()._txtName->text(), QStringLiteral("Alexan")) << "6 GSM characters fit the SIM";
    typeInto(sheet()._txtNumber, QStringLiteral("123"));
    // A full store is found from the known sizes, so the page warns without asking the worker.
    click(sheet()._btnOK);
    EXPECT_EQ(worker.count(PbTestWM::PB_ADD_ITEM), 0) << "the SIM is full";
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Storage is full")));
    // After the refusal the sheet must be usable again: OK is on and the busy sign is gone, so the
    // same input can go to another store.
    EXPECT_TRUE(sheet()._btnOK->isEnabled());
    EXPECT_FALSE(sheet()._progress->isVisible());
    closeAlerts();

    // The entries of the popup follow the store numbers, so 1 is the modem.
    sheet()._popupStorage->setCurrentIndex(1);
    click(sheet()._btnOK);
    EXPECT_EQ(worker.count(PbTestWM::PB_ADD_ITEM), 1) << "the modem has room";
}

// The update reply writes into the contact the sheet edited, found by its echoed location, not into
// whatever row is selected when the reply comes.
TEST_P(PhoneBookContorollerTest, UpdateReplyAfterAResortChangesTheEditedContact)
{
    // The list is out of order, so that the sort below moves the contact being edited away from
    // row 0. Bravo is there now and has place 2.
    start({ pbTestItem(0, "Bravo", "2", 2), pbTestItem(0, "Alpha", "1", 1), pbTestItem(0, "Charlie", "3", 3) });
    selectRows({ 0 });
    click(view()._btnEdit);
    ASSERT_TRUE(sheet().isVisible());
    // A contact being edited cannot be moved to the modem. Either the whole popup is off or its
    // entry for store 1 is; both satisfy this check.
    EXPECT_FALSE(sheet()._popupStorage->isEnabled() && sheet()._popupStorage->model()->flags(
                                                           sheet()._popupStorage->model()->index(1, 0)) & Qt::ItemIsEnabled);
    sheet()._txtName->selectAll();
    typeInto(sheet()._txtName, QStringLiteral("Bea"));
    click(sheet()._btnOK);
    ASSERT_EQ(worker.count(PbTestWM::PB_UPDATE_ITEM), 1);
    EXPECT_EQ(sent(PbTestWM::PB_UPDATE_ITEM)[0].value<BLPbItem>().nIndex, 2);

    // A sort and another selection while the reply is on its way.
    page->tableViewDidClickTableColumn(PhoneBookTableModel::ColumnName);
    // After the descending sort Charlie is on row 0 and selected. A reply written into the
    // selected row would rename Charlie and leave Bravo as it was.
    view()._tableView->selectRow(0);
    answerLast(PbTestWM::PB_UPDATE_ITEM, 0);
    QStringList names;
    for (const PBRecordPtr& record : lists().sim)
        names << QStringLiteral("%1:%2").arg(*record->index()).arg(record->name());
    EXPECT_EQ(names, (QStringList { "3:Charlie", "2:Bea", "1:Alpha" }));

    // A reply for a contact no longer listed writes nothing.
    answer(PbTestWM::PB_INIT_LIST, 0, pbTestList({ pbTestItem(0, "Zed", "9", 9) }));
    // The reply is built by hand because it has to echo store 0 and place 2, and the new list
    // holds only Zed at place 9.
    QVariantMap stale = workReply(0);
    WorkNotification::SetUserInfo(stale, { { PbTestWM::VALUE_OBJECT, QVariant::fromValue(pbTestItem(0, "X", "1", 2)) } });
    center.post(PbTestWM::PB_UPDATE_ITEM, stale, &worker);
    EXPECT_EQ(lists().sim.first()->name(), QStringLiteral("Zed"));
}

TEST_P(PhoneBookContorollerTest, ComputerEditInSearchModeChangesTheResultsRecord)
{
    pbTestWriteLocal(dataDir.path(), 3); // Name 0, Name 1, Name 2
    start({});
    showStore(2);
    click(view()._btnSearch);
    // The one result is the third record of the file but row 0 of the table. An edit that took the
    // row for a position in the whole list would rename "Name 0".
    typeInto(view()._txtSearch, QStringLiteral("2"));
    clock.advance(PhoneBookContoroller::kSearchDelayMs);
    ASSERT_EQ(shownNames(), QStringList { QStringLiteral("Name 2") });
    selectRows({ 0 });
    click(view()._btnEdit);
    sheet()._txtName->selectAll();
    typeInto(sheet()._txtName, QStringLiteral("Zoe"));
    click(sheet()._btnOK);
    // A contact on the computer needs no reply from the worker, so the sheet closes within the
    // click.
    EXPECT_FALSE(sheet().isVisible());
    QStringList names;
    const std::optional<PBRecordList> saved = LocalPhoneBookFile::load(dataDir.path());
    ASSERT_TRUE(saved.has_value());
    for (const PBRecordPtr& record : *saved)
        names << record->name();
    EXPECT_EQ(names, (QStringList { "Name 0", "Name 1", "Zoe" }));
    // Closes the search bar, whose state belongs to the class, before the next test runs.
    click(view()._btnSearch);
}

TEST_P(PhoneBookContorollerTest, ComputerAddRefusesBadNumbersAndAppendsAtTheEnd)
{
    pbTestWriteLocal(dataDir.path(), 1);
    start({});
    EXPECT_EQ(page->counterText(2), QStringLiteral("1/1500"));
    struct NumberCase {
        const char* number;
        bool accepted;
    };
    // A space and a plain letter are refused. Besides digits, the third number holds +, *, # and
    // the letters p, t and w in both cases.
    for (const NumberCase& c : { NumberCase { "12 34", false }, NumberCase { "12a", false }, NumberCase { "+*#pPtTwW09", true } }) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(PhoneBookContoroller::PBIsTelNumber(QString::fromUtf8(c.number)), c.accepted);
        // 0 means the contact was added and 1 that the number was refused; a full store gives 2.
        EXPECT_EQ(page->addPhoneBookRecordByName(QStringLiteral("N"), QString::fromUtf8(c.number), 2),
                  c.accepted ? 0 : 1);
    }
    // 40 characters are the longest number that is accepted.
    EXPECT_TRUE(PhoneBookContoroller::PBIsTelNumber(QString(40, QLatin1Char('1'))));
    EXPECT_FALSE(PhoneBookContoroller::PBIsTelNumber(QString(41, QLatin1Char('1'))));
    // One record from the file and the one accepted number. It stands last, while an add to the
    // SIM goes to the top, and it has no index because no modem place belongs to it.
    ASSERT_EQ(lists().local.size(), 2);
    EXPECT_EQ(lists().local.last()->number(), QStringLiteral("+*#pPtTwW09"));
    EXPECT_FALSE(lists().local.last()->index().has_value());
    EXPECT_EQ(LocalPhoneBookFile::load(dataDir.path())->size(), 2);
}

// ---- The computer file ----------------------------------------------------------------------------

// A failed write takes the appended contact back out, so trying again adds it once.
TEST_P(PhoneBookContorollerTest, UnwritableFolderLeavesNoDuplicateAfterARetriedAdd)
{
    pbTestWriteLocal(dataDir.path(), 1);
    start({});
    showStore(2);
    {
        // Makes the permission bits count for root too. The inner block ends this before the
        // second try.
        FilePermissionsEnforced enforced;
        // Mode 0500 lets the folder be read but nothing be created in it, so saving the computer's
        // file must fail.
        ASSERT_EQ(::chmod(QFile::encodeName(dataDir.path()).constData(), 0500), 0);
        click(view()._btnNew);
        typeInto(sheet()._txtName, QStringLiteral("Kim"));
        typeInto(sheet()._txtNumber, QStringLiteral("555"));
        click(sheet()._btnOK);
        EXPECT_TRUE(alertTexts().contains(QStringLiteral("Failed to add")));
        // The sheet stays open with its text and an active OK, so the user can try again without
        // typing anew.
        EXPECT_TRUE(sheet().isVisible());
        EXPECT_TRUE(sheet()._btnOK->isEnabled());
        EXPECT_EQ(lists().local.size(), 1) << "the list equals the file";
        closeAlerts();
        ::chmod(QFile::encodeName(dataDir.path()).constData(), 0700);
    }
    // The folder can be written to again and the sheet still holds the input. Had the first try
    // left its contact in the list, Kim would now appear twice.
    click(sheet()._btnOK);
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_EQ(shownNames(), (QStringList { "Name 0", "Kim" }));
    EXPECT_EQ(LocalPhoneBookFile::load(dataDir.path())->size(), 2);
}

TEST_P(PhoneBookContorollerTest, CorruptFileIsSetAsideAndTheNextSaveStartsANewOne)
{
    // XML that breaks off in the middle of a key, so it cannot be parsed as a list of contacts.
    const QByteArray garbage("<?xml version=\"1.0\"?><plist><array><dict><key>PB_NAME");
    {
        QFile file(LocalPhoneBookFile::pathIn(dataDir.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    start({});
    EXPECT_EQ(page->counterText(2), QStringLiteral("0/1500"));
    EXPECT_EQ(page->addPhoneBookRecordByName(QStringLiteral("Kim"), QStringLiteral("1"), 2), 0);
    bool kept = false;
    // The name of the set-aside file is not fixed here, so the folder is searched for a file with
    // the same bytes.
    for (const QString& name : QDir(dataDir.path()).entryList(QDir::Files)) {
        QFile file(QDir(dataDir.path()).filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll() == garbage)
            kept = true;
    }
    EXPECT_TRUE(kept) << "the unreadable contacts stay on disk";
    EXPECT_EQ(LocalPhoneBookFile::load(dataDir.path())->size(), 1);
}

// A computer store that could not be read is told once, as the SMS boxes tell theirs; the page
// that is hidden at the load tells it when it is next shown. Unreadable cases hold as root too: a
// folder in the file's place, or mode 0000 with the permission checks enforced.
TEST_P(PhoneBookContorollerTest, UnreadableComputerStoreIsToldOnce)
{
    const QString path = LocalPhoneBookFile::pathIn(dataDir.path());
    // Each case makes its own kind of damage and names the alert it must bring. A file that can be
    // opened but not understood is set aside; one that cannot be read stays where it is and makes
    // the store read-only.
    const struct {
        const char* name;
        std::function<void()> make;
        bool enforced;
        const char* alert;
    } cases[] = {
        { "set aside", [&] { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("<plist><array>"); },
          false, "Contacts set aside" },
        { "folder in its place", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, false, "Contacts read-only" },
        { "mode 0000",
          [&] {
              pbTestWriteLocal(dataDir.path(), 1);
              ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
          },
          true, "Contacts read-only" },
    };
    for (const auto& c : cases) {
        // Clears away what the case before has left, which may be a file, a folder or a file
        // without permissions. Removing a folder and removing a file are both tried, and the one
        // that fits does the work.
        for (const QString& name : QDir(dataDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            QFile::setPermissions(QDir(dataDir.path()).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
            QDir(QDir(dataDir.path()).filePath(name)).removeRecursively();
            QFile::remove(QDir(dataDir.path()).filePath(name));
        }
        c.make();
        // Switched on after the file has been made, and just for the case that relies on
        // permission bits. It is switched off at the end of the round, so the next clean-up is not
        // held back.
        std::optional<FilePermissionsEnforced> enforced;
        if (c.enforced)
            enforced.emplace();
        // The page is hidden before it starts again, so the failed load happens while nobody could
        // see an alert.
        page->reset();
        page->view()->hide();
        start({});
        EXPECT_TRUE(alertTexts().isEmpty()) << c.name << ": not while the page is hidden";
        page->view()->show();
        // Showing the page leaves the alert to the scheduler; moving the clock by nothing runs
        // what is already due.
        clock.advance(0);
        EXPECT_EQ(alertTexts(), QStringList { QString::fromLatin1(c.alert) }) << c.name;
        closeAlerts();
        EXPECT_EQ(page->counterText(2), QStringLiteral("0/1500")) << c.name;
        // A second hide and show would bring the alert back if the page did not remember that it
        // has been told.
        page->view()->hide();
        page->view()->show();
        clock.advance(0);
        // In the read-only cases the add may raise an alert of its own, so the next check looks
        // for the load alert alone and not for an empty list.
        const int added = page->addPhoneBookRecordByName(QStringLiteral("Kim"), QStringLiteral("1"), 2);
        const QStringList after = alertTexts();
        EXPECT_FALSE(after.contains(QString::fromLatin1(c.alert))) << c.name << ": told once";
        closeAlerts();
        // With a read-only store the add must fail and whatever stands at the path must remain.
        // After a file was set aside the path is free, so the add succeeds and makes a new one.
        if (QString::fromLatin1(c.alert) == QStringLiteral("Contacts read-only")) {
            EXPECT_NE(added, 0) << c.name << ": the unread file is never written over";
            EXPECT_TRUE(QFileInfo::exists(path)) << c.name;
        } else {
            EXPECT_EQ(added, 0) << c.name << ": a new file";
        }
        enforced.reset();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// A file larger than the store loads whole; adds and copies are refused, never a negative room.
TEST_P(PhoneBookContorollerTest, FileOfMoreThan1500ShowsItsCountAndRefusesAddsAndCopies)
{
    // 100 more than the store's 1500 places, so a plain subtraction would give a room of -100.
    pbTestWriteLocal(dataDir.path(), 1600);
    start({ pbTestItem(0, "S", "1", 1) });
    EXPECT_EQ(page->counterText(2), QStringLiteral("1600/1500"));
    // 2 is the answer for a full store, as opposed to 1 for a bad number.
    EXPECT_EQ(page->addPhoneBookRecordByName(QStringLiteral("N"), QStringLiteral("1"), 2), 2);
    selectRows({ 0 });
    EXPECT_EQ(page->copyToStore(2), 1);
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Storage is full")));
    // Neither refusal may shorten the list or the file to 1500.
    EXPECT_EQ(lists().local.size(), 1600);
    EXPECT_EQ(LocalPhoneBookFile::load(dataDir.path())->size(), 1600);
}

TEST_P(PhoneBookContorollerTest, CopyingFiveInto1498TakesTwoThenWarns)
{
    // 1500 less 1498 leaves room for two of the five.
    pbTestWriteLocal(dataDir.path(), 1498);
    start({ pbTestItem(0, "S0", "10", 1), pbTestItem(0, "S1", "11", 2), pbTestItem(0, "S2", "12", 3),
            pbTestItem(0, "S3", "13", 4), pbTestItem(0, "S4", "14", 5) });
    // Row 4 is clicked first, yet S0 and S1 are the ones copied: the order of the rows decides and
    // not the order of the clicks.
    selectRows({ 4, 0, 1, 2, 3 });
    page->actionCopyToLOCAL();
    EXPECT_EQ(lists().local.size(), 1500);
    EXPECT_EQ(lists().local[1498]->name(), QStringLiteral("S0"));
    EXPECT_EQ(lists().local[1499]->name(), QStringLiteral("S1"));
    EXPECT_EQ(page->counterText(2), QStringLiteral("1500/1500"));
    // One warning for the whole copy, not one for each of the three contacts left out.
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("Storage is full") });
    EXPECT_EQ(LocalPhoneBookFile::load(dataDir.path())->size(), 1500);
    closeAlerts();
    EXPECT_EQ(page->copyToStore(2), 1) << "exactly 1500 is full";
}

// ---- Deleting and copying on the SIM --------------------------------------------------------------

TEST_P(PhoneBookContorollerTest, DeletingThreeGoesHighestRowFirstAndStopsAtARefusal)
{
    // The places 11 to 14 differ from the rows 0 to 3, so a request that sent the row number would
    // be noticed.
    start({ pbTestItem(0, "A", "1", 11), pbTestItem(0, "B", "2", 12), pbTestItem(0, "C", "3", 13),
            pbTestItem(0, "D", "4", 14) },
          { 10, 4, 10, 0 });
    selectRows({ 0, 1, 2 });
    click(view()._btnDelete);
    ASSERT_EQ(alerts::pressFirstAlertOK(), QStringLiteral("Delete?"));
    ASSERT_NE(page->progressBar(), nullptr);
    EXPECT_FALSE(page->progressBar()->isStoped());
    // One request at a time: row 2 with place 13 goes first. Working upwards keeps the numbers of
    // the rows still to be deleted valid.
    ASSERT_EQ(worker.count(PbTestWM::PB_DELETE_ITEM), 1);
    EXPECT_EQ(sent(PbTestWM::PB_DELETE_ITEM)[0].value<BLPBDeleteItem>().nIndex, 13);
    answerLast(PbTestWM::PB_DELETE_ITEM, 0);
    ASSERT_EQ(worker.count(PbTestWM::PB_DELETE_ITEM), 2) << "the next one goes from the reply";
    EXPECT_EQ(sent(PbTestWM::PB_DELETE_ITEM)[1].value<BLPBDeleteItem>().nIndex, 12);
    // The refusal ends the chain, so the contact on row 0 with place 11 is not asked for, and the
    // progress bar stops without waiting for more.
    answerLast(PbTestWM::PB_DELETE_ITEM, 1);
    EXPECT_EQ(worker.count(PbTestWM::PB_DELETE_ITEM), 2);
    EXPECT_TRUE(page->progressBar()->isStoped());
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("Delete failed") });
    // Just C was removed. B stays in the list because its deletion was refused, and the counter
    // goes from 4 to 3.
    EXPECT_EQ(shownNames(), (QStringList { "A", "B", "D" }));
    EXPECT_EQ(page->counterText(0), QStringLiteral("3/10"));
}

// One contact added, edited or deleted in a long list reaches the table as that one row.
TEST_P(PhoneBookContorollerTest, OneContactChangesOneRowOfALongListWithoutAReset)
{
    // 200 contacts are built in a loop, which start() cannot take, so the chain is answered by
    // hand below with sizes to match.
    QVariantList items;
    for (int i = 0; i < 200; ++i)
        items << QVariant::fromValue(BLPbItem { 0, QStringLiteral("C%1").arg(i), QStringLiteral("0%1").arg(i), i + 1 });
    page->initModule();
    clock.advance(PhoneBookContoroller::kListDelayMs);
    answer(PbTestWM::PB_INIT_LIST, 0, items);
    answer(PbTestWM::PB_GET_STORAGE_INFO, 0, QVariant::fromValue(BLPBStorageInfo { 250, 200, 20, 0 }));
    answer(PbTestWM::PB_GET_CONSTRAINT, 0, QVariant::fromValue(BLPbConstraint { 20, 14, 20, 14 }));
    PhoneBookTableModel* model = page->tableModel();
    ASSERT_EQ(model->rowCount(), 200);
    // The spies are set after the list has been loaded, so the first filling of the table is not
    // counted.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    click(view()._btnNew);
    typeInto(sheet()._txtName, QStringLiteral("New"));
    typeInto(sheet()._txtNumber, QStringLiteral("123"));
    click(sheet()._btnOK);
    answerLast(PbTestWM::PB_ADD_ITEM, 0, 300);
    ASSERT_EQ(inserted.count(), 1);
    // The signal's arguments are the parent, the first row and the last row; both rows are 0
    // because a new SIM contact goes on top.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 0);
    EXPECT_EQ(model->rowCount(), 201);

    // Row 50 after the insert. The view and the model must mean the same row even though the
    // others have moved down by one.
    view()._tableView->selectRow(50);
    click(view()._btnEdit);
    sheet()._txtName->selectAll();
    typeInto(sheet()._txtName, QStringLiteral("Edited"));
    click(sheet()._btnOK);
    answerLast(PbTestWM::PB_UPDATE_ITEM, 0);
    ASSERT_EQ(changed.count(), 1);
    // The first argument of dataChanged is the top left cell, which gives the row that was
    // repainted.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 50);
    EXPECT_EQ(model->data(model->index(50, PhoneBookTableModel::ColumnName)).toString(), QStringLiteral("Edited"));

    selectRows({ 120 });
    click(view()._btnDelete);
    ASSERT_EQ(alerts::pressFirstAlertOK(), QStringLiteral("Delete?"));
    answerLast(PbTestWM::PB_DELETE_ITEM, 0);
    ASSERT_EQ(removed.count(), 1);
    // 201 rows less the one removed at 120 give 200 again.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 120);
    EXPECT_EQ(model->rowCount(), 200);

    // Looked at once more at the end, so a reset or a second signal caused by the later steps is
    // caught as well.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

// With nothing selected nothing is in flight, so no progress sheet may stay up.
TEST_P(PhoneBookContorollerTest, DeleteOrCopyOfAnEmptySelectionLeavesNoProgressSheet)
{
    start({ pbTestItem(0, "A", "1", 1) });
    // Called as if the question had been answered with OK, because the Delete button is off while
    // nothing is selected.
    page->deleteSheetDidEnd(APPShell::AlertDefaultReturn);
    EXPECT_TRUE(page->progressBar()->isStoped());
    page->actionCopyToME();
    EXPECT_TRUE(page->progressBar()->isStoped());
    // A copy left marked as running would have no reply to end it, since no request was sent.
    EXPECT_FALSE(page->copyRunning());
    EXPECT_TRUE(worker.requests.empty());
}

TEST_P(PhoneBookContorollerTest, CopyToSimCutsNamesAndCopyToModemKeepsThem)
{
    pbTestWriteLocal(dataDir.path(), 0);
    // The SIM takes names of 5 characters and has ten free places; both contacts are in the
    // modem's store.
    start({ pbTestItem(1, "Maximilian", "1", 1), pbTestItem(1, "Bo", "2", 2) }, { 10, 0, 10, 2 },
          { 20, 30, 20, 5 });
    showStore(1);
    selectRows({ 0, 1 });
    page->actionCopyToSIM();
    ASSERT_EQ(worker.count(PbTestWM::PB_ADD_ITEM), 1);
    EXPECT_EQ(sent(PbTestWM::PB_ADD_ITEM)[0].value<BLPBNewItem>().strName, QStringLiteral("Bo")) << "last row first";
    // The second copy goes out with the reply to the first, and the cut turns "Maximilian" into
    // "Maxim".
    answerLast(PbTestWM::PB_ADD_ITEM, 0, 1);
    ASSERT_EQ(worker.count(PbTestWM::PB_ADD_ITEM), 2);
    EXPECT_EQ(sent(PbTestWM::PB_ADD_ITEM)[1].value<BLPBNewItem>().strName, QStringLiteral("Maxim"));
    answerLast(PbTestWM::PB_ADD_ITEM, 0, 2);
    // The last reply ends the copy: nothing is marked as running and the progress bar stops.
    EXPECT_FALSE(page->copyRunning());
    EXPECT_TRUE(page->progressBar()->isStoped());
    EXPECT_EQ(lists().sim.size(), 2);
    EXPECT_EQ(page->counterText(0), QStringLiteral("2/10"));

    // From the computer to the modem: the whole name.
    page->addPhoneBookRecordByName(QStringLiteral("Maximilian Long"), QStringLiteral("3"), 2);
    // The computer's store was empty, so the contact just added is on row 0.
    showStore(2);
    selectRows({ 0 });
    page->actionCopyToME();
    // The two copies to the SIM are still counted, so this is the third request. Its 15 characters
    // show that the SIM's limit of 5 was not applied.
    ASSERT_EQ(worker.count(PbTestWM::PB_ADD_ITEM), 3);
    EXPECT_EQ(sent(PbTestWM::PB_ADD_ITEM)[2].value<BLPBNewItem>().strName, QStringLiteral("Maximilian Long"));
}

TEST_P(PhoneBookContorollerTest, PbSaveOpensTheSheetOnTheRecordsStore)
{
    start({});
    // The contact comes as a plain dictionary under the keys of a record. Its empty name is what
    // keeps OK off until one is typed.
    center.post(PbTestPN::PB_SAVE, { { PbTestPN::VALUE_OBJECT,
                                      QVariantMap { { "PB_NUMBER", "+4455" }, { "PB_NAME", "" }, { "PB_STORE", 2 } } } });
    ASSERT_TRUE(sheet().isVisible());
    // The sheet opens on store 2 although the page shows another one; the store in the dictionary
    // decides.
    EXPECT_EQ(sheet()._popupStorage->currentIndex(), 2);
    EXPECT_EQ(sheet()._txtNumber->text(), QStringLiteral("+4455"));
    EXPECT_FALSE(sheet()._btnOK->isEnabled());
    typeInto(sheet()._txtName, QStringLiteral("Al"));
    EXPECT_TRUE(sheet()._btnOK->isEnabled());
    click(sheet()._btnCancel);
    EXPECT_FALSE(sheet().isVisible());
}

// The page with all three stores filled, kept as <build>/artefacts/contacts-page.png.
TEST_P(PhoneBookContorollerTest, ScreenshotOfThePageWithThreeStoresFilled)
{
    pbTestWriteLocal(dataDir.path(), 4);
    start({ pbTestItem(0, "Anna", "+4915112345678", 1), pbTestItem(0, "Bob (work)", "0301234567", 2),
            pbTestItem(1, "Modem voicemail", "5500", 1) },
          { 250, 2, 500, 1 });
    // Selects a row so that the picture also shows a selection and active buttons.
    selectRows({ 1 });
    const QImage shot = page->view()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is measured in device pixels, so it equals the size of the page at a pixel ratio
    // of 1.
    EXPECT_EQ(shot.size(), QSize(PhoneBookPageView::kWidth, PhoneBookPageView::kHeight));
    EXPECT_EQ(page->counterText(2), QStringLiteral("4/1500"));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(folder);
    // One name per edition, so the second run does not write over the picture of the first.
    const QString name = GetParam() == Edition::A ? QStringLiteral("contacts-page-a.png") : QStringLiteral("contacts-page-b.png");
    EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + name));
}

INSTANTIATE_TEST_SUITE_P(Editions, PhoneBookContorollerTest, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
