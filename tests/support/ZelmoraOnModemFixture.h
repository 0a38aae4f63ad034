#pragma once

// Zelmora's real main controller (and its modules) on the real worker channel against modemsim:
// the controller on the main loop with its own GUIThreadAgent (delegate the controller) as the
// worker's responder, the worker with the real serial code on a pseudo-terminal. Both loops run
// on the test thread on virtual time; a clock moves only once every request handed to the worker
// is answered, so no timer of the controller races the modem.
//
// Optionally an edition C store over ZelmoraStoreFixture's folders (its bundle's operator table
// and a temporary user-data folder), set as the process's store while the fixture lives.
//
// Use: derive a ::testing::Test from it, call start(Edition::C[, storageMode]) then launch().

#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Platform/SleepWatcher.h"
#include "editions/c/MainController.h"
#include "editions/c/ZelmoraAppConfig.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeSoundPlayer.h"
#include "support/MainControllerAgent.h"
#include "support/TestApplication.h"
#include "support/TwoLoopClock.h"
#include "support/WorkerFixture.h"
#include "support/ZelmoraStoreFixture.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class ZelmoraOnModemFixture : public WorkerFixture {
public:
    ZelmoraOnModemFixture()
    {
        ensureTestApplication();
        s_modulesInitialised = 0;
        s_previous = qInstallMessageHandler(&ZelmoraOnModemFixture::countModulesInitialised);
    }

    ~ZelmoraOnModemFixture()
    {
        sleepWatcher.setHandlers({}, {});
        stop();
        controller.reset();
        zAgent.reset();
        APPShell_Internal::setWorkResponser(nullptr);
        APPShell_Internal::reset();
        if (store)
            zelmora::setAppConfig(nullptr);
        qInstallMessageHandler(s_previous);
        s_previous = nullptr;
    }

    // Builds the store over `storeFolders` (call before launch). The SIM is the shell's device
    // record, as in the program.
    void useStore()
    {
        zelmora::AppConfig::Services services;
        services.userDataPath = storeFolders.userDataPath();
        services.bundle = storeFolders.bundle();
        services.credentials = storeFolders.credentials;
        services.currentIMSI = [] {
            const DeviceInfo device = APPShell::getDeviceInfo();
            return device.blOK ? device.strImsi : QString();
        };
        services.currentSPN = [] { return APPShell::getSPN(); };
        store = std::make_shared<zelmora::AppConfig>(std::move(services));
        zelmora::setAppConfig(store);
    }

    // The program's start: the controller starts "the worker" (here: becomes its responder through
    // an agent of its own) and gets setServer on the main loop. `adjust` may change the services
    // before the controller is made.
    void launch(const std::function<void(zelmora::MainControllerServices&)>& adjust = {})
    {
        sleepWatcher.setHandlers([this] { worker->willSleepNotification(); },
                                 [this] { worker->didWakeNotification(); });
        zelmora::MainControllerServices services {
            mainLoop, center, sounds,
            [this](const void* delegate, std::function<void(WorkNotification&)> setServer) {
                zAgent = makeMainControllerAgent(mainLoop, center, delegate, std::move(setServer));
                worker->setResponser(zAgent.get());
                mainLoop.post([this] { zAgent->setServer(worker.get()); });
            },
            [this] { return store ? store->getSMSIncomingSoundEnable() : true; },
            [this](const QString& numeric) { return store ? store->getOperatorNameByNumeric(numeric) : QString(); },
            &opener,
            [this](const QString& key) { return store ? store->getConfigObjectByKey(key) : QVariant(); } };
        if (adjust)
            adjust(services);
        controller = std::make_unique<zelmora::MainController>(std::move(services));
        drain();
    }

    // launch(), then virtual time until the start-up chain reached the SMS module (bounded).
    bool launchAndStart(int limitMs = 20000)
    {
        launch();
        return elapseUntil([] { return s_modulesInitialised >= 1; }, limitMs);
    }

    void drain() { clock.drain(); }
    void elapse(int ms) { clock.elapse(ms); }
    bool elapseUntil(const std::function<bool()>& done, int limitMs)
    {
        return clock.elapseUntil(done, limitMs, [this] {
            if (!controller)
                return std::string("no controller");
            return "device state " + std::to_string(controller->deviceStatus()) + ", SIM state "
                + std::to_string(controller->simStatus()) + ", status \"" + controller->statusText().toStdString()
                + "\"";
        });
    }
    // How often the controller finished its start-up chain (its "modules initialised" line).
    static int modulesInitialised() { return s_modulesInitialised; }

    FakeSoundPlayer sounds;
    FakeSleepWatcher sleepWatcher;
    FakeDesktopOpener opener;
    ZelmoraStoreFixture storeFolders;
    std::shared_ptr<zelmora::AppConfig> store;
    std::unique_ptr<GUIThreadAgent> zAgent;
    TwoLoopClock clock { workerLoop, mainLoop };
    std::unique_ptr<zelmora::MainController> controller;

private:
    static void countModulesInitialised(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("modules initialised")))
            ++s_modulesInitialised;
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline std::atomic<int> s_modulesInitialised { 0 };
    static inline QtMessageHandler s_previous = nullptr;
};
