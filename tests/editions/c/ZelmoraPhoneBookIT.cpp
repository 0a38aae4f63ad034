// Edition C's contacts page hosted by the test (Zelmora itself never creates it) on Zelmora's real
// controller, worker and modemsim, on virtual time. Each story is one modem start: the chain with
// the SIM's limits, an update found by identity after a re-sort and copying more than the SIM
// holds; then a delete reply after Cancel and a store switch, an add into an unwritable folder
// tried again, and the picker's ticks around a store switch and a reset.
#include "editions/c/PhoneBookContoroller.h"

#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookSelectModel.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "editions/c/PhoneBookSelectWindow.h"
#include "editions/c/PhoneBookService.h"
#include "support/OpenAlerts.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/ModemState.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

// Pairs a hosted contacts page with the simulated modem. The page pointer stays null until
// hostPage has run, so a story calls that first and only then touches the page.
class ZelmoraPhoneBookIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    // Both stores are filled before hostPage starts the program, so the page's first list already
    // reads these contacts.
    void SetUp() override
    {
        start(Edition::C);
        sim.withState([](modemsim::ModemState& s) {
            auto& sm = s.phonebook.stores["SM"];
            // Five places with two taken leave three free, fewer than the five modem contacts,
            // which is what the refused copy relies on.
            sm.capacity = 5;
            sm.nameLength = 17;
            sm.entries.clear();
            sm.entries[1] = modemsim::PhonebookState::entry("0301", u"bob");
            sm.entries[2] = modemsim::PhonebookState::entry("0302", u"Anna");
            auto& me = s.phonebook.stores["ME"];
            me.entries.clear();
            // Entry 3 becomes number "0403" and name "Me 3". The name's digit is built as a single
            // character, so this form only works up to 9.
            for (int i = 1; i <= 5; ++i)
                me.entries[i] = modemsim::PhonebookState::entry("040" + std::to_string(i),
                                                                u"Me " + std::u16string(1, char16_t(u'0' + i)));
        });
        // Observed before any page exists, so a post made at any point in the start-up chain is
        // counted.
        center.addObserver("PB_INIT_COMPLETE", [this](const QString&, const QVariantMap&, const void*) { ++initCompletes; });
        hostWindow.resize(700, 420);
        hostWindow.show();
    }
    // The page goes first, while the window holding its view is still alive. Alerts left open are
    // then deleted; findChildren returns its own list, so deleting inside the loop does not
    // disturb it.
    void TearDown() override
    {
        page.reset();
        for (QMessageBox* box : hostWindow.findChildren<QMessageBox*>())
            delete box;
    }

    // Zelmora started, then the page hosted as a host would: made, init, initModule, shown.
    void hostPage(const QString& folder)
    {
        ASSERT_TRUE(launchAndStart());
        EXPECT_EQ(initCompletes, 0) << "without a host no contacts service exists";
        // The worker end is looked up on each call and is null while there is no agent, so the
        // page never keeps a pointer to an old one.
        page = std::make_unique<zelmora::PhoneBookContoroller>(
            ModuleContext { Edition::C, mainLoop, center, [this] { return zAgent ? zAgent->server() : nullptr; } },
            folder, [this] { return &hostWindow; });
        page->init();
        // Given a parent before it is shown, the view appears inside the host window and not as a
        // window of its own.
        page->view()->setParent(&hostWindow);
        page->view()->show();
        page->initModule();
        // The limit of 17 comes from the SIM's nameLength and is the last answer of the chain, so
        // once it is set the lists and sizes are in too.
        ASSERT_TRUE(elapseUntil([&] { return page->nameAsciiLimit() == 17; }, 20000));
    }
    // Runs virtual time until the reply is in; false means one was still out after 20000 ms.
    bool idle() { return elapseUntil([&] { return !page->requestInFlight(); }, 20000); }
    // Copies the names out under withState, keyed by modem index, so a deleted entry shows as a
    // missing key and the others keep theirs.
    std::map<int, std::u16string> names(const char* store)
    {
        std::map<int, std::u16string> all;
        sim.withState([&](modemsim::ModemState& s) {
            for (const auto& [index, entry] : s.phonebook.stores[store].entries)
                all[index] = entry.name;
        });
        return all;
    }
    // Counts the logged commands that begin with the prefix: rfind from position 0 can only match
    // at the start of the line.
    std::size_t modemGot(const std::string& prefix) const
    {
        const auto log = sim.commandLog();
        return static_cast<std::size_t>(std::count_if(
            log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
    // Gives the row in the order now on show, or -1 if the name is absent. A row number goes stale
    // after a sort, so look it up again.
    int rowOf(const QString& name) const
    {
        const PBRecordList& shown = page->getCurrentPhoneBookList();
        for (qsizetype row = 0; row < shown.size(); ++row)
            if (shown.at(row)->name() == name)
                return static_cast<int>(row);
        return -1;
    }

    QTemporaryDir dataDir;
    QWidget hostWindow;
    std::unique_ptr<zelmora::PhoneBookContoroller> page;
    int initCompletes = 0;
};

} // namespace

TEST_F(ZelmoraPhoneBookIT, ChainLimitsUpdateByIdentityAfterAResortAndCopyBeyondTheSimsRoom)
{
    hostPage(dataDir.path());
    EXPECT_EQ(initCompletes, 1);
    EXPECT_TRUE(page->page()._btnNew->isEnabled());
    EXPECT_TRUE(page->page()._btnME->isEnabled());
    EXPECT_EQ(page->nameUnicodeLimit(), 7) << "17 / 2 - 1";
    EXPECT_EQ(page->numberLimit(), 20);
    EXPECT_EQ(page->counterText(0), "2/5");
    // SetUp changes the entries of ME but not its capacity, so 500 is the simulator's own figure.
    EXPECT_EQ(page->counterText(1), "5/500");
    EXPECT_EQ(page->counterText(2), "0");

    // Kept as <build>/artefacts/zelmora-contacts-page.png.
    const QString artefacts = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(artefacts);
    page->page()._tableView->selectRow(1);
    EXPECT_TRUE(hostWindow.grab().save(artefacts + QStringLiteral("/zelmora-contacts-page.png")));

    // Edit Anna; while the update is out the table is re-sorted and another row selected.
    const int anna = rowOf("Anna");
    ASSERT_GE(anna, 0);
    // Holds the record itself, since its row number means nothing once the table is re-sorted.
    const PBRecordPtr annaRecord = page->getCurrentPhoneBookList().at(anna);
    page->page()._tableView->selectRow(anna);
    QTest::mouseClick(page->page()._btnEdit, Qt::LeftButton);
    ASSERT_TRUE(page->editSheet().isVisible());
    page->editSheet()._txtName->clear();
    QTest::keyClicks(page->editSheet()._txtName, QStringLiteral("Annabel"));
    QTest::mouseClick(page->editSheet()._btnOK, Qt::LeftButton);
    EXPECT_FALSE(page->editSheet()._btnOK->isEnabled()) << "OK off while the request is out";
    page->tableViewMouseDownInHeaderOfTableColumn(PhoneBookTableModel::ColumnName); // the header as pressed
    // With bob selected, a reply applied to the selected row would rename him; the checks below
    // tell the two apart.
    page->page()._tableView->selectRow(rowOf("bob"));
    // The sheet closes only when the update's reply is handled, so this also waits for the modem.
    ASSERT_TRUE(elapseUntil([&] { return !page->editSheet().isVisible(); }, 20000));
    EXPECT_EQ(annaRecord->name(), "Annabel");
    EXPECT_EQ(page->lists()->sim.at(rowOf("bob"))->name(), "bob");
    EXPECT_EQ(names("SM"), (std::map<int, std::u16string> { { 1, u"bob" }, { 2, u"Annabel" } }));

    // Five modem contacts to a SIM with 3 free places: refused before any write.
    const std::size_t writes = modemGot("AT+CPBW");
    QTest::mouseClick(page->page()._btnME, Qt::LeftButton);
    ASSERT_EQ(page->currentStore(), 1);
    page->page()._tableView->selectAll();
    page->page()._menuCopySIM->trigger();
    EXPECT_EQ(alerts::openAlertTexts(&hostWindow), QStringList({ localizedText("IDS_PAGE_CONTACT_SIMMAXSTOR") }));
    alerts::pressFirstAlertOK(&hostWindow);
    // Gives a delayed write time to reach the log before the count is compared.
    elapse(5000);
    EXPECT_EQ(modemGot("AT+CPBW"), writes);
    EXPECT_EQ(page->lists()->sim.size(), 2);
    EXPECT_TRUE(page->progressBar()->isStoped());
}

TEST_F(ZelmoraPhoneBookIT, DeleteReplyAfterCancelUnwritableFolderAndPickerTicksAroundASwitchAndAReset)
{
    // The contacts folder's place is taken by a file until the user clears it.
    const QString folder = dataDir.filePath("contacts");
    // A plain file at this path keeps a folder of the same name from being created there.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    hostPage(folder);

    // Delete both SIM contacts, Cancel while the first is out, then switch to the modem store.
    page->page()._tableView->selectAll();
    QTest::mouseClick(page->page()._btnDelete, Qt::LeftButton);
    ASSERT_EQ(alerts::pressFirstAlertOK(&hostWindow), localizedText("IDS_PAGE_CONTACT_SUREDEL"));
    // No virtual time has passed since OK was pressed, so the first delete is still unanswered.
    ASSERT_TRUE(page->requestInFlight());
    // Cancel stops the deletes that would follow, but the one already sent stays out until its
    // reply arrives.
    QTest::mouseClick(page->progressBar()->cancelButton(), Qt::LeftButton);
    QTest::mouseClick(page->page()._btnME, Qt::LeftButton);
    page->page()._tableView->selectRow(0);
    QTest::mouseClick(page->page()._btnDelete, Qt::LeftButton);
    EXPECT_TRUE(alerts::openAlerts(&hostWindow).empty()) << "no second delete while a reply is out";
    // The reply arrives with the modem store on show, so the record has to leave the SIM list and
    // not the visible one.
    ASSERT_TRUE(idle());
    EXPECT_EQ(page->lists()->sim.size(), 1);
    EXPECT_EQ(page->lists()->sim.first()->name(), "bob") << "the echoed record went, the last selected";
    EXPECT_EQ(page->lists()->me.size(), 5) << "the modem list on show is untouched";
    EXPECT_EQ(page->counterText(0), "1/5");
    EXPECT_EQ(page->counterText(1), "5/500");
    // Time for a second delete to reach the modem, had Cancel not dropped it.
    elapse(3000);
    EXPECT_EQ(names("SM"), (std::map<int, std::u16string> { { 1, u"bob" } })) << "nothing after the Cancel";

    // A computer contact while the folder cannot be written: refused and not kept.
    QTest::mouseClick(page->page()._btnLOCAL, Qt::LeftButton);
    QTest::mouseClick(page->page()._btnNew, Qt::LeftButton);
    QTest::keyClicks(page->editSheet()._txtName, QStringLiteral("Pia"));
    QTest::keyClicks(page->editSheet()._txtNumber, QStringLiteral("0501"));
    QTest::mouseClick(page->editSheet()._btnOK, Qt::LeftButton);
    EXPECT_EQ(alerts::openAlertTexts(page->editSheet().window()), QStringList({ localizedText("IDC_CONTACT_PROGRESS_ADD_FAILURE").replace("%@", "Pia") }));
    alerts::pressFirstAlertOK(page->editSheet().window());
    EXPECT_TRUE(page->lists()->local.isEmpty());
    // The sheet stays open with its text, so the same contact can be sent again without retyping.
    EXPECT_TRUE(page->editSheet()._btnOK->isEnabled());
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    QTest::mouseClick(page->editSheet()._btnOK, Qt::LeftButton);
    EXPECT_FALSE(page->editSheet().isVisible());
    ASSERT_EQ(page->lists()->local.size(), 1);
    // Reads the saved file afresh, so the check covers what is on disk and not the page's list.
    const std::optional<PBRecordList> file = LocalPhoneBookFile::load(folder);
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->size(), 1) << "the retried add is written once";
    EXPECT_EQ(file->first()->name(), "Pia");
    EXPECT_EQ(page->counterText(2), "1");

    // The picker over an editor: ticks dropped by a store switch, then a reset closes it.
    QWidget editor;
    editor.resize(500, 400);
    editor.show();
    QVariantList handedOver;
    // Counted apart from the records, so that no call at all differs from a call with an empty
    // list.
    int handOvers = 0;
    const auto open = [&] {
        page->service()->showSelectWindow(&editor, [&](const QVariantList& records) {
            handedOver = records;
            ++handOvers;
        });
    };
    zelmora::PhoneBookSelectWindow* picker = page->selectWindow();
    const auto tick = [&](int row) {
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the table.
        const QRect cell = picker->tableView()->visualRect(picker->model()->index(row, 0));
        QTest::mouseClick(picker->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    };
    open();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->currentStorage(), 1);
    tick(3);
    // Up moves from store 1 to store 0, and Down below moves back.
    QTest::keyClick(picker->storePopup(), Qt::Key_Up);
    ASSERT_EQ(picker->currentStorage(), 0);
    tick(0);
    QTest::keyClick(picker->storePopup(), Qt::Key_Down);
    // Three rows were ticked in all, but only this one came after the last switch, so a single
    // record is handed over.
    tick(1);
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    ASSERT_EQ(handOvers, 1);
    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver.first().toMap().value("PB_NAME").toString(), page->lists()->me.at(1)->name());

    open();
    tick(0);
    tick(2);
    // Two ticks are pending here; the reset must close the picker without calling back and also
    // empty its table.
    page->reset();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(handOvers, 1) << "a reset hands nothing over";
    EXPECT_EQ(picker->model()->rowCount(), 0);
}
