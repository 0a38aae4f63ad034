// The main controller's sound settings and diagnostics sheets, driven through the menus and real
// clicks on virtual time; the worker's end records the requests and the test answers.
#include "ZelmoraControllerFixture.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/LocalizedText.h"
#include "editions/c/DiagnosticsReport.h"
#include "editions/c/DiagnosticsSheet.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/SystemSettingSheet.h"
#include "editions/c/ZelmoraAlerts.h"
#include "editions/c/ZelmoraAppConfig.h"
#include "support/FileContents.h"
#include "support/OpenAlerts.h"
#include "support/QtPrinters.h"
#include "support/ZelmoraStoreFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace WM = WorkMessage;

// Opens the two sheets through the window's menus and works them with mouse and keys. The sound
// sheet is checked against a store in a test folder, by reading both the store object and its
// file. The diagnostics sheet asks the recording worker, and answerDiag plays the reply through
// the agent, after which the text goes to the controller and on to the sheet. The store is a
// global setting, so a test that needs one installs it before opening the sheet.
class ZelmoraSheetsTest : public ZelmoraControllerFixture {
protected:
    ZelmoraSheetsTest()
    {
        // The program's texts, so that the alerts' formats are real.
        Bundle::setMain(std::make_shared<Bundle>(QStringLiteral(CM_RESOURCES_SOURCE_DIR)));
        buildController([] { return true; });
        agent->setServer(&worker);
        // Lets the start-up work run, then forgets its requests, so the tests count only what the
        // sheets ask for.
        clock.runPending();
        worker.clear();
        controller->mainWindow()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->mainWindow()));
    }
    ~ZelmoraSheetsTest() override
    {
        // The controller goes before the store is withdrawn, and the withdrawal keeps this test's
        // store from reaching the next one.
        controller.reset();
        zelmora::setAppConfig(nullptr);
    }

    // Opens a store in the test's folder and makes it the program's own. The caller gets the same
    // object and can compare its values with the file.
    std::shared_ptr<zelmora::AppConfig> useStore()
    {
        std::shared_ptr<zelmora::AppConfig> store = storeFolders.open();
        zelmora::setAppConfig(store);
        return store;
    }
    // Reads the file itself and not the store object, so it shows what was really written. A
    // missing key gives an empty string, which matches neither TRUE nor FALSE.
    QString storedSwitch(const char* key) const
    {
        return storeFolders.plist(QStringLiteral("SystemConfig.plist")).toMap().value(QString::fromLatin1(key)).toString();
    }

    zelmora::SystemSettingSheet* openSoundSheet()
    {
        view()._menuSystemSetting->trigger();
        zelmora::SystemSettingSheet* sheet = controller->systemSettingSheet();
        // A closed sheet may still exist, so visibility is what tells whether the menu opened it.
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }
    zelmora::DiagnosticsSheet* openDiagSheet()
    {
        view()._menuDiagnostic->trigger();
        zelmora::DiagnosticsSheet* sheet = controller->diagnosticsSheet();
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }
    // Called with a code alone, it sends a reply without a record.
    void answerDiag(int errorCode, const QVariant& value = {})
    {
        agent->asyncResponse(WM::SYSTEM_GET_DIAG_INFO, std::nullopt, workReply(errorCode, value));
        // The reply is delivered by the clock; without this the sheet would still be waiting when
        // the test looks at it.
        clock.runPending();
    }

    ZelmoraStoreFixture storeFolders;
};

void zSheets_click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QString zSheets_text(const char* key)
{
    return localizedText(QString::fromLatin1(key));
}

// Only the serial number varies, so two reports made from these records can be told apart by their
// IMEI line.
BLDiagInfo zSheets_record(const char* imei)
{
    BLDiagInfo info;
    info.strRevision = QStringLiteral("11.608.12.02.00");
    info.strSerialNumber = QString::fromLatin1(imei);
    info.strImsi = QStringLiteral("001010123456789");
    info.nPinState = 1;
    info.nRssi = 3;
    return info;
}

// What the text view shows of a report (its CRLF ends as line breaks).
QString zSheets_shown(const QString& report)
{
    // Works on a copy, because replace changes the string it is called on and the caller still
    // needs the CRLF form.
    return QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TEST_F(ZelmoraSheetsTest, TheSoundSheetStoresOnOKOnlyAndCancelOrEscLeaveTheStore)
{
    const std::shared_ptr<zelmora::AppConfig> store = useStore();
    zelmora::SystemSettingSheet* sheet = openSoundSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), controller->mainWindow());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->_chkConnectedSoundEnable->isChecked()) << "the store's default";
    EXPECT_TRUE(sheet->_chkDisconnectedSoundEnable->isChecked());

    // Only one switch is changed, so the checks below also show that OK writes the untouched one
    // with its old value.
    zSheets_click(sheet->_chkConnectedSoundEnable);
    ASSERT_FALSE(sheet->_chkConnectedSoundEnable->isChecked());
    zSheets_click(sheet->_btnSystemOK);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(storedSwitch("SOUND_CONNECT"), "FALSE");
    EXPECT_EQ(storedSwitch("SOUND_DISCONNECT"), "TRUE");
    // The store object must agree with its file at once, without being opened again.
    EXPECT_FALSE(store->getConnectSoundEnable());

    // Opened again, it shows the stored switches; Cancel and Esc store nothing.
    const QByteArray stored = storeFolders.fileBytes(QStringLiteral("SystemConfig.plist"));
    sheet = openSoundSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->_chkConnectedSoundEnable->isChecked());
    EXPECT_TRUE(sheet->_chkDisconnectedSoundEnable->isChecked());
    // Both boxes are changed, so a Cancel that stored either one would show in the file.
    zSheets_click(sheet->_chkConnectedSoundEnable);
    zSheets_click(sheet->_chkDisconnectedSoundEnable);
    zSheets_click(sheet->_btnSystemCancel);
    EXPECT_FALSE(sheet->isVisible());

    sheet = openSoundSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->_chkConnectedSoundEnable->isChecked()) << "the cancelled change is gone";
    zSheets_click(sheet->_chkDisconnectedSoundEnable);
    // Esc has to act as Cancel does; the switch changed just before must not be stored.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    // Compares the whole file with its bytes after the OK, which covers the Cancel and the Esc
    // together.
    EXPECT_EQ(storeFolders.fileBytes(QStringLiteral("SystemConfig.plist")), stored);
    EXPECT_TRUE(store->getDisconnectSoundEnable());
}

TEST_F(ZelmoraSheetsTest, ARefusedSaveAlertsOnTheSheetWhichStaysShowingTheStore)
{
    const std::shared_ptr<zelmora::AppConfig> store = useStore();
    zelmora::SystemSettingSheet* sheet = openSoundSheet();
    ASSERT_NE(sheet, nullptr);
    // Blocked only after the sheet has opened, so that reading works and the save is what fails.
    storeFolders.blockFile(QStringLiteral("SystemConfig.plist"));
    zSheets_click(sheet->_chkConnectedSoundEnable);
    zSheets_click(sheet->_btnSystemOK);

    EXPECT_EQ(alerts::openAlertTexts(sheet), QStringList { zSheets_text("IDS_SYSTEMSETTINGDLG_SAVE_KO") });
    EXPECT_TRUE(sheet->isVisible());
    // The click had cleared this box. The failed save sets it back, so the sheet does not show a
    // value that was never stored.
    EXPECT_TRUE(sheet->_chkConnectedSoundEnable->isChecked()) << "what the store holds";
    EXPECT_TRUE(store->getConnectSoundEnable());
    alerts::pressAlertOK(sheet);
    // Dismissing the alert must not take the sheet with it; only the Cancel below closes it.
    EXPECT_TRUE(sheet->isVisible());
    zSheets_click(sheet->_btnSystemCancel);
    EXPECT_FALSE(sheet->isVisible());

    // Without a store the sounds play and nothing can be saved.
    zelmora::setAppConfig(nullptr);
    sheet = openSoundSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->_chkConnectedSoundEnable->isChecked());
    EXPECT_TRUE(sheet->_chkDisconnectedSoundEnable->isChecked());
    zSheets_click(sheet->_chkDisconnectedSoundEnable);
    zSheets_click(sheet->_btnSystemOK);
    EXPECT_EQ(alerts::openAlertTexts(sheet), QStringList { zSheets_text("IDS_SYSTEMSETTINGDLG_SAVE_KO") });
    EXPECT_TRUE(sheet->isVisible());
    // With no store to read, the box goes back to the default, which is on.
    EXPECT_TRUE(sheet->_chkDisconnectedSoundEnable->isChecked());
    alerts::pressAlertOK(sheet);
}

TEST_F(ZelmoraSheetsTest, TheDiagnosticsSheetAsksShowsTheReportAndEveryReplyEndsARefresh)
{
    zelmora::DiagnosticsSheet* sheet = openDiagSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), controller->mainWindow());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->_textViewDiag->isReadOnly());
    // Opening the sheet sends the request by itself, and exactly once.
    EXPECT_EQ(worker.names(), QStringList { WM::SYSTEM_GET_DIAG_INFO });
    EXPECT_EQ(sheet->report(), "");

    // The expected text comes from the report function itself, so this test covers the way to the
    // sheet and not the wording.
    const QString first = zelmora::diagnosticsReport(zSheets_record("351234567890125"), zelmora::getAppName());
    answerDiag(0, QVariant::fromValue(zSheets_record("351234567890125")));
    EXPECT_EQ(controller->diagInfo(), first);
    // The controller keeps the CRLF ends for the export, while the text view gives back plain line
    // breaks. The two are therefore compared in different forms.
    EXPECT_EQ(sheet->report(), zSheets_shown(first));

    // Refresh asks again and waits; a reply without a record ends the wait and keeps the text.
    zSheets_click(sheet->_btnDiagRefresh);
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_DIAG_INFO), 2);
    // The button stays disabled while an answer is due, so a second request cannot be started by
    // clicking again.
    EXPECT_FALSE(sheet->_btnDiagRefresh->isEnabled());
    // A failed reply has to end the wait too, or the button would stay disabled for as long as the
    // sheet is open.
    answerDiag(1);
    EXPECT_TRUE(sheet->_btnDiagRefresh->isEnabled());
    EXPECT_EQ(sheet->report(), zSheets_shown(first));
    EXPECT_EQ(controller->diagInfo(), first);

    zSheets_click(sheet->_btnDiagRefresh);
    answerDiag(0, QVariant::fromValue(zSheets_record("490154203237518")));
    EXPECT_TRUE(sheet->_btnDiagRefresh->isEnabled());
    // The second record's number shows that a good reply replaces the old report.
    EXPECT_TRUE(sheet->report().contains(QStringLiteral("IMEI : \n\t490154203237518\n")));

    zSheets_click(sheet->_btnDiagCancel);
    EXPECT_FALSE(sheet->isVisible());
    // Opened again, it starts empty and asks again.
    sheet = openDiagSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->report(), "");
    // Four requests in all: the first opening, two refreshes and this opening.
    EXPECT_EQ(worker.count(WM::SYSTEM_GET_DIAG_INFO), 4);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ZelmoraSheetsTest, ExportWritesTheReportFromTheSavePanelAndAlertsWhenItCannot)
{
    zelmora::DiagnosticsSheet* sheet = openDiagSheet();
    ASSERT_NE(sheet, nullptr);
    answerDiag(0, QVariant::fromValue(zSheets_record("351234567890125")));
    // Taken from the controller, in the form the file must have, and not from the text view with
    // its changed line ends.
    const QString report = controller->diagInfo();
    ASSERT_FALSE(report.isEmpty());

    zSheets_click(sheet->_btnDiagExport);
    QFileDialog* panel = sheet->savePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), sheet);
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), "diag.txt");

    // Cancel writes nothing.
    const QString path = dir.filePath(QStringLiteral("diag.txt"));
    // A path is chosen before the panel is rejected, so a handler that ignored the rejection would
    // write this very file.
    panel->selectFile(path);
    panel->reject();
    EXPECT_FALSE(QFileInfo::exists(path));

    zSheets_click(sheet->_btnDiagExport);
    panel = sheet->savePanel();
    ASSERT_NE(panel, nullptr);
    panel->selectFile(path);
    // The button can be found because the panel is Qt's own dialog; a native one would have no
    // such child widget.
    QPushButton* save = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    zSheets_click(save);
    // Without a flag the encoder writes no byte order mark, so the expected bytes add FF FE by
    // hand. The length 2 is given because these bytes are not text.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    EXPECT_EQ(readAll(path), QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(report)));
    EXPECT_TRUE(alerts::openAlerts(sheet).empty());
    EXPECT_TRUE(sheet->isVisible());

    // A folder in the file's place: the alert names it and the folder stays as it was.
    const QString taken = dir.filePath(QStringLiteral("taken.txt"));
    // The folder has something in it, so replacing or emptying it would be noticed afterwards.
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/kept")));
    // Calls the panel's end handler directly with the taken path, so the outcome does not depend
    // on how a file dialog treats a folder.
    controller->savePanelDidEnd(1, taken);
    const QStringList shown = alerts::openAlertTexts(sheet);
    ASSERT_EQ(shown.size(), 1);
    // The alert's format holds %@ where the path belongs; the expected text is made by the same
    // replacement.
    EXPECT_EQ(shown.front(), zSheets_text("IDS_DIAGDLG_EXPORT_KO").replace(QStringLiteral("%@"), taken));
    EXPECT_TRUE(shown.front().contains(taken));
    EXPECT_TRUE(QFileInfo(taken + QStringLiteral("/kept")).isDir());
    alerts::pressAlertOK(sheet);
    EXPECT_TRUE(sheet->isVisible());
}

} // namespace
