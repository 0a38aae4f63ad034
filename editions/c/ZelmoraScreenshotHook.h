#pragma once

// For the screenshot runs only (scripts/screenshot.sh): with CM_SCREENSHOT_PAGE naming a page, the
// running program waits until its start-up chain is through, opens that page through the
// controller's own actions and prints "screenshot page ready: <page>" once the page shows what
// the picture is for. Without the variable (or with a page it does not know) it does nothing.
//
// Pages: "network" (manual selection, scanned), "diagnostics" (report filled), "sound",
// "profiles" (profile sheet), "connected" (connect tab after a dial), "sms" (SMS tab, boxes read,
// first message shown), "sms-editor" (editor over it, two recipients and a two-part text) and
// "sms-settings" (settings sheet with the service centre read).
//
// Main thread only; it looks at the controller's state every kPollMs on the main-thread
// scheduler and never blocks.

#include "Platform/Scheduler.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class NotificationCenter;

namespace zelmora {

class MainController;

class ZelmoraScreenshotHook {
public:
    static constexpr int kPollMs = 200;
    static inline const QString kReadyPrefix = QStringLiteral("screenshot page ready: ");

    static QStringList pages();
    // Null unless the environment names a known page.
    static std::unique_ptr<ZelmoraScreenshotHook> fromEnvironment(MainController& controller, Scheduler& mainThread,
                                                                  NotificationCenter& center);
    ZelmoraScreenshotHook(MainController& controller, Scheduler& mainThread, NotificationCenter& center,
                          QString page);
    ~ZelmoraScreenshotHook();
    ZelmoraScreenshotHook(const ZelmoraScreenshotHook&) = delete;
    ZelmoraScreenshotHook& operator=(const ZelmoraScreenshotHook&) = delete;

    bool ready() const { return m_ready; }

private:
    // Runs step once test answers true, looking again every kPollMs.
    void when(std::function<bool()> test, std::function<void()> step);
    void open();
    void announce();

    MainController& m_controller;
    Scheduler& m_mainThread;
    NotificationCenter& m_center;
    QString m_page;
    std::optional<Scheduler::TaskId> m_poll;
    bool m_ready = false;
    bool m_clicked = false;
};

} // namespace zelmora
