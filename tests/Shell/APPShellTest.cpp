/*
 * Exercises the application shell, whose state is shared and static: tests write it through
 * APPShell_Internal and read it through APPShell. The fixture therefore releases the shell around
 * each test, so that no window, requester or action carries over. The tests go from start-up and
 * reset through module switching by stored actions to sheets and alerts. Real widgets are used
 * without running an event loop: buttons are clicked from code and the results are read straight
 * afterwards.
 */
#include "Shell/APPShell.h"

#include "Core/DeviceWorkInterfaces.h"
#include "GUIUtility/R2LTool.h"
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "support/TestApplication.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

class APPShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        // Released here as well as in TearDown, so a test starts clean even if other code in the
        // same process has used the shell.
        releaseAppShell();
        Bundle::setMain(std::make_shared<Bundle>(QStringLiteral(CM_RESOURCES_SOURCE_DIR)));
    }
    void TearDown() override
    {
        releaseAppShell();
        Bundle::setMain(nullptr);
    }

    // open() returns at once, where exec() would block the test. The parent owns the sheet and
    // deletes it, so callers must not.
    static QDialog* openSheet(QWidget* parent)
    {
        auto* sheet = new QDialog(parent);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->open();
        return sheet;
    }

    // Compares the whole button text and returns null when nothing matches; callers that go on to
    // click need a title that exists.
    static QAbstractButton* buttonTitled(QMessageBox* box, const QString& title)
    {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title)
                return button;
        }
        return nullptr;
    }
};

// Ignores requests; the tests only compare its address to see which requester the shell holds.
class NullRequester : public DeviceWorkRequestInterface {
public:
    void asyncRequest(const QString&, const WorkRequester&, const QVariantMap&) override {}
};

DeviceInfo sampleDevice()
{
    DeviceInfo info;
    info.blOK = true;
    info.strManufacturer = QStringLiteral("Maker");
    info.strModel = QStringLiteral("E1750");
    info.strRevision = QStringLiteral("11.126.03.00.00");
    info.strSerialNumber = QStringLiteral("353142030123456");
    info.strImsi = QStringLiteral("460010123456789");
    return info;
}

TEST_F(APPShellTest, StartUpBuildsTheShellOverTheGivenServices)
{
    QTemporaryDir dir;
    QWidget window;
    // Set before the shell is built and removed once the answer is stored. No assertion that could
    // leave the test stands between the two, so the Arabic setting cannot leak into later tests.
    qputenv("LANGUAGE", "ar");
    APPShell& shell = initAppShell(&window, AppConfig::Services { dir.filePath(QStringLiteral("data")),
                                                                  std::make_shared<Bundle>(dir.path()),
                                                                  std::make_shared<MemoryCredentialStore>() });
    const bool rtl = shell.isR2LLanguage();
    qunsetenv("LANGUAGE");

    EXPECT_EQ(g_APPShell(), &shell);
    EXPECT_EQ(APPShell::getMainWindow(), &window);
    EXPECT_TRUE(rtl) << "the right-to-left tool is in place";
    ASSERT_TRUE(APPShell::getAppConfig());
    // No save is called, so the file checked on the next line shows that the setter itself writes
    // the configuration into the data folder given above.
    APPShell::getAppConfig()->setSMSValidityPeriod(3);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("data/SystemConfig.plist"))));
    EXPECT_EQ(APPShell::getWorkRequester(), nullptr) << "the requester comes once the worker is up";

    NullRequester requester;
    APPShell_Internal::setWorkResponser(&requester);
    EXPECT_EQ(APPShell::getWorkRequester(), &requester);
}

TEST_F(APPShellTest, DeviceInfoIsCopiedFieldByField)
{
    APPShell_Internal::setDeviceInfo(sampleDevice());
    const DeviceInfo info = APPShell::getDeviceInfo();
    EXPECT_TRUE(info.blOK);
    EXPECT_EQ(info.strManufacturer, "Maker");
    EXPECT_EQ(info.strModel, "E1750");
    EXPECT_EQ(info.strRevision, "11.126.03.00.00");
    EXPECT_EQ(info.strSerialNumber, "353142030123456");
    EXPECT_EQ(info.strImsi, "460010123456789");
}

TEST_F(APPShellTest, ResetClearsTheSimAndDeviceFactsAndKeepsTheRest)
{
    QWidget window;
    NullRequester requester;
    APPShell_Internal::setMainWindow(&window);
    APPShell_Internal::setWorkResponser(&requester);
    APPShell_Internal::setDeviceInfo(sampleDevice());
    APPShell_Internal::setSimState(1);
    APPShell_Internal::setPinEnable(2);
    APPShell_Internal::setSPN(QStringLiteral("Operator"));
    APPShell_Internal::setDeviceFoundOK(true);
    QObject target;
    QVariant switched;
    APPShell_Internal::setMainTarget(&target);
    APPShell_Internal::setSwith2ModuleSelector([&](const QVariant& v) { switched = v; });

    // Clears the SIM state, PIN state, operator name and device info. The window, the requester,
    // the device-found flag and the switching target with its action must survive, as the checks
    // below show.
    APPShell_Internal::reset();

    EXPECT_EQ(APPShell::getSIMState(), 0);
    EXPECT_EQ(APPShell::getPinEnable(), 0);
    EXPECT_TRUE(APPShell::getSPN().isEmpty());
    const DeviceInfo info = APPShell::getDeviceInfo();
    EXPECT_FALSE(info.blOK);
    EXPECT_TRUE(info.strModel.isEmpty() && info.strRevision.isEmpty() && info.strImsi.isEmpty());

    EXPECT_EQ(APPShell::getMainWindow(), &window);
    EXPECT_EQ(APPShell::getWorkRequester(), &requester);
    EXPECT_TRUE(APPShell::getIfDeviceFoundOK());
    // Constructing a shell clears the device-found flag, so the flag has to be read before this
    // line. The target and the action set earlier are not touched by it, which the switch below
    // relies on.
    APPShell shell;
    APPShell_Internal::setDeviceFoundOK(true);
    shell.switch2Modual(QStringLiteral("SMS"));
    EXPECT_EQ(switched, QVariant(QStringLiteral("SMS")));
}

TEST_F(APPShellTest, DeviceFoundSetOnAnotherThreadIsSeenAndANewShellClearsIt)
{
    APPShell shell;
    EXPECT_FALSE(APPShell::getIfDeviceFoundOK());
    std::thread worker([] { APPShell_Internal::setDeviceFoundOK(true); });
    // Joining orders the worker's write before the read that follows, so the result does not
    // depend on timing.
    worker.join();
    EXPECT_TRUE(APPShell::getIfDeviceFoundOK());
    std::thread watcher([] { APPShell_Internal::setDeviceFoundOK(false); });
    watcher.join();
    EXPECT_FALSE(APPShell::getIfDeviceFoundOK());

    APPShell_Internal::setDeviceFoundOK(true);
    // The flag is shared by all shells: building a second one clears it for the first, which is
    // still alive.
    APPShell another;
    EXPECT_FALSE(APPShell::getIfDeviceFoundOK());
}

TEST_F(APPShellTest, SwitchAndCurrentItemRunOnlyWithATargetAndAnAction)
{
    APPShell shell;
    int calls = 0;
    APPShell_Internal::setSwith2ModuleSelector([&](const QVariant&) { ++calls; });
    APPShell_Internal::setCurrentModuleSelector([] { return QVariant(QStringLiteral("CONNECT")); });
    // An action alone is not enough. With no target set, the switch does nothing and the query
    // below returns an invalid QVariant.
    shell.switch2Modual(QStringLiteral("SMS"));
    EXPECT_EQ(calls, 0) << "no target yet";
    EXPECT_FALSE(shell.getCurrentModule().isValid());

    // Held by a unique_ptr so that the test can destroy the target midway, while the shell still
    // has its actions.
    auto target = std::make_unique<QObject>();
    APPShell_Internal::setMainTarget(target.get());
    QVariant setting;
    APPShell_Internal::setSwith2SettingSelector([&](const QVariant& v) { setting = v; });
    shell.switch2Modual(QStringLiteral("SMS"));
    shell.switch2Setting(QStringLiteral("Diagnostics"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(setting, QVariant(QStringLiteral("Diagnostics")));
    EXPECT_EQ(shell.getCurrentModule(), QVariant(QStringLiteral("CONNECT")));
    EXPECT_FALSE(shell.getCurrentSettingItem().isValid()) << "no current-setting action";

    // The shell must notice that the target has been deleted: the stored action is still callable,
    // yet the count stays at 1.
    target.reset();
    shell.switch2Modual(QStringLiteral("SMS"));
    EXPECT_EQ(calls, 1) << "the controller is gone";
    EXPECT_FALSE(shell.getCurrentModule().isValid());
}

TEST_F(APPShellTest, TheModalWindowIsTheInnermostVisibleSheet)
{
    QWidget window;
    window.show();
    APPShell_Internal::setMainWindow(&window);
    EXPECT_EQ(APPShell::getModalWindow(), &window);

    auto* hidden = new QDialog(&window);
    hidden->setWindowModality(Qt::WindowModal);
    EXPECT_EQ(APPShell::getModalWindow(), &window) << "a hidden dialog is no sheet";

    // Builds the chain window, sheet, sheetOnSheet. The modal window is the end of that chain,
    // while getAttachedSheet goes one step from the widget it is given.
    QDialog* sheet = openSheet(&window);
    QDialog* sheetOnSheet = openSheet(sheet);
    EXPECT_EQ(APPShell::getModalWindow(), sheetOnSheet);
    EXPECT_EQ(APPShell::getAttachedSheet(sheet), sheetOnSheet);

    // Closing hides the dialog without deleting it, so it remains a child of sheet. Being visible
    // is what counts, and the search now ends at sheet.
    sheetOnSheet->close();
    EXPECT_EQ(APPShell::getModalWindow(), sheet);
    EXPECT_EQ(APPShell::getAttachedSheet(nullptr), nullptr);
}

TEST_F(APPShellTest, AlertsShowTheMessageVerbatimAsAWindowModalSheet)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvail"));
    QWidget window;
    window.show();
    APPShell shell;
    // The percent signs and the tags would change if the text were used as a format string or
    // shown as rich text.
    const QString message = QStringLiteral("100% of <b>%@</b> used");
    QMessageBox* box = shell.messageOK(message, &window);

    EXPECT_EQ(box->text(), message);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->windowTitle(), "Quorvail");
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_NE(buttonTitled(box, "OK"), nullptr);
    EXPECT_EQ(APPShell::getAttachedSheet(&window), box);
    // True after messageOK; the OK/Cancel alert in the next test leaves it false.
    EXPECT_TRUE(shell.isNeedToClose());
    buttonTitled(box, "OK")->click();
    // The box is read after it was closed, so closing must not delete it on the spot.
    EXPECT_FALSE(box->isVisible());
}

TEST_F(APPShellTest, EndActionsReceiveTheButtonAndTheContext)
{
    QWidget window;
    window.show();
    APPShell shell;
    std::vector<std::pair<int, QVariant>> ended;
    auto record = [&](int code, const QVariant& context) { ended.emplace_back(code, context); };

    struct Case {
        const char* button;
        int expected;
    };
    for (const Case c : { Case { "OK", APPShell::AlertDefaultReturn }, Case { "Cancel", APPShell::AlertAlternateReturn } }) {
        // Emptied for each round, so a size of 1 after the click means that this click ran the
        // action exactly once.
        ended.clear();
        QMessageBox* box = shell.messageOKCancelWithSelector(QStringLiteral("Delete?"), &window, record, QVariant(7));
        EXPECT_FALSE(shell.isNeedToClose());
        EXPECT_EQ(box->defaultButton(), buttonTitled(box, "OK"));
        ASSERT_NE(buttonTitled(box, c.button), nullptr) << c.button;
        buttonTitled(box, c.button)->click();
        ASSERT_EQ(ended.size(), 1u) << c.button;
        EXPECT_EQ(ended[0].first, c.expected) << c.button;
        EXPECT_EQ(ended[0].second, QVariant(7));
    }

    ended.clear();
    QMessageBox* box = shell.messageOKWithSelector(QStringLiteral("Done"), &window, record, QStringLiteral("ctx"));
    buttonTitled(box, "OK")->click();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], std::make_pair(APPShell::AlertDefaultReturn, QVariant(QStringLiteral("ctx"))));

    // The offsets tell the two actions apart: 10 plus the code comes from the first and 20 plus
    // the code from the second. The expected list thus proves that both run, in this order, with
    // the same return code.
    std::vector<int> order;
    box = shell.messageInformationalAlert(
        QStringLiteral("Go on?"), QStringLiteral("Yes"), QStringLiteral("No"),
        [&](int code, const QVariant&) { order.push_back(10 + code); },
        [&](int code, const QVariant&) { order.push_back(20 + code); }, QVariant(), &window);
    EXPECT_EQ(box->buttons().size(), 2);
    box->reject(); // closed with Escape: the alternate choice
    EXPECT_EQ(order, (std::vector<int> { 10 + APPShell::AlertAlternateReturn, 20 + APPShell::AlertAlternateReturn }));
}

TEST_F(APPShellTest, VersionAndNameAreReadOnce)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvail"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    APPShell shell;
    EXPECT_EQ(shell.getAppName(), "Quorvail");
    EXPECT_EQ(shell.getVersion(), "1.2.3");
    // Both values were asked for above, so a shell that looked them up again would now answer
    // "Other" and "9".
    QCoreApplication::setApplicationName(QStringLiteral("Other"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9"));
    EXPECT_EQ(shell.getAppName(), "Quorvail");
    EXPECT_EQ(shell.getVersion(), "1.2.3");
}

TEST_F(APPShellTest, SheetDidEndClosesOnlyAVisibleWindow)
{
    APPShell shell;
    QWidget window;
    window.show();
    QDialog* sheet = openSheet(&window);
    shell.MessageOKSheetDidEnd(sheet);
    EXPECT_FALSE(sheet->isVisible());
    // Null is accepted and ignored, so a caller may pass a sheet that does not exist.
    shell.MessageOKSheetDidEnd(nullptr);
}

TEST_F(APPShellTest, WindowMirroringUsesTheRightToLeftTool)
{
    APPShell shell;
    QWidget window;
    window.resize(500, 100);
    auto* child = new QWidget(&window);
    child->setGeometry(20, 0, 100, 10);
    shell.R2LWindow(&window);
    EXPECT_EQ(child->x(), 20) << "no tool yet";
    // The language list is supplied here, so the result does not depend on the languages of the
    // machine running the test.
    APPShell_Internal::setR2LTool(new R2LTool([] { return QStringList { "ar" }; }));
    EXPECT_TRUE(shell.isR2LLanguage());
    shell.R2LWindow(&window);
    // The child is mirrored within the 500 wide window: 500 - 20 - 100 = 380. Its width stays out
    // of the left margin, so the old left gap of 20 becomes the right gap.
    EXPECT_EQ(child->x(), 380);
}

} // namespace
