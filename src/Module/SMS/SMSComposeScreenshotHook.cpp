/*
 * Waits for the first unread count, then brings up the SMS page and opens its editor with a fixed
 * text, once per run. fromEnvironment decides whether a hook exists at all; the constructor
 * subscribes to the count and boxesFilled does the rest, the last step through the main thread's
 * scheduler. The caller owns the hook and must keep it for the second which that step waits, or
 * the editor stays closed.
 */
#include "Module/SMS/SMSComposeScreenshotHook.h"

#include "GUIUtility/PopupWindow.h"
#include "GUIUtility/TabViewFrame.h"
#include "MainController/APPShell.h"
#include "Module/Communication/CommunicationController.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Module/SMS/SMSNewMessageSheet.h"
#include "Module/SMS/SMSController.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <QtDebug>

std::unique_ptr<SMSComposeScreenshotHook> SMSComposeScreenshotHook::fromEnvironment(CommunicationController& communication,
                                                                                    NotificationCenter& center,
                                                                                    Scheduler& mainThread)
{
    if (qEnvironmentVariable("CM_SCREENSHOT_PAGE") != QStringLiteral("sms-editor"))
        return nullptr;
    return std::unique_ptr<SMSComposeScreenshotHook>(new SMSComposeScreenshotHook(communication, center, mainThread));
}

SMSComposeScreenshotHook::SMSComposeScreenshotHook(CommunicationController& communication, NotificationCenter& center,
                                                   Scheduler& mainThread)
    : m_communication(communication), m_center(center), m_mainThread(mainThread)
{
    // The first unread count follows the list: the page is enabled.
    m_center.addObserver(
        ModuleNotification::SMS_UNREAD_COUNT_CHANGED,
        [this](const QString&, const QVariantMap&, const void*) { boxesFilled(); }, this);
}

SMSComposeScreenshotHook::~SMSComposeScreenshotHook()
{
    *m_alive = false;
    m_center.removeObserversOf(this);
}

void SMSComposeScreenshotHook::boxesFilled()
{
    if (m_shown)
        return;
    // Set before the tab is switched, so a count posted meanwhile or by a later message cannot
    // start a second pass.
    m_shown = true;
    if (APPShell* shell = g_APPShell())
        shell->switch2Modual(CommunicationController::moduleIdentifier());
    m_communication.tabViewFrame().switchTab(localizedText(QStringLiteral("IDS_SMS")));
    // The weak pointer expires with the hook, so a step still waiting then returns before it
    // touches a member.
    m_mainThread.postAfter(1000, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired())
            return;
        const QString text = QStringLiteral(
            "Hello both, the meeting moves to Thursday at 10:00 in the small room on the third floor. "
            "Please bring the printed plans and the new price list; I will bring coffee. See you there!");
        m_communication.sms().showEditMessageByNumbers(QStringLiteral("+4930111222;5550199"), text);
        qInfo("screenshot: sms editor shown");
    });
}
