// The contacts page against the real worker channel and modemsim's phonebooks: the start-up chain,
// an add through the sheet that lands in the SIM, and a reset in the middle of the chain. The main
// thread's timers run on virtual time; every command the modem answers keeps its real limit.
#include "Module/PB/PhoneBookContoroller.h"

#include "Core/BusinessOperator.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/APPShell.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Platform/CredentialStore.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/TestApplication.h"
#include "support/WorkerFixture.h"

#include "modemsim/ModemState.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace {

namespace PbItWM = WorkMessage;

// Joins the real worker channel to a page under test. The order in SetUp matters: the worker runs
// and the SIM is filled first, then the shell comes up, and the page is made last because it takes
// the scheduler, the center and a way to reach the worker from the fixture.
class PhoneBookContorollerIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    void SetUp() override
    {
        start(GetParam());
        sim.withState([](modemsim::ModemState& s) {
            // Clearing the SIM store first makes the counts exact: two entries of 250 places give
            // the counter 2/250. The ME store just gains entry 1 and keeps its own capacity, which
            // the tests expect to be 500.
            auto& sm = s.phonebook.stores["SM"];
            sm.capacity = 250;
            sm.entries.clear();
            sm.entries[1] = modemsim::PhonebookState::entry("+4915112345", u"Anna");
            sm.entries[2] = modemsim::PhonebookState::entry("0301234", u"Bob");
            s.phonebook.stores["ME"].entries[1] = modemsim::PhonebookState::entry("5500", u"Voicemail");
        });
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr,
                                                        std::make_shared<MemoryCredentialStore>() });
        mainWindow.resize(700, 420);
        mainWindow.show();
        // Added before the page exists, so no announcement can be missed. The counter tells a
        // single start-up from a repeated one.
        center.addObserver(PhoneBookNotification::PB_INIT_COMPLETE,
                           [this](const QString&, const QVariantMap&, const void*) { ++initCompletes; });
        ASSERT_EQ(initialise(), 0);
        // The requester is given as a function, so the page asks for the worker's server when it
        // needs it and not at construction.
        page = std::make_unique<PhoneBookContoroller>(
            ModuleContext { GetParam(), mainLoop, center, [this] { return agent->server(); } }, dataDir.path());
    }
    void TearDown() override
    {
        // The page goes first, while the window, the shell and the worker it was built on still
        // exist. Alerts left open are children of the main window and go next, then the shell, and
        // the worker stops last.
        page.reset();
        for (QMessageBox* box : mainWindow.findChildren<QMessageBox*>())
            delete box;
        releaseAppShell();
        stop();
    }
    // Counts the logged commands that begin with the prefix. The search is pinned to position 0,
    // so "AT+CPB" also counts a line such as "AT+CPBW=3", while the same text in the middle of a
    // line does not count.
    std::size_t modemGot(const std::string& prefix) const
    {
        const auto log = sim.commandLog();
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0;
        }));
    }
    // The New button comes on with the reply to the last request of the chain, so it serves as the
    // sign that start-up is over.
    bool ready() const { return page->page()._btnNew->isEnabled(); }

    QApplication& app = ensureTestApplication(); // before any widget member
    QTemporaryDir shellDir;
    QTemporaryDir dataDir;
    QWidget mainWindow;
    std::unique_ptr<PhoneBookContoroller> page;
    int initCompletes = 0;
};

TEST_P(PhoneBookContorollerIT, StartUpReadsBothStoresThenAddsThroughTheSheet)
{
    // Start-up of the worker may already have logged phonebook commands, so the test compares with
    // this count and not with zero.
    const std::size_t before = modemGot("AT+CPB");
    page->initModule();
    mainLoop.advance(PhoneBookContoroller::kListDelayMs - 1);
    // Lets the worker finish what it has, so that a request sent too early would already stand in
    // the log.
    settle();
    EXPECT_EQ(modemGot("AT+CPB"), before) << "the list waits 3 s";
    mainLoop.advance(1);
    ASSERT_TRUE(pump([&] { return ready(); }));
    EXPECT_EQ(initCompletes, 1);
    EXPECT_EQ(page->lists()->sim.size(), 2);
    EXPECT_EQ(page->lists()->me.size(), 1);
    EXPECT_EQ(page->counterText(0), QStringLiteral("2/250"));
    EXPECT_EQ(page->counterText(1), QStringLiteral("1/500"));

    QTest::mouseClick(page->page()._btnNew, Qt::LeftButton);
    page->editSheet()._txtName->setFocus();
    QTest::keyClicks(page->editSheet()._txtName, QStringLiteral("Carla Maria Rodrigues"));
    // 21 characters are typed and the field keeps 14: "Carla", a space, "Maria", a space and "Ro".
    EXPECT_EQ(page->editSheet()._txtName->text(), QStringLiteral("Carla Maria Ro")) << "the SIM's 14";
    QTest::keyClicks(page->editSheet()._txtNumber, QStringLiteral("+3912345"));
    QTest::mouseClick(page->editSheet()._btnOK, Qt::LeftButton);
    ASSERT_TRUE(pump([&] { return !page->editSheet().isVisible(); }));
    ASSERT_EQ(page->lists()->sim.size(), 3);
    // The new contact is first in the page's list although it has the highest place: entries 1 and
    // 2 were taken, so the modem stored it at 3.
    EXPECT_EQ(page->lists()->sim.first()->name(), QStringLiteral("Carla Maria Ro"));
    EXPECT_EQ(page->lists()->sim.first()->index(), 3) << "the first free place";
    EXPECT_EQ(page->counterText(0), QStringLiteral("3/250"));
    std::u16string stored;
    // The name is copied out inside the callback and compared after it. If entry 3 were missing,
    // the lookup would give an empty name and the comparison would fail.
    sim.withState([&](modemsim::ModemState& s) { stored = s.phonebook.stores["SM"].entries[3].name; });
    EXPECT_EQ(QString::fromStdU16String(stored), QStringLiteral("Carla Maria Ro"));
}

TEST_P(PhoneBookContorollerIT, ResetMidChainLeavesNoStaleRequest)
{
    const std::size_t before = modemGot("AT+CPB");
    page->initModule();
    // Half of the delay has passed, so the list timer is still pending when the reset comes.
    mainLoop.advance(PhoneBookContoroller::kListDelayMs / 2);
    page->reset();
    // Much longer than the list delay, so a timer that outlived the reset would have fired by now.
    mainLoop.advance(60'000);
    settle();
    EXPECT_EQ(modemGot("AT+CPB"), before) << "no phonebook command after the reset";

    page->initModule();
    mainLoop.advance(PhoneBookContoroller::kListDelayMs);
    ASSERT_TRUE(pump([&] { return ready(); }));
    // The run that was cut short announced nothing; the one announcement belongs to the second
    // start.
    EXPECT_EQ(initCompletes, 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, PhoneBookContorollerIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

// The page shown in the main window, driven as a user drives it, with helpers to read modemsim's
// SIM store and its command log.
class PhoneBookContorollerPbItIT : public PhoneBookContorollerIT {
protected:
    // initModule, the list 3 s later and the chain answered by modemsim.
    void pbItStartReady()
    {
        page->view()->setParent(&mainWindow);
        page->view()->show();
        page->initModule();
        mainLoop.advance(PhoneBookContoroller::kListDelayMs);
        ASSERT_TRUE(pump([&] { return ready(); }));
    }
    // A click, then Ctrl+clicks.
    void pbItSelectRows(std::initializer_list<int> rows)
    {
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the table. The first click has no modifier and replaces an earlier selection; the later
        // ones hold Ctrl and add their row to it.
        CNSTableView* table = page->page()._tableView;
        bool first = true;
        for (int row : rows) {
            const QRect cell = table->visualRect(page->tableModel()->index(row, PhoneBookTableModel::ColumnName));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                              cell.center());
            first = false;
        }
    }
    // The place in the modem's store of the contact shown in that row, or -1 for a record without
    // one.
    int pbItIndexAt(int row) const { return page->tableModel()->recordAt(row)->index().value_or(-1); }
    // Lines of the log equal to `line`.
    std::size_t pbItLogged(const std::string& line) const
    {
        // Whole lines are compared, so "AT+CPBW=1" does not count "AT+CPBW=12", which a prefix
        // search would.
        const auto log = sim.commandLog();
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
    }
    std::map<int, std::u16string> pbItSimNames()
    {
        // A copy by place, which the tests can examine after the modem's state has been given
        // back.
        std::map<int, std::u16string> names;
        sim.withState([&](modemsim::ModemState& s) {
            for (const auto& [index, entry] : s.phonebook.stores["SM"].entries)
                names[index] = entry.name;
        });
        return names;
    }
    bool pbItProgressUp() const
    {
        // The bar and its window may not exist yet, so both are tested before the visibility is
        // asked for.
        return page->progressBar() && page->progressBar()->progressWin()
            && page->progressBar()->progressWin()->isVisible();
    }
};

// The worker tries a refused delete again and again; the page then stops the chain, so the
// contact on the first row is never sent and the progress sheet goes away.
TEST_P(PhoneBookContorollerPbItIT, DeletingThreeHighestFirstStopsWhereTheSimRefusesEveryTry)
{
    // Added before the start-up chain, so the list the page reads already holds three contacts.
    sim.withState([](modemsim::ModemState& s) {
        s.phonebook.stores["SM"].entries[3] = modemsim::PhonebookState::entry("0309999", u"Cid");
    });
    pbItStartReady();
    ASSERT_EQ(page->tableModel()->rowCount(), 3);
    // Delete commands name the SIM's place and not the row, so the places are read from the table
    // now; after the first deletion the rows no longer match.
    const int first = pbItIndexAt(0);
    const int refused = pbItIndexAt(1);
    const int last = pbItIndexAt(2);
    sim.withState([&](modemsim::ModemState& s) { s.phonebook.stores["SM"].refusedDeletes = { refused }; });
    // AT+CPBW with a place and nothing after it erases that entry.
    const std::string deleteFirst = "AT+CPBW=" + std::to_string(first);
    const std::string deleteRefused = "AT+CPBW=" + std::to_string(refused);
    const std::string deleteLast = "AT+CPBW=" + std::to_string(last);

    pbItSelectRows({ 0, 1, 2 });
    QTest::mouseClick(page->page()._btnDelete, Qt::LeftButton);
    ASSERT_FALSE(alerts::pressFirstAlertOK().isEmpty()) << "the question before deleting";
    EXPECT_TRUE(pbItProgressUp());
    // A refused delete is repeated after a pause, so the pause length is handed to pump. The
    // stopped progress bar is the sign that the page has given up the chain.
    ASSERT_TRUE(pump([&] { return page->progressBar()->isStoped(); }, BusinessOperator::kContactRetryPauseMs,
                     std::chrono::seconds(60)));
    settle();

    EXPECT_EQ(pbItLogged(deleteLast), 1u);
    EXPECT_EQ(pbItLogged(deleteRefused), static_cast<std::size_t>(BusinessOperator::kContactWriteTries))
        << "refused on every try";
    EXPECT_EQ(pbItLogged(deleteFirst), 0u) << "nothing after the refusal";
    // The counts above prove that both lines are in the log, so their first positions can be
    // compared.
    const auto log = sim.commandLog();
    EXPECT_LT(std::find(log.begin(), log.end(), deleteLast) - log.begin(),
              std::find(log.begin(), log.end(), deleteRefused) - log.begin())
        << "the highest row first";

    // One of three deletions went through. The modem, the page's list, the table and the counter
    // must all agree on the two contacts that are left.
    const auto left = pbItSimNames();
    EXPECT_EQ(left.size(), 2u);
    EXPECT_TRUE(left.count(first) && left.count(refused));
    ASSERT_EQ(page->lists()->sim.size(), 2);
    EXPECT_EQ(page->tableModel()->rowCount(), 2);
    for (const PBRecordPtr& record : page->lists()->sim)
        EXPECT_NE(record->index(), last);
    EXPECT_EQ(page->counterText(0), QStringLiteral("2/250"));
    EXPECT_FALSE(pbItProgressUp());
    // The question before deleting was closed by its OK, so the failure is the one alert still
    // open.
    EXPECT_EQ(alerts::openAlerts().size(), 1u) << "the failure is told once";
}

TEST_P(PhoneBookContorollerPbItIT, CopyFromTheSimWritesTheComputerFile)
{
    pbItStartReady();
    const std::size_t writes = modemGot("AT+CPBW");
    pbItSelectRows({ 0, 1 });
    page->page()._menuCopyLOCAL->trigger();

    // No waiting here: the copy to the computer is complete when trigger() returns.
    ASSERT_TRUE(QFile::exists(LocalPhoneBookFile::pathIn(dataDir.path())));
    const auto file = LocalPhoneBookFile::load(dataDir.path());
    ASSERT_TRUE(file.has_value());
    // Keyed by name, because the order of the records in the file is not what is checked.
    std::map<QString, QString> read;
    for (const PBRecordPtr& record : *file) {
        EXPECT_EQ(record->store(), PhoneBookContoroller::kStoreLocal);
        read[record->name()] = record->number();
    }
    const std::map<QString, QString> expected { { QStringLiteral("Anna"), QStringLiteral("+4915112345") },
                                                { QStringLiteral("Bob"), QStringLiteral("0301234") } };
    EXPECT_EQ(read, expected) << "the international number keeps its +";
    EXPECT_EQ(page->lists()->local.size(), 2);
    EXPECT_EQ(page->counterText(2), QStringLiteral("2/1500"));
    EXPECT_EQ(page->lists()->sim.size(), 2) << "a copy leaves the SIM as it was";
    // A write sent by mistake would need time to reach the modem, so the log is compared after
    // things have settled.
    settle();
    EXPECT_EQ(modemGot("AT+CPBW"), writes);
    EXPECT_TRUE(alerts::openAlerts().empty());
}

// The SIM's name limit comes from the modem (10 here); the modem would refuse a longer name.
TEST_P(PhoneBookContorollerPbItIT, CopyToTheSimCutsNamesToTheSimsLimit)
{
    const QString longName = QStringLiteral("Maximilian Alexander");
    const QString cyrillic = QStringLiteral(u"Жанна Петровна");
    PBRecordList local;
    local.append(PBRecord::create(longName, QStringLiteral("+4930111"), PhoneBookContoroller::kStoreLocal));
    local.append(PBRecord::create(QStringLiteral("Jo"), QStringLiteral("0302"), PhoneBookContoroller::kStoreLocal));
    local.append(PBRecord::create(cyrillic, QStringLiteral("0303"), PhoneBookContoroller::kStoreLocal));
    // The file and the shorter name limit must both be in place before start-up, which reads the
    // one and asks the modem for the other.
    ASSERT_TRUE(LocalPhoneBookFile::save(dataDir.path(), local));
    sim.withState([](modemsim::ModemState& s) { s.phonebook.stores["SM"].nameLength = 10; });
    pbItStartReady();
    const std::size_t writes = modemGot("AT+CPBW");

    QTest::mouseClick(page->page()._btnLOCAL, Qt::LeftButton);
    ASSERT_EQ(page->currentStore(), PhoneBookContoroller::kStoreLocal);
    pbItSelectRows({ 0, 1, 2 });
    page->page()._menuCopySIM->trigger();
    ASSERT_TRUE(pump([&] { return !page->copyRunning(); }, 0, std::chrono::seconds(30)));
    settle();

    // A refused write would be tried again and push the count above three.
    EXPECT_EQ(modemGot("AT+CPBW"), writes + 3) << "one write each, none refused";
    EXPECT_TRUE(alerts::openAlerts().empty());
    EXPECT_FALSE(pbItProgressUp());
    // Counted by name, since the places the copies get do not matter. Anna and Bob plus three
    // different copies make five names.
    std::map<std::u16string, int> stored;
    for (const auto& [index, name] : pbItSimNames())
        ++stored[name];
    EXPECT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored.count(u"Maximilian"), 1u);
    EXPECT_EQ(stored.count(u"Jo"), 1u);
    bool cutCyrillic = false;
    for (const auto& [name, count] : stored) {
        const QString text = QString::fromStdU16String(name);
        // An empty text is a prefix of everything and the full name is a prefix of itself, so both
        // are ruled out. The exact length of the cut is left open.
        if (!text.isEmpty() && text.size() < cyrillic.size() && cyrillic.startsWith(text))
            cutCyrillic = true;
    }
    EXPECT_TRUE(cutCyrillic) << "a prefix of the Cyrillic name";
    EXPECT_EQ(page->lists()->sim.size(), 5);
    EXPECT_EQ(page->counterText(0), QStringLiteral("5/250"));
    // Read back from disk to show that the cut was made for the SIM's copy and did not reach the
    // computer's record.
    const auto file = LocalPhoneBookFile::load(dataDir.path());
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->size(), 3);
    EXPECT_EQ(file->first()->name(), longName) << "the computer keeps the whole name";
}

// OK goes off at the first press in every edition, so a second press sends nothing.
TEST_P(PhoneBookContorollerPbItIT, ADoubleOkSendsOneWrite)
{
    pbItStartReady();
    const PhoneBookEditSheet& sheet = page->editSheet();
    // Both presses come before the event loop can deliver the modem's reply, so the second one
    // meets a sheet that is still open.
    const auto doubleOk = [&] {
        QTest::mouseClick(sheet._btnOK, Qt::LeftButton);
        QTest::mouseClick(sheet._btnOK, Qt::LeftButton);
        return pump([&] { return !sheet.isVisible(); });
    };

    std::size_t writes = modemGot("AT+CPBW=");
    QTest::mouseClick(page->page()._btnNew, Qt::LeftButton);
    sheet._txtName->setFocus();
    QTest::keyClicks(sheet._txtName, QStringLiteral("Dora"));
    QTest::keyClicks(sheet._txtNumber, QStringLiteral("0304"));
    ASSERT_TRUE(doubleOk());
    settle();
    EXPECT_EQ(modemGot("AT+CPBW="), writes + 1) << "one add";
    EXPECT_EQ(pbItSimNames().size(), 3u);
    EXPECT_EQ(page->lists()->sim.size(), 3);

    // Counted anew, because the add above has already put one write in the log.
    writes = modemGot("AT+CPBW=");
    pbItSelectRows({ 0 });
    // Taken before the edit, so the changed entry can be found by its place whatever row it has
    // afterwards.
    const int index = pbItIndexAt(0);
    QTest::mouseClick(page->page()._btnEdit, Qt::LeftButton);
    ASSERT_TRUE(sheet.isVisible());
    sheet._txtName->setFocus();
    // The cursor goes to the end, so the typed letter becomes the last one: Dora, the newest
    // contact and therefore on row 0, turns into "Dorax".
    QTest::keyClick(sheet._txtName, Qt::Key_End);
    QTest::keyClicks(sheet._txtName, QStringLiteral("x"));
    ASSERT_TRUE(doubleOk());
    settle();
    EXPECT_EQ(modemGot("AT+CPBW="), writes + 1) << "one update";
    const auto names = pbItSimNames();
    // Still three entries: the update wrote over the same place and took no new one.
    EXPECT_EQ(names.size(), 3u);
    ASSERT_TRUE(names.count(index));
    EXPECT_EQ(names.at(index).back(), u'x');
}

INSTANTIATE_TEST_SUITE_P(Editions, PhoneBookContorollerPbItIT, ::testing::Values(Edition::A, Edition::B),
                         editionTestName);

} // namespace
