#include "MainController/MainWindowProgram.h"

#include "MainController/APPShell.h"
#include "MainController/MainController.h"

#include <QMainWindow>
#include <QtDebug>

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
}

MainWindowProgram::~MainWindowProgram()
{
    stop();
    m_controller.reset();
    releaseAppShell();
}

void MainWindowProgram::show()
{
    m_controller->mainWindow()->show();
}

void MainWindowProgram::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_agent.stopWorkThread();
    APPShell_Internal::setWorkResponser(nullptr);
}

void MainWindowProgram::startWorker(std::function<void(WorkNotification*)> connected)
{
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
