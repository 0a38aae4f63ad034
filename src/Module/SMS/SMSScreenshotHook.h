#pragma once

// For the screenshot runs only (scripts/screenshot.sh). CM_SCREENSHOT_PAGE picks what the running
// program shows, then it prints one line for the script to wait on:
// - "sms": the communication tab's SMS page once its boxes are filled, the newest message open in
//   the viewer; "screenshot: sms shown".
// - "sms-editor": the same page, then the editor filled with recipients and a two-part text;
//   "screenshot: sms editor shown".
// - "sms-settings": the settings tab's SMS page once it is usable (the service centre was read);
//   "screenshot: sms settings shown".
// Without the variable (or with another page) it does nothing.

#include <memory>

class CommunicationController;
class NotificationCenter;
class Scheduler;

class SMSScreenshotHook {
public:
    enum class Mode { Page, Editor, Settings };

    // Null unless the environment asks for one of the SMS pages.
    static std::unique_ptr<SMSScreenshotHook> fromEnvironment(CommunicationController& communication,
                                                              NotificationCenter& center, Scheduler& mainThread);
    ~SMSScreenshotHook();

private:
    SMSScreenshotHook(Mode mode, CommunicationController& communication, NotificationCenter& center,
                      Scheduler& mainThread);
    void boxesFilled();
    // After the storage counters (the replies that follow the list) have come.
    void showOnPage();
    // Looks every 250 ms until the settings page is enabled.
    void showSettingsWhenEnabled();

    Mode m_mode;
    CommunicationController& m_communication;
    NotificationCenter& m_center;
    Scheduler& m_mainThread;
    bool m_shown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
