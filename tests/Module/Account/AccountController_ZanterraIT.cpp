// The Zanterra account module against the real worker channel and modemsim's USSD network: the
// codes as the modem receives them, the answers as the user sees them, the reply sheet's
// dialogue, edition B's unfiltered field and what a reset leaves behind. The main thread's timer
// runs on virtual time that the pumps never move, so no answered command races it.
#include "Module/Account/AccountController_Zanterra.h"

#include "Module/Account/AccountController_ZanterraFixture.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/TestApplication.h"
#include "support/TextInputDriver.h"
#include "support/WorkerFixture.h"

#include "modemsim/ModemState.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

namespace WM = WorkMessage;
using zanterratest::historyLines;
using zanterratest::keyText;
using zanterratest::shown;

// The code as editions A and B put it on the line: UCS-2 hexadecimal of the 7-bit codes.
std::string zanterraIT_hex(const std::string& code)
{
    // Each byte becomes four upper-case hex digits, so "*101#" gives 002A0031003000310023. The
    // cast to unsigned char comes before the one to int, so that a byte above 0x7F can't turn
    // negative and print as a long run of F digits.
    std::string hex;
    for (char c : code)
        hex += QStringLiteral("%1").arg(static_cast<int>(static_cast<unsigned char>(c)), 4, 16, QLatin1Char('0')).toUpper().toStdString();
    return hex;
}

// Runs the module against a started worker: a click travels through the worker to the simulated
// modem and the answer comes back as a report. The tests wait by pumping until a condition holds.
// The module's wait timer hangs on mainLoop, which moves only when a test advances it, so real
// delays at the modem never trip that timer.
class AccountZanterraIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    void SetUp() override
    {
        // The worker has to be started and initialised before the module exists, because the
        // module's context fetches its channel from agent, and a code sent earlier would have no
        // modem behind it.
        start(GetParam());
        ASSERT_EQ(initialise(), 0);
        shell = std::make_unique<zanterratest::ZanterraShell>();
        APPShell_Internal::setDeviceFoundOK(true);
        module = std::make_unique<AccountController_Zanterra>(
            ModuleContext { GetParam(), mainLoop, center, [this] { return agent->server(); } }, opener,
            [] { return QStringList { QStringLiteral("en") }; });
        shell->host(*module);
        module->initModule();
        // A second observer beside the module counts the USSD reports. It lets a test wait for an
        // answer that shows nothing on screen, or for one that arrives after the module has been
        // reset.
        reports.observe({ WM::RPT_RECEIVE_USSD });
    }
    void TearDown() override
    {
        // Taken down in reverse order of use: the module first, as it is hosted by the shell and
        // reaches the worker through its context, then the shell, then the worker.
        module.reset();
        shell.reset();
        stop();
    }

    void sendCode(int row, const QString& code = QString())
    {
        // The row is chosen before typing because it decides whether the code field is on show.
        // Without a code the field is left alone and the row's own code is sent.
        module->views()._selectlist->selectItemByIndex(row);
        if (!code.isEmpty())
            TextInput::type(module->views()._txtUSSDCode, code);
        module->views()._btnUSSDSend->click();
    }
    std::size_t modemGot(const std::string& line) const
    {
        // Counts lines that begin with the given text, over the whole log so far. "AT+CUSD=1"
        // therefore matches a request with whatever code, "AT+CUSD=2" a cancel and "AT+CUSD" both.
        const auto log = sim.commandLog();
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.rfind(line, 0) == 0;
        }));
    }
    // The closing quote is part of the text, so the prefix match in modemGot() can't take a longer
    // code for this one.
    static std::string request(const std::string& code) { return "AT+CUSD=1,\"" + zanterraIT_hex(code) + "\""; }
    bool pumpUntil(const std::function<bool()>& done) { return pump(done, WorkThread::kDetectIntervalMs); }
    bool alertShown() { return !alerts::openAlerts().empty(); }
    bool replyShown() const { return shown(module->replySheet().window); }
    bool waitShown() const { return shown(module->waitSheet().window); }

    QApplication& app = ensureTestApplication(); // before any widget member
    zanterratest::ZanterraBundle bundle;
    std::unique_ptr<zanterratest::ZanterraShell> shell;
    FakeDesktopOpener opener;
    std::unique_ptr<AccountController_Zanterra> module;
    Module reports { "UssdReports", nullptr, center };
};

INSTANTIATE_TEST_SUITE_P(EditionsAB, AccountZanterraIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

TEST_P(AccountZanterraIT, TheBalanceRowsCodeReachesTheModemAndItsAnswerTheUser)
{
    sendCode(AccountController_Zanterra::RowBalance);
    // Checked before anything is pumped: the wait sheet goes up within the click itself, not when
    // the modem accepts the command.
    EXPECT_TRUE(waitShown());
    ASSERT_TRUE(pumpUntil([&] { return alertShown(); }));
    EXPECT_EQ(modemGot(request("*101#")), 1u);
    EXPECT_FALSE(waitShown());
    EXPECT_EQ(alerts::openAlertTexts(), QStringList({ "Your balance is 12.50 EUR." }));
    EXPECT_EQ(historyLines(*module),
              QStringList({ "*101#(" + keyText("IDS_SEND") + ")", "Your balance is 12.50 EUR." }));
}

TEST_P(AccountZanterraIT, AMenuIsAnsweredInTheReplySheetAndClosingItCancels)
{
    sendCode(AccountController_Zanterra::RowCommand, "*100#");
    // The menu's answer asks for a further entry, so it opens the reply sheet instead of an alert.
    ASSERT_TRUE(pumpUntil([&] { return replyShown(); }));
    EXPECT_EQ(module->replySheet().info->text(), "1 Balance\n2 Bundles");
    module->replySheet().answer->setText("2");
    module->replySheet().send->click();
    ASSERT_TRUE(pumpUntil([&] { return alertShown(); }));
    // The choice goes out as a USSD request of its own, AT+CUSD=1,"0032", not as a new code.
    EXPECT_EQ(modemGot(request("2")), 1u);
    // Pressing OK also clears the alert, so the second round starts with none open.
    EXPECT_EQ(alerts::pressAlertOK(), "No bundles active.");
    EXPECT_FALSE(replyShown());

    sendCode(AccountController_Zanterra::RowCommand, "*100#");
    ASSERT_TRUE(pumpUntil([&] { return replyShown(); }));
    module->replySheet().close->click();
    // Exactly one cancel in the whole log: closing the sheet sent it, and the first round, which
    // the network ended with its answer, sent none.
    ASSERT_TRUE(pumpUntil([&] { return modemGot("AT+CUSD=2") == 1; }));
    EXPECT_FALSE(replyShown());
    EXPECT_EQ(modemGot(request("*100#")), 2u);
}

// The network's time-out ("+CUSD: 5", no text) of a menu the user leaves unanswered.
TEST_P(AccountZanterraIT, TheNetworksTimeOutClosesTheReplySheetAndIsWrittenDown)
{
    // 200 ms keeps the simulated network's time-out short enough to arrive while the test pumps.
    sim.withState([](modemsim::ModemState& s) { s.ussd.dialogueTimeoutMs = 200; });
    sendCode(AccountController_Zanterra::RowCommand, "*100#");
    // Two reports are awaited, the menu and then the time-out. Waiting for the sheet to be hidden
    // would prove nothing, as it is hidden before the menu arrives too.
    ASSERT_TRUE(pumpUntil([&] { return reports.count(WM::RPT_RECEIVE_USSD) == 2; }));
    EXPECT_EQ(module->replySheet().info->text(), "1 Balance\n2 Bundles") << "the menu had opened the sheet";
    EXPECT_FALSE(replyShown());
    EXPECT_FALSE(alertShown());
    const QStringList lines = historyLines(*module);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.back(), keyText("IDS_TIME_OUT"));
    // The button of the closed sheet is clicked all the same. Settling before the count gives a
    // wrongly sent cancel time to reach the modem's log.
    module->replySheet().close->click();
    settle();
    EXPECT_EQ(modemGot("AT+CUSD=2"), 0u) << "nothing left to cancel";
}

// Edition B's field takes any character; the AT layer refuses a quote before anything is sent.
// Edition A's field never holds one.
TEST_P(AccountZanterraIT, ACodeWithAQuoteNeverReachesTheModem)
{
    sendCode(AccountController_Zanterra::RowRecharge, "*1\"2#");
    if (GetParam() == Edition::B) {
        ASSERT_TRUE(pumpUntil([&] { return alertShown(); }));
        EXPECT_EQ(alerts::openAlertTexts(), QStringList({ keyText("IDS_NO_USSD_SERVICE") }));
        EXPECT_EQ(modemGot("AT+CUSD=1"), 0u) << "refused before anything was sent";
        EXPECT_FALSE(waitShown());
    } else {
        // The answer has no text and raises no alert, so the report is what the test can wait for.
        // The filter has dropped the quote, which leaves *12#.
        ASSERT_TRUE(pumpUntil([&] { return reports.count(WM::RPT_RECEIVE_USSD) == 1; }));
        EXPECT_EQ(modemGot(request("*12#")), 1u);
        EXPECT_FALSE(alertShown()) << "the network knows no *12#: an answer without text";
    }
}

TEST_P(AccountZanterraIT, AResetWithASheetUpIsFollowedByNoCommandAndNoLateAlert)
{
    // The delay opens a gap between the modem taking the command and answering it, and the reset
    // has to fall into that gap.
    sim.withState([](modemsim::ModemState& s) { s.ussd.answerDelayMs = 300; });
    sendCode(AccountController_Zanterra::RowBalance);
    ASSERT_TRUE(pumpUntil([&] { return modemGot(request("*101#")) == 1; }));
    module->reset();
    EXPECT_FALSE(waitShown());
    ASSERT_TRUE(pumpUntil([&] { return reports.count(WM::RPT_RECEIVE_USSD) == 1; })) << "the answer still came";
    // Moves virtual time by the full wait. A timer that had survived the reset would raise its
    // time-out alert here.
    mainLoop.advance(AccountController_Zanterra::kWaitTimeoutMs);
    EXPECT_FALSE(alertShown());

    sim.withState([](modemsim::ModemState& s) { s.ussd.answerDelayMs = 20; });
    module->initModule();
    sendCode(AccountController_Zanterra::RowCommand, "*100#");
    ASSERT_TRUE(pumpUntil([&] { return replyShown(); }));
    // The log still holds the commands of the first half, so the count is taken as a base and
    // compared after the reset, instead of being expected to be zero.
    const std::size_t ussdLines = modemGot("AT+CUSD");
    module->reset();
    EXPECT_FALSE(replyShown());
    settle();
    mainLoop.advance(AccountController_Zanterra::kWaitTimeoutMs);
    EXPECT_EQ(modemGot("AT+CUSD"), ussdLines);
    EXPECT_EQ(modemGot("AT+CUSD=2"), 0u);
    EXPECT_FALSE(alertShown());
}

} // namespace
