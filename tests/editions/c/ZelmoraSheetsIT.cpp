// The diagnostics sheet on the real worker against modemsim: the report shows the modem's own
// identity. Pictures of both sheets are kept as <build>/artefacts/zelmora-*-sheet.png.
#include "Core/WorkMessageNames.h"
#include "Platform/Bundle.h"
#include "editions/c/DiagnosticsSheet.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/SystemSettingSheet.h"
#include "support/ZelmoraOnModemFixture.h"

#include "modemsim/ModemState.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Starts edition C against the simulated modem and opens its two sheets through the menu actions.
// The expected identity is read from the simulator, then looked for in the report that came back
// through the worker. Answers arrive in their own time here, so the test waits on conditions with
// a limit instead of posting replies.
class ZelmoraSheetsIT : public ::testing::Test, protected ZelmoraOnModemFixture {
protected:
    void SetUp() override { start(Edition::C); }
};

TEST_F(ZelmoraSheetsIT, TheDiagnosticsSheetShowsTheModemsIdentity)
{
    // Copied out of the simulator, so the expected values follow its settings instead of being
    // repeated here.
    std::string imei, imsi, revision;
    sim.withState([&](modemsim::ModemState& s) {
        imei = s.identity.imei;
        imsi = s.identity.imsi;
        revision = s.identity.revision;
    });
    useStore();
    ASSERT_TRUE(launchAndStart());
    controller->mainWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->mainWindow()));

    // The program's texts for the pictures (the sheets read them when first opened).
    struct ZSheetsIT_BundleGuard {
        // Puts the former bundle back on every way out, including the early return of a failed
        // ASSERT.
        std::shared_ptr<Bundle> previous = Bundle::main();
        ~ZSheetsIT_BundleGuard() { Bundle::setMain(previous); }
    } bundleGuard;
    Bundle::setMain(std::make_shared<Bundle>(QStringLiteral(CM_RESOURCES_SOURCE_DIR)));
    controller->view()._menuDiagnostic->trigger();
    zelmora::DiagnosticsSheet* sheet = controller->diagnosticsSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet opens empty and fills when the modem has answered, so an immediate look would find
    // no report.
    ASSERT_TRUE(elapseUntil([&] { return !sheet->report().isEmpty(); }, 10000));
    const QString report = sheet->report();
    EXPECT_TRUE(report.contains(QStringLiteral("Firmware version : \n\t%1\n").arg(QString::fromStdString(revision))))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("IMEI : \n\t%1\n").arg(QString::fromStdString(imei))));
    EXPECT_TRUE(report.contains(QStringLiteral("IMSI : \n\t%1\n").arg(QString::fromStdString(imsi))));
    EXPECT_TRUE(report.contains(QStringLiteral("PIN code status : \n\tREADY\n")));

    // Refresh waits for the modem's answer and is enabled by it.
    sheet->_btnDiagRefresh->click();
    // Checked before any waiting, while the answer cannot have been handled yet.
    EXPECT_FALSE(sheet->_btnDiagRefresh->isEnabled());
    ASSERT_TRUE(elapseUntil([&] { return sheet->_btnDiagRefresh->isEnabled(); }, 10000));
    // The modem's state has not changed, so a refresh must give the same text and not add to it.
    EXPECT_EQ(sheet->report(), report);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(folder);
    EXPECT_TRUE(sheet->grab().toImage().save(folder + QStringLiteral("/zelmora-diagnostics-sheet.png")));
    sheet->_btnDiagCancel->click();

    controller->view()._menuSystemSetting->trigger();
    zelmora::SystemSettingSheet* sound = controller->systemSettingSheet();
    ASSERT_NE(sound, nullptr);
    // Waits until the window is really on screen before its picture is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sound));
    EXPECT_TRUE(sound->grab().toImage().save(folder + QStringLiteral("/zelmora-sound-sheet.png")));
    sound->_btnSystemCancel->click();
}

} // namespace
