// Edition C's contacts page on a recording worker end and virtual time: the start-up chain's
// limits and enabling, the bounded re-sends of the size and limit requests and what a reset
// cancels, header-press sorting, the edit sheet's fields, and refusals while a reply is out.
#include "editions/c/PhoneBookContoroller.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/SelectList.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/PhoneBookService.h"
#include "support/OpenAlerts.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"
#include "support/TextInputDriver.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace ZPbPageWM = WorkMessage;

// Nothing answers by itself here: the worker only records requests, so a test moves the clock to
// let timed requests out and then posts each reply by hand.
class ZelmoraPhoneBookPageTest : public ::testing::Test {
protected:
    // The observer is in place before any test calls initModule, and it keeps every service
    // posted, so a test can see that a reset leads to a new one.
    ZelmoraPhoneBookPageTest()
    {
        mainWindow.resize(700, 420);
        mainWindow.show();
        page.init();
        page.view()->setParent(&mainWindow);
        page.view()->show();
        center.addObserver("PB_INIT_COMPLETE", [this](const QString&, const QVariantMap& info, const void*) {
            services.append(info.value(zelmora::kPhoneBookServiceKey).value<std::shared_ptr<zelmora::PhoneBookService>>());
        });
    }
    // This body runs before the members are destroyed, so the main window still exists while its
    // leftover alerts are deleted.
    ~ZelmoraPhoneBookPageTest() override
    {
        for (QMessageBox* box : mainWindow.findChildren<QMessageBox*>())
            delete box;
    }

    // Posts the answer under the request's own name. It is built from the last recorded request of
    // that name, so one must have been sent; error 0 means success.
    void reply(const QString& name, int error, const QVariant& value = {})
    {
        center.post(name, workReplyToLast(worker, name, error, value));
    }
    // The list request leaves only after kListDelayMs. The count is compared with its value
    // beforehand, because after a reset the chain asks again and the total keeps growing.
    void answerList(const QVariantList& items)
    {
        const int before = worker.count(ZPbPageWM::PB_INIT_LIST);
        clock.advance(zelmora::PhoneBookContoroller::kListDelayMs);
        ASSERT_EQ(worker.count(ZPbPageWM::PB_INIT_LIST), before + 1);
        reply(ZPbPageWM::PB_INIT_LIST, 0, items);
    }
    static QVariant item(int store, const char* name, const char* number, int index)
    {
        return QVariant::fromValue(BLPbItem { store, QString::fromUtf8(name), QString::fromUtf8(number), index });
    }
    // Runs the whole chain: list, sizes, limits. It leaves three SIM contacts and one modem
    // contact, so the counters read "3/250" and "1/500". The default SIM name length of 14 gives
    // 14 / 2 - 1 = 6 characters for a Unicode name.
    void startReady(int simNameLen = 14)
    {
        page.initModule();
        answerList({ item(0, "bob", "0301", 1), item(0, "Anna", "0302", 2), item(0, "anna", "0303", 3),
                     item(1, "Mia", "0401", 1) });
        reply(ZPbPageWM::PB_GET_STORAGE_INFO, 0, QVariant::fromValue(BLPBStorageInfo { 250, 3, 500, 1 }));
        reply(ZPbPageWM::PB_GET_CONSTRAINT, 0, QVariant::fromValue(BLPbConstraint { 40, 20, 20, simNameLen }));
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const PBRecordPtr& record : page.getCurrentPhoneBookList())
            names << record->name();
        return names;
    }
    // Presses and releases in the middle of the section, found in viewport coordinates so that
    // scrolling does not matter. One call is one sort.
    void pressHeader(int column)
    {
        QHeaderView* header = page.page()._tableView->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Declared first because members are built in this order, and Qt needs the application object
    // before the first widget.
    QApplication& app = ensureTestApplication();
    TestStringTable strings { { "IDC_CONTACT_PROGRESS_ADD_FAILURE", "Could not add %@." } };
    QTemporaryDir dataDir;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    QWidget mainWindow;
    // Declared after the clock, the center, the worker and the window it uses, so it is destroyed
    // before them.
    zelmora::PhoneBookContoroller page { ModuleContext { Edition::C, clock, center, [this] { return &worker; } },
                                         dataDir.path(), [this] { return &mainWindow; } };
    QList<std::shared_ptr<zelmora::PhoneBookService>> services;
};

} // namespace

TEST_F(ZelmoraPhoneBookPageTest, ChainEnablesOnTheSizesAndSetsTheSimLimits)
{
    EXPECT_EQ(page.moduleIdentifier(), "PHONEBOOK");
    ASSERT_NE(page.imageTabItemAgent(), nullptr);
    EXPECT_FALSE(page.page()._btnNew->isEnabled());
    EXPECT_FALSE(page.page()._btnME->isEnabled());
    EXPECT_FALSE(page.page()._listStorage->isVisible()) << "only the tabs choose the store";
    EXPECT_FALSE(page.page()._btnSearch->isVisible());

    page.initModule();
    EXPECT_EQ(page.counterText(2), "0") << "the computer count alone";
    // The list alone posts the service and, with no clock movement, sends the request for the
    // sizes; New stays off until those are answered.
    answerList({ item(0, "Anna", "0302", 2), item(1, "Mia", "0401", 1) });
    ASSERT_EQ(services.size(), 1) << "the first list posts the service";
    EXPECT_EQ(services.first()->findFristRecordNameByNumber("0401"), "Mia");
    EXPECT_FALSE(page.page()._btnNew->isEnabled());
    EXPECT_EQ(worker.count(ZPbPageWM::PB_GET_STORAGE_INFO), 1);

    // The four values are the SIM's capacity and use, then the modem's, hence "1/250" for store 0.
    reply(ZPbPageWM::PB_GET_STORAGE_INFO, 0, QVariant::fromValue(BLPBStorageInfo { 250, 1, 500, 1 }));
    EXPECT_TRUE(page.page()._btnNew->isEnabled()) << "the sizes enable New";
    EXPECT_FALSE(page.page()._btnSIM->isEnabled()) << "the tab on show stays pressed";
    EXPECT_TRUE(page.page()._btnSIM->isChecked());
    EXPECT_TRUE(page.page()._btnME->isEnabled());
    EXPECT_TRUE(page.page()._btnLOCAL->isEnabled());
    EXPECT_EQ(page.counterText(0), "1/250");
    EXPECT_EQ(worker.count(ZPbPageWM::PB_GET_CONSTRAINT), 1);

    // The third value becomes the number limit and the fourth the SIM name length, from which both
    // name limits follow.
    reply(ZPbPageWM::PB_GET_CONSTRAINT, 0, QVariant::fromValue(BLPbConstraint { 40, 20, 24, 17 }));
    EXPECT_EQ(page.nameUnicodeLimit(), 7) << "17 / 2 - 1";
    EXPECT_EQ(page.nameAsciiLimit(), 17);
    EXPECT_EQ(page.numberLimit(), 24);

    // The fields apply them as the user types.
    QTest::mouseClick(page.page()._btnNew, Qt::LeftButton);
    ASSERT_TRUE(page.editSheet().isVisible());
    CNSTextField* name = page.editSheet()._txtName;
    // 21 letters are typed and the first 17 stay.
    QTest::keyClicks(name, QStringLiteral("Abcdefghijklmnopqrstu"));
    EXPECT_EQ(name->text(), "Abcdefghijklmnopq");
    name->clear();
    // A single letter outside ASCII brings the whole name under the Unicode limit, so 7 of the 11
    // characters stay.
    TextInput::type(name, QString::fromUtf8("йmegaxyzabc"));
    EXPECT_EQ(name->text(), QString::fromUtf8("йmegaxy"));
    EXPECT_FALSE(page.editSheet()._btnOK->isEnabled()) << "OK needs a number too";
    // The letter is dropped and the digits around it are kept. With a name already there, this
    // number is what turns OK on.
    QTest::keyClicks(page.editSheet()._txtNumber, QStringLiteral("12a3"));
    EXPECT_EQ(page.editSheet()._txtNumber->text(), "123");
    EXPECT_TRUE(page.editSheet()._btnOK->isEnabled());

    // A limit of 1 or less leaves the field's own limits.
    page.reset();
    page.initModule();
    // An empty list is still a good answer: the chain goes on to the sizes and a service is
    // posted.
    answerList({});
    reply(ZPbPageWM::PB_GET_STORAGE_INFO, 0, QVariant::fromValue(BLPBStorageInfo { 250, 0, 500, 0 }));
    EXPECT_EQ(services.size(), 2) << "a new service after a reset";
}

TEST_F(ZelmoraPhoneBookPageTest, SizeAndLimitFailuresAreResentASecondApartTenTimesAndResetCancelsThem)
{
    page.initModule();
    answerList({});
    // Failure n arms a re-send for 1000 ms later, so the count is still n after 999 ms and n + 1
    // after the last one. The eleventh failure arms nothing, and the count stays at 11.
    for (int attempt = 1; attempt <= 11; ++attempt) {
        reply(ZPbPageWM::PB_GET_STORAGE_INFO, 5);
        clock.advance(999);
        EXPECT_EQ(worker.count(ZPbPageWM::PB_GET_STORAGE_INFO), attempt) << "never at once";
        clock.advance(1);
    }
    EXPECT_EQ(worker.count(ZPbPageWM::PB_GET_STORAGE_INFO), 11) << "the first request and 10 re-sends";
    // A whole minute more shows that the re-sends have ended and are not just further apart.
    clock.advance(60'000);
    EXPECT_EQ(worker.count(ZPbPageWM::PB_GET_STORAGE_INFO), 11);
    EXPECT_FALSE(page.page()._btnNew->isEnabled()) << "the page stays disabled";

    // The limits likewise; a reset with a re-send and the list timer pending sends nothing more.
    page.reset();
    page.initModule();
    answerList({});
    reply(ZPbPageWM::PB_GET_STORAGE_INFO, 0, QVariant::fromValue(BLPBStorageInfo { 250, 0, 500, 0 }));
    reply(ZPbPageWM::PB_GET_CONSTRAINT, 5);
    clock.advance(1000);
    // The first run never got past the sizes, so both recorded limit requests belong to this one:
    // the first and its re-send.
    EXPECT_EQ(worker.count(ZPbPageWM::PB_GET_CONSTRAINT), 2);
    // Leaves a second re-send waiting, so the reset below has two different timers to cancel.
    reply(ZPbPageWM::PB_GET_CONSTRAINT, 5);
    reply(ZPbPageWM::PB_INIT_LIST, 5); // arms the 3 s list timer again
    ASSERT_TRUE(page.listTimerPending());
    // Emptied just before the reset, so anything recorded afterwards was sent by a timer that
    // survived it.
    worker.clear();
    page.reset();
    clock.advance(60'000);
    EXPECT_TRUE(worker.requests.empty()) << worker.names().join(", ").toStdString();
}

TEST_F(ZelmoraPhoneBookPageTest, HeaderPressSortsCaseSensitivelyAndStably)
{
    startReady();
    // Until a header is pressed, the contacts stand in the order the list reply gave them.
    EXPECT_EQ(shownNames(), QStringList({ "bob", "Anna", "anna" }));
    pressHeader(PhoneBookTableModel::ColumnName);
    // Capitals come before small letters in character order, so going down it is b, a, A.
    EXPECT_EQ(shownNames(), QStringList({ "bob", "anna", "Anna" })) << "first press: descending, case counting";
    pressHeader(PhoneBookTableModel::ColumnName);
    EXPECT_EQ(shownNames(), QStringList({ "Anna", "anna", "bob" }));
    // Equal values keep their order: a record without a name reads as empty.
    page.lists()->sim.append(PBRecord::create("", "0304", 0, 4));
    page.lists()->sim.append(std::make_shared<PBRecord>(QVariantMap { { "PB_NUMBER", "0305" } }));
    // The sort direction flips on each press, so these two go down and then up again. The two
    // nameless records end on top, still in the order they were added.
    pressHeader(PhoneBookTableModel::ColumnName);
    pressHeader(PhoneBookTableModel::ColumnName);
    ASSERT_EQ(page.lists()->sim.size(), 5);
    EXPECT_EQ(page.lists()->sim.at(0)->number(), "0304");
    EXPECT_EQ(page.lists()->sim.at(1)->number(), "0305");
}

TEST_F(ZelmoraPhoneBookPageTest, WhileAReplyIsOutAddsDeletesAndCopiesAreRefused)
{
    startReady();
    page.page()._tableView->selectRow(0);
    page.deleteSelectedPhoneBookRecord();
    ASSERT_EQ(worker.count(ZPbPageWM::PB_DELETE_ITEM), 1);
    ASSERT_TRUE(page.requestInFlight());
    // Cancel does not free the page: the delete is already with the worker, and only its reply
    // clears the request.
    page.progressBar()->actionCancel();

    page.page()._tableView->selectRow(0);
    page.deleteSelectedPhoneBookRecord();
    // 1 is the answer for a refused copy; a copy that starts returns 0.
    EXPECT_EQ(page.copyToStore(1), 1);
    QTest::mouseClick(page.page()._btnNew, Qt::LeftButton);
    QTest::keyClicks(page.editSheet()._txtName, QStringLiteral("Zoe"));
    QTest::keyClicks(page.editSheet()._txtNumber, QStringLiteral("555"));
    // New still opens the sheet while a reply is out. The refusal comes at OK, and the sheet keeps
    // its text for the press further down.
    QTest::mouseClick(page.editSheet()._btnOK, Qt::LeftButton);
    EXPECT_EQ(worker.count(ZPbPageWM::PB_DELETE_ITEM), 1);
    EXPECT_EQ(worker.count(ZPbPageWM::PB_ADD_ITEM), 0);

    // The reply still removes bob although the progress was cancelled, and the counter drops from
    // 3 to 2.
    reply(ZPbPageWM::PB_DELETE_ITEM, 0);
    EXPECT_FALSE(page.requestInFlight());
    EXPECT_EQ(shownNames(), QStringList({ "Anna", "anna" }));
    EXPECT_EQ(page.counterText(0), "2/250");
    QTest::mouseClick(page.editSheet()._btnOK, Qt::LeftButton);
    EXPECT_EQ(worker.count(ZPbPageWM::PB_ADD_ITEM), 1) << "free again once the reply is in";
}

TEST_F(ZelmoraPhoneBookPageTest, AnEmptySelectionStopsTheProgressSheet)
{
    startReady();
    page.page()._tableView->selectRow(1);
    // One record makes one request, so its reply ends the copy and closes the progress window.
    EXPECT_EQ(page.copyToStore(1), 0);
    ASSERT_EQ(worker.count(ZPbPageWM::PB_ADD_ITEM), 1);
    ASSERT_TRUE(page.progressBar()->progressWin()->isVisible());
    reply(ZPbPageWM::PB_ADD_ITEM, 0, 2);
    EXPECT_TRUE(page.progressBar()->isStoped());
    EXPECT_FALSE(page.progressBar()->progressWin()->isVisible());

    // With nothing selected, both calls must leave the sheet stopped and send nothing, so the
    // request counts stay as they were.
    page.page()._tableView->clearSelection();
    page.deleteSelectedPhoneBookRecord();
    page.copyToStore(1);
    EXPECT_TRUE(page.progressBar()->isStoped());
    EXPECT_EQ(worker.count(ZPbPageWM::PB_DELETE_ITEM), 0);
    EXPECT_EQ(worker.count(ZPbPageWM::PB_ADD_ITEM), 1);
}

TEST_F(ZelmoraPhoneBookPageTest, AFailedCopyNamesTheRecordsStillWaitingInRowOrder)
{
    startReady();
    page.page()._tableView->selectAll();
    // The copy goes from the last row up with one request out at a time, so only "anna" has been
    // sent here.
    page.copyToStore(1);
    ASSERT_EQ(worker.count(ZPbPageWM::PB_ADD_ITEM), 1);
    reply(ZPbPageWM::PB_ADD_ITEM, 0, 2); // "anna", the last row, went
    // This fails "Anna". The alert names her as well as bob, who was never sent, and lists them
    // top to bottom although the sending runs the other way.
    reply(ZPbPageWM::PB_ADD_ITEM, 7);
    EXPECT_EQ(alerts::openAlertTexts(&mainWindow), QStringList({ "Could not add bob;Anna." }));
    EXPECT_FALSE(page.copyRunning());
    EXPECT_TRUE(page.progressBar()->isStoped());
    // Mia and the one copied contact; the failed one does not count.
    EXPECT_EQ(page.counterText(1), "2/500");
}

TEST_F(ZelmoraPhoneBookPageTest, DoubleClickEditsTheClickedRowEvenWithSeveralSelected)
{
    startReady();
    CNSTableView* table = page.page()._tableView;
    table->selectAll();
    // The view's double-click signal on row 2 with all three rows still selected.
    const QModelIndex clicked = page.tableModel()->index(2, PhoneBookTableModel::ColumnName);
    // NoUpdate moves the current row and leaves the selection alone, so all three rows stay
    // selected.
    table->selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 3);
    // Emitted directly, because a real mouse press could first reduce the selection to the clicked
    // row. Row 0 is selected too, so opening bob would mean that the clicked row was ignored.
    emit table->doubleClicked(clicked);
    ASSERT_TRUE(page.editSheet().isVisible());
    EXPECT_EQ(page.editSheet()._txtName->text(), "anna");
    EXPECT_EQ(page.editSheet()._txtNumber->text(), "0303");
}

// Edition C's page tells its table of one contact added, edited or deleted as that one row.
TEST_F(ZelmoraPhoneBookPageTest, OneContactChangesOneRowWithoutAReset)
{
    startReady();
    PhoneBookTableModel* model = page.tableModel();
    ASSERT_EQ(model->rowCount(), 3);
    // The spies start after the table has been filled, so a reset from the first load is not
    // counted.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    QTest::mouseClick(page.page()._btnNew, Qt::LeftButton);
    QTest::keyClicks(page.editSheet()._txtName, QStringLiteral("Zoe"));
    QTest::keyClicks(page.editSheet()._txtNumber, QStringLiteral("555"));
    QTest::mouseClick(page.editSheet()._btnOK, Qt::LeftButton);
    reply(ZPbPageWM::PB_ADD_ITEM, 0, 9);
    ASSERT_EQ(inserted.count(), 1);
    // The second argument of rowsInserted is the first new row: an added contact goes to the top.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(shownNames(), QStringList({ "Zoe", "bob", "Anna", "anna" }));

    // Zoe pushed the others down by one, so row 2 is now Anna.
    page.page()._tableView->selectRow(2);
    page.actionEdit();
    page.editSheet()._txtName->setText(QStringLiteral("Ann"));
    QTest::mouseClick(page.editSheet()._btnOK, Qt::LeftButton);
    reply(ZPbPageWM::PB_UPDATE_ITEM, 0);
    ASSERT_EQ(changed.count(), 1);
    // The first argument of dataChanged is the top left cell of the change, which must lie in the
    // edited row.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(model->data(model->index(2, PhoneBookTableModel::ColumnName)).toString(), "Ann");

    // Row 1 is bob, and removing him leaves Zoe above the renamed Ann.
    page.page()._tableView->selectRow(1);
    page.deleteSelectedPhoneBookRecord();
    reply(ZPbPageWM::PB_DELETE_ITEM, 0);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(shownNames(), QStringList({ "Zoe", "Ann", "anna" }));
    EXPECT_EQ(resets.count(), 0);
}
