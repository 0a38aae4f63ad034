// Edition C's status bar on virtual time: the operator text of a network report by display mask,
// the device and SIM texts over it, signal, bearer and roaming, and the connection state's sounds
// and image. Texts are the keys themselves.
#include "ZelmoraControllerFixture.h"

#include "Core/WorkMessageNames.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageView.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/Bundle.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/ZelmoraAppConfig.h"
#include "support/QtPrinters.h"
#include "support/ZelmoraStoreFixture.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
using ZBarController = zelmora::MainController;

// The colour of signal level n's picture in the test bundle.
QRgb zelmoraBar_levelColour(int level)
{
    // Hue steps of 50 degrees put levels 0 to 5 at hues 0 to 250, so no two pictures share a
    // colour and one pixel is enough to tell which level is shown.
    return QColor::fromHsv(level * 50, 255, 200).rgb();
}

// Drives a real controller and its view through two entrances: reply() stands for an answer of the
// worker, post() for a notification of the modules. The results are read from the view's widgets,
// the controller's getters and the recorded sounds. The bundle, the application config and the
// roaming count are process-wide, so the constructor and destructor set or clear them around each
// test.
class ZelmoraStatusBarTest : public ZelmoraControllerFixture {
protected:
    ZelmoraStatusBarTest()
    {
        // The pictures and sounds have to exist before the bundle is pointed at this folder and
        // before rebuild() creates the controller that shows them.
        for (int level = 0; level < 6; ++level) {
            QImage picture(16, 16, QImage::Format_RGB32);
            picture.fill(zelmoraBar_levelColour(level));
            picture.save(dir.filePath(QStringLiteral("Status_Bar_Signal_%1.PNG").arg(level)), "PNG");
        }
        for (const char* sound : { "Connected.wav", "Disconnected.wav" }) {
            QFile file(dir.filePath(QString::fromLatin1(sound)));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        Bundle::setMain(std::make_shared<Bundle>(dir.path()));
        // The image cache is static and outlives a test, so pictures loaded through an earlier
        // bundle must not answer for those just written.
        BundleImage::clearCache();
        // A count left at 1 by an earlier test would make the first 3 of this one behave as the
        // second. rebuild() deliberately stays out of this, because the roaming test carries the
        // count over to a new controller.
        ZBarController::resetRoamNoServiceCount();
        rebuild();
    }
    // A new controller whose worker has connected.
    void rebuild()
    {
        // Teardown runs from the controller to the agent and then to the shell's shared state, so
        // nothing is left from the previous run when the new controller is built. References taken
        // from view() before this call are invalid after it.
        controller.reset();
        agent.reset();
        APPShell_Internal::reset();
        buildController([] { return true; });
        agent->setServer(&worker);
        clock.runPending();
    }
    // The config is also cleared here because a failed ASSERT leaves a test before its own last
    // line, and the next test would then find a foreign store.
    ~ZelmoraStatusBarTest() override
    {
        zelmora::setAppConfig(nullptr);
        ZBarController::resetRoamNoServiceCount();
    }

    // Running the pending work before returning lets a test check the result on the very next
    // line. post() needs no such step.
    void reply(const QString& name, const QVariantMap& dictionary)
    {
        agent->asyncResponse(name, std::nullopt, dictionary);
        clock.runPending();
    }
    void post(const QString& name, const QVariantMap& info = {}) { center.post(name, info, nullptr); }
    // Two steps in this order: the worker reports a successful start (0), then the PIN status 1
    // arrives. The same sequence with PIN status 2 or 3 ends in the "no SIM" and "PIN not entered"
    // texts instead.
    void toSimReady()
    {
        reply(WM::INIT_WORK_THREAD, workReply(0));
        post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, 1 } });
    }
    void report(const QVariantMap& info) { post(MN::NETWORK_INFO_UPDATE, info); }
    QRgb shownSignalColour() const
    {
        // The pictures are 16 by 16 and filled with one colour, so the pixel at (8, 8) lies inside
        // and speaks for the whole picture.
        return view()._imageViewSignal->image().toImage().pixel(8, 8);
    }
    // isHidden() reads the widget's own state. isVisible() would be false for any child of a
    // window that is not shown, whatever the controller did.
    bool signalShown() const { return !view()._imageViewSignal->isHidden(); }
};

TEST_F(ZelmoraStatusBarTest, TheOperatorTextFollowsTheDisplayMaskAndJoinsOnlyTheNonEmptyParts)
{
    struct MaskCase {
        int mask;
        std::optional<QString> spn; // nullopt: no "SPNNAME" in the report
        QString shown;
    };
    const QString op = QStringLiteral("Orvane");
    const QString brand = QStringLiteral("Brand");
    const QString empty = QStringLiteral("");
    // Masks 0 and 1 give the operator name whatever the SPN is. Mask 2 prefers the SPN and mask 3
    // joins both, and each falls back to the bare operator name when the SPN is empty or absent.
    const std::vector<MaskCase> cases {
        { 0, brand, op },   { 0, empty, op }, { 0, std::nullopt, op },
        { 1, brand, op },   { 1, empty, op }, { 1, std::nullopt, op },
        { 2, brand, brand }, { 2, empty, op }, { 2, std::nullopt, op },
        { 3, brand, QStringLiteral("Orvane (Brand)") }, { 3, empty, op }, { 3, std::nullopt, op },
    };
    toSimReady();
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("mask %1, SPN %2").arg(c.mask).arg(c.spn.value_or("(absent)")).toStdString());
        // A different operator goes in first, so the expected text has to come from the report
        // under test and cannot be left over from the previous case.
        report({ { MN::OPERATOR, QStringLiteral("Other") }, { MN::DISPLAYMASK, 0 } });
        QVariantMap info { { MN::OPERATOR, op }, { MN::DISPLAYMASK, c.mask } };
        if (c.spn)
            info.insert(MN::SPNNAME, *c.spn);
        // Hidden by hand, so the check below proves that a report with an operator shows the
        // signal again.
        view()._imageViewSignal->hide();
        report(info);
        EXPECT_EQ(controller->statusText(), c.shown);
        EXPECT_TRUE(signalShown());
        // An absent SPN must leave the shared value empty. If the report kept the old one, the
        // brand of the case before would still be found here.
        EXPECT_EQ(APPShell::getSPN(), c.spn.value_or(QString()));
    }
    // Without an operator name the SPN stands alone.
    report({ { MN::OPERATOR, empty }, { MN::SPNNAME, brand }, { MN::DISPLAYMASK, 3 } });
    // Mask 3 with an empty operator gives "Brand", without the brackets that the joined form puts
    // around it.
    EXPECT_EQ(controller->statusText(), brand);
    // Every label that can show an operator's text shows it as written.
    EXPECT_EQ(view()._labelStatus->textFormat(), Qt::PlainText);
    // With automatic text detection, a network name that looks like markup would be rendered
    // instead of displayed literally.
    EXPECT_EQ(view()._labelBearer->textFormat(), Qt::PlainText);
}

TEST_F(ZelmoraStatusBarTest, TheDeviceAndSimStatesChooseTheTextOverTheOperator)
{
    struct StateCase {
        const char* name;
        // Runs on a freshly rebuilt controller, and before the operator report, so that report
        // meets a state which is already settled.
        std::function<void()> reach;
        QString shown;
    };
    // Just one of the five states lets the operator's name through; the other four keep their own
    // text although the same report reaches them.
    const std::vector<StateCase> cases {
        { "initialising", [] {}, QStringLiteral("IDS_MAINDLG_STATUS_INITIALIZING") },
        { "SIM ready", [this] { toSimReady(); }, QStringLiteral("Orvane") },
        { "no SIM", [this] {
              reply(WM::INIT_WORK_THREAD, workReply(0));
              post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, 2 } });
          },
          QStringLiteral("IDS_MAINDLG_STATUS_NO_SIM") },
        { "PIN not entered", [this] {
              reply(WM::INIT_WORK_THREAD, workReply(0));
              post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, 3 } });
          },
          QStringLiteral("IDS_MAINDLG_STATUS_INVALID_SIM") },
        { "no device", [this] { reply(WM::USB_UNPLUGGED, {}); }, QStringLiteral("IDS_MAINDLG_STATUS_NO_DEVICE") },
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own controller, because a state reached by one case would otherwise
        // be the starting point of the next.
        rebuild();
        c.reach();
        report({ { MN::OPERATOR, QStringLiteral("Orvane") }, { MN::DISPLAYMASK, 1 } });
        EXPECT_EQ(controller->statusText(), c.shown);
        // Operator and SPN both empty hide the signal and keep the device or SIM text.
        report({ { MN::OPERATOR, QStringLiteral("") }, { MN::SPNNAME, QStringLiteral("") } });
        EXPECT_FALSE(signalShown());
        // With the SIM ready the text was the operator's own, so an empty report empties it. In
        // the other states it came from the device or SIM and has to stay.
        EXPECT_EQ(controller->statusText(), c.shown == "Orvane" ? QString() : c.shown);
    }
}

TEST_F(ZelmoraStatusBarTest, ASignalLevelShowsItsPictureAndAReportWithoutOperatorHidesIt)
{
    toSimReady();
    report({ { MN::OPERATOR, QStringLiteral("Orvane") }, { MN::DISPLAYMASK, 1 } });
    for (int level = 0; level <= 5; ++level) {
        SCOPED_TRACE(level);
        // The operator is repeated in each report because one without it hides the signal, as the
        // end of this test shows.
        report({ { MN::OPERATOR, QStringLiteral("Orvane") }, { MN::RSSI, level } });
        EXPECT_EQ(controller->signalLevel(), level);
        // Comparing the pixel as well as the level proves that the matching file was loaded, for
        // example Status_Bar_Signal_3.PNG for level 3.
        EXPECT_EQ(shownSignalColour(), zelmoraBar_levelColour(level));
        EXPECT_TRUE(signalShown());
    }
    // Out of range (7: not known) keeps the last picture.
    report({ { MN::OPERATOR, QStringLiteral("Orvane") }, { MN::RSSI, 7 } });
    // The loop ended at level 5, so that is what an ignored value must leave behind, both in the
    // number and in the picture.
    EXPECT_EQ(controller->signalLevel(), 5);
    EXPECT_EQ(shownSignalColour(), zelmoraBar_levelColour(5));
    report({ { MN::RSSI, 3 } });
    EXPECT_FALSE(signalShown());
    // Hiding the picture does not stop the level from being taken over: the 3 is stored although
    // nothing shows it.
    EXPECT_EQ(controller->signalLevel(), 3);
    // A reset goes back to level 0.
    reply(WM::USB_UNPLUGGED, {});
    EXPECT_EQ(shownSignalColour(), zelmoraBar_levelColour(0));
}

TEST_F(ZelmoraStatusBarTest, TheBearerShowsEditionCsNamesAndMinusOneEmptiesIt)
{
    // The number 9 has no name in this table and empties the label just as -1 does.
    const std::vector<std::pair<int, QString>> cases {
        { 1, QStringLiteral("2G GPRS") },  { 2, QStringLiteral("2G EDGE") },   { 3, QStringLiteral("3G UMTS") },
        { 4, QStringLiteral("3G HSDPA") }, { 5, QStringLiteral("3G HSPA") },   { 6, QStringLiteral("3G HSUPA") },
        { 7, QStringLiteral("2G GSM") },   { 9, QStringLiteral("") },          { -1, QStringLiteral("") },
    };
    toSimReady();
    for (const auto& [bearer, text] : cases) {
        SCOPED_TRACE(bearer);
        // Bearer 4 first puts "3G HSDPA" in the label, so an expected empty text shows that the
        // label was cleared and not that it was never filled.
        report({ { MN::BEARER, 4 } });
        report({ { MN::BEARER, bearer } });
        EXPECT_EQ(view()._labelBearer->text(), text);
    }
    report({ { MN::BEARER, 5 } });
    reply(WM::USB_UNPLUGGED, {});
    EXPECT_EQ(view()._labelBearer->text(), QString());
}

TEST_F(ZelmoraStatusBarTest, RoamingShowsItsImageAndOnlyEverySecondThreeSaysNoService)
{
    toSimReady();
    const QString noService = QStringLiteral("IDS_MAINDLG_STATUS_NO_SERVICE");
    const auto operatorShown = [this] { report({ { MN::OPERATOR, QStringLiteral("Orvane") } }); };
    struct RoamStep {
        int roam;
        bool image;
        bool noServiceText;
    };
    // Traced through: 1 shows the image, 2 gives the text, the first 3 merely counts, the second 3
    // gives the text, 4 gives it at once, 1 shows the image again and 0 shows neither.
    const std::vector<RoamStep> steps {
        { 1, true, false }, { 2, false, true }, { 3, false, false }, { 3, false, true },
        { 4, false, true }, { 1, true, false }, { 0, false, false },
    };
    for (const RoamStep& s : steps) {
        SCOPED_TRACE(s.roam);
        // Puts the operator's text back before each step, so a "no service" text can come only
        // from the roaming state that follows.
        operatorShown();
        report({ { MN::ROAMSTATE, s.roam } });
        EXPECT_EQ(!view()._imageRoam->isHidden(), s.image);
        EXPECT_EQ(controller->statusText(), s.noServiceText ? noService : QStringLiteral("Orvane"));
    }
    // A 2 or 4 clears the count: the 3 after it is the first again.
    report({ { MN::ROAMSTATE, 3 } });
    // The count goes to 1 with the 3 above, back to 0 here, and to 1 with the next 3, which
    // therefore leaves the operator's text alone.
    report({ { MN::ROAMSTATE, 2 } });
    operatorShown();
    report({ { MN::ROAMSTATE, 3 } });
    EXPECT_EQ(controller->statusText(), "Orvane");

    // The count belongs to the process: a reset keeps it, a new controller sees it.
    EXPECT_EQ(ZBarController::roamNoServiceCount(), 1);
    reply(WM::USB_UNPLUGGED, {});
    EXPECT_TRUE(view()._imageRoam->isHidden());
    // The new controller receives a single 3, yet shows "no service", because the count of 1 from
    // the old controller makes it the second.
    rebuild();
    toSimReady();
    operatorShown();
    report({ { MN::ROAMSTATE, 3 } });
    EXPECT_EQ(controller->statusText(), noService);
}

TEST_F(ZelmoraStatusBarTest, ConnectionStatesPlayTheStoresSoundsShowTheImageAndLockTheNetworkMenus)
{
    // Declared before the store, so it is destroyed after it and the folders outlast this test's
    // own pointer.
    ZelmoraStoreFixture storeFolders;
    std::shared_ptr<zelmora::AppConfig> store = storeFolders.open();
    zelmora::setAppConfig(store);
    toSimReady();
    const zelmora::MainWindowView& v = view();
    const auto state = [this](int value) { post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, value } }); };
    struct SoundCase {
        bool connectSound;
        bool disconnectSound;
        QStringList played;
    };
    const std::vector<SoundCase> cases {
        { true, true, { QStringLiteral("Connected"), QStringLiteral("Disconnected") } },
        { false, true, { QStringLiteral("Disconnected") } },
        { true, false, { QStringLiteral("Connected") } },
        { false, false, {} },
    };
    // A round walks through states 0 to 3 and ends disconnected, which gives the next pair of
    // settings the same starting point.
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.connectSound).arg(c.disconnectSound).toStdString());
        ASSERT_TRUE(store->setConnectSoundEnable(c.connectSound));
        ASSERT_TRUE(store->setDisconnectSoundEnable(c.disconnectSound));
        sounds.played.clear();
        state(0);
        EXPECT_FALSE(v._menuNetworkBandAuto->isEnabled());
        EXPECT_FALSE(v._menuNetworkModeAuto->isEnabled());
        EXPECT_FALSE(v._menuSelectAuto->isEnabled());
        EXPECT_FALSE(v._menuRequestPINEnable->isEnabled());
        state(1);
        EXPECT_FALSE(v._menuNetworkBandAuto->isEnabled());
        state(2);
        // The image appears at state 2 while the menus stay locked; state 3 reverses both.
        EXPECT_FALSE(v._imageNetConnect->isHidden());
        EXPECT_FALSE(v._menuNetworkBandAuto->isEnabled());
        state(3);
        EXPECT_TRUE(v._imageNetConnect->isHidden());
        EXPECT_TRUE(v._menuNetworkBandAuto->isEnabled());
        EXPECT_TRUE(v._menuSelectManual->isEnabled());
        // The list covers the whole round, so it also proves that states 0 and 1 play nothing and
        // that the sounds come in the order of the states.
        EXPECT_EQ(sounds.played, c.played);
    }
    // No value: nothing changes.
    state(2);
    sounds.played.clear();
    post(MN::CONNECT_STATE, {});
    EXPECT_FALSE(v._imageNetConnect->isHidden());
    EXPECT_TRUE(sounds.played.isEmpty());
    // A reset hides the connection image.
    reply(WM::USB_UNPLUGGED, {});
    EXPECT_TRUE(v._imageNetConnect->isHidden());
    // The process-wide pointer is dropped while the folders still exist; the fixture's destructor
    // would do it only after storeFolders is gone.
    zelmora::setAppConfig(nullptr);
}

TEST_F(ZelmoraStatusBarTest, WithoutAStoreTheConnectionSoundsPlay)
{
    // No config has been installed here, so the controller has no setting to ask and must treat
    // both sounds as enabled.
    toSimReady();
    post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, 2 } });
    post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, 3 } });
    EXPECT_EQ(sounds.played, QStringList({ "Connected", "Disconnected" }));
}

} // namespace
