// The sound settings and diagnostics sheets of the edition C main controller.
#include "editions/c/MainController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/LocalizedText.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/DiagnosticsReport.h"
#include "editions/c/DiagnosticsSheet.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/SystemSettingSheet.h"
#include "editions/c/ZelmoraAlerts.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QCheckBox>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardPaths>

namespace zelmora {

// ---- Sound settings -------------------------------------------------------------------------------

void MainController::actionSystemSetting()
{
    // Made on first use and kept for later openings. The signals are connected only along with a
    // new sheet, so one click does not run its handler twice.
    if (!_winSystemSetting) {
        _winSystemSetting = new SystemSettingSheet(m_view->window());
        connect(_winSystemSetting, &SystemSettingSheet::okRequested, this, &MainController::actionSystemSettingOK);
        connect(_winSystemSetting, &SystemSettingSheet::cancelRequested, this,
                &MainController::actionSystemSettingCancel);
    }
    // Without a store the sounds play (the store's default) and nothing can be saved.
    const std::shared_ptr<AppConfig> config = getAppConfig();
    // Loaded on every opening, so switches changed and then cancelled do not come back.
    _winSystemSetting->setSwitches(config ? config->getConnectSoundEnable() : true,
                                   config ? config->getDisconnectSoundEnable() : true);
    _winSystemSetting->open();
}

// Closes the sheet only if both settings were stored. If the connect switch is saved and the
// disconnect one refused, saved is false: the sheet stays open and its switches are read again
// from the store, showing the new connect value and the old disconnect one.
void MainController::actionSystemSettingOK()
{
    if (!_winSystemSetting)
        return;
    const std::shared_ptr<AppConfig> config = getAppConfig();
    bool saved = false;
    if (config) {
        // Both are tried: one refused write must not hold back the other.
        const bool connectSaved = config->setConnectSoundEnable(_winSystemSetting->_chkConnectedSoundEnable->isChecked());
        const bool disconnectSaved =
            config->setDisconnectSoundEnable(_winSystemSetting->_chkDisconnectedSoundEnable->isChecked());
        // Combines finished results; calling the setters inside this expression would skip the
        // second write when the first fails.
        saved = connectSaved && disconnectSaved;
    }
    if (saved) {
        _winSystemSetting->endSheet();
        return;
    }
    CNSLOG(CNSLog::Error, "sound settings not saved%s", config ? "" : ": no store");
    // The sheet stays, showing what is in force, so the user can see what the alert means.
    _winSystemSetting->setSwitches(config ? config->getConnectSoundEnable() : true,
                                   config ? config->getDisconnectSoundEnable() : true);
    messageOK(localizedText("IDS_SYSTEMSETTINGDLG_SAVE_KO"), _winSystemSetting);
}

// Writes nothing to the store; the next opening reloads the switches from it.
void MainController::actionSystemSettingCancel()
{
    if (_winSystemSetting)
        _winSystemSetting->endSheet();
}

// Null until the sheet has first been opened.
SystemSettingSheet* MainController::systemSettingSheet() const
{
    return _winSystemSetting.data();
}

// ---- Diagnostics ----------------------------------------------------------------------------------

void MainController::actionOpenDiag()
{
    if (!_winDiag) {
        _winDiag = new DiagnosticsSheet(m_view->window());
        connect(_winDiag, &DiagnosticsSheet::refreshRequested, this, &MainController::actionDiagRefresh);
        connect(_winDiag, &DiagnosticsSheet::exportRequested, this, &MainController::actionDiagExport);
        connect(_winDiag, &DiagnosticsSheet::cancelRequested, this, &MainController::actionDiagCancel);
    }
    // Blanks the old report so that it is not taken for the new one while the reply is on its way.
    _winDiag->setReport(QString());
    send(WorkMessage::SYSTEM_GET_DIAG_INFO);
    _winDiag->open();
}

void MainController::actionDiagRefresh()
{
    // Unlike opening the sheet, a refresh leaves the current report on show. The button stays
    // disabled until handleNotifyGetDiagInfo() gets a reply, which holds back further requests
    // from it.
    send(WorkMessage::SYSTEM_GET_DIAG_INFO);
    // Without a worker no reply would come to enable it again.
    if (_winDiag && workRequester())
        _winDiag->_btnDiagRefresh->setEnabled(false);
}

void MainController::actionDiagCancel()
{
    if (_winDiag)
        _winDiag->endSheet();
}

void MainController::handleNotifyGetDiagInfo(const QVariantMap& reply)
{
    // Every reply ends the wait, even one without a record; that one leaves the report shown.
    if (_winDiag)
        _winDiag->_btnDiagRefresh->setEnabled(true);
    const QVariant value = WorkNotification::GetValueObject(reply);
    // Compares the exact type, so a value that could merely be converted is not accepted. An error
    // reply that still carries a record is shown.
    if (value.metaType() != QMetaType::fromType<BLDiagInfo>()) {
        CNSLOG(CNSLog::Warnning, "diagnostics reply without a record (error %d)", WorkNotification::GetErrorCode(reply));
        return;
    }
    // Kept in the member as well as in the sheet, because savePanelDidEnd() writes the file from
    // the member.
    _strDiagInfo = diagnosticsReport(value.value<BLDiagInfo>(), getAppName());
    if (_winDiag)
        _winDiag->setReport(_strDiagInfo);
}

void MainController::actionDiagExport()
{
    if (!_winDiag)
        return;
    // The location can be empty, or name a folder that does not exist; the panel then starts in
    // the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The panel answers later, when the controller may be gone. The weak pointer does not keep it
    // alive; it is tested before this is used.
    _winDiag->beginSavePanel(folder, [this, alive = std::weak_ptr<bool>(m_alive)](int returnCode, const QString& path) {
        if (!alive.expired())
            savePanelDidEnd(returnCode, path);
    });
}

void MainController::savePanelDidEnd(int returnCode, const QString& path)
{
    // A code other than 1, or an empty path, ends the export without a file or an alert.
    if (returnCode != 1 || path.isEmpty())
        return;
    QString error;
    if (writeDiagnosticsReport(path, _strDiagInfo, &error))
        return;
    CNSLOG(CNSLog::Error, "diagnostics not exported to %s: %s", qPrintable(path), qPrintable(error));
    // The sheet may have gone by the time the panel ends; the main window then carries the alert.
    QWidget* sheet = _winDiag ? static_cast<QWidget*>(_winDiag.data()) : m_view->window();
    // The text holds %@ where the path goes, written with the platform's own separators.
    messageOK(localizedText("IDS_DIAGDLG_EXPORT_KO").replace(QStringLiteral("%@"), QDir::toNativeSeparators(path)),
              sheet);
}

DiagnosticsSheet* MainController::diagnosticsSheet() const
{
    return _winDiag.data();
}

} // namespace zelmora
