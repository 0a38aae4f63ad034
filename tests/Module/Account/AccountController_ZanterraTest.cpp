// The Zanterra account module on its own: a recording worker end, replies posted as the agent
// posts them, virtual time, and a plain window hosting the module as the main window. Editions A
// and B as parameters; edition B's one difference is the code field without a filter.
#include "Module/Account/AccountController_Zanterra.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Module/Account/AccountController_ZanterraFixture.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/AnchorClick.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TextInputDriver.h"

#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/SheetDialog.h"

#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

namespace WM = WorkMessage;
using zanterratest::historyLines;
using zanterratest::keyText;
using zanterratest::shown;

// Drives the module without a thread. Its requests land in worker.requests, the test plays the
// worker by posting replies and reports through center, and clock moves only on advance(). Effects
// are checked straight after each call, with no pumping. The module is declared last because it
// refers to the clock, centre, worker, opener and language list, which must be built before it and
// outlive it.
class AccountZanterraTest : public ::testing::TestWithParam<Edition> {
protected:
    // Hosts the module but doesn't start it. Each test calls initModule() itself, as several check
    // the state before the start or start more than once.
    AccountZanterraTest() { shell.host(module); }

    void post(const QString& name, int error, const QVariant& value = QVariant(), const QVariantMap& request = {})
    {
        // A reply to a command carries that command's user info back, which is how a reply to a
        // cancel can be told from a reply to a code. A report answers no single request and is
        // posted without it.
        QVariantMap reply = workReply(error, value);
        if (!request.isEmpty())
            WorkNotification::SetUserInfo(reply, request);
        center.post(name, reply, &worker);
    }
    void answer(int type, const QString& text)
    {
        // The report itself succeeds with error 0, and what happened is in the type: in these
        // tests 0 is a final text, 1 asks for a further entry and 5 is the network's time-out.
        post(WM::RPT_RECEIVE_USSD, 0, QVariant::fromValue(BLUssdReceive { type, text }));
    }
    // The codes sent, in order; cancels as "cancel".
    QStringList sent() const
    {
        // Takes only the USSD commands from the recorded requests and keeps their order, so one
        // comparison shows both which codes went out and where a cancel fell between them. The
        // record is not cleared, so the list grows through a test.
        QStringList codes;
        for (const auto& r : worker.requests)
            if (r.name == WM::USSD_SENDCMD) {
                const auto info = r.userInfo.value(WM::VALUE_OBJECT).value<BLUssdSendCmdInfo>();
                codes << (info.nOpCode == 1 ? QStringLiteral("cancel") : info.strCmdString);
            }
        return codes;
    }
    // More than navigation: with a dialogue open, a change of row also sends a cancel.
    void select(int row) { module.views()._selectlist->selectItemByIndex(row); }
    void sendCode(int row, const QString& code = QString())
    {
        select(row);
        if (!code.isEmpty())
            TextInput::type(module.views()._txtUSSDCode, code);
        module.views()._btnUSSDSend->click();
    }
    // The page the web view shows, by file name.
    QString pageShown() const { return QFileInfo(module.views()._webViewTitle->currentUrl().toLocalFile()).fileName(); }
    bool waitShown() const { return shown(module.waitSheet().window); }
    bool replyShown() const { return shown(module.replySheet().window); }
    QStringList alertTexts() const { return alerts::openAlertTexts(); }
    void closeAlerts()
    {
        // Presses OK until the helper returns an empty text. Tests call this between steps so that
        // the next alertTexts() holds new alerts only.
        while (!alerts::pressFirstAlertOK().isEmpty()) {
        }
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    zanterratest::ZanterraBundle bundle;
    zanterratest::ZanterraShell shell;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    FakeDesktopOpener opener;
    QStringList languages { QStringLiteral("en-GB") };
    // Both lambdas read the fixture when they are called, so a test can change languages and then
    // build a second controller that sees the new list.
    AccountController_Zanterra module { ModuleContext { GetParam(), clock, center, [this] { return &worker; } },
                                        opener, [this] { return languages; } };
};

INSTANTIATE_TEST_SUITE_P(EditionsAB, AccountZanterraTest, ::testing::Values(Edition::A, Edition::B), editionTestName);

TEST_P(AccountZanterraTest, FiveRowsEachWithItsPageAndCodeField)
{
    // The order of the items is the row number used throughout: 0 balance, 1 hot bill, 2 recharge,
    // 3 command, 4 history.
    EXPECT_EQ(module.views()._selectlist->items(),
              QStringList({ keyText("IDS_ZANTERRA_BALANCE"), keyText("IDS_ZANTERRA_HOTBILL"),
                            keyText("IDS_ZANTERRA_RECHARGE"), keyText("IDS_ZANTERRA_COMMAND"),
                            keyText("IDS_ACCOUNT_HISTORY") }));
    EXPECT_EQ(AccountController_Zanterra::moduleIdentifier(), "Module Account");
    EXPECT_EQ(module.imageTabItemAgent()->identifierString(), "Module Account");
    EXPECT_EQ(module.imageTabItemAgent()->toolTip(), keyText("IDS_ACCOUNT"));
    EXPECT_EQ(module.views()._selectlist->selectionIndex(), 0);
    EXPECT_EQ(pageShown(), "Balance.html");
    EXPECT_FALSE(module.views()._btnUSSDSend->isEnabled()) << "disabled until started";

    module.initModule();
    EXPECT_TRUE(module.views()._btnUSSDSend->isEnabled());
    EXPECT_TRUE(module.views()._txtUSSDCode->isEnabled());
    // The rows are visited as 1, 2, 3, 0, 4. Row 0 is selected from the start, so coming back to
    // it later makes it a real change with a page to load.
    const struct {
        int row;
        const char* page; // null: the history page
        bool codeField;
    } rows[] = { { 1, "Hot Bill.html", false }, { 2, "Recharge.html", true }, { 3, "Command.html", true },
                 { 0, "Balance.html", false }, { 4, nullptr, false } };
    PageTabView* pages = module.tabViewFrame()->tabView();
    for (const auto& r : rows) {
        select(r.row);
        EXPECT_EQ(module.currentSelectUSSDIndex(), r.row);
        // The history row swaps the whole tab page. The web page and code field belong to the
        // common page, so their checks don't apply to it.
        if (!r.page) {
            EXPECT_EQ(pages->currentWidget(), module.views()._viewHistory.data());
            continue;
        }
        EXPECT_EQ(pages->currentWidget(), module.views()._viewCommon.data()) << r.row;
        EXPECT_EQ(pageShown(), r.page);
        // A Qt widget counts as visible only if its parents are shown too, so this check relies on
        // the shell window hosting the module.
        EXPECT_EQ(module.views()._txtUSSDCode->isVisible(), r.codeField) << r.row;
    }
    EXPECT_TRUE(worker.requests.empty()) << "no open dialogue: the selections cancel nothing";
}

TEST_P(AccountZanterraTest, LanguageTwentyThreeShowsTheVietnamesePages)
{
    // The name is matched whole and with its case: "vi" gives 23, while "vi-VN", "VI" and the
    // empty name fall back to 0, the same index as "en".
    EXPECT_EQ(AccountController_Zanterra::languageIndex("vi"), 23);
    const struct {
        const char* language;
        int index;
    } table[] = { { "en", 0 }, { "nl", 1 }, { "fr", 2 }, { "de", 3 }, { "el", 4 }, { "it", 5 }, { "pl", 6 },
                  { "vi", 23 }, { "vi-VN", 0 }, { "pt-BR", 0 }, { "", 0 }, { "VI", 0 } };
    for (const auto& t : table)
        EXPECT_EQ(AccountController_Zanterra::languageIndex(QString::fromLatin1(t.language)), t.index) << t.language;

    languages = { QStringLiteral("vi"), QStringLiteral("en") };
    // This controller is never started. Its first page is chosen on construction, and a change of
    // row loads the next, both with the _vt ending for index 23.
    AccountController_Zanterra vietnamese(ModuleContext { GetParam(), clock, center, [this] { return &worker; } },
                                          opener, [this] { return languages; });
    EXPECT_EQ(QFileInfo(vietnamese.views()._webViewTitle->currentUrl().toLocalFile()).fileName(), "Balance_vt.html");
    vietnamese.views()._selectlist->selectItemByIndex(1);
    EXPECT_EQ(QFileInfo(vietnamese.views()._webViewTitle->currentUrl().toLocalFile()).fileName(), "Hot Bill_vt.html");
}

TEST_P(AccountZanterraTest, AMissingPageLeavesTheViewAsItWas)
{
    // The row still changes when its page can't be loaded: the code field of row 2 appears, while
    // the web view keeps the page of row 0.
    QFile::remove(bundle.pagePath("Recharge.html"));
    select(2);
    EXPECT_EQ(pageShown(), "Balance.html");
    EXPECT_TRUE(module.views()._txtUSSDCode->isVisible());
}

TEST_P(AccountZanterraTest, CodeFieldFilterInEditionAOnly)
{
    module.initModule();
    select(3);
    NSTextFieldEx* field = module.views()._txtUSSDCode;
    // A paste arrives as one change, so the filter has to clean the whole text at once: "12ab#"
    // becomes "12#".
    TextInput::paste(field, "12ab#");
    const bool filters = GetParam() != Edition::B;
    EXPECT_EQ(field->text(), filters ? "12#" : "12ab#");

    // Typing arrives key by key, and each key is filtered on its own. After "*1" the "x" is
    // dropped and the cursor must stay behind the 1. If rewriting the text moved it to the front,
    // the "2" and "#" would land before the star instead of giving "*12#".
    field->clear();
    TextInput::type(field, "*1x2#");
    EXPECT_EQ(field->text(), filters ? "*12#" : "*1x2#");
    EXPECT_EQ(field->cursorPosition(), field->text().size());
}

TEST_P(AccountZanterraTest, SendWritesTheHistoryBlocksAndSendsTheRowsCode)
{
    module.initModule();
    // Row 0 has no code field, so the module supplies *101# itself.
    sendCode(0);
    EXPECT_EQ(sent(), QStringList({ "*101#" }));
    EXPECT_EQ(worker.requests.back().requester, AccountController_Zanterra::className());
    EXPECT_TRUE(waitShown());
    // The sheet belongs to the main window, not to the module's own view, and so blocks the whole
    // window while an answer is awaited.
    EXPECT_EQ(module.waitSheet().window->parentWidget(), &shell.window);
    EXPECT_EQ(historyLines(module), QStringList({ "*101#(" + keyText("IDS_SEND") + ")" }));

    // A final answer does three things: it takes the wait sheet down, shows the text in an alert
    // and adds it to the history below the code it answers.
    answer(0, "Your balance is 12.50 EUR.");
    EXPECT_FALSE(waitShown());
    EXPECT_EQ(alertTexts(), QStringList({ "Your balance is 12.50 EUR." }));
    closeAlerts();

    sendCode(3, "*100*7#");
    EXPECT_EQ(sent(), QStringList({ "*101#", "*100*7#" }));
    // The dashes stand between entries, so they come with the second code and not after the first
    // answer. An entry is a sent code together with what came back for it.
    EXPECT_EQ(historyLines(module),
              QStringList({ "*101#(" + keyText("IDS_SEND") + ")", "Your balance is 12.50 EUR.",
                            "---------------------", "*100*7#(" + keyText("IDS_SEND") + ")" }));
    // The typed code stays in the field while the answer is awaited.
    EXPECT_FALSE(module.views()._txtUSSDCode->text().isEmpty());
    answer(0, "Done.");
    EXPECT_TRUE(module.views()._txtUSSDCode->text().isEmpty()) << "an answer clears the code field";
    // Two codes were sent and two answers came, which makes two entries: an answer extends the
    // current entry and doesn't open one.
    EXPECT_EQ(module.history().count(), 2);
}

TEST_P(AccountZanterraTest, AnEmptyCodeIsRefusedAndNothingIsSent)
{
    module.initModule();
    // These are the two rows with a code field. sendCode() without a code types nothing, so Send
    // is clicked on an empty field.
    for (int row : { 2, 3 }) {
        sendCode(row);
        EXPECT_EQ(alertTexts(), QStringList({ keyText("IDS_INVALID_INPUT") })) << row;
        closeAlerts();
    }
    // The refusal comes before the first side effect: no request, no wait sheet and no history
    // line.
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_FALSE(waitShown());
    EXPECT_TRUE(module.history().text().isEmpty());
}

TEST_P(AccountZanterraTest, AFurtherActionAnswerOpensTheReplySheetOnceAndItsSendAnswers)
{
    APPShell_Internal::setDeviceFoundOK(true);
    module.initModule();
    sendCode(3, "*100#");
    answer(1, "1 Balance\n2 Bundles");
    ASSERT_TRUE(replyShown());
    EXPECT_EQ(module.replySheet().info->text(), "1 Balance\n2 Bundles");
    EXPECT_TRUE(alertTexts().isEmpty());

    // A second menu while the sheet is up replaces its text. A new sheet on top would leave the
    // first one open behind it, with buttons that still act on the dialogue.
    answer(1, "1 Balance\n2 Bundles\n3 More");
    EXPECT_TRUE(replyShown());
    EXPECT_EQ(module.replySheet().info->text(), "1 Balance\n2 Bundles\n3 More");
    // Counts the visible sheets under the window, since a hidden one may be a child of it as well.
    int sheetsShown = 0;
    for (SheetDialog* sheet : shell.window.findChildren<SheetDialog*>())
        sheetsShown += sheet->isVisible() ? 1 : 0;
    EXPECT_EQ(sheetsShown, 1) << "the same sheet, only updated";

    // Send in the sheet hands over to the wait sheet: the reply sheet closes, the choice goes to
    // the worker and the module waits again as after a code.
    module.replySheet().answer->setText("2");
    module.replySheet().send->click();
    EXPECT_FALSE(replyShown());
    EXPECT_TRUE(waitShown());
    EXPECT_EQ(sent(), QStringList({ "*100#", "2" }));
    // The two kinds of line are written the other way round: a code as "*100#(Send)", a choice as
    // "Send(2)", with the word taken from the string table.
    EXPECT_EQ(historyLines(module).back(), keyText("IDS_SEND") + "(2)");
    EXPECT_EQ(module.history().count(), 1) << "an answer in the sheet is no entry";

    answer(0, "No bundles active.");
    EXPECT_EQ(alertTexts(), QStringList({ "No bundles active." }));
    closeAlerts();
    // A change of row cancels only an open dialogue. The final answer has ended this one, so the
    // list of sent codes stays as it was.
    select(2);
    EXPECT_EQ(sent(), QStringList({ "*100#", "2" })) << "the dialogue ended: nothing to cancel";
}

TEST_P(AccountZanterraTest, CloseAndANewSelectionCancelAnOpenDialogue)
{
    APPShell_Internal::setDeviceFoundOK(true);
    module.initModule();
    sendCode(0);
    answer(1, "Menu");
    // Closing the sheet leaves the network waiting for a choice, so the module sends a cancel to
    // end the dialogue there.
    module.replySheet().close->click();
    EXPECT_FALSE(replyShown());
    EXPECT_EQ(sent(), QStringList({ "*101#", "cancel" }));

    sendCode(1);
    answer(1, "Menu");
    select(2);
    // The change of row sends the second cancel. It is now the last request, so the user info
    // echoed below is the cancel's and not that of *112#.
    EXPECT_EQ(sent(), QStringList({ "*101#", "cancel", "*112#", "cancel" }));
    // A reply to the cancel is no failure of the code.
    post(WM::USSD_SENDCMD, 5, QVariant(), worker.requests.back().userInfo);
    EXPECT_TRUE(alertTexts().isEmpty());
}

// The network's time-out usually comes without a text.
TEST_P(AccountZanterraTest, ATimeOutAnswerClosesTheReplySheetAndIsWrittenDown)
{
    module.initModule();
    sendCode(0);
    answer(1, "Menu");
    ASSERT_TRUE(replyShown());
    // With no text to show, the module writes its own time-out line into the history and raises no
    // alert.
    answer(5, QString());
    EXPECT_FALSE(replyShown());
    EXPECT_EQ(historyLines(module).back(), keyText("IDS_TIME_OUT"));
    EXPECT_TRUE(alertTexts().isEmpty());
    // The hidden sheet's button still reaches the module, which must know that no dialogue is
    // open, or it would cancel one that has already ended.
    module.replySheet().close->click();
    EXPECT_EQ(sent(), QStringList({ "*101#" })) << "the network ended the dialogue";
}

TEST_P(AccountZanterraTest, ASendErrorAndFortySilentSecondsAreReportedAndWrittenDown)
{
    module.initModule();
    sendCode(0);
    // The echoed user info marks this as the reply to the code just sent, and its error ends the
    // wait at once, without the timer.
    post(WM::USSD_SENDCMD, 1, QVariant(), worker.requests.back().userInfo);
    EXPECT_FALSE(waitShown());
    EXPECT_EQ(alertTexts(), QStringList({ keyText("IDS_NO_USSD_SERVICE") }));
    EXPECT_EQ(historyLines(module).back(), keyText("IDS_NO_USSD_SERVICE"));
    closeAlerts();

    sendCode(1);
    // Success here means only that the command was taken. The wait sheet stays and the timer keeps
    // running until a report arrives.
    post(WM::USSD_SENDCMD, 0, QVariant(), worker.requests.back().userInfo);
    EXPECT_TRUE(waitShown()) << "accepted: the answer is awaited";
    // One millisecond short of the limit nothing may happen, and the next one ends the wait. The
    // two steps pin the exact moment, counted from the send, as the clock has not moved in
    // between.
    clock.advance(AccountController_Zanterra::kWaitTimeoutMs - 1);
    EXPECT_TRUE(alertTexts().isEmpty());
    clock.advance(1);
    EXPECT_FALSE(waitShown());
    EXPECT_EQ(alertTexts(), QStringList({ keyText("IDS_TIME_OUT") }));
    EXPECT_EQ(historyLines(module).back(), keyText("IDS_TIME_OUT"));
}

TEST_P(AccountZanterraTest, AnAnswerStopsTheWaitsTimer)
{
    module.initModule();
    sendCode(0);
    answer(0, "Balance");
    closeAlerts();
    // Twice the limit is well past the moment the time-out would have come. The empty scheduler
    // shows that the timer was cancelled and didn't merely fire without effect.
    clock.advance(AccountController_Zanterra::kWaitTimeoutMs * 2);
    EXPECT_TRUE(alertTexts().isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_P(AccountZanterraTest, ResetClosesTheSheetsStopsTheTimerAndSendsNothing)
{
    APPShell_Internal::setDeviceFoundOK(true);
    module.initModule();
    sendCode(0);
    ASSERT_TRUE(waitShown());
    module.reset();
    EXPECT_FALSE(waitShown());
    clock.advance(AccountController_Zanterra::kWaitTimeoutMs);
    EXPECT_TRUE(alertTexts().isEmpty()) << "no late time-out";
    // After a reset the module no longer acts on reports, so an answer still on its way can't
    // raise an alert for a session that is over.
    answer(0, "late answer");
    EXPECT_TRUE(alertTexts().isEmpty()) << "no channel after reset";
    EXPECT_FALSE(module.views()._btnUSSDSend->isEnabled());

    // The module can be started again after a reset, and this second run resets it with the reply
    // sheet up instead of the wait sheet.
    module.initModule();
    sendCode(0);
    answer(1, "Menu");
    ASSERT_TRUE(replyShown());
    module.reset();
    EXPECT_FALSE(replyShown());
    // One code from each start and nothing else: a reset closes the sheet without the cancel that
    // its Close button would send.
    EXPECT_EQ(sent(), QStringList({ "*101#", "*101#" })) << "no cancel, no answer";
    EXPECT_TRUE(module.history().text().isEmpty());
}

// A second start while the reply sheet of the first is up: its buttons only close it.
TEST_P(AccountZanterraTest, AReplySheetFromBeforeTheLastStartSendsNothing)
{
    APPShell_Internal::setDeviceFoundOK(true);
    module.initModule();
    sendCode(0);
    answer(1, "Menu");
    // A start without a reset leaves the sheet on screen but forgets the dialogue it belonged to.
    module.initModule();
    ASSERT_TRUE(replyShown());
    module.replySheet().answer->setText("1");
    // The sheet holds a choice, yet Send only closes it. If the choice went out, it would reach
    // the network as a code of the new session.
    module.replySheet().send->click();
    EXPECT_FALSE(replyShown());
    EXPECT_FALSE(waitShown());

    // A menu opens the sheet even though no code was sent since the start, so the same sequence
    // can be repeated for the Close button without adding to the sent list.
    answer(1, "Menu");
    module.initModule();
    module.replySheet().close->click();
    // The last path that could cancel is a change of row. The single check below then covers Send,
    // Close and the selection together.
    select(3);
    EXPECT_EQ(sent(), QStringList({ "*101#" }));
}

TEST_P(AccountZanterraTest, TheHistoryKeepsTwentyEntriesAndStartsAgainAfterReset)
{
    module.initModule();
    // One round more than the history holds: entry 21 pushes out entry 1, so the oldest left is
    // *2# and the count stays at 20.
    for (int n = 1; n <= 21; ++n) {
        sendCode(3, QStringLiteral("*%1#").arg(n));
        answer(0, QStringLiteral("answer %1").arg(n));
        closeAlerts();
    }
    EXPECT_EQ(module.history().count(), 20);
    EXPECT_EQ(historyLines(module).front(), "*2#(" + keyText("IDS_SEND") + ")");
    // The history joins its lines with \r\n, while the text view has plain \n. A carriage return
    // left in would show up here or as extra lines in the count below.
    const QString shownText = module.views()._textViewHistory->toPlainText();
    EXPECT_FALSE(shownText.contains('\r'));
    EXPECT_EQ(shownText.split('\n', Qt::SkipEmptyParts).size(), historyLines(module).size())
        << "one shown line per history line";

    module.reset();
    module.initModule();
    sendCode(0);
    // The first entry after a reset has no dashes above it, so the separator depends on the
    // entries present and not on earlier ones.
    EXPECT_EQ(historyLines(module), QStringList({ "*101#(" + keyText("IDS_SEND") + ")" }));
    EXPECT_EQ(module.history().count(), 1);
    EXPECT_EQ(module.views()._textViewHistory->toPlainText(),
              QString(module.history().text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_P(AccountZanterraTest, TheDeviceRecordComesFromTheShellAndLaterReplies)
{
    DeviceInfo device;
    device.blOK = true;
    device.strImsi = "001010123456789";
    // The record is put into the shell before the start, and initModule() takes it from there, so
    // the module needs no request to the worker.
    APPShell_Internal::setDeviceInfo(device);
    module.initModule();
    EXPECT_TRUE(module.isDeviceOK());
    EXPECT_TRUE(worker.requests.empty()) << "no request of its own";

    module.reset();
    EXPECT_FALSE(module.isDeviceOK());
    // The shell's record is emptied before the second start. Otherwise the module would be ready
    // at once, and the later reply could not be shown to make the difference.
    APPShell_Internal::setDeviceInfo(DeviceInfo {});
    module.initModule();
    EXPECT_FALSE(module.isDeviceOK());
    post(WM::SYSTEM_GET_EQUIPMENT_INFO, 1, QVariant::fromValue(BLEquipmentInfo {}));
    EXPECT_FALSE(module.isDeviceOK()) << "an error is ignored";
    BLEquipmentInfo info;
    info.strImsi = "001010123456789";
    // A successful reply with an IMSI is enough to make the device count as OK, without another
    // start.
    post(WM::SYSTEM_GET_EQUIPMENT_INFO, 0, QVariant::fromValue(info));
    EXPECT_TRUE(module.isDeviceOK());
}

TEST(AccountZanterraLinks, WebAddressesGoToTheBrowserOwnPagesToTheViewNothingElseAnywhere)
{
    // Real files are needed, as a local link is shown only if its file exists. Opening each one
    // for writing creates it empty, and the temporary object closes it at once.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("pages/sub");
    QFile(dir.filePath("pages/a.html")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("pages/sub/b.html")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("secret.txt")).open(QIODevice::WriteOnly);
    const QString folder = dir.filePath("pages");
    const auto file = [&](const char* path) { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(path))); };
    using T = AccountController_Zanterra::LinkTarget;
    // A web address needs a host, and a local one an existing file below the folder after ".." has
    // been resolved. "pages/../secret.txt" begins with the folder's path but ends up outside, so
    // it goes nowhere, as does the folder itself. A file address that names a host is refused even
    // though its path looks right.
    const struct {
        QUrl url;
        T target;
    } table[] = {
        { QUrl("https://www.zanterra.example/offers"), T::Browser },
        { QUrl("HTTPS://WWW.ZANTERRA.EXAMPLE/"), T::Browser },
        { QUrl("Http://zanterra.example"), T::Browser },
        { QUrl("http:///no-host"), T::Nowhere },
        { file("pages/a.html"), T::View },
        { file("pages/sub/b.html"), T::View },
        { file("pages/missing.html"), T::Nowhere },
        { file("pages/../secret.txt"), T::Nowhere },
        { file("secret.txt"), T::Nowhere },
        { file("pages"), T::Nowhere },
        { QUrl("a.html"), T::Nowhere }, // unresolved: no page to be relative to
        { QUrl("mailto:care@zanterra.example"), T::Nowhere },
        { QUrl("javascript:alert(1)"), T::Nowhere },
        { QUrl("ftp://zanterra.example/x"), T::Nowhere },
        { QUrl("file://otherhost/pages/a.html"), T::Nowhere },
    };
    for (const auto& t : table)
        EXPECT_EQ(AccountController_Zanterra::linkTarget(t.url, folder), t.target) << qPrintable(t.url.toString());
}

TEST_P(AccountZanterraTest, AWebLinkGoesToTheDesktopALocalOneLoadsInTheView)
{
    WebView* web = module.views()._webViewTitle;
    // Loaded directly so that relative links have a page to resolve against. The module isn't
    // started, as following links doesn't depend on it.
    ASSERT_TRUE(web->loadFileUrl(bundle.pageUrl("Links.html")));
    // clickAnchor() has to succeed, so the click did take place and it is the module that ignores
    // the target. The first one resolves to a file outside the page folder.
    for (const char* ignored : { "../Localizable.strings", "mailto:care@zanterra.example", "javascript:alert(1)" }) {
        ASSERT_TRUE(clickAnchor(web, ignored));
        EXPECT_EQ(web->currentUrl(), bundle.pageUrl("Links.html")) << ignored;
    }
    EXPECT_TRUE(opener.urls.isEmpty());

    ASSERT_TRUE(clickAnchor(web, "HTTPS://WWW.Zanterra.example/offers?a=1&b=two%20words"));
    // QUrl puts the scheme and host into lower case and leaves path and query alone, so %20 and
    // the ampersand reach the browser as they were written.
    EXPECT_EQ(opener.urls, QStringList({ "https://www.zanterra.example/offers?a=1&b=two%20words" }));
    EXPECT_EQ(web->currentUrl(), bundle.pageUrl("Links.html"));

    // target="_blank": the same view.
    ASSERT_TRUE(clickAnchor(web, "Recharge.html"));
    EXPECT_EQ(web->currentUrl(), bundle.pageUrl("Recharge.html"));
    // A request for a new window is answered with the existing view. No second one is made that
    // someone would have to own, place and filter links for.
    EXPECT_EQ(module.webViewCreateWebViewWithRequest(web, QUrl("Balance.html")), web);
    // Still the one web address from before: neither local link went to the desktop.
    EXPECT_EQ(opener.urls.size(), 1);
}

} // namespace
