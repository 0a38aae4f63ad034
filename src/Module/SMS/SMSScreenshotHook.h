#pragma once

// For the screenshot runs only (scripts/screenshot.sh): with CM_SCREENSHOT_PAGE=sms the running
// program shows the communication tab's SMS page once its boxes are filled, with the newest message
// open in the viewer, and prints "screenshot: sms shown". Without the variable it does nothing.

#include <memory>

class CommunicationController;
class NotificationCenter;
class Scheduler;

class SMSScreenshotHook {
public:
    // Null unless the environment asks for the SMS page.
    static std::unique_ptr<SMSScreenshotHook> fromEnvironment(CommunicationController& communication,
                                                              NotificationCenter& center, Scheduler& mainThread);
    ~SMSScreenshotHook();

private:
    SMSScreenshotHook(CommunicationController& communication, NotificationCenter& center, Scheduler& mainThread);
    void boxesFilled();

    CommunicationController& m_communication;
    NotificationCenter& m_center;
    Scheduler& m_mainThread;
    bool m_shown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
