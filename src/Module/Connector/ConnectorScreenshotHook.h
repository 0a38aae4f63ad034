#pragma once

// For the screenshot runs only (scripts/screenshot.sh): with CM_SCREENSHOT_PAGE=connected the
// running program dials its chosen profile once Connect can be pressed; with =profiles it opens
// the connection-profiles page once the modem is ready. Each prints "screenshot: <page> shown"
// when the picture can be taken. Without the variable it does nothing.

#include <memory>

class ConnectorController;
class NotificationCenter;
class Scheduler;

class ConnectorScreenshotHook {
public:
    // Null unless the environment asks for a page.
    static std::unique_ptr<ConnectorScreenshotHook> fromEnvironment(ConnectorController& connector,
                                                                    NotificationCenter& center, Scheduler& mainThread);
    ~ConnectorScreenshotHook();

    // Presses Connect once it can be pressed (it waits for the network module's first report),
    // looking again every 250 ms while `alive` lasts.
    static void pressConnectWhenEnabled(ConnectorController& connector, Scheduler& mainThread,
                                        std::weak_ptr<bool> alive);

private:
    ConnectorScreenshotHook(ConnectorController& connector, NotificationCenter& center, Scheduler& mainThread,
                            bool connect);

    ConnectorController& m_connector;
    NotificationCenter& m_center;
    Scheduler& m_mainThread;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
