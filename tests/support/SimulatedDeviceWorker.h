#pragma once

#include "AT_Sublayer/Port/ComOperation.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "Core/GUIThreadAgent.h"
#include "Core/WorkNotification.h"
#include "Core/WorkerServices.h"
#include "Platform/QtScheduler.h"
#include "support/Eventually.h"

#include <QObject>

#include <memory>

// The program's worker (edition A) on modemsim's device folder, on a thread of its own, with the
// main thread's agent; asks ModemManager through `modemManager`. `channel` is set by start().
struct SimulatedDeviceWorker {
    SimulatedDeviceWorker(const QString& deviceDir, std::shared_ptr<ModemManagerInhibitor> modemManager)
        : services([&] {
            WorkerServices::Options options(Edition::A);
            options.simulatedDeviceDir = deviceDir;
            options.trace = [](const std::string&) {};
            options.modemManager = std::move(modemManager);
            return options;
        }())
    {
        com.setTrace([](const std::string&) {});
        agent.setServerSetupCompleteTargetCallBack([this](WorkNotification& c) { channel = &c; });
    }

    // Starts the worker thread; false when it did not connect back in time.
    bool start()
    {
        agent.createWorkThread(services.dependencies(com, {}));
        return pumpUntil([this] { return channel != nullptr; });
    }

    WorkerServices services;
    ComOperation com { std::make_unique<PosixComPort>(), ComClock::system(), Edition::A };
    QObject mainContext;
    QtScheduler mainThread { &mainContext };
    NotificationCenter center;
    int controller = 0;
    GUIThreadAgent agent { mainThread, &controller, QStringLiteral("MainController"), &center };
    WorkNotification* channel = nullptr;
};
