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

private:
    ConnectorScreenshotHook(ConnectorController& connector, NotificationCenter& center, Scheduler& mainThread,
                            bool connect);
    void pressConnectWhenEnabled();

    ConnectorController& m_connector;
    NotificationCenter& m_center;
    Scheduler& m_mainThread;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
