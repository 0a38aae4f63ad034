#pragma once

// For the screenshot runs only (scripts/screenshot.sh): with CM_SCREENSHOT_PAGE=sms-settings the
// running program opens the settings tab's SMS page once the page is usable (the service centre
// was read) and prints "screenshot: sms settings shown". Without the variable it does nothing.

#include <memory>

class CommunicationController;
class Scheduler;

class SMSSettingsScreenshotHook {
public:
    // Null unless the environment asks for the page.
    static std::unique_ptr<SMSSettingsScreenshotHook> fromEnvironment(CommunicationController& communication,
                                                                      Scheduler& mainThread);
    ~SMSSettingsScreenshotHook();

private:
    SMSSettingsScreenshotHook(CommunicationController& communication, Scheduler& mainThread);
    // Looks every 250 ms until the page is enabled.
    void showWhenEnabled();

    CommunicationController& m_communication;
    Scheduler& m_mainThread;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
