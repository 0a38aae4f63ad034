#pragma once

// For the screenshot runs only (scripts/screenshot.sh): with CM_SCREENSHOT_PAGE=statistics or
// =statistics-period the running program dials once Connect can be pressed, shows the Statistics
// tab and, after 30 traffic notifications (about 30 s of traffic), prints "screenshot: statistics
// shown"; the period page first shows the last week (Display) on its own tab. Without the variable
// it does nothing.

#include <memory>

class ConnectorController;
class NotificationCenter;
class Scheduler;
class StatisticsController;

class StatisticsScreenshotHook {
public:
    static constexpr int kNotificationsBeforeShot = 30;

    // Null unless the environment asks for a statistics page.
    static std::unique_ptr<StatisticsScreenshotHook> fromEnvironment(StatisticsController& statistics,
                                                                     ConnectorController& connector,
                                                                     NotificationCenter& center, Scheduler& mainThread);
    ~StatisticsScreenshotHook();

private:
    StatisticsScreenshotHook(StatisticsController& statistics, ConnectorController& connector,
                             NotificationCenter& center, Scheduler& mainThread, bool period);
    void trafficArrived();

    StatisticsController& m_statistics;
    ConnectorController& m_connector;
    NotificationCenter& m_center;
    Scheduler& m_mainThread;
    bool m_period;
    int m_notifications = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
