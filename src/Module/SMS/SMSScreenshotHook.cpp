#include "Module/SMS/SMSScreenshotHook.h"

#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/TabViewFrame.h"
#include "MainController/APPShell.h"
#include "Module/Communication/CommunicationController.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Module/SMS/SMSController.h"
#include "Module/SMS/SMSListModel.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <QtDebug>

std::unique_ptr<SMSScreenshotHook> SMSScreenshotHook::fromEnvironment(CommunicationController& communication,
                                                                      NotificationCenter& center, Scheduler& mainThread)
{
    if (qEnvironmentVariable("CM_SCREENSHOT_PAGE") != QStringLiteral("sms"))
        return nullptr;
    return std::unique_ptr<SMSScreenshotHook>(new SMSScreenshotHook(communication, center, mainThread));
}

SMSScreenshotHook::SMSScreenshotHook(CommunicationController& communication, NotificationCenter& center,
                                     Scheduler& mainThread)
    : m_communication(communication), m_center(center), m_mainThread(mainThread)
{
    // The first unread count follows the list: the boxes are filled.
    m_center.addObserver(
        ModuleNotification::SMS_UNREAD_COUNT_CHANGED,
        [this](const QString&, const QVariantMap&, const void*) { boxesFilled(); }, this);
}

SMSScreenshotHook::~SMSScreenshotHook()
{
    *m_alive = false;
    m_center.removeObserversOf(this);
}

void SMSScreenshotHook::boxesFilled()
{
    if (m_shown)
        return;
    m_shown = true;
    if (APPShell* shell = g_APPShell())
        shell->switch2Modual(CommunicationController::moduleIdentifier());
    m_communication.tabViewFrame().switchTab(localizedText(QStringLiteral("IDS_SMS")));
    // After the storage counters (the next replies) have come.
    m_mainThread.postAfter(1000, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired())
            return;
        SMSController& sms = m_communication.sms();
        if (auto* table = sms.view()->findChild<CNSTableView*>(QStringLiteral("_tableView")))
            table->selectRow(0);
        qInfo("screenshot: sms shown");
    });
}
