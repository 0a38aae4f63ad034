// The account module on virtual time with a recording worker end: the menu file chosen by IMSI,
// the language asked for, the menu rows and what each button sends, the answers and sheets, the
// wait and its time-out, reset, and the history. Editions A and B as parameters.
#include "Module/Account/AccountControllerFixture.h"

#include <QPushButton>

namespace accounttest {
namespace {

using alerts::openAlertTexts;

// Group "Top up" (type 0) with two inputs, a group for another paid type, and group "Account"
// whose items share a name: the last group shown is "Account".
const std::string kAccountTestMenu = menuFile(
    group("Top up",
          item("Transfer", "Transfer credit", { { "Send", "*100*N*N#" }, { "Empty", "" } },
               { { "Number", "" }, { "Amount", "0123456789" } })
              + item("Recharge", "Recharge", { { "Send", "*100*N#" } }, { { "Voucher", "0123456789" } }))
    + group("Postpaid", item("Bill", "Bill", { { "Query", "*102#" } }), 1)
    + group("Account", item("Query", "Balance", { { "Go", "*101#" } }) + item("Query", "Bundles", { { "Go", "*103#" } })));

// Plays the worker's side by hand: requests land in `worker`, tests post the replies to `center`
// themselves, and time passes when a test advances `clock`. A sequence is therefore fully ordered
// by the test body, with no thread to wait for.
class AccountControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    AccountControllerTest()
    {
        // The menu file has to exist before the module is built: tests read the menu rows straight
        // after construction, without calling `initModule()`.
        bundle.write(QStringLiteral("Default.dat"), kAccountTestMenu);
        module = std::make_unique<AccountController>(context);
        host.resize(AccountView::kViewWidth, AccountView::kViewHeight);
        module->view()->setParent(&host);
        host.show();
    }
    // The module goes first, while the host window, clock, center and worker it was given are all
    // still alive.
    ~AccountControllerTest() override { module.reset(); }

    bool isB() const { return GetParam() == Edition::B; }
    // Started, with the device's equipment reply in.
    void start()
    {
        // After this the buttons are enabled, which they are not on a freshly built module. The
        // final clear drops whatever start-up requested, so a test counts its own sends from zero.
        module->initModule();
        center.post(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(0, QVariant::fromValue(BLEquipmentInfo {})), &worker);
        worker.clear();
    }
    // The user picks a menu row.
    void choose(int row) { module->views()._selectlist->selectItemByIndex(row); }
    NSTextFieldEx* field(int k) const { return module->views()._inputCArray[static_cast<std::size_t>(k)]; }
    QPushButton* button(int k) const { return module->views()._cmdButtonCArray[static_cast<std::size_t>(k)]; }
    // Lists the USSD sends in the order they were requested, skipping other requests. A cancel
    // (`nOpCode` 1) gets its own marker because an empty string is also a possible code: edition B
    // sends one.
    QStringList sentCodes() const
    {
        QStringList codes;
        for (const auto& r : worker.requests)
            if (r.name == WM::USSD_SENDCMD) {
                const auto info = r.userInfo.value(WM::VALUE_OBJECT).value<BLUssdSendCmdInfo>();
                codes << (info.nOpCode == 1 ? QStringLiteral("<cancel>") : info.strCmdString);
            }
        return codes;
    }
    // Posts a network answer. The tests use type 0 for a final text, 1 for an answer that expects
    // a reply, and 5 for the network's time-out.
    void answer(int type, const QString& text)
    {
        center.post(WM::RPT_RECEIVE_USSD, workReply(0, QVariant::fromValue(BLUssdReceive { type, text })), &worker);
    }
    // Answers the last send as the worker does: the request inside, the requester named.
    void answerSend(int error)
    {
        QVariantMap reply = workReply(error);
        // Searches from the newest request back, so after a cancel it is the cancel that gets
        // answered. With no send recorded, the reply still goes out, but without request or
        // requester.
        for (auto it = worker.requests.rbegin(); it != worker.requests.rend(); ++it)
            if (it->name == WM::USSD_SENDCMD) {
                WorkNotification::SetUserInfo(reply, it->userInfo);
                WorkNotification::SetRequester(reply, it->requester);
                break;
            }
        center.post(WM::USSD_SENDCMD, reply, &worker);
    }
    QStringList menuRows() const { return module->views()._selectlist->items(); }

    QApplication& app = ensureTestApplication(); // before any widget member
    AccountBundle bundle;
    AccountShell shell;
    QWidget host;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // Built from `clock` and `center`, so it must stay declared below them. The lambda hands out
    // the recording worker in place of a real channel.
    ModuleContext context { GetParam(), clock, center, [this] { return &worker; } };
    // Filled in the constructor body instead of an initialiser, since the menu file must be
    // written first.
    std::unique_ptr<AccountController> module;
};

TEST_P(AccountControllerTest, ChoosesTheMenuFileByImsiFromASortedListing)
{
    // Besides two real candidates these are near misses: a file with nothing before the dot, an
    // upper-case type, and a name that merely contains ".dat".
    for (const char* name : { "00101.dat", "001019.dat", ".dat", "00103.DAT", "00104.dat.bak" })
        bundle.write(QString::fromLatin1(name), kAccountTestMenu);
    QDir(bundle.path(QString())).mkdir(QStringLiteral("00102.dat"));
    struct AccountFileCase {
        const char* imsi;
        const char* file;
    };
    // 001019123456789 starts with both "00101" and "001019". In name order "00101.dat" precedes
    // "001019.dat" because '.' sorts before '9', so the shorter prefix wins, not the longest
    // match.
    const AccountFileCase cases[] = {
        { "001010123456789", "00101.dat" },
        { "001019123456789", "00101.dat" },  // the first by name that prefixes it
        { "001020123456789", "Default.dat" }, // a folder is no menu file
        { "001030123456789", "Default.dat" }, // nor another type
        { "001040123456789", "Default.dat" },
        { "", "Default.dat" },
    };
    for (const AccountFileCase& c : cases)
        EXPECT_EQ(QFileInfo(module->getUSSDDataFileNameByIMSI(QString::fromLatin1(c.imsi))).fileName(), c.file) << c.imsi;
    // With the fallback file gone as well, an IMSI without a match yields an empty path.
    QFile::remove(bundle.path(QStringLiteral("Default.dat")));
    EXPECT_EQ(module->getUSSDDataFileNameByIMSI(QStringLiteral("001020123456789")), QString());

    // Whatever order the folder lists them in.
    EXPECT_EQ(AccountController::menuFileNameFor({ "001019.dat", "0010.dat.dat", "00101.dat" }, "001019123"),
              "0010.dat.dat");
    // The part before the first dot is what gets compared, so "0010.dat.dat" above counts as
    // prefix "0010" and sorts ahead of "00101.dat".
    EXPECT_EQ(AccountController::menuFileNameFor({ "001019.dat", "00101.dat" }, "001019123"), "00101.dat");
    EXPECT_EQ(AccountController::menuFileNameFor({ ".dat", "..dat", ".00101.dat" }, "001019123"), "")
        << "an empty name before the first dot prefixes every IMSI";
}

TEST_P(AccountControllerTest, InitModuleTakesTheShellsEquipmentRecordAndSendsNothing)
{
    // Written after the module was built on Default.dat, so the switch seen below comes from
    // `initModule()` choosing the file again.
    bundle.write(QStringLiteral("00101.dat"), menuFile(group("Net", item("Own", "Own", { { "Go", "*1#" } })), 0, "net"));
    DeviceInfo record;
    record.blOK = true;
    record.strImsi = QStringLiteral("001010000000001");
    // The record must be in the shell before `initModule()`, which takes the IMSI and device state
    // from it without asking the worker.
    APPShell_Internal::setDeviceInfo(record);
    module->initModule();
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_EQ(QFileInfo(module->menuFilePath()).fileName(), "00101.dat");
    EXPECT_TRUE(module->deviceOK());
    EXPECT_TRUE(button(0)->isEnabled());

    // A later equipment reply (to the main window's request) still switches the file.
    center.post(WM::SYSTEM_GET_EQUIPMENT_INFO, workReply(0, QVariant::fromValue(BLEquipmentInfo { .strImsi = "001020000000001" })),
                &worker);
    EXPECT_EQ(QFileInfo(module->menuFilePath()).fileName(), "Default.dat");
    EXPECT_TRUE(worker.requests.empty());
}

TEST_P(AccountControllerTest, AsksTheMenuFileForThePreferredLanguage)
{
    struct AccountLanguageCase {
        const char* preferred;
        int a;
        int b;
    };
    // Edition A falls back to the language part, so "fr-CA" gives 2 just like "fr". Edition B
    // finds nothing for "fr-CA" and gives 0, the same result as for the unlisted "ja" or an empty
    // preference.
    const AccountLanguageCase cases[] = {
        { "pt-BR", 10, 0 }, { "pt-PT", 10, 0 }, { "en-GB", 0, 0 }, { "fr", 2, 2 }, { "fr-CA", 2, 0 },
        { "uk", 20, 20 },   { "id", 24, 24 },   { "vi", 23, 23 },  { "ja", 0, 0 }, { "", 0, 0 },
    };
    for (const AccountLanguageCase& c : cases)
        EXPECT_EQ(AccountController::languageIndexFor(QString::fromLatin1(c.preferred), GetParam()), isB() ? c.b : c.a)
            << c.preferred;
}

TEST_P(AccountControllerTest, BuildsTheMenuOfTheGroupsShownAndShowsTheFirstItemOfTheLast)
{
    // Group headings take a row of their own and the Postpaid group is left out, which gives rows
    // 0 to 5: "Top up" with its items at 1 and 2, then "Account" at 3 with its items at 4 and 5.
    // Row numbers in the other tests rely on this.
    const QStringList names = { "Top up", "Transfer", "Recharge", "Account", "Query", "Query" };
    const QStringList titles = { "Top up", "Transfer credit", "Recharge", "Account", "Balance", "Bundles" };
    EXPECT_EQ(menuRows(), isB() ? titles : names);
    EXPECT_EQ(module->views()._selectlist->selectionIndex(), 4);
    EXPECT_EQ(module->views()._lableCommonViewTitle->text(), "Balance");
    EXPECT_EQ(module->views()._lableCommand->text(), isB() ? "" : "<IDS_ACCOUNT_USSD_COMMAND>");
    EXPECT_FALSE(button(0)->isEnabled()) << "no device yet";
    EXPECT_EQ(module->tabToolTip(), "tip");
    EXPECT_TRUE(worker.requests.empty()) << "building the menu selects nothing as the user";

    // Rows are kept by place: the second "Query" shows its own item.
    start();
    // In edition A rows 4 and 5 carry the same text, so a lookup by name would stop at row 4 and
    // send *101# instead of *103#.
    choose(5);
    EXPECT_EQ(module->views()._lableCommonViewTitle->text(), "Bundles");
    ASSERT_TRUE(button(0)->isEnabled());
    button(0)->click();
    EXPECT_EQ(sentCodes(), QStringList { "*103#" });
}

TEST_P(AccountControllerTest, WithNoGroupShownTheControlsStayHidden)
{
    bundle.write(QStringLiteral("Default.dat"), menuFile(group("Postpaid", item("Bill", "Bill", { { "Query", "*102#" } }), 1)));
    // A reset reads the menu file again, so the rewritten Default.dat takes effect without a new
    // module.
    module->reset();
    EXPECT_EQ(menuRows(), QStringList());
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(button(k)->isHidden());
    EXPECT_TRUE(field(0)->isHidden());
    // Called directly because the button is hidden; the handler has to cope with there being no
    // current item.
    module->actionUSSDSendCmd(0);
    EXPECT_TRUE(worker.requests.empty());
}

TEST_P(AccountControllerTest, FillsPlaceholdersWithTheShownInputsOnly)
{
    start();
    choose(1); // Transfer: two inputs
    EXPECT_EQ(sentCodes(), QStringList()) << "no dialogue yet: nothing to cancel";
    worker.clear();
    // An N typed by the user is text, not another placeholder: *100*N*N# with "1N" and "2" becomes
    // *100*1N*2#.
    field(0)->setText("1N");
    field(1)->setText("2");
    button(0)->click();
    EXPECT_TRUE(module->waitSheetShown());
    answerSend(0);
    answer(0, "Done");
    EXPECT_FALSE(module->waitSheetShown());

    choose(2); // Recharge: one input; the hidden second field still holds "2"
    field(0)->setText("");
    worker.clear();
    button(0)->click();
    EXPECT_EQ(sentCodes(), QStringList()) << "the hidden input counts as empty";
    // Checked with contains, since the box for the earlier "Done" answer is still open.
    EXPECT_TRUE(openAlertTexts().contains("<IDS_NO_USSD_SERVICE>"));
    field(0)->setText("1234");
    button(0)->click();
    EXPECT_EQ(sentCodes(), QStringList { "*100*1234#" });
    answer(0, "ok");

    // An empty code: A says no service, B sends it.
    choose(1);
    worker.clear();
    field(0)->setText("x");
    button(1)->click();
    EXPECT_EQ(sentCodes(), isB() ? QStringList { "" } : QStringList());
}

TEST_P(AccountControllerTest, AnswersOpenUpdateAndCloseTheReplySheet)
{
    start();
    module->actionUSSDSendCmd(0);
    answerSend(0);
    // An answer of type 1 replaces the wait sheet with the reply sheet; a further one while that
    // sheet is up changes just its text.
    answer(1, "1 Balance\n2 Bundles");
    ASSERT_TRUE(module->replySheetShown());
    EXPECT_FALSE(module->waitSheetShown());
    EXPECT_EQ(module->replySheet()->infoLabel()->text(), "1 Balance\n2 Bundles");
    answer(1, "Second menu");
    EXPECT_TRUE(module->replySheetShown());
    EXPECT_EQ(module->replySheet()->infoLabel()->text(), "Second menu");

    // Send: the answer goes out and into the history, the sheet closes.
    worker.clear();
    module->replySheet()->answerField()->setText("2");
    module->replySheet()->sendButton()->click();
    EXPECT_FALSE(module->replySheetShown());
    EXPECT_EQ(sentCodes(), QStringList { "2" });
    EXPECT_TRUE(module->historyText().contains("<IDS_SEND>(2)"));
    answer(1, "Third");
    ASSERT_TRUE(module->replySheetShown());

    // A network time-out without text closes it.
    answer(5, QString());
    EXPECT_FALSE(module->replySheetShown());

    // A leaf answer is a message box; Close on the sheet cancels the dialogue.
    answer(0, "Your balance is 5.");
    EXPECT_TRUE(openAlertTexts().contains("Your balance is 5."));
    answer(1, "Again");
    worker.clear();
    module->replySheet()->closeButton()->click();
    EXPECT_EQ(sentCodes(), QStringList { "<cancel>" });
}

TEST_P(AccountControllerTest, ASendErrorOrFortySecondsOfSilenceUnblockWithAMessage)
{
    start();
    module->actionUSSDSendCmd(0);
    answerSend(2);
    EXPECT_FALSE(module->waitSheetShown());
    EXPECT_EQ(openAlertTexts(), QStringList { "<IDS_NO_USSD_SERVICE>" });
    // Dismissed so that the exact comparison after the time-out sees that one message alone.
    alerts::pressFirstAlertOK();

    module->actionUSSDSendCmd(0);
    // A successful send reply does not end the wait; it says the code went out, and the network's
    // answer is still due. The time-out therefore keeps running.
    answerSend(0);
    clock.advance(AccountController::kWaitTimeoutMs - 1);
    EXPECT_TRUE(module->waitSheetShown());
    EXPECT_TRUE(openAlertTexts().isEmpty());
    clock.advance(1);
    EXPECT_FALSE(module->waitSheetShown());
    EXPECT_EQ(openAlertTexts(), QStringList { "<IDS_TIME_OUT>" });

    // A cancel's reply, even a failed one, changes nothing.
    alerts::pressFirstAlertOK();
    module->actionUSSDSendCmd(0);
    answer(1, "menu");
    worker.clear();
    module->replySheet()->closeButton()->click();
    // The newest send is now the cancel, and the reply carries that request. This lets the module
    // tell it from a failed code, which would raise the no-service message as error 2 did above.
    answerSend(3);
    EXPECT_TRUE(openAlertTexts().isEmpty());
}

TEST_P(AccountControllerTest, ResetClosesTheSheetsStopsTheWaitAndLeavesTheOldDialogueAlone)
{
    start();
    module->actionUSSDSendCmd(0);
    ASSERT_TRUE(module->waitSheetShown());
    module->reset();
    EXPECT_FALSE(module->waitSheetShown());
    // Goes well past the limit, so a timer left running by the reset would have fired by now.
    clock.advance(AccountController::kWaitTimeoutMs * 2);
    EXPECT_TRUE(openAlertTexts().isEmpty()) << "no late time-out";

    module->initModule();
    module->actionUSSDSendCmd(0);
    answer(1, "menu");
    ASSERT_TRUE(module->replySheetShown());
    // Fetched before the reset and clicked after it, so a reset has to close the sheet without
    // destroying it on the spot.
    USSDReplySheet* sheet = module->replySheet();
    sheet->answerField()->setText("1");
    worker.clear();
    module->reset();
    EXPECT_FALSE(module->replySheetShown());
    // The old sheet's buttons, pressed late, and a new session's close send nothing.
    sheet->sendButton()->click();
    sheet->closeButton()->click();
    module->initModule();
    module->actionForERASend();
    module->actionForERAClose();
    // Picking a row is a point where a dialogue still open would be cancelled. No cancel here
    // shows that the reset forgot the old one.
    choose(5);
    EXPECT_EQ(sentCodes(), QStringList());
    // The "1" was typed but never sent, so it leaves no history entry.
    EXPECT_EQ(module->historyCount(), 0);
}

TEST_P(AccountControllerTest, TheTwentyFirstHistoryEntryDropsTheOldest)
{
    for (int i = 1; i <= 21; ++i)
        module->WriteHistory("T", QString::number(i));
    EXPECT_EQ(module->historyCount(), 20);
    EXPECT_FALSE(module->historyText().contains("T(1)\r\n"));
    EXPECT_TRUE(module->historyText().contains("T(2)\r\n"));
    EXPECT_TRUE(module->historyText().endsWith("T(21)\r\n"));
    // The dashed line stands between entries, so 20 entries have 19. Dropping the oldest entry
    // must take its separator along.
    EXPECT_EQ(module->historyText().count(QString(21, '-') + "\r\n"), 19);
    EXPECT_TRUE(module->views()._textViewHistory->isReadOnly());
    EXPECT_TRUE(module->views()._textViewHistory->toPlainText().contains("T(21)"));
}

TEST_P(AccountControllerTest, UncalledHelpers)
{
    EXPECT_EQ(AccountController::paidTypeFromInternalType(0), 2);
    EXPECT_EQ(AccountController::paidTypeFromInternalType(1), 1);
    EXPECT_EQ(AccountController::paidTypeFromInternalType(7), 0);
    const int rows = static_cast<int>(menuRows().size());
    // The first group accounts for three rows, its heading and two items, so six rows become three
    // until it is inserted again.
    module->removeGroup(0);
    EXPECT_EQ(menuRows().size(), rows - 3);
    module->insertGroup(0);
    EXPECT_EQ(menuRows().size(), rows);
    EXPECT_EQ(AccountController::moduleIdentifier(), "Module Account");
}

// Runs each test once per edition; where the editions differ, the expected value is picked through
// `isB()`.
INSTANTIATE_TEST_SUITE_P(Editions, AccountControllerTest, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
} // namespace accounttest
