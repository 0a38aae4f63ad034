#pragma once

#include "AT_Sublayer/Edition.h"
#include "Core/GUIThreadAgent.h"
#include "Core/WorkerServices.h"
#include "GUIUtility/QtSoundPlayer.h"
#include "Platform/LogindSleepWatcher.h"
#include "Platform/QtScheduler.h"
#include "Platform/XdgDesktopOpener.h"

#include <QObject>

#include <memory>

class ComOperation;
class ConnectorScreenshotHook;
class StatisticsScreenshotHook;
class SMSScreenshotHook;
class MainController;

// What the program of editions A and B runs on the main thread: the shell, the main window's
// controller with the real sound player and desktop opener, and the worker thread behind a
// GUIThreadAgent, started by the controller's window start. Built after the QApplication;
// stop() (at quit) ends the worker before anything of the window goes.
class MainWindowProgram {
public:
    MainWindowProgram(Edition edition, WorkerServices::Options workerOptions, ComOperation& com);
    ~MainWindowProgram();
    MainWindowProgram(const MainWindowProgram&) = delete;
    MainWindowProgram& operator=(const MainWindowProgram&) = delete;

    void show();
    // The worker's quit handling runs and its thread ends; safe to call twice.
    void stop();

    MainController& controller() const { return *m_controller; }
    Scheduler& mainThread() { return m_mainThread; }

private:
    void startWorker(std::function<void(WorkNotification*)> connected);

    Edition m_edition;
    ComOperation& m_com;
    QString m_deviceDir; // empty: USB
    QObject m_timerContext;
    QtScheduler m_mainThread;
    QtSoundPlayer m_sounds;
    XdgDesktopOpener m_opener;
    LogindSleepWatcher m_sleepWatcher;
    WorkerServices m_services;
    // The sender of the agent's channel and owner of the observers registered through it.
    const char m_windowToken = 0;
    GUIThreadAgent m_agent;
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<ConnectorScreenshotHook> m_screenshotHook; // screenshot runs only
    std::unique_ptr<StatisticsScreenshotHook> m_statisticsScreenshotHook; // screenshot runs only
    std::unique_ptr<SMSScreenshotHook> m_smsScreenshotHook; // screenshot runs only (every SMS page)
    bool m_stopped = false;
};
