// The account module against the real worker channel and modemsim's USSD network, hosted in a
// plain window: the menu file by IMSI and language, what the buttons send as the modem's command
// log shows it, the dialogue through the reply sheet, the network's time-out and a refused code,
// the 40-second wait on virtual time, reset with a sheet up, and the history. The main thread's
// clock moves only when a test moves it, so no answered command ever races it.
#include "Module/Account/AccountControllerFixture.h"

#include "support/WorkerFixture.h"

#include "modemsim/ModemState.h"
#include "modemsim/UssdCommands.h"

#include <QPushButton>

#include <algorithm>

namespace accounttest {
namespace {

using modemsim::ModemState;

// A chain of menus: each answer asks for more, "1" leads to the next.
modemsim::UssdNode accountIT_chain(int depth)
{
    modemsim::UssdNode node { u"Menu " + QString::number(depth).toStdU16String(), 15, {} };
    if (depth > 0)
        node.choices = { { "1", accountIT_chain(depth - 1) } };
    return node;
}

class AccountControllerIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    void SetUp() override
    {
        for (const char* name : { "Default.dat", "00101.dat" }) {
            QFile file(QStringLiteral(CM_RESOURCES_SOURCE_DIR "/AccountData/") + QString::fromLatin1(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            bundle.write(QString::fromLatin1(name), data.toStdString());
        }
        start(GetParam());
        sim.withState([](ModemState& s) {
            s.ussd.presentation = 1;
            modemsim::UssdNode bundles { u"1 Data 1 GB\n2 Data 5 GB", 15, {} };
            bundles.choices = { { "1", { u"Data 1 GB ordered.", 15, {} } } };
            modemsim::UssdNode menu { u"1 Balance\n2 Bundles", 15, {} };
            menu.choices = { { "1", { u"Your balance is 12.50 EUR.", 15, {} } }, { "2", bundles } };
            s.ussd.codes = { { "*101#", { u"Your balance is 12.50 EUR.", 15, {} } },
                             { "*100#", menu },
                             { "*100*1234#", { u"Voucher accepted.", 15, {} } },
                             { "*100*1N*2#", { u"Transfer done.", 15, {} } },
                             { "*999#", accountIT_chain(25) } };
        });
        ASSERT_EQ(initialise(), 0);
    }
    void TearDown() override
    {
        module.reset();
        stop();
    }

    // The module as a host makes it, with the shell's record of the device.
    void makeModule(const QString& imsi = QStringLiteral("001010123456789"))
    {
        DeviceInfo record;
        record.blOK = true;
        record.strImsi = imsi;
        APPShell_Internal::setDeviceInfo(record);
        module = std::make_unique<AccountController>(
            ModuleContext { GetParam(), mainLoop, center, [this] { return agent->server(); } });
        host.resize(AccountView::kViewWidth, AccountView::kViewHeight);
        module->view()->setParent(&host);
        host.show();
        module->initModule();
    }
    std::vector<std::string> ussdCommands() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : sim.commandLog())
            if (line.rfind("AT+CUSD=", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // The command for a code as the AT layer writes it: the character set is "UCS2", so the
    // code travels as 4 hex digits a character.
    static std::string sent(const std::string& code)
    {
        std::string hexCode;
        for (unsigned char c : code)
            hexCode += accounttest::hex(std::string(1, static_cast<char>(c)));
        return "AT+CUSD=1,\"" + hexCode + "\",15";
    }
    void choose(int row) { module->views()._selectlist->selectItemByIndex(row); }
    NSTextFieldEx* field(int k) const { return module->views()._inputCArray[static_cast<std::size_t>(k)]; }
    QPushButton* button(int k) const { return module->views()._cmdButtonCArray[static_cast<std::size_t>(k)]; }
    // Runs both loops, the worker's detect ticks on, until `done` (the answers come on the tick).
    bool until(const std::function<bool()>& done) { return pump(done, WorkThread::kDetectIntervalMs); }
    bool alertShown(const QString& text)
    {
        return until([&] { return alerts::openAlertTexts().contains(text); });
    }
    // The worker handled everything sent so far: its USSD reply reached a module of ours.
    void sendAndWaitForReply(QPushButton* pressed)
    {
        const int before = observer.count(WM::USSD_SENDCMD);
        pressed->click();
        ASSERT_TRUE(pump([&] { return observer.count(WM::USSD_SENDCMD) > before; }));
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    AccountBundle bundle;
    AccountShell shell;
    QWidget host;
    std::unique_ptr<AccountController> module;
    Module observer { QStringLiteral("AccountITObserver"), nullptr, center };
    const bool observing = [this] {
        observer.observe({ WM::USSD_SENDCMD });
        return true;
    }();
};

TEST_P(AccountControllerIT, PicksTheMenuFileByImsiAndTheLanguageByEdition)
{
    qputenv("LANGUAGE", "pt_BR");
    makeModule();
    qunsetenv("LANGUAGE");
    EXPECT_EQ(QFileInfo(module->menuFilePath()).fileName(), "00101.dat");
    ASSERT_NE(module->menuData(), nullptr);
    EXPECT_EQ(module->menuData()->nLanguageID, GetParam() == Edition::B ? 0 : 10) << "pt-BR";
    EXPECT_TRUE(ussdCommands().empty()) << "building the menu sends nothing";

    // The main window asks again; the reply reaches the module, the SIM is now 00102's.
    sim.withState([](ModemState& s) { s.identity.imsi = "001020123456789"; });
    observeAsMainWindow({ WM::SYSTEM_GET_EQUIPMENT_INFO });
    mainNote->sendASyncWorkMessage(WM::SYSTEM_GET_EQUIPMENT_INFO, {});
    ASSERT_TRUE(pump([&] { return mainWindowCount(WM::SYSTEM_GET_EQUIPMENT_INFO) > 0; }));
    EXPECT_EQ(QFileInfo(module->menuFilePath()).fileName(), "Default.dat");
}

TEST_P(AccountControllerIT, ButtonsSendTheirCodesWithTheShownInputs)
{
    makeModule();
    // The first item of the last group shown: Recharge, *100*N#.
    ASSERT_EQ(module->views()._selectlist->selectionIndex(), 4);
    field(0)->setText(QStringLiteral("1234"));
    button(0)->click();
    ASSERT_TRUE(alertShown(QStringLiteral("Voucher accepted.")));
    alerts::pressFirstAlertOK();

    choose(5); // Transfer, *100*N*N#
    field(0)->setText(QStringLiteral("1N"));
    field(1)->setText(QStringLiteral("2"));
    button(0)->click();
    ASSERT_TRUE(alertShown(QStringLiteral("Transfer done.")));
    alerts::pressFirstAlertOK();

    const std::size_t before = sim.commandLog().size();
    field(0)->setText(QString());
    field(1)->setText(QString());
    button(0)->click();
    EXPECT_EQ(alerts::openAlertTexts(), QStringList { "<IDS_NO_USSD_SERVICE>" });
    settle();
    EXPECT_EQ(sim.commandLog().size(), before);

    const auto commands = ussdCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), sent("*100*1234#")), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), sent("*100*1N*2#")), commands.end());
}

TEST_P(AccountControllerIT, TheMenuDialogueRunsThroughTheReplySheet)
{
    makeModule();
    choose(2); // Services, *100#
    button(0)->click();
    ASSERT_TRUE(until([&] { return module->replySheetShown(); }));
    EXPECT_EQ(module->replySheet()->infoLabel()->text(), "1 Balance\n2 Bundles");

    // A second answer asking for more while the sheet is up only changes its text.
    std::string line;
    sim.withState([&](ModemState& s) {
        line = modemsim::networkInitiatedUssd(s, modemsim::UssdNode { u"1 Balance\n2 Bundles\n3 More", 15,
                                                                      { { "2", s.ussd.codes[1].node.choices[1].node } } });
    });
    sim.sendUnsolicited(line);
    ASSERT_TRUE(until([&] { return module->replySheet()->infoLabel()->text().endsWith("3 More"); }));
    EXPECT_TRUE(module->replySheetShown());
    EXPECT_TRUE(module->replySheet()->isModal());

    module->replySheet()->answerField()->setText(QStringLiteral("2"));
    module->replySheet()->sendButton()->click();
    ASSERT_TRUE(until([&] { return module->replySheetShown(); }));
    EXPECT_EQ(module->replySheet()->infoLabel()->text(), "1 Data 1 GB\n2 Data 5 GB");
    module->replySheet()->answerField()->setText(QStringLiteral("1"));
    module->replySheet()->sendButton()->click();
    ASSERT_TRUE(alertShown(QStringLiteral("Data 1 GB ordered.")));
    EXPECT_FALSE(module->replySheetShown());

    const auto commands = ussdCommands();
    const std::vector<std::string> tail(commands.end() - 3, commands.end());
    EXPECT_EQ(tail, (std::vector<std::string> { sent("*100#"), sent("2"), sent("1") }));
}

TEST_P(AccountControllerIT, TheNetworksTimeOutClosesTheReplySheet)
{
    sim.withState([](ModemState& s) { s.ussd.dialogueTimeoutMs = 150; });
    makeModule();
    choose(2);
    button(0)->click();
    ASSERT_TRUE(until([&] { return module->replySheetShown(); }));
    ASSERT_TRUE(until([&] { return !module->replySheetShown(); })) << "+CUSD: 5 without text";
    EXPECT_TRUE(alerts::openAlertTexts().isEmpty());

    // A release from the network ends the wait without a message.
    sim.withState([](ModemState& s) { s.ussd.dialogueTimeoutMs = 0; });
    button(0)->click();
    ASSERT_TRUE(until([&] { return module->replySheetShown(); }));
    module->replySheet()->answerField()->setText(QStringLiteral("2"));
    sim.withState([](ModemState& s) { s.ussd.answerDelayMs = 3600000; });
    sendAndWaitForReply(module->replySheet()->sendButton());
    ASSERT_TRUE(module->waitSheetShown());
    std::string line;
    sim.withState([&](ModemState& s) { line = modemsim::networkReleaseUssd(s); });
    sim.sendUnsolicited(line);
    ASSERT_TRUE(until([&] { return !module->waitSheetShown(); }));
    EXPECT_TRUE(alerts::openAlertTexts().isEmpty());
}

TEST_P(AccountControllerIT, ARefusedCodeAndSilenceEachEndTheWaitWithAMessage)
{
    makeModule();
    choose(5);
    field(0)->setText(QStringLiteral("1\""));
    field(1)->setText(QStringLiteral("2"));
    const std::size_t before = ussdCommands().size();
    button(0)->click();
    ASSERT_TRUE(alertShown(QStringLiteral("<IDS_NO_USSD_SERVICE>")));
    EXPECT_FALSE(module->waitSheetShown());
    EXPECT_EQ(ussdCommands().size(), before) << "the AT layer refuses a quote";
    alerts::pressFirstAlertOK();

    // The network never answers: 40 virtual seconds later the wait ends.
    sim.withState([](ModemState& s) { s.ussd.answerDelayMs = 3600000; });
    choose(1);
    sendAndWaitForReply(button(0));
    mainLoop.advance(AccountController::kWaitTimeoutMs - 1);
    EXPECT_TRUE(module->waitSheetShown());
    EXPECT_TRUE(alerts::openAlertTexts().isEmpty());
    mainLoop.advance(1);
    EXPECT_FALSE(module->waitSheetShown());
    EXPECT_EQ(alerts::openAlertTexts(), QStringList { "<IDS_TIME_OUT>" });
}

TEST_P(AccountControllerIT, AResetWithASheetUpIsFollowedByNoCommandAndNoAlert)
{
    makeModule();
    sim.withState([](ModemState& s) { s.ussd.answerDelayMs = 3600000; });
    choose(1);
    sendAndWaitForReply(button(0));
    ASSERT_TRUE(module->waitSheetShown());
    std::size_t logged = sim.commandLog().size();
    module->reset();
    EXPECT_FALSE(module->waitSheetShown());
    mainLoop.advance(AccountController::kWaitTimeoutMs * 2);
    settle();
    EXPECT_TRUE(alerts::openAlertTexts().isEmpty());
    EXPECT_EQ(sim.commandLog().size(), logged);

    sim.withState([](ModemState& s) { s.ussd.answerDelayMs = 20; });
    module->initModule();
    choose(2);
    button(0)->click();
    ASSERT_TRUE(until([&] { return module->replySheetShown(); }));
    USSDReplySheet* sheet = module->replySheet();
    sheet->answerField()->setText(QStringLiteral("2"));
    logged = sim.commandLog().size();
    module->reset();
    EXPECT_FALSE(module->replySheetShown());
    sheet->sendButton()->click();
    sheet->closeButton()->click();
    settle();
    EXPECT_EQ(sim.commandLog().size(), logged);
    EXPECT_TRUE(alerts::openAlertTexts().isEmpty());
}

TEST_P(AccountControllerIT, TheTwentyFirstHistoryEntryDropsTheOldest)
{
    // Default.dat's code item sends what is typed.
    makeModule(QStringLiteral("001020123456789"));
    choose(2);
    field(0)->setText(QStringLiteral("*999#"));
    button(0)->click();
    for (int i = 1; i <= 21; ++i) {
        ASSERT_TRUE(until([&] { return module->replySheetShown(); })) << i;
        module->replySheet()->answerField()->setText(QStringLiteral("1"));
        module->replySheet()->sendButton()->click();
    }
    ASSERT_TRUE(until([&] { return module->replySheetShown(); }));
    EXPECT_EQ(module->historyCount(), 20);
    EXPECT_EQ(module->historyText().count(QStringLiteral("<IDS_SEND>(1)")), 20);
    EXPECT_EQ(module->replySheet()->infoLabel()->text(), "Menu 4");
    EXPECT_EQ(ussdCommands().size(), 22u);
}

INSTANTIATE_TEST_SUITE_P(Editions, AccountControllerIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
} // namespace accounttest
