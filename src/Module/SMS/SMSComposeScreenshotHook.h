#pragma once

// For the screenshot runs only (scripts/screenshot.sh): with CM_SCREENSHOT_PAGE=sms-editor the
// running program shows the communication tab's SMS page once its boxes are filled, opens the
// editor filled with recipients and a two-part text, and prints "screenshot: sms editor shown".
// Without the variable it does nothing.

#include <memory>

class CommunicationController;
class NotificationCenter;
class Scheduler;

class SMSComposeScreenshotHook {
public:
    // Null unless the environment asks for the editor.
    static std::unique_ptr<SMSComposeScreenshotHook> fromEnvironment(CommunicationController& communication,
                                                                     NotificationCenter& center, Scheduler& mainThread);
    ~SMSComposeScreenshotHook();

private:
    SMSComposeScreenshotHook(CommunicationController& communication, NotificationCenter& center, Scheduler& mainThread);
    void boxesFilled();

    CommunicationController& m_communication;
    NotificationCenter& m_center;
    Scheduler& m_mainThread;
    bool m_shown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
