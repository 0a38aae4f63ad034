/*
 * Works the edition C window as a user would, by menu triggers, tab clicks and closing, and checks
 * what comes of it: requests on the recording worker, addresses and files on the fake desktop
 * opener, and the marks and enabled state of the menu items. The rule behind many of these tests
 * is that a click by itself moves no mark; the mark follows the modem's answer, given with
 * answerLast(), or a module's report on the notification centre. A test builds its controller with
 * create() or toMenusEnabled() before it touches the window, since the constructor prepares just
 * the bundle.
 */
#include "ZelmoraControllerFixture.h"

#include "Core/BusinessMessageParam.h"
#include "Core/GUIThreadAgent.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItem.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/PageTabView.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/Bundle.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/NetworkSearchWindow.h"
#include "editions/c/ZelmoraAlerts.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeSoundPlayer.h"
#include "support/QtPrinters.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using ZMenuController = zelmora::MainController;

// The edition C controller and its window on virtual time, with the link tabs' pictures in its
// bundle so the tabs have a size to click. The worker's end records the requests; replies come
// back through the real GUIThreadAgent as in the program. Texts are the keys themselves.
class ZelmoraMenuActionsTest : public ZelmoraControllerFixture {
protected:
    // The bundle must be in place before the controller loads its pictures, so building the
    // controller is left to create(). The cache is emptied so that pictures from an earlier test's
    // bundle are not taken for these. The colour is of no account.
    ZelmoraMenuActionsTest()
    {
        for (const char* name : { "Main_BTN_Drovanse_01.PNG", "Main_BTN_Drovanse_03.PNG",
                                  "Main_BTN_FileManager_01.PNG", "Main_BTN_FileManager_03.PNG" }) {
            QImage picture(100, 48, QImage::Format_ARGB32);
            picture.fill(Qt::darkCyan);
            picture.save(dir.filePath(QString::fromLatin1(name)), "PNG");
        }
        Bundle::setMain(std::make_shared<Bundle>(dir.path()));
        BundleImage::clearCache();
    }
    // The settings are looked up by key through the lambda when a link is opened, so a test can
    // change them between clicks on one controller.
    void create()
    {
        buildController([] { return true; }, &opener, [this](const QString& key) { return settings.value(key); });
    }
    // Connected, SIM ready: the menus are enabled.
    void toMenusEnabled()
    {
        // A fresh controller has its menus off. Connecting the worker and then posting PIN status
        // 1 turns them on, with no need to play the whole start-up chain. The requests that
        // connecting causes are cleared, so the first one a test finds came from its own click.
        create();
        agent->setServer(&worker);
        clock.runPending();
        center.post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, 1 } }, nullptr);
        clock.runPending();
        worker.clear();
    }
    // The worker's answer to the last request: its error code, the request carried back.
    void answerLast(int errorCode)
    {
        ASSERT_FALSE(worker.requests.empty());
        // A copy, because handling the answer may record new requests in the same list. Its
        // userInfo goes back with the reply, so the controller can tell which value was asked for
        // and which item to mark.
        const RecordingWorkRequester::Request request = worker.requests.back();
        QVariantMap reply = workReply(errorCode);
        WorkNotification::SetUserInfo(reply, request.userInfo);
        agent->asyncResponse(request.name, std::nullopt, reply);
        clock.runPending();
    }
};

// Hits the middle of the item, in its own coordinates. The item needs a size, which the caller
// checks first.
void zelmoraMenu_click(ImageTabItem* item)
{
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->width() / 2, item->height() / 2));
}

TEST_F(ZelmoraMenuActionsTest, TheLinkTabsOpenTheOperatorsWebPagesOnAClick)
{
    struct LinkCase {
        const char* tab;
        const char* key;
        std::optional<QString> stored; // nullopt: nothing in the settings
        QString opened;                // empty: nothing reaches the desktop
    };
    // A stored web address takes the place of the default. The scheme decides: HTTP in capitals is
    // accepted and comes out in lower case, while file, javascript and an address without a scheme
    // open nothing, not even the default.
    const std::vector<LinkCase> cases {
        { "IDS_MAINDLG_DROVANSE", "LINK_CONSUMPTION_URL", std::nullopt, ZMenuController::kDefaultConsumptionUrl },
        { "IDS_MAINDLG_FILEMANAGER", "LINK_CUSTOMER_AREA_URL", std::nullopt, ZMenuController::kDefaultCustomerAreaUrl },
        { "IDS_MAINDLG_DROVANSE", "LINK_CONSUMPTION_URL", QStringLiteral("https://op.example/usage?m=1"),
          QStringLiteral("https://op.example/usage?m=1") },
        { "IDS_MAINDLG_FILEMANAGER", "LINK_CUSTOMER_AREA_URL", QStringLiteral("HTTP://op.example/me"),
          QStringLiteral("http://op.example/me") },
        { "IDS_MAINDLG_FILEMANAGER", "LINK_CUSTOMER_AREA_URL", QStringLiteral(""),
          ZMenuController::kDefaultCustomerAreaUrl },
        { "IDS_MAINDLG_DROVANSE", "LINK_CONSUMPTION_URL", QStringLiteral("file:///etc/passwd"), QString() },
        { "IDS_MAINDLG_FILEMANAGER", "LINK_CUSTOMER_AREA_URL", QStringLiteral("javascript:alert(1)"), QString() },
        { "IDS_MAINDLG_DROVANSE", "LINK_CONSUMPTION_URL", QStringLiteral("op.example/usage"), QString() },
    };
    create();
    controller->mainWindow()->show();
    // The tabs get their layout when the window is shown; a click before that could miss.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->mainWindow()));
    ImageTabViewBar* bar = view()._imageTabViewBar;
    const QString connectTab = zelmora::ConnectContoroller::moduleIdentifier();
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 with %2").arg(c.key, c.stored.value_or(QStringLiteral("(none)"))).toStdString());
        // One controller serves all rows, so the last row's setting and record are removed first;
        // a leftover address would hide a missing default.
        settings.clear();
        if (c.stored)
            settings.insert(QString::fromLatin1(c.key), *c.stored);
        opener.urls.clear();
        ImageTabItem* tab = bar->findTabItemById(QString::fromLatin1(c.tab));
        ASSERT_NE(tab, nullptr);
        EXPECT_FALSE(tab->toolTip().isEmpty());
        ASSERT_FALSE(tab->size().isEmpty());
        zelmoraMenu_click(tab);
        EXPECT_EQ(opener.urls, c.opened.isEmpty() ? QStringList() : QStringList { c.opened });
        // A link tab has no page: the connect page stays selected.
        EXPECT_EQ(bar->currentSelection(), connectTab);
    }
}

TEST_F(ZelmoraMenuActionsTest, NetworkItemsSendTheirValueAndOnlyASuccessfulAnswerMovesTheMark)
{
    toMenusEnabled();
    const zelmora::MainWindowView& v = view();
    struct MenuCase {
        QAction* item;
        QString message;
        int value;
        std::vector<QAction*> group;
    };
    const std::vector<QAction*> bands { v._menuNetworkBandAuto, v._menuNetworkBandEUOnly, v._menuNetworkBandUSOnly,
                                        v._menuNetworkBand2GOnly, v._menuNetworkBand3GOnly };
    const std::vector<QAction*> modes { v._menuNetworkModeAuto, v._menuNetworkMode3GOnly, v._menuNetworkMode2GOnly };
    // The values sent are not positions in the menu throughout: the modes run 0, 1, 3, so 2G only
    // sends 3.
    const std::vector<MenuCase> cases {
        { v._menuNetworkBandAuto, WM::NETWORK_SET_BAND, 0, bands },
        { v._menuNetworkBandEUOnly, WM::NETWORK_SET_BAND, 1, bands },
        { v._menuNetworkBandUSOnly, WM::NETWORK_SET_BAND, 2, bands },
        { v._menuNetworkBand2GOnly, WM::NETWORK_SET_BAND, 3, bands },
        { v._menuNetworkBand3GOnly, WM::NETWORK_SET_BAND, 4, bands },
        { v._menuNetworkModeAuto, WM::NETWORK_SET_MODE, 0, modes },
        { v._menuNetworkMode3GOnly, WM::NETWORK_SET_MODE, 1, modes },
        { v._menuNetworkMode2GOnly, WM::NETWORK_SET_MODE, 3, modes },
    };
    // The modem's starting values, as the network module reports them: band US, mode 2G only.
    center.post(ZMenuController::BAND_AND_MODE,
                { { zelmora::NetworkController::NETWORKBAND, 2 }, { zelmora::NetworkController::NETWORKMODE, 3 } },
                nullptr);
    // Returns all marked items and not just the first, so a group with no mark or two marks fails
    // the comparisons too. With the starting values above, the groups give US only and 2G only.
    const auto checked = [](const std::vector<QAction*>& group) {
        std::vector<QAction*> on;
        for (QAction* item : group)
            if (item->isChecked())
                on.push_back(item);
        return on;
    };
    // Each row starts from the mark the row before it in its group left. In the first, US only is
    // marked: triggering Auto sends 0 and leaves US only, error 1 leaves it too, and the second
    // try with answer 0 moves the mark to Auto. That is then the starting mark of the EU row.
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.message).arg(c.value).toStdString());
        const std::vector<QAction*> before = checked(c.group);
        ASSERT_EQ(before.size(), 1u);
        worker.clear();
        ASSERT_TRUE(c.item->isEnabled());
        // Qt toggles a checkable action on trigger(), so the item would mark itself at once; the
        // controller has to put the marks back until the answer comes.
        c.item->trigger();
        ASSERT_EQ(worker.names(), QStringList { c.message });
        EXPECT_EQ(worker.requests.back().userInfo.value(WM::VALUE_OBJECT), QVariant(c.value));
        EXPECT_EQ(worker.requests.back().requester, "MainController");
        EXPECT_EQ(checked(c.group), before) << "the trigger moved a mark";

        answerLast(1);
        EXPECT_EQ(checked(c.group), before) << "a failed change moved a mark";

        c.item->trigger();
        answerLast(0);
        EXPECT_EQ(checked(c.group), std::vector<QAction*> { c.item });
    }
}

TEST_F(ZelmoraMenuActionsTest, AutomaticSelectionSendsItsRequestAndMovesTheMarkOnSuccessOnly)
{
    toMenusEnabled();
    const zelmora::MainWindowView& v = view();
    // Starts from manual, so a move to automatic can be seen.
    controller->setMenuUIStateNetworkSelect(1);

    v._menuSelectAuto->trigger();
    ASSERT_EQ(worker.names(), QStringList { WM::NETWORK_SET });
    const QVariant request = worker.requests.back().userInfo.value(WM::VALUE_OBJECT);
    // This request carries a structure, unlike band and mode, which carry a plain number; nMode 0
    // in it is automatic selection.
    ASSERT_TRUE(request.canConvert<BLNetworkSet>());
    EXPECT_EQ(request.value<BLNetworkSet>().nMask, 1);
    EXPECT_EQ(request.value<BLNetworkSet>().nMode, 0);
    EXPECT_FALSE(v._menuSelectAuto->isChecked());
    EXPECT_TRUE(v._menuSelectManual->isChecked());

    // The modem kept manual selection: so does the menu.
    answerLast(1);
    EXPECT_FALSE(v._menuSelectAuto->isChecked());
    EXPECT_TRUE(v._menuSelectManual->isChecked());

    v._menuSelectAuto->trigger();
    answerLast(0);
    EXPECT_TRUE(v._menuSelectAuto->isChecked());
    EXPECT_FALSE(v._menuSelectManual->isChecked());
    // Triggering the checked item again leaves it checked.
    v._menuSelectAuto->trigger();
    // Qt's toggle would take the mark off the one marked item; it is put back at once, before this
    // last request is answered.
    EXPECT_TRUE(v._menuSelectAuto->isChecked());
}

TEST_F(ZelmoraMenuActionsTest, BandAndModeReportsSetTheMarksAndAnEmptyOneChangesNothing)
{
    toMenusEnabled();
    const zelmora::MainWindowView& v = view();
    center.post(ZMenuController::BAND_AND_MODE,
                { { zelmora::NetworkController::NETWORKBAND, 4 }, { zelmora::NetworkController::NETWORKMODE, 1 } },
                nullptr);
    EXPECT_TRUE(v._menuNetworkBand3GOnly->isChecked());
    EXPECT_FALSE(v._menuNetworkBandAuto->isChecked());
    EXPECT_TRUE(v._menuNetworkMode3GOnly->isChecked());
    EXPECT_FALSE(v._menuNetworkModeAuto->isChecked());
    // Had the missing values been read as 0, both marks would have jumped to Auto. Band 4 and mode
    // 1 are both 3G only, so each group would show the jump.
    center.post(ZMenuController::BAND_AND_MODE, {}, nullptr);
    EXPECT_TRUE(v._menuNetworkBand3GOnly->isChecked());
    EXPECT_TRUE(v._menuNetworkMode3GOnly->isChecked());
}

} // namespace

namespace {

TEST_F(ZelmoraMenuActionsTest, ClosingTheWindowAsksAndOnlyOkQuitsOnce)
{
    create();
    int quits = 0;
    QObject::connect(controller.get(), &ZMenuController::quitRequested, [&quits] { ++quits; });
    QMainWindow* window = controller->mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // The question does not block: close() has already returned when it is answered, so the box is
    // fetched from the controller and clicked. The buttons are found by text, which here is the
    // key. A fatal failure in this lambda ends the lambda and not the test.
    const auto answer = [&](const QString& buttonText) {
        QMessageBox* box = controller->quitQuestion();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), window->windowTitle());
        EXPECT_EQ(box->text(), "Voulez vous fermer " + window->windowTitle() + "?");
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == buttonText)
                chosen = button;
        ASSERT_NE(chosen, nullptr) << qPrintable(buttonText);
        QTest::mouseClick(chosen, Qt::LeftButton);
        QCoreApplication::processEvents();
    };

    // close() returns false because the close event is refused; the window stays until the
    // question has been answered with OK. Cancel leaves it open and able to ask again.
    EXPECT_FALSE(window->close());
    // A second close while the question is open asks nothing more.
    EXPECT_FALSE(window->close());
    answer(QStringLiteral("IDS_COMMON_CANCEL"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(quits, 0);

    EXPECT_FALSE(window->close());
    answer(QStringLiteral("IDS_COMMON_OK"));
    EXPECT_EQ(quits, 1);
    // On the way out the window closes without a new question.
    EXPECT_TRUE(window->close());
    // Neither a new box nor a second quit signal: once OK is given, the close goes through by
    // itself.
    EXPECT_EQ(controller->quitQuestion(), nullptr);
    EXPECT_EQ(quits, 1);
}

TEST_F(ZelmoraMenuActionsTest, AReopenBringsTheMinimisedWindowBack)
{
    create();
    QMainWindow* window = controller->mainWindow();
    window->showMinimized();
    EXPECT_TRUE(controller->applicationShouldHandleReopen(false));
    EXPECT_TRUE(window->isVisible());
    // A minimised window still counts as visible in Qt, so this check is the one that shows the
    // window came back.
    EXPECT_FALSE(window->isMinimized());
}

} // namespace

namespace {

// What a menu item's state is after each step of a session (true: it has its action).
struct ZelmoraMenuRow {
    const char* step;
    bool network; // band, mode and selection items
    bool pinLock; // enable and disable PIN
    // Separate from pinLock, because changing the PIN also needs the lock to be on.
    bool changePin;
    bool unlockSim;
    bool smsSettings;
};

TEST_F(ZelmoraMenuActionsTest, ItemsHaveTheirActionsAsTheSessionGoes)
{
    create();
    const zelmora::MainWindowView& v = view();
    const auto reply = [this](const QString& name, const QVariantMap& dictionary) {
        agent->asyncResponse(name, std::nullopt, dictionary);
        clock.runPending();
    };
    const auto post = [this](const QString& name, const QVariantMap& info) { center.post(name, info, nullptr); };
    // The states used below are 0 connecting, 2 connected and 3 disconnected. The first two take
    // the network and PIN items away; 3 brings them back.
    const auto connectState = [&](int state) { post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, state } }); };
    const auto pinStatus = [&](int status) { post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, status } }); };
    struct Step {
        ZelmoraMenuRow row;
        std::function<void()> run;
    };
    // One controller runs through all steps, so each row depends on those before it and the order
    // must be kept. For example, the lock report comes while the connection has the PIN items off,
    // and change PIN shows it only at the next disconnect. The reset takes back the service centre
    // too, so SMS settings stay off to the end although the SIM gets ready again.
    const std::vector<Step> steps {
        { { "set-up", false, false, false, false, false }, [] {} },
        { { "worker started", false, false, false, false, false },
          [&] {
              agent->setServer(&worker);
              clock.runPending();
              reply(WM::INIT_WORK_THREAD, workReply(0));
          } },
        { { "SIM ready", true, true, false, false, false }, [&] { pinStatus(1); } },
        { { "service centre read", true, true, false, false, true }, [&] { reply(WM::SMS_GET_SC, workReply(0)); } },
        { { "connecting", false, false, false, false, true }, [&] { connectState(0); } },
        { { "connected", false, false, false, false, true }, [&] { connectState(2); } },
        { { "disconnected", true, true, false, false, true }, [&] { connectState(3); } },
        { { "PIN lock on, then connecting", false, false, false, false, true },
          [&] {
              post(MN::KEY_PIN_ENABLE_UPDATE, { { MN::KEY_VALUE_OBJECT, QStringLiteral("TRUE") } });
              connectState(0);
          } },
        // The groups come back whole; change PIN because the lock is on.
        { { "disconnected with the lock on", true, true, true, false, true }, [&] { connectState(3); } },
        { { "reset", false, false, false, false, false }, [&] { reply(WM::USB_UNPLUGGED, {}); } },
        { { "failed service centre read", false, false, false, false, false },
          [&] { reply(WM::SMS_GET_SC, workReply(1)); } },
        { { "no SIM", false, false, false, false, false }, [&] { pinStatus(2); } },
        { { "PIN entry cancelled", false, false, false, false, false }, [&] { pinStatus(3); } },
        { { "code entry pending", false, false, false, true, false }, [&] { pinStatus(5); } },
        { { "SIM ready again", true, true, true, false, false }, [&] {
              // The value is set in the shell itself, without a lock report, so PIN status 1 has
              // to take it from there: with 1 change PIN comes on, with 2 it goes off.
              APPShell_Internal::setPinEnable(1);
              pinStatus(1);
          } },
        { { "SIM ready, lock off", true, true, false, false, false }, [&] {
              APPShell_Internal::setPinEnable(2);
              pinStatus(1);
          } },
    };
    const std::vector<QAction*> network { v._menuNetworkBandAuto,  v._menuNetworkBandEUOnly, v._menuNetworkBandUSOnly,
                                          v._menuNetworkBand2GOnly, v._menuNetworkBand3GOnly, v._menuNetworkModeAuto,
                                          v._menuNetworkMode3GOnly, v._menuNetworkMode2GOnly, v._menuSelectAuto,
                                          v._menuSelectManual };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row.step);
        s.run();
        for (QAction* item : network)
            EXPECT_EQ(item->isEnabled(), s.row.network) << qPrintable(item->text());
        EXPECT_EQ(v._menuRequestPINEnable->isEnabled(), s.row.pinLock);
        EXPECT_EQ(v._menuRequestPINDisable->isEnabled(), s.row.pinLock);
        EXPECT_EQ(v._menuChangePIN->isEnabled(), s.row.changePin);
        EXPECT_EQ(v._menuUnlockSIM->isEnabled(), s.row.unlockSim);
        EXPECT_EQ(v._menuSmsSetting->isEnabled(), s.row.smsSettings);
        // Always there.
        EXPECT_TRUE(v._menuConnectionProfile->isEnabled());
        EXPECT_TRUE(v._menuSystemSetting->isEnabled());
        EXPECT_TRUE(v._menuHelp->isEnabled());
        EXPECT_TRUE(v._menuDiagnostic->isEnabled());
    }
}

TEST_F(ZelmoraMenuActionsTest, ThePinLockReportSetsTheShellValueTheMarksAndWhichItemsAct)
{
    toMenusEnabled();
    const zelmora::MainWindowView& v = view();
    struct LockCase {
        QString value;
        // 0 when the report was not understood, 1 for lock on, 2 for lock off.
        int shell;
        bool enableChecked, disableChecked, enableActs, disableActs, changeActs;
    };
    // The comparison is exact, so lower-case true is not TRUE. Such a report sets the shell's
    // value to 0 but leaves the menus alone, which shows as the state of the third row, lock on.
    // The rows run on one controller, so moving them changes what the last two expect.
    const std::vector<LockCase> cases {
        { QStringLiteral("TRUE"), 1, true, false, false, true, true },
        { QStringLiteral("FALSE"), 2, false, true, true, false, false },
        { QStringLiteral("TRUE"), 1, true, false, false, true, true },
        // Anything else: the value is not known, the menus stay as they were.
        { QStringLiteral("true"), 0, true, false, false, true, true },
        { QString(), 0, true, false, false, true, true },
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        QVariantMap info;
        if (!c.value.isNull())
            info.insert(MN::KEY_VALUE_OBJECT, c.value);
        center.post(MN::KEY_PIN_ENABLE_UPDATE, info, nullptr);
        EXPECT_EQ(APPShell::getPinEnable(), c.shell);
        EXPECT_EQ(v._menuRequestPINEnable->isChecked(), c.enableChecked);
        EXPECT_EQ(v._menuRequestPINDisable->isChecked(), c.disableChecked);
        EXPECT_EQ(v._menuRequestPINEnable->isEnabled(), c.enableActs);
        EXPECT_EQ(v._menuRequestPINDisable->isEnabled(), c.disableActs);
        EXPECT_EQ(v._menuChangePIN->isEnabled(), c.changeActs);
    }
    // A click asks the PIN module; the marks wait for its report.
    center.post(MN::KEY_PIN_ENABLE_UPDATE, { { MN::KEY_VALUE_OBJECT, QStringLiteral("FALSE") } }, nullptr);
    // trigger() does nothing on a disabled action, so each item is tried when the opposite state
    // is reported: enable after FALSE, disable after TRUE. In both cases Qt's own toggle has to be
    // undone.
    v._menuRequestPINEnable->trigger();
    EXPECT_FALSE(v._menuRequestPINEnable->isChecked());
    EXPECT_TRUE(v._menuRequestPINDisable->isChecked());
    center.post(MN::KEY_PIN_ENABLE_UPDATE, { { MN::KEY_VALUE_OBJECT, QStringLiteral("TRUE") } }, nullptr);
    v._menuRequestPINDisable->trigger();
    EXPECT_TRUE(v._menuRequestPINEnable->isChecked());
    EXPECT_FALSE(v._menuRequestPINDisable->isChecked());
}

TEST_F(ZelmoraMenuActionsTest, ManualSelectionOpensTheSearchAndMovesNoMark)
{
    toMenusEnabled();
    const zelmora::MainWindowView& v = view();
    controller->setMenuUIStateNetworkSelect(0);
    v._menuSelectManual->trigger();
    EXPECT_TRUE(v._menuSelectAuto->isChecked());
    EXPECT_FALSE(v._menuSelectManual->isChecked());
    // Opening the search selects nothing yet, so no request to set the network goes out.
    EXPECT_EQ(worker.count(WM::NETWORK_SET), 0);
    ASSERT_NE(controller->networkModule().searchWindow(), nullptr);
    EXPECT_TRUE(controller->networkModule().searchWindow()->isVisible());
}

TEST_F(ZelmoraMenuActionsTest, BothHelpItemsOpenTheBundlesHelpDocument)
{
    create();
    const zelmora::MainWindowView& v = view();
    v._menuHelp->trigger();
    EXPECT_TRUE(opener.files.isEmpty()) << "no Help.pdf in the bundle: nothing to open";

    // Another program's guide at the top of the shared bundle is not this program's.
    QFile other(dir.filePath(QStringLiteral("Help.pdf")));
    // An empty file is enough: it has the right name in the wrong place, and the help item must
    // pass it by.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    v._menuHelp->trigger();
    EXPECT_TRUE(opener.files.isEmpty()) << "only the bundle's Zelmora/Help.pdf is this program's guide";

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Zelmora")));
    QFile help(dir.filePath(QStringLiteral("Zelmora/Help.pdf")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("%PDF-1.4\n");
    help.close();
    v._menuHelp->trigger();
    v._menuMainHelpItem->trigger();
    ASSERT_EQ(opener.files.size(), 2);
    // Canonical paths, because the temporary directory may be reached through a symbolic link and
    // the plain strings would then differ.
    for (const QString& file : opener.files)
        EXPECT_EQ(QFileInfo(file).canonicalFilePath(), QFileInfo(help.fileName()).canonicalFilePath());
    EXPECT_EQ(v._menuMainHelpItem->text(), zelmora::getAppName() + " IDS_HELP");
    // The desktop refusing is logged, nothing more.
    opener.fileResult = false;
    v._menuHelp->trigger();
    // The refused call is recorded too, so 3 shows that the item still tried.
    EXPECT_EQ(opener.files.size(), 3);
}

TEST_F(ZelmoraMenuActionsTest, AboutShowsTheNameAndVersionInOneWindowModalBox)
{
    create();
    QMainWindow* window = controller->mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    view()._menuAbout->trigger();
    QMessageBox* box = controller->aboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->parentWidget(), window);
    EXPECT_EQ(box->text(), zelmora::getAppName());
    // The build's version and what the program is.
    EXPECT_FALSE(zelmora::getVersion().isEmpty());
    EXPECT_EQ(box->informativeText(), zelmora::getVersion() + QLatin1Char('\n') + localizedText("IDS_ZELMORA_ABOUT_DESCRIPTION"));
    // Both About items share one box: a trigger while it is open keeps the same object.
    view()._menuMainAbout->trigger();
    EXPECT_EQ(controller->aboutBox(), box);
    box->accept();
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletes alone here, so a box given to deleteLater would live
    // on; sending them by hand lets the controller's pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller->aboutBox(), nullptr);
}

TEST_F(ZelmoraMenuActionsTest, TheEditItemsActOnTheFocusedField)
{
    create();
    QMainWindow* window = controller->mainWindow();
    auto* field = new QLineEdit(window->centralWidget());
    field->setText(QStringLiteral("Bonjour"));
    window->show();
    window->activateWindow();
    // Focus needs an active window: without it focusWidget() would not be the field and the edit
    // items would have nothing to act on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    const zelmora::MainWindowView& v = view();
    // Cut leaves the text on the clipboard, and the two pastes into the empty field give it twice.
    // Later the doubled text is copied and the field cleared, so one paste brings back both
    // halves; had the copy failed, the clipboard would still hold a single Bonjour.
    v._menuMainSelectAll->trigger();
    EXPECT_EQ(field->selectedText(), "Bonjour");
    v._menuMainCut->trigger();
    EXPECT_EQ(field->text(), "");
    v._menuMainPaste->trigger();
    v._menuMainPaste->trigger();
    EXPECT_EQ(field->text(), "BonjourBonjour");
    v._menuMainUndo->trigger();
    // How much one undo takes back is QLineEdit's affair, so the test asks for a change and not
    // for an exact text; redo must restore it fully.
    EXPECT_NE(field->text(), "BonjourBonjour");
    v._menuMainRedo->trigger();
    EXPECT_EQ(field->text(), "BonjourBonjour");
    v._menuMainSelectAll->trigger();
    v._menuMainCopy->trigger();
    field->clear();
    v._menuMainPaste->trigger();
    EXPECT_EQ(field->text(), "BonjourBonjour");
}

TEST_F(ZelmoraMenuActionsTest, TheWindowStartsWithItsMenusCommandsAndAnEmptyStatusBar)
{
    create();
    const zelmora::MainWindowView& v = view();
    QStringList titles;
    for (QAction* menu : controller->mainWindow()->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({ zelmora::getAppName(), "IDS_PAGE_CONTACT_EDIT", "IDS_MAIN_ID_MENU_SETTINGS",
                                    "IDS_HELP" }));
    // Everything that changes a setting is in the one settings menu.
    QList<QAction*> inSettings = v._menuSettings->actions();
    // A submenu stands in its parent as its menuAction(), so that is what is looked for.
    for (QMenu* sub : { v._menuNetworkSelect, v._menuNetworkMode, v._menuNetworkBand, v._menuRequestPIN })
        EXPECT_TRUE(inSettings.contains(sub->menuAction())) << qPrintable(sub->title());
    for (QAction* item : { v._menuChangePIN, v._menuUnlockSIM, v._menuSmsSetting, v._menuConnectionProfile,
                           v._menuSystemSetting })
        EXPECT_TRUE(inSettings.contains(item)) << qPrintable(item->text());
    for (QAction* item : { v._menuMainHelpItem, v._menuHelp, v._menuAbout, v._menuDiagnostic })
        EXPECT_TRUE(v._menuMainHelpTop->actions().contains(item)) << qPrintable(item->text());

    EXPECT_EQ(v._btnOpenSD->toolTip(), "IDS_MAINDLG_FILEMANAGER");
    EXPECT_EQ(v._btnSettings->toolTip(), "IDS_MAINDLG_SETTING");
    EXPECT_EQ(v._btnLink->toolTip(), "IDS_MAINDLG_DROVANSE");
    // The window is not shown here, so isVisible() would be false for its children in either case.
    // isHidden() asks about the widget's own state.
    EXPECT_TRUE(v._imageViewSignal->isHidden());
    EXPECT_TRUE(v._imageRoam->isHidden());
    EXPECT_TRUE(v._imageNetConnect->isHidden());
    EXPECT_TRUE(v._labelBearer->text().isEmpty());
    EXPECT_EQ(controller->statusText(), "IDS_MAINDLG_STATUS_NO_DEVICE");

    // The commands run what their faces run.
    v._btnLink->trigger();
    v._btnOpenSD->trigger();
    EXPECT_EQ(opener.urls, QStringList({ ZMenuController::kDefaultConsumptionUrl, ZMenuController::kDefaultCustomerAreaUrl }));
    // The spy listens to the menu's action, which shows that the command goes through it rather
    // than doing the same work a second time.
    QSignalSpy settingsOpened(v._menuSystemSetting, &QAction::triggered);
    v._btnSettings->trigger();
    EXPECT_EQ(settingsOpened.count(), 1);
}

} // namespace
