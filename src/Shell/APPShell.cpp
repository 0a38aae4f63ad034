#include "Shell/APPShell.h"

#include "GUIUtility/R2LTool.h"
#include "Shell/ProgramVersion.h"
#include "Platform/Bundle.h"
#include "SystemUtility/CNSLog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// One set per process.
struct ProcessFacts {
    QPointer<QWidget> mainWindow;
    DeviceWorkRequestInterface* workRequester = nullptr;
    std::shared_ptr<AppConfig> appConfig;
    std::shared_ptr<AppSettings> appSettings;
    QPointer<QObject> mainTarget;
    bool hasMainTarget = false;
    APPShell_Internal::ModuleAction switch2Module;
    APPShell_Internal::ModuleAction switch2Setting;
    APPShell_Internal::CurrentItemAction currentModule;
    APPShell_Internal::CurrentItemAction currentSetting;
};

ProcessFacts& facts()
{
    static ProcessFacts instance;
    return instance;
}

std::unique_ptr<APPShell>& shellObject()
{
    static std::unique_ptr<APPShell> instance;
    return instance;
}

// The target is held weakly: once the controller is gone, nothing is called on it.
bool targetAlive()
{
    return facts().hasMainTarget && !facts().mainTarget.isNull();
}

void consoleLog(const char* function, int line, const char* text)
{
    CNSLog::instance().CNSLogType(CNSLog::Normal, __FILE__, function, line, "%s", text);
}

QString localized(const char* key, const char* fallback)
{
    return Bundle::main()->localizedString(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// A visible window-modal dialog parented to the window: a sheet attached to it.
QWidget* sheetOf(QWidget* window)
{
    QWidget* sheet = nullptr;
    for (QDialog* dialog : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal)
            sheet = dialog; // the latest one wins
    }
    return sheet;
}

} // namespace

APPShell::APPShell()
{
    SessionFacts::process().setDeviceFoundOK(false);
}

APPShell::~APPShell() = default;

QWidget* APPShell::getMainWindow()
{
    return facts().mainWindow.data();
}

DeviceWorkRequestInterface* APPShell::getWorkRequester()
{
    return facts().workRequester;
}

std::shared_ptr<AppConfig> APPShell::getAppConfig()
{
    return facts().appConfig;
}

std::shared_ptr<AppSettings> APPShell::getAppSettings()
{
    return facts().appSettings;
}

int APPShell::getPinEnable()
{
    return SessionFacts::process().getPinEnable();
}

bool APPShell::getIfDeviceFoundOK()
{
    return SessionFacts::process().getIfDeviceFoundOK();
}

int APPShell::getSIMState()
{
    return SessionFacts::process().getSIMState();
}

QString APPShell::getSPN()
{
    return SessionFacts::process().getSPN();
}

DeviceInfo APPShell::getDeviceInfo()
{
    return SessionFacts::process().getDeviceInfo();
}

QString APPShell::getVersion()
{
    if (!m_strVersion) {
        // The program sets the build's version as the application's; the build's own stands in
        // where nothing set one.
        const QString set = QCoreApplication::applicationVersion();
        m_strVersion = set.isEmpty() ? programVersion() : set;
    }
    return *m_strVersion;
}

QString APPShell::getAppName()
{
    if (!m_strAppName)
        m_strAppName = QCoreApplication::applicationName();
    return *m_strAppName;
}

bool APPShell::isR2LLanguage()
{
    R2LTool* tool = R2LTool::processTool();
    return tool && tool->isRTLlanguage();
}

void APPShell::R2LWindow(QWidget* window)
{
    R2LTool* tool = R2LTool::processTool();
    if (!window || !tool)
        return;
    auto* main = qobject_cast<QMainWindow*>(window);
    QWidget* content = main && main->centralWidget() ? main->centralWidget() : window;
    tool->R2LView(content);
}

void APPShell::switch2Modual(const QVariant& argument)
{
    if (targetAlive() && facts().switch2Module)
        facts().switch2Module(argument);
}

void APPShell::switch2Setting(const QVariant& argument)
{
    consoleLog(__func__, __LINE__, "switch2Setting comming....");
    if (targetAlive() && facts().switch2Setting)
        facts().switch2Setting(argument);
}

QVariant APPShell::getCurrentModule()
{
    consoleLog(__func__, __LINE__, "getCurrentModule comming....");
    if (targetAlive() && facts().currentModule)
        return facts().currentModule();
    return QVariant();
}

QVariant APPShell::getCurrentSettingItem()
{
    consoleLog(__func__, __LINE__, "getCurrentModule comming....");
    if (targetAlive() && facts().currentSetting)
        return facts().currentSetting();
    return QVariant();
}

QWidget* APPShell::getAttachedSheet(QWidget* window)
{
    if (!window)
        return nullptr;
    QWidget* last = window;
    while (QWidget* next = sheetOf(last))
        last = next;
    return last;
}

QWidget* APPShell::getModalWindow()
{
    return getAttachedSheet(getMainWindow());
}

QMessageBox* APPShell::beginAlert(const QString& message, const QString& defaultButton,
                                  const QString& alternateButton, AlertAction endAction,
                                  AlertAction dismissAction, const QVariant& context, QWidget* modalWindow)
{
    return beginAlertSheet(getAppName(), message, defaultButton, alternateButton, std::move(endAction),
                           std::move(dismissAction), context, modalWindow);
}

QMessageBox* APPShell::beginAlertSheet(const QString& title, const QString& message, const QString& defaultButton,
                                       const QString& alternateButton, AlertAction endAction,
                                       AlertAction dismissAction, const QVariant& context, QWidget* modalWindow)
{
    auto* box = new QMessageBox(modalWindow);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(modalWindow ? Qt::WindowModal : Qt::ApplicationModal);
    box->setWindowTitle(title);
    box->setIcon(QMessageBox::Information);
    // Shown as written: no markup, no format characters.
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    QPushButton* defaultPush = box->addButton(defaultButton, QMessageBox::AcceptRole);
    box->setDefaultButton(defaultPush);
    if (!alternateButton.isEmpty())
        box->setEscapeButton(box->addButton(alternateButton, QMessageBox::RejectRole));
    else
        box->setEscapeButton(defaultPush);
    QObject::connect(box, &QDialog::finished, box,
                     [box, defaultPush, endAction = std::move(endAction),
                      dismissAction = std::move(dismissAction), context](int) {
                         // Closed without a button counts as the alternate choice.
                         const int code = box->clickedButton() == defaultPush ? AlertDefaultReturn
                                                                              : AlertAlternateReturn;
                         if (endAction)
                             endAction(code, context);
                         if (dismissAction)
                             dismissAction(code, context);
                     });
    box->open();
    return box;
}

QMessageBox* APPShell::messageInformationalAlert(const QString& message, const QString& defaultButton,
                                                 const QString& alternateButton, AlertAction endAction,
                                                 AlertAction dismissAction, const QVariant& context,
                                                 QWidget* modalWindow)
{
    return beginAlert(message, defaultButton, alternateButton, std::move(endAction), std::move(dismissAction),
                      context, modalWindow);
}

QMessageBox* APPShell::messageOK(const QString& message, QWidget* modalWindow)
{
    m_isNeedToClose = true;
    return beginAlert(message, localized("IDS_OK", "OK"), QString(), {}, {}, QVariant(), modalWindow);
}

QMessageBox* APPShell::messageOKWithSelector(const QString& message, QWidget* modalWindow,
                                             AlertAction endAction, const QVariant& context)
{
    m_isNeedToClose = false;
    return beginAlert(message, localized("IDS_OK", "OK"), QString(), std::move(endAction), {}, context,
                      modalWindow);
}

QMessageBox* APPShell::messageOKCancelWithSelector(const QString& message, QWidget* modalWindow,
                                                   AlertAction endAction, const QVariant& context)
{
    m_isNeedToClose = false;
    return beginAlert(message, localized("IDS_OK", "OK"), localized("IDS_CANCEL", "Cancel"),
                      std::move(endAction), {}, context, modalWindow);
}

void APPShell::MessageOKSheetDidEnd(QWidget* window)
{
    if (window && window->isVisible())
        window->close();
}

void APPShell_Internal::setR2LTool(R2LTool* tool)
{
    R2LTool::setProcessTool(std::unique_ptr<R2LTool>(tool));
}

void APPShell_Internal::setMainWindow(QWidget* window)
{
    facts().mainWindow = window;
}

void APPShell_Internal::setWorkResponser(DeviceWorkRequestInterface* requester)
{
    facts().workRequester = requester;
}

void APPShell_Internal::setAppConfig(std::shared_ptr<AppConfig> config)
{
    facts().appSettings = config;
    facts().appConfig = std::move(config);
}

void APPShell_Internal::setAppSettings(std::shared_ptr<AppSettings> settings)
{
    facts().appConfig.reset();
    facts().appSettings = std::move(settings);
}

void APPShell_Internal::setDeviceInfo(const DeviceInfo& info)
{
    SessionFacts::process().setDeviceInfo(info);
}

void APPShell_Internal::setSimState(int state)
{
    SessionFacts::process().setSimState(state);
}

void APPShell_Internal::setPinEnable(int enable)
{
    SessionFacts::process().setPinEnable(enable);
}

void APPShell_Internal::setSPN(const QString& spn)
{
    SessionFacts::process().setSPN(spn);
}

void APPShell_Internal::setMainTarget(QObject* target)
{
    facts().mainTarget = target;
    facts().hasMainTarget = target != nullptr;
}

void APPShell_Internal::setSwith2ModuleSelector(ModuleAction action)
{
    facts().switch2Module = std::move(action);
}

void APPShell_Internal::setSwith2SettingSelector(ModuleAction action)
{
    facts().switch2Setting = std::move(action);
}

void APPShell_Internal::setCurrentModuleSelector(CurrentItemAction action)
{
    facts().currentModule = std::move(action);
}

void APPShell_Internal::setCurrentSettingSelector(CurrentItemAction action)
{
    facts().currentSetting = std::move(action);
}

void APPShell_Internal::setDeviceFoundOK(bool found)
{
    SessionFacts::process().setDeviceFoundOK(found);
}

void APPShell_Internal::reset()
{
    SessionFacts::process().reset();
}

APPShell* g_APPShell()
{
    return shellObject().get();
}

APPShell& initAppShell(QWidget* mainWindow, AppConfig::Services services)
{
    shellObject() = std::make_unique<APPShell>();
    CNSLog::instance();
    auto config = std::make_shared<AppConfig>(std::move(services));
    APPShell_Internal::setMainWindow(mainWindow);
    APPShell_Internal::setAppConfig(std::move(config));
    APPShell_Internal::setR2LTool(new R2LTool);
    return *shellObject();
}

void releaseAppShell()
{
    shellObject().reset();
    facts() = ProcessFacts();
    R2LTool::setProcessTool(nullptr);
    SessionFacts::process().clear();
}
