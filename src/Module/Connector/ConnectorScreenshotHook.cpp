/*
 * Brings the running program to one of two screens for a picture, chosen by an environment
 * variable. The factory yields a hook only for a page it knows, and the constructor registers
 * observers that wait for the modem-ready notification. For the connected page that starts a poll
 * of the Connect button, and a second observer logs the connected state; for the profiles page it
 * switches the shell's settings. Destroying the hook removes the observers and ends a pending
 * poll.
 */
#include "Module/Connector/ConnectorScreenshotHook.h"

#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/ConnectorController.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Shell/ModuleNotificationNames.h"
#include "Shell/SettingItemAgent.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <QtDebug>

std::unique_ptr<ConnectorScreenshotHook> ConnectorScreenshotHook::fromEnvironment(ConnectorController& connector,
                                                                                  NotificationCenter& center,
                                                                                  Scheduler& mainThread)
{
    const QString page = qEnvironmentVariable("CM_SCREENSHOT_PAGE");
    if (page != QStringLiteral("connected") && page != QStringLiteral("profiles"))
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ConnectorScreenshotHook>(
        new ConnectorScreenshotHook(connector, center, mainThread, page == QStringLiteral("connected")));
}

ConnectorScreenshotHook::ConnectorScreenshotHook(ConnectorController& connector, NotificationCenter& center,
                                                 Scheduler& mainThread, bool connect)
    : m_connector(connector), m_center(center), m_mainThread(mainThread)
{
    if (connect) {
        m_center.addObserver(
            ConnectorNotification::CONNECTOR_READY, [this](const QString&, const QVariantMap&, const void*) {
                pressConnectWhenEnabled(m_connector, m_mainThread, m_alive);
            },
            this);
        m_center.addObserver(
            ModuleNotification::CONNECT_STATE,
            [](const QString&, const QVariantMap& info, const void*) {
                // A missing value reads as 0, which is StateConnecting, so it does not print the
                // line.
                if (info.value(ModuleNotification::KEY_VALUE_OBJECT).toInt() == ConnectorController::StateConnected)
                    qInfo("screenshot: connected shown");
            },
            this);
        return;
    }
    m_center.addObserver(
        ConnectorNotification::CONNECTOR_READY,
        [this](const QString&, const QVariantMap&, const void*) {
            SettingItemAgent* page = m_connector.getSettingItemByID(ConnectorController::settingsProfileIdentifier());
            if (APPShell* shell = g_APPShell(); shell && page)
                shell->switch2Setting(page->titleString());
            qInfo("screenshot: profiles shown");
        },
        this);
}

ConnectorScreenshotHook::~ConnectorScreenshotHook()
{
    *m_alive = false;
    m_center.removeObserversOf(this);
}

void ConnectorScreenshotHook::pressConnectWhenEnabled(ConnectorController& connector, Scheduler& mainThread,
                                                      std::weak_ptr<bool> alive)
{
    // Must come before the connector is touched: a queued look holds it by plain reference and may
    // run after the hook is gone.
    if (alive.expired())
        return;
    if (connector.connectButton()->isEnabled()) {
        connector.connectButton()->click();
        return;
    }
    // The weak pointer keeps a waiting task from prolonging the flag's life. A button enabled 600
    // ms after the first look is clicked at the fourth, about 750 ms in.
    mainThread.postAfter(250, [&connector, &mainThread, alive] { pressConnectWhenEnabled(connector, mainThread, alive); });
}
