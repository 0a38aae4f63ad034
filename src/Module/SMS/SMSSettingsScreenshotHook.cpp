/*
 * Polls the SMS settings page until it is enabled, then switches the shell to it and logs one
 * line. The constructor makes the first check at once, and each check that finds the page disabled
 * schedules the next on the main thread.
 */
#include "Module/SMS/SMSSettingsScreenshotHook.h"

#include "MainController/APPShell.h"
#include "Module/Communication/CommunicationController.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/SMS/SMSController.h"
#include "Platform/Scheduler.h"

#include <QtDebug>

std::unique_ptr<SMSSettingsScreenshotHook> SMSSettingsScreenshotHook::fromEnvironment(
    CommunicationController& communication, Scheduler& mainThread)
{
    if (qEnvironmentVariable("CM_SCREENSHOT_PAGE") != QStringLiteral("sms-settings"))
        return nullptr;
    return std::unique_ptr<SMSSettingsScreenshotHook>(new SMSSettingsScreenshotHook(communication, mainThread));
}

SMSSettingsScreenshotHook::SMSSettingsScreenshotHook(CommunicationController& communication, Scheduler& mainThread)
    : m_communication(communication), m_mainThread(mainThread)
{
    showWhenEnabled();
}

SMSSettingsScreenshotHook::~SMSSettingsScreenshotHook()
{
    *m_alive = false;
}

void SMSSettingsScreenshotHook::showWhenEnabled()
{
    if (m_communication.sms().settingEnabled()) {
        if (APPShell* shell = g_APPShell())
            shell->switch2Setting(localizedText(QStringLiteral("IDS_SMS_SETTINGS")));
        qInfo("screenshot: sms settings shown");
        return;
    }
    // The scheduled call can outlive this object, so it holds m_alive weakly and tests it before
    // touching this.
    m_mainThread.postAfter(250, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            showWhenEnabled();
    });
}
