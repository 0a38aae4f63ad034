#pragma once

// The facts the whole process shares: the main window, the worker's request end, the configuration
// store and the right-to-left tool, plus ready-made alert sheets. The facts that change while the
// program runs (modem identity, SIM state, PIN lock, operator name, device found) live in
// SessionFacts::process(), which modules read through their ModuleContext; the getters here show
// that same object. Only the main window controller, the start-up code and the worker's
// device-found callback write them, through APPShell_Internal.
//
// Main thread only, except the device-found flag, which the worker and the USB watcher also set.
// The worker side never includes this header: it gets setDeviceFoundOK bound as a callback.

#include "Shell/SessionFacts.h"
#include "SystemUtility/AppConfig.h"
#include "SystemUtility/AppSettings.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class DeviceWorkRequestInterface;
class QMessageBox;
class QObject;
class QWidget;
class R2LTool;

class APPShell {
public:
    // Return codes handed to an alert's end action.
    static constexpr int AlertDefaultReturn = 1;
    static constexpr int AlertAlternateReturn = 0;

    // Receives the return code of the button chosen and the context given with the alert.
    using AlertAction = std::function<void(int returnCode, const QVariant& context)>;

    // Clears the device-found flag.
    APPShell();
    ~APPShell();
    APPShell(const APPShell&) = delete;
    APPShell& operator=(const APPShell&) = delete;

    // The stored values. Edition C, which has no shell object, calls these on the class. The
    // run-time ones read SessionFacts::process().
    static QWidget* getMainWindow();
    static DeviceWorkRequestInterface* getWorkRequester();
    // Edition A's and B's store; null in edition C, whose store is zelmora::getAppConfig().
    static std::shared_ptr<AppConfig> getAppConfig();
    // The settings shared classes use, in every edition: the one store of the process.
    static std::shared_ptr<AppSettings> getAppSettings();
    static int getPinEnable();
    static bool getIfDeviceFoundOK();
    static int getSIMState();
    static QString getSPN();
    // A copy of the stored device record.
    static DeviceInfo getDeviceInfo();

    // The application's version and name, read once and cached.
    QString getVersion();
    QString getAppName();

    bool isR2LLanguage();
    // Mirrors the window's content for a right-to-left language.
    void R2LWindow(QWidget* window);

    // Ask the main window controller through the actions it registered; nothing (or an invalid
    // value) until it has registered a target and the action.
    void switch2Modual(const QVariant& argument);
    void switch2Setting(const QVariant& argument);
    QVariant getCurrentModule();
    QVariant getCurrentSettingItem();

    // The last of the chain of visible window-modal dialogs that starts at the window (a sheet on
    // a sheet); the window itself when it has none.
    static QWidget* getAttachedSheet(QWidget* window);
    // Where a new sheet must be attached: the attached sheet of the main window.
    static QWidget* getModalWindow();

    // Alert sheets: window-modal message boxes on the given window (application-modal without
    // one), titled with the application's name, the message shown verbatim. Each returns the
    // open box; it deletes itself when closed.
    QMessageBox* messageInformationalAlert(const QString& message, const QString& defaultButton,
                                           const QString& alternateButton, AlertAction endAction,
                                           AlertAction dismissAction, const QVariant& context,
                                           QWidget* modalWindow);
    QMessageBox* messageOK(const QString& message, QWidget* modalWindow);
    QMessageBox* messageOKWithSelector(const QString& message, QWidget* modalWindow, AlertAction endAction,
                                       const QVariant& context);
    QMessageBox* messageOKCancelWithSelector(const QString& message, QWidget* modalWindow,
                                             AlertAction endAction, const QVariant& context);
    // Closes the window when it is visible.
    void MessageOKSheetDidEnd(QWidget* window);

    // The builder behind the alerts, for callers without a shell object (edition C): the same
    // sheet, titled as given. Without an alternate button the default one also answers Escape.
    static QMessageBox* beginAlertSheet(const QString& title, const QString& message, const QString& defaultButton,
                                        const QString& alternateButton, AlertAction endAction,
                                        AlertAction dismissAction, const QVariant& context, QWidget* modalWindow);

    // Set by messageOK, cleared by the alerts with an end action; nothing reads it.
    bool isNeedToClose() const { return m_isNeedToClose; }

private:
    QMessageBox* beginAlert(const QString& message, const QString& defaultButton, const QString& alternateButton,
                            AlertAction endAction, AlertAction dismissAction, const QVariant& context,
                            QWidget* modalWindow);

    std::optional<QString> m_strVersion;
    std::optional<QString> m_strAppName;
    bool m_isNeedToClose = false;
};

// Writes the process-wide facts.
class APPShell_Internal {
public:
    using ModuleAction = std::function<void(const QVariant& argument)>;
    using CurrentItemAction = std::function<QVariant()>;

    // Takes ownership of the tool.
    static void setR2LTool(R2LTool* tool);
    static void setMainWindow(QWidget* window);
    static void setWorkResponser(DeviceWorkRequestInterface* requester);
    // Also the process's AppSettings.
    static void setAppConfig(std::shared_ptr<AppConfig> config);
    // Edition C: its store as AppSettings only; getAppConfig() becomes null.
    static void setAppSettings(std::shared_ptr<AppSettings> settings);
    static void setDeviceInfo(const DeviceInfo& info);
    static void setSimState(int state);
    static void setPinEnable(int enable);
    static void setSPN(const QString& spn);
    // The main window controller; the actions run only while it exists.
    static void setMainTarget(QObject* target);
    static void setSwith2ModuleSelector(ModuleAction action);
    static void setSwith2SettingSelector(ModuleAction action);
    static void setCurrentModuleSelector(CurrentItemAction action);
    static void setCurrentSettingSelector(CurrentItemAction action);
    // Any thread.
    static void setDeviceFoundOK(bool found);

    // SessionFacts::process().reset(): PIN enable 0, SIM state 0, device record cleared, SPN
    // empty; the rest is kept.
    static void reset();
};

// The shell object of editions A and B; null before initAppShell.
APPShell* g_APPShell();

// Start-up, before the worker starts, in this order: a new shell, the logger, a new configuration
// store (over the given services), the main window, the configuration, a new right-to-left tool.
// The work requester follows through APPShell_Internal::setWorkResponser once the worker is up.
APPShell& initAppShell(QWidget* mainWindow, AppConfig::Services services = {});

// Drops the shell object and every process-wide fact (at exit, before the application object
// goes, and between tests).
void releaseAppShell();
