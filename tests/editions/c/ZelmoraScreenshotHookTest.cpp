// The screenshot runs' page opener on the edition C controller, on virtual time: it waits for the
// end of the start-up chain, opens its page through the controller and prints its ready line once
// the page is filled, once.
#include "ZelmoraControllerFixture.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "editions/c/DiagnosticsSheet.h"
#include "editions/c/MainController.h"
#include "editions/c/ZelmoraScreenshotHook.h"

#include <QMainWindow>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

namespace WM = WorkMessage;
using ZHook = zelmora::ZelmoraScreenshotHook;

QStringList& zShotHook_lines()
{
    static QStringList lines;
    return lines;
}

void zShotHook_capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    zShotHook_lines().append(message);
}

class ZelmoraScreenshotHookTest : public ZelmoraControllerFixture {
protected:
    ZelmoraScreenshotHookTest()
    {
        buildController([] { return true; });
        agent->setServer(&worker);
        clock.runPending();
        worker.clear();
        controller->mainWindow()->show();
        zShotHook_lines().clear();
        m_previous = qInstallMessageHandler(zShotHook_capture);
    }
    ~ZelmoraScreenshotHookTest() override
    {
        qInstallMessageHandler(m_previous);
        qunsetenv("CM_SCREENSHOT_PAGE");
    }
    void reply(const QString& name, const QVariantMap& dictionary = {})
    {
        agent->asyncResponse(name, std::nullopt, dictionary);
        clock.runPending();
    }
    int readyLines() const { return zShotHook_lines().filter(ZHook::kReadyPrefix).size(); }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(ZelmoraScreenshotHookTest, OnlyItsOwnPagesMakeAHook)
{
    const struct {
        const char* page; // null: unset
        bool hook;
    } cases[] = { { nullptr, false }, { "", false }, { "statistics", false }, { "Network", false },
                  { "network", true }, { "sms-editor", true } };
    for (const auto& c : cases) {
        if (c.page)
            qputenv("CM_SCREENSHOT_PAGE", c.page);
        else
            qunsetenv("CM_SCREENSHOT_PAGE");
        EXPECT_EQ(ZHook::fromEnvironment(*controller, clock, center) != nullptr, c.hook) << (c.page ? c.page : "unset");
    }
}

TEST_F(ZelmoraScreenshotHookTest, TheDiagnosticsPageOpensAfterTheStartUpAndIsReadyOnceTheReportIsIn)
{
    ZHook hook(*controller, clock, center, QStringLiteral("diagnostics"));
    // The chain is still running: nothing opens, however long it takes.
    clock.advance(10 * ZHook::kPollMs);
    EXPECT_EQ(controller->diagnosticsSheet(), nullptr);
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_DIAG_INFO), 0);

    // Its last step: the SMS service centre.
    reply(WM::SMS_GET_SC);
    clock.advance(ZHook::kPollMs);
    ASSERT_NE(controller->diagnosticsSheet(), nullptr);
    EXPECT_TRUE(controller->diagnosticsSheet()->isVisible());
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_DIAG_INFO), 1);
    // Open but empty is not ready.
    clock.advance(3 * ZHook::kPollMs);
    EXPECT_FALSE(hook.ready());
    EXPECT_EQ(readyLines(), 0);

    BLDiagInfo info;
    info.strRevision = QStringLiteral("11.608.12.02.00");
    info.strImsi = QStringLiteral("001010123456789");
    reply(WM::SYSTEM_GET_DIAG_INFO, workReply(0, QVariant::fromValue(info)));
    clock.advance(ZHook::kPollMs);
    EXPECT_TRUE(hook.ready());
    EXPECT_EQ(zShotHook_lines().filter(ZHook::kReadyPrefix), QStringList { "screenshot page ready: diagnostics" });

    // Then it stays quiet: no second line, no second request.
    clock.advance(10 * ZHook::kPollMs);
    EXPECT_EQ(readyLines(), 1);
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_DIAG_INFO), 1);
}

} // namespace
