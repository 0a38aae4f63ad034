#include "ZelmoraControllerFixture.h"

#include "Core/BusinessMessageParam.h"
#include "Core/GUIThreadAgent.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItem.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "MainController/APPShell.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Platform/Bundle.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeSoundPlayer.h"
#include "support/QtPrinters.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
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
    void create()
    {
        buildController([] { return true; }, &opener, [this](const QString& key) { return settings.value(key); });
    }
    // Connected, SIM ready: the menus are enabled.
    void toMenusEnabled()
    {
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
        const RecordingWorkRequester::Request request = worker.requests.back();
        QVariantMap reply = workReply(errorCode);
        WorkNotification::SetUserInfo(reply, request.userInfo);
        agent->asyncResponse(request.name, std::nullopt, reply);
        clock.runPending();
    }
};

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->mainWindow()));
    ImageTabViewBar* bar = view()._imageTabViewBar;
    const QString connectTab = zelmora::ConnectContoroller::moduleIdentifier();
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 with %2").arg(c.key, c.stored.value_or(QStringLiteral("(none)"))).toStdString());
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
    const auto checked = [](const std::vector<QAction*>& group) {
        std::vector<QAction*> on;
        for (QAction* item : group)
            if (item->isChecked())
                on.push_back(item);
        return on;
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.message).arg(c.value).toStdString());
        const std::vector<QAction*> before = checked(c.group);
        ASSERT_EQ(before.size(), 1u);
        worker.clear();
        ASSERT_TRUE(c.item->isEnabled());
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
    controller->setMenuUIStateNetworkSelect(1);

    v._menuSelectAuto->trigger();
    ASSERT_EQ(worker.names(), QStringList { WM::NETWORK_SET });
    const QVariant request = worker.requests.back().userInfo.value(WM::VALUE_OBJECT);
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
    EXPECT_FALSE(window->isMinimized());
}

} // namespace
