/*
 * Owns the objects of one program run and fixes the order in which they come up and go down. The
 * constructor sets the configuration store, then builds the controller, then gives it a modem
 * service creator. The worker starts later, when the controller calls the function it was handed,
 * which leads to startWorker(). stop() does its work once, whether it is reached at quit or
 * through the destructor.
 */
#include "editions/c/ZelmoraProgram.h"

#include "Shell/APPShell.h"
#include "Module/Connector/WorkerModemServiceCreator.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/MainController.h"
#include "editions/c/ZelmoraAppConfig.h"
#include "editions/c/ZelmoraScreenshotHook.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QtDebug>

namespace zelmora {

// Members initialise in declaration order, so m_deviceDir copies the directory out of
// workerOptions before m_services moves the options away.
ZelmoraProgram::ZelmoraProgram(WorkerServices::Options workerOptions, ComOperation& com, SleepWatcher* sleepWatcher)
    : m_com(com),
      m_deviceDir(workerOptions.simulatedDeviceDir),
      m_mainThread(&m_timerContext),
      m_sleepWatcher(sleepWatcher ? sleepWatcher : &m_logindWatcher),
      m_services(std::move(workerOptions))
{
    // The store before the controller: its modules read it from their construction on.
    auto store = std::make_shared<AppConfig>(AppConfig::programServices());
    setAppConfig(store);
    // The lambdas hold their own reference to the store, so it outlives the setAppConfig(nullptr)
    // of the destructor for as long as one of them exists.
    MainControllerServices services {
        m_mainThread,
        NotificationCenter::defaultCenter(),
        m_sounds,
        [this](const void* delegate, auto setServer) { startWorker(delegate, std::move(setServer)); },
        [store] { return store->getSMSIncomingSoundEnable(); },
        [store](const QString& numeric) { return store->getOperatorNameByNumeric(numeric); },
        &m_opener,
        [store](const QString& key) { return store->getConfigObjectByKey(key); },
    };
    m_controller = std::make_unique<MainController>(std::move(services));
    QObject::connect(m_controller.get(), &MainController::quitRequested, qApp, [] { QCoreApplication::exit(0); });
    // No agent exists yet at this point, so the lambda looks m_agent up at each call and answers
    // null until startWorker() has run.
    m_controller->connectModule().setModemServiceCreator(std::make_shared<WorkerModemServiceCreator>(
        m_mainThread, [this] { return m_agent ? m_agent->workerScheduler() : nullptr; }, m_services));
    m_screenshotHook =
        ZelmoraScreenshotHook::fromEnvironment(*m_controller, m_mainThread, NotificationCenter::defaultCenter());
}

ZelmoraProgram::~ZelmoraProgram()
{
    stop();
    // The hook goes before the controller because it keeps a reference to it and may still have a
    // poll booked.
    m_screenshotHook.reset();
    m_agent.reset();
    m_controller.reset();
    setAppConfig(nullptr);
}

void ZelmoraProgram::show()
{
    m_controller->mainWindow()->show();
    m_controller->applicationDidFinishLaunching();
}

void ZelmoraProgram::stop()
{
    if (m_stopped)
        return;
    // Set before the work begins, so a handler that calls stop() again returns at once.
    m_stopped = true;
    // The modules book what they hold while the worker still answers.
    NotificationCenter::defaultCenter().post(ConnectContoroller::kWillTerminate);
    m_controller->applicationWillTerminate();
    if (m_agent)
        m_agent->stopWorkThread();
    APPShell_Internal::setWorkResponser(nullptr);
}

void ZelmoraProgram::startWorker(const void* delegate, std::function<void(WorkNotification&)> setServer)
{
    m_agent = std::make_unique<GUIThreadAgent>(m_mainThread, delegate, QStringLiteral("MainController"));
    m_agent->setPostingObject(delegate);
    m_agent->setServerSetupCompleteTargetCallBack(std::move(setServer));
    qInfo().noquote() << "Zelmora looking for the modem"
                      << (m_deviceDir.isEmpty() ? QStringLiteral("on USB") : "in " + m_deviceDir);
    // The thread is created last, when the agent already has its posting object and set-up
    // callback.
    m_agent->createWorkThread(
        m_services.dependencies(m_com, [](bool found) { APPShell_Internal::setDeviceFoundOK(found); }),
        m_sleepWatcher);
}

int runApplication(int argc, char** argv)
{
    // No sleep watcher is passed, so the constructor falls back to its own m_logindWatcher.
    return runProgram(Edition::C, argc, argv, [](ProgramStart start) {
        return std::make_unique<ZelmoraProgram>(std::move(start.workerOptions), start.com);
    });
}

} // namespace zelmora
