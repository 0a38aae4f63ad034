#pragma once

// What the Zelmora program runs on the main thread: the edition C controller and its window, with
// the real sound player and sleep watcher, and the worker thread behind a GUIThreadAgent whose
// delegate is the controller. stop() (at quit) ends the worker before anything of the window goes.

#include "Core/GUIThreadAgent.h"
#include "Core/WorkerServices.h"
#include "GUIUtility/QtSoundPlayer.h"
#include "Shell/ProgramRunner.h"
#include "Platform/LogindSleepWatcher.h"
#include "Platform/XdgDesktopOpener.h"
#include "Platform/QtScheduler.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ComOperation;
class SleepWatcher;

namespace zelmora {

class MainController;
class ZelmoraScreenshotHook;

class ZelmoraProgram : public RunningProgram {
public:
    // `sleepWatcher` (not owned; null: logind's) tells the worker of sleep and wake.
    ZelmoraProgram(WorkerServices::Options workerOptions, ComOperation& com, SleepWatcher* sleepWatcher = nullptr);
    ~ZelmoraProgram() override;
    ZelmoraProgram(const ZelmoraProgram&) = delete;
    ZelmoraProgram& operator=(const ZelmoraProgram&) = delete;

    void show() override;
    void stop() override;

    MainController& controller() const { return *m_controller; }
    Scheduler& mainThread() { return m_mainThread; }

private:
    void startWorker(const void* delegate, std::function<void(WorkNotification&)> setServer);

    ComOperation& m_com;
    QString m_deviceDir; // empty: USB
    QObject m_timerContext;
    QtScheduler m_mainThread;
    QtSoundPlayer m_sounds;
    XdgDesktopOpener m_opener;
    LogindSleepWatcher m_logindWatcher;
    SleepWatcher* m_sleepWatcher;
    WorkerServices m_services;
    std::unique_ptr<GUIThreadAgent> m_agent;
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<ZelmoraScreenshotHook> m_screenshotHook; // screenshot runs only
    bool m_stopped = false;
};

// The Zelmora program: runs until it is asked to quit; answers the exit code.
int runApplication(int argc, char** argv);

} // namespace zelmora
