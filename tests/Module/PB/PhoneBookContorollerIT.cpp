// The contacts page against the real worker channel and modemsim's phonebooks: the start-up chain,
// an add through the sheet that lands in the SIM, and a reset in the middle of the chain. The main
// thread's timers run on virtual time; every command the modem answers keeps its real limit.
#include "Module/PB/PhoneBookContoroller.h"

#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSTextField.h"
#include "MainController/APPShell.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Platform/CredentialStore.h"
#include "support/Editions.h"
#include "support/TestApplication.h"
#include "support/WorkerFixture.h"

#include "modemsim/ModemState.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

namespace PbItWM = WorkMessage;

class PhoneBookContorollerIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    void SetUp() override
    {
        start(GetParam());
        sim.withState([](modemsim::ModemState& s) {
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
        center.addObserver(PhoneBookNotification::PB_INIT_COMPLETE,
                           [this](const QString&, const QVariantMap&, const void*) { ++initCompletes; });
        ASSERT_EQ(initialise(), 0);
        page = std::make_unique<PhoneBookContoroller>(
            ModuleContext { GetParam(), mainLoop, center, [this] { return agent->server(); } }, dataDir.path());
    }
    void TearDown() override
    {
        page.reset();
        for (QMessageBox* box : mainWindow.findChildren<QMessageBox*>())
            delete box;
        releaseAppShell();
        stop();
    }
    std::size_t modemGot(const std::string& prefix) const
    {
        const auto log = sim.commandLog();
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0;
        }));
    }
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
    const std::size_t before = modemGot("AT+CPB");
    page->initModule();
    mainLoop.advance(PhoneBookContoroller::kListDelayMs - 1);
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
    EXPECT_EQ(page->editSheet()._txtName->text(), QStringLiteral("Carla Maria Ro")) << "the SIM's 14";
    QTest::keyClicks(page->editSheet()._txtNumber, QStringLiteral("+3912345"));
    QTest::mouseClick(page->editSheet()._btnOK, Qt::LeftButton);
    ASSERT_TRUE(pump([&] { return !page->editSheet().isVisible(); }));
    ASSERT_EQ(page->lists()->sim.size(), 3);
    EXPECT_EQ(page->lists()->sim.first()->name(), QStringLiteral("Carla Maria Ro"));
    EXPECT_EQ(page->lists()->sim.first()->index(), 3) << "the first free place";
    EXPECT_EQ(page->counterText(0), QStringLiteral("3/250"));
    std::u16string stored;
    sim.withState([&](modemsim::ModemState& s) { stored = s.phonebook.stores["SM"].entries[3].name; });
    EXPECT_EQ(QString::fromStdU16String(stored), QStringLiteral("Carla Maria Ro"));
}

TEST_P(PhoneBookContorollerIT, ResetMidChainLeavesNoStaleRequest)
{
    const std::size_t before = modemGot("AT+CPB");
    page->initModule();
    mainLoop.advance(PhoneBookContoroller::kListDelayMs / 2);
    page->reset();
    mainLoop.advance(60'000);
    settle();
    EXPECT_EQ(modemGot("AT+CPB"), before) << "no phonebook command after the reset";

    page->initModule();
    mainLoop.advance(PhoneBookContoroller::kListDelayMs);
    ASSERT_TRUE(pump([&] { return ready(); }));
    EXPECT_EQ(initCompletes, 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, PhoneBookContorollerIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
