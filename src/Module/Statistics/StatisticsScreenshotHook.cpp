/*
 * Drives the program to a Statistics page through notifications instead of user input. The ready
 * notification starts the dialling, the connected state switches the shell to the module, and the
 * traffic notifications are counted until the page has enough to show. The observers hold
 * references to the controllers, the center and the scheduler, which must outlive the hook.
 */
#include "Module/Statistics/StatisticsScreenshotHook.h"

#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/ConnectorController.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Module/Connector/ConnectorScreenshotHook.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/CNSDatePicker.h"
#include "Module/Statistics/StatisticsController.h"
#include "Module/Statistics/StatisticsPageViews.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <QtDebug>

std::unique_ptr<StatisticsScreenshotHook> StatisticsScreenshotHook::fromEnvironment(StatisticsController& statistics,
                                                                                    ConnectorController& connector,
                                                                                    NotificationCenter& center,
                                                                                    Scheduler& mainThread)
{
    const QString page = qEnvironmentVariable("CM_SCREENSHOT_PAGE");
    if (page != QStringLiteral("statistics") && page != QStringLiteral("statistics-period"))
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<StatisticsScreenshotHook>(new StatisticsScreenshotHook(
        statistics, connector, center, mainThread, page == QStringLiteral("statistics-period")));
}

StatisticsScreenshotHook::StatisticsScreenshotHook(StatisticsController& statistics, ConnectorController& connector,
                                                   NotificationCenter& center, Scheduler& mainThread, bool period)
    : m_statistics(statistics), m_connector(connector), m_center(center), m_mainThread(mainThread), m_period(period)
{
    m_center.addObserver(
        ConnectorNotification::CONNECTOR_READY,
        [this](const QString&, const QVariantMap&, const void*) {
            ConnectorScreenshotHook::pressConnectWhenEnabled(m_connector, m_mainThread, m_alive);
        }, this);
    // The lambda captures nothing, but it is still registered under this, so the destructor
    // removes it with the others.
    m_center.addObserver(
        ModuleNotification::CONNECT_STATE,
        [](const QString&, const QVariantMap& info, const void*) {
            if (info.value(ModuleNotification::KEY_VALUE_OBJECT).toInt() == ConnectorController::StateConnected)
                if (APPShell* shell = g_APPShell())
                    shell->switch2Modual(StatisticsController::moduleIdentifier());
        },
        this);
    m_center.addObserver(
        ConnectorController::NOTIFY_TRAFFIC_STATISTICS,
        [this](const QString&, const QVariantMap&, const void*) { trafficArrived(); }, this);
}

StatisticsScreenshotHook::~StatisticsScreenshotHook()
{
    *m_alive = false;
    m_center.removeObserversOf(this);
}

void StatisticsScreenshotHook::trafficArrived()
{
    // Only the 30th notification passes: the 29th and the 31st both return, so the page is set up
    // and reported once.
    if (++m_notifications != kNotificationsBeforeShot)
        return;
    if (m_period) {
        const StatisticsPageViews& ui = m_statistics.views();
        // Both ends count, so 6 days back gives a week: with To on the 10th, From becomes the 4th.
        ui.fromDate->setDate(ui.toDate->date().addDays(-6));
        m_statistics.actionForButtonDisplay();
        ui.tabViewFrame->switchTab(localizedText(QStringLiteral("IDS_STATISTICS_FOR_PERIOD")));
    }
    // Printed last, after Display and the tab switch have been called, because the line is the
    // signal that the page can be captured.
    qInfo("screenshot: statistics shown");
}
