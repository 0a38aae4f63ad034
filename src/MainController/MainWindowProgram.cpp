/*
 * Assembles the main window's controller, the worker agent and the screenshot hooks, and takes
 * them apart again. The controller requests the worker through a callback; once the agent's server
 * is set up, its channel travels back to the controller. Shutdown notifies the modules, stops the
 * worker, then destroys the hooks before the controller whose modules they were given.
 */
#include "MainController/MainWindowProgram.h"

#include "Shell/APPShell.h"
#include "MainController/MainController.h"
#include "Module/Connector/ConnectorController.h"
#include "Module/Connector/ConnectorScreenshotHook.h"
#include "Module/Statistics/StatisticsScreenshotHook.h"
#include "Module/SMS/SMSScreenshotHook.h"
#include "Module/Connector/WorkerModemServiceCreator.h"

#include <QMainWindow>
#include <QtDebug>

// m_deviceDir must be initialised before m_services, because workerOptions is moved from there;
// the declaration order of the members decides this, not the order of this list.
MainWindowProgram::MainWindowProgram(Edition edition, WorkerServices::Options workerOptions, ComOperation& com)
    : m_edition(edition),
      m_com(com),
      m_deviceDir(workerOptions.simulatedDeviceDir),
      m_mainThread(&m_timerContext),
      m_services(std::move(workerOptions)),
      m_agent(m_mainThread, &m_windowToken, QStringLiteral("MainController"))
{
    initAppShell(nullptr);
    MainControllerServices services { edition, m_mainThread, NotificationCenter::defaultCenter(), m_sounds, m_opener,
                                      [this](auto connected) { startWorker(std::move(connected)); } };
    m_controller = std::make_unique<MainController>(std::move(services));
    if (CommunicationController* communication = m_controller->communicationModule()) {
        m_smsScreenshotHook =
            SMSScreenshotHook::fromEnvironment(*communication, NotificationCenter::defaultCenter(), m_mainThread);
    }
    if (ConnectorController* connector = m_controller->connectorModule()) {
        // The worker's scheduler is passed as a function because the work thread is created later,
        // in startWorker.
        connector->setModemServiceCreator(std::make_shared<WorkerModemServiceCreator>(
            m_mainThread, [this] { return m_agent.workerScheduler(); }, m_services));
        m_screenshotHook =
            ConnectorScreenshotHook::fromEnvironment(*connector, NotificationCenter::defaultCenter(), m_mainThread);
        if (StatisticsController* statistics = m_controller->statisticsModule())
            m_statisticsScreenshotHook = StatisticsScreenshotHook::fromEnvironment(
                *statistics, *connector, NotificationCenter::defaultCenter(), m_mainThread);
    }
}

MainWindowProgram::~MainWindowProgram()
{
    stop();
    m_screenshotHook.reset();
    m_statisticsScreenshotHook.reset();
    m_smsScreenshotHook.reset();
    m_controller.reset();
    releaseAppShell();
}

void MainWindowProgram::show()
{
    m_controller->mainWindow()->show();
}

void MainWindowProgram::stop()
{
    // The destructor calls this again after an explicit stop; the flag, set before posting, keeps
    // the notification from going out twice.
    if (m_stopped)
        return;
    m_stopped = true;
    // The modules book what they hold while the worker still answers.
    NotificationCenter::defaultCenter().post(ConnectorController::kWillTerminate);
    m_agent.stopWorkThread();
    // The shell was given the agent's server in startWorker and must not keep it past the stop.
    APPShell_Internal::setWorkResponser(nullptr);
}

void MainWindowProgram::startWorker(std::function<void(WorkNotification*)> connected)
{
    // Registered before createWorkThread, so the completion cannot be missed. The shell gets the
    // server first, so whatever the controller starts from connected already finds it there.
    m_agent.setServerSetupCompleteTargetCallBack([this, connected = std::move(connected)](WorkNotification& channel) {
        APPShell_Internal::setWorkResponser(m_agent.server());
        connected(&channel);
    });
    qInfo().noquote() << editionProgramName(m_edition) << "looking for the modem"
                      << (m_deviceDir.isEmpty() ? QStringLiteral("on USB") : "in " + m_deviceDir);
    m_agent.createWorkThread(
        m_services.dependencies(m_com, [](bool found) { APPShell_Internal::setDeviceFoundOK(found); }),
        &m_sleepWatcher);
}
