/*
 * Drives the contact picker with simulated clicks and keys and checks what it posts when
 * confirmed. A shared fixture fills the stores, shows the picker over an editor and gathers each
 * post, so a test usually ticks rows, switches store, presses a button and compares names. Ticks
 * have to follow contacts and not row numbers, since the same record appears at different rows in
 * different views and the lists can change while the picker is up. Further tests cover who owns
 * the picker as its parents come and go, and the mode without ticks, where the selected row is
 * what gets posted.
 */
#include "Module/PB/PhoneBookSelectWindow.h"

#include "GUIUtility/CNSTableView.h"
#include "Module/PB/PhoneBookService.h"
#include "Platform/NotificationCenter.h"
#include "support/ContactPickerDriver.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The picker over a small SIM, modem and computer store, shown over an editor window, with the
// posts of "PHONEBOOK_SELECTED" collected.
class PhoneBookSelectWindowTest : public ::testing::Test {
protected:
    PhoneBookSelectWindowTest()
    {
        // In the all view these six records take rows 0 to 2 for SIM, row 3 for modem, and rows 4
        // and 5 for computer; the row numbers in the tests rely on this.
        lists->sim = { PBRecord::create("Sim A", "101", 0, 1), PBRecord::create("Sim B", "102", 0, 2),
                       PBRecord::create("Sim C", "103", 0, 3) };
        lists->me = { PBRecord::create("Me A", "201", 1, 1) };
        lists->local = { PBRecord::create("Pc A", "301", 2), PBRecord::create("Pc B", "302", 2) };
        lists->rebuildAll();
        picker.setSimList(lists);
        contactPickerCollectPosts(center, posts);
        editor.resize(500, 400);
        editor.show();
    }

    void show() { picker.showMeFor(&editor); }

    void clickRow(int row, int column = 0) { contactPickerClick(picker, row, column); }
    void chooseStore(int store) { contactPickerChooseStore(picker, store); }

    // The row counts within the store on show, so the same number means another contact after
    // chooseStore.
    bool tickedOnShow(int row) const
    {
        return picker.model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    }

    // Names of the one post so far.
    QStringList postedNames() const
    {
        // With no post, or more than one, the count is returned as a name, such as "posts: 0", so
        // the comparison fails with a readable reason and first() is never called on an empty
        // list.
        if (posts.size() != 1)
            return { QStringLiteral("posts: %1").arg(posts.size()) };
        return contactPickerNames(posts.first().toList());
    }

    // Member order matters. The application must exist before the widgets, and the picker is
    // declared after both possible parents so that it is destroyed before them; a parent destroyed
    // first would try to delete a child that is not on the heap.
    QApplication& app = ensureTestApplication();
    TestStringTable strings { { "IDS_SELECT_CONTACTS", "Pick" }, { "All", "Everyone" }, { "IDS_PC", "Computer" } };
    NotificationCenter center;
    std::shared_ptr<PhoneBookLists> lists = std::make_shared<PhoneBookLists>();
    QWidget home;
    QWidget editor;
    PhoneBookSelectWindow picker { center, &home };
    QVariantList posts;
};

} // namespace

TEST_F(PhoneBookSelectWindowTest, ShowsAsAWindowModalSheetOnTheSimStoreWithoutTicks)
{
    show();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.parentWidget(), &editor);
    EXPECT_EQ(picker.windowModality(), Qt::WindowModal);
    EXPECT_EQ(picker.mode(), 1);
    EXPECT_EQ(picker.currentStorage(), 0);
    EXPECT_EQ(picker.model()->rowCount(), 3);
    EXPECT_EQ(picker.model()->columnCount(), 3);
    EXPECT_EQ(picker.storePopup()->itemText(2), "Computer");
    EXPECT_EQ(picker.storePopup()->itemText(3), "Everyone");
    EXPECT_FALSE(tickedOnShow(0));
    EXPECT_TRUE(picker.okButton()->isEnabled());
}

TEST_F(PhoneBookSelectWindowTest, OKPostsSimThenModemThenComputerTicksInListOrderWhateverIsOnShow)
{
    show();
    // Ticked in the reverse of list order, so the expected result can't come from click order.
    clickRow(2); // Sim C
    clickRow(0); // Sim A
    chooseStore(2);
    clickRow(1); // Pc B
    chooseStore(1);
    clickRow(0); // Me A
    clickRow(0); // and off again
    chooseStore(3);
    EXPECT_TRUE(tickedOnShow(0));
    EXPECT_FALSE(tickedOnShow(1));
    // Row 5 is Pc B: 3 SIM rows, 1 modem row, then index 1 in the computer store.
    EXPECT_TRUE(tickedOnShow(5)) << "the all view shows the computer tick";
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);

    EXPECT_EQ(postedNames(), QStringList({ "Sim A", "Sim C", "Pc B" }));
    EXPECT_EQ(posts.first().toList().first().toMap(), lists->sim.at(0)->fields()) << "whole records, copied";
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(PhoneBookSelectWindowTest, TickInTheAllViewPastSimAndModemRowsTicksTheComputerRecord)
{
    show();
    chooseStore(3);
    ASSERT_EQ(picker.model()->rowCount(), 6);
    // Row 4 less 3 SIM and 1 modem rows gives index 0 in the computer store.
    clickRow(4); // Pc A: after 3 SIM and 1 modem rows
    chooseStore(2);
    EXPECT_TRUE(tickedOnShow(0));
    EXPECT_FALSE(tickedOnShow(1));
    chooseStore(0);
    EXPECT_FALSE(tickedOnShow(0));
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    EXPECT_EQ(postedNames(), QStringList({ "Pc A" }));
}

TEST_F(PhoneBookSelectWindowTest, SpaceTicksTheCurrentRowAndAClickOutsideTheBoxColumnDoesNot)
{
    show();
    clickRow(1, 1); // a name cell selects the row, no tick
    EXPECT_FALSE(tickedOnShow(1));
    // The key acts on row 1 because the click before made it current.
    QTest::keyClick(picker.tableView(), Qt::Key_Space);
    EXPECT_TRUE(tickedOnShow(1));
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    EXPECT_EQ(postedNames(), QStringList({ "Sim B" }));
}

TEST_F(PhoneBookSelectWindowTest, OKWithNothingTickedPostsAnEmptyList)
{
    show();
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    ASSERT_EQ(posts.size(), 1);
    // Receivers get a list even when it is empty, not an invalid value.
    EXPECT_EQ(posts.first().typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(posts.first().toList().isEmpty());
}

TEST_F(PhoneBookSelectWindowTest, CancelAndEscapePostNothingAndTheNextShowingStartsWithoutTicks)
{
    // Both ways out run on one fixture, so the posts are cleared at the end of each round.
    for (const bool escape : { false, true }) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        show();
        clickRow(0);
        chooseStore(2);
        if (escape)
            QTest::keyClick(&picker, Qt::Key_Escape);
        else
            QTest::mouseClick(picker.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_TRUE(posts.isEmpty());
        EXPECT_EQ(picker.parentWidget(), &home) << "back with its owner";

        show();
        EXPECT_EQ(picker.currentStorage(), 0);
        EXPECT_EQ(picker.storePopup()->currentIndex(), 0);
        EXPECT_FALSE(tickedOnShow(0));
        QTest::mouseClick(picker.okButton(), Qt::LeftButton);
        // An empty result means exactly one post holding no contacts; a missing post would give
        // "posts: 0".
        EXPECT_EQ(postedNames(), QStringList());
        posts.clear();
    }
}

TEST_F(PhoneBookSelectWindowTest, ListChangeWhileShownKeepsTicksOnTheirContacts)
{
    show();
    clickRow(1); // Sim B
    chooseStore(3);
    clickRow(5); // Pc B

    // The page deletes Sim A and adds a modem contact: every row below moves.
    lists->sim.removeFirst();
    lists->me.prepend(PBRecord::create("Me new", "209", 1, 9));
    // The combined list is rebuilt before observers are told, because the view on show reads it.
    lists->rebuildAll();
    lists->notifyChanged();

    ASSERT_EQ(picker.model()->rowCount(), 6);
    // The tick was made at row 1; had it been kept by row, it would now sit on Sim C.
    EXPECT_TRUE(tickedOnShow(0)) << "Sim B is now the first row";
    EXPECT_FALSE(tickedOnShow(1));
    EXPECT_FALSE(tickedOnShow(4)) << "Pc A took Pc B's old row";
    EXPECT_TRUE(tickedOnShow(5));
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    EXPECT_EQ(postedNames(), QStringList({ "Sim B", "Pc B" }));
}

TEST_F(PhoneBookSelectWindowTest, TicksOfContactsThatLeftAreNotPosted)
{
    show();
    clickRow(0);
    chooseStore(2);
    clickRow(1);

    lists->local.removeLast(); // Pc B deleted
    lists->rebuildAll();
    lists->notifyChanged();
    EXPECT_EQ(picker.model()->rowCount(), 1);
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    EXPECT_EQ(postedNames(), QStringList({ "Sim A" }));

    // The device went while the picker is up: every list empty, nothing read past an end.
    posts.clear();
    // Showing again returns to the SIM store with no ticks, so row 2 is Sim C.
    show();
    clickRow(2);
    chooseStore(3);
    // Five records remain, 3 SIM, 1 modem and 1 computer, which makes row 4 the last.
    clickRow(4); // the last row
    lists->clear();
    lists->notifyChanged();
    EXPECT_EQ(picker.model()->rowCount(), 0);
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    EXPECT_EQ(postedNames(), QStringList());
}

TEST_F(PhoneBookSelectWindowTest, ThePickerOutlivesTheEditorItWasShownOn)
{
    auto* sheet = new QWidget(&editor, Qt::Dialog);
    sheet->show();
    picker.showMeFor(sheet);
    ASSERT_TRUE(picker.isVisible());
    // Deleting a widget deletes its children too, so the picker has to move back to its owner
    // before that happens.
    delete sheet;
    EXPECT_EQ(picker.parentWidget(), &home);
    picker.showMeFor(&editor);
    EXPECT_TRUE(picker.isVisible());
}

TEST(PhoneBookSelectWindowLifeTest, APickerWhoseOwnerWentWhileShownGoesWithItsEditor)
{
    QApplication& app = ensureTestApplication();
    Q_UNUSED(app);
    NotificationCenter center;
    auto lists = std::make_shared<PhoneBookLists>();
    auto* home = new QWidget;
    QWidget editor;
    editor.show();
    // Created on the heap because it is expected to be deleted within the test; the QPointer turns
    // null when that happens.
    QPointer<PhoneBookSelectWindow> picker = new PhoneBookSelectWindow(center, home);
    picker->setSimList(lists);
    picker->showMeFor(&editor);
    // Showing moved the picker under the editor, so it is no longer a child deleted along with
    // this widget.
    delete home; // the page went; the picker hangs on the editor
    ASSERT_TRUE(picker);
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    // No event loop runs here, so a pending deferred delete has to be delivered by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(picker);
}

TEST_F(PhoneBookSelectWindowTest, TheServiceShowsItsPicker)
{
    PhoneBookService service(Edition::A);
    service.setSimList(lists);
    service.setSelectWindow(&picker);
    service.showSelectWindow(&editor);
    EXPECT_TRUE(picker.isVisible());
    // The new parent shows that the service passed the editor on to the picker.
    EXPECT_EQ(picker.parentWidget(), &editor);
}

TEST(PhoneBookSelectModelTest, ModeZeroShowsNameAndNumberAndTicksNothing)
{
    auto lists = std::make_shared<PhoneBookLists>();
    lists->me = { PBRecord::create("Me A", "201", 1, 1), PBRecord::create("Me B", "202", 1, 2) };
    lists->rebuildAll();
    PhoneBookSelectModel model;
    model.setLists(lists);
    model.setStore(1);
    ASSERT_EQ(model.mode(), 0);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.index(1, 0).data().toString(), "Me B");
    EXPECT_EQ(model.index(1, 1).data().toString(), "202");
    // An invalid value, unlike Unchecked, makes the view draw no check box.
    EXPECT_FALSE(model.index(1, 0).data(Qt::CheckStateRole).isValid());
    model.toggle(0);
    EXPECT_FALSE(model.isTicked(lists->me.at(0).get()));
    EXPECT_TRUE(model.tickedRecords().isEmpty());

    model.setStore(7); // ignored
    EXPECT_EQ(model.store(), 1);
    // Two records give rows 0 and 1, so row 2 is the first one past the end.
    EXPECT_EQ(model.recordAt(2), nullptr);
}

TEST(PhoneBookSelectModelTest, ModeZeroOKPostsTheSelectedRowOrNothing)
{
    QApplication& app = ensureTestApplication();
    Q_UNUSED(app);
    NotificationCenter center;
    QVariantList posts;
    contactPickerCollectPosts(center, posts);
    auto lists = std::make_shared<PhoneBookLists>();
    lists->sim = { PBRecord::create("Sim A", "101", 0, 1), PBRecord::create("Sim B", "102", 0, 2) };
    lists->rebuildAll();
    PhoneBookSelectWindow picker(center);
    picker.setSimList(lists);
    ASSERT_EQ(picker.mode(), 0);

    // Nothing is selected yet, so there is no post at all, whereas the ticking mode posts an empty
    // list.
    picker.actionOK();
    EXPECT_TRUE(posts.isEmpty());
    picker.tableView()->selectRow(1);
    // The selection alone decides here: row 1 is posted as a list of one record.
    picker.actionOK();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().toList().value(0).toMap().value("PB_NAME"), "Sim B");
}
