#include "Module/Connector/WorkerModemServiceCreator.h"

#include "Core/WorkerServices.h"
#include "Platform/Scheduler.h"

WorkerModemServiceCreator::WorkerModemServiceCreator(Scheduler& mainThread,
                                                     std::function<Scheduler*()> workerScheduler,
                                                     WorkerServices& services)
    : m_mainThread(mainThread), m_workerScheduler(std::move(workerScheduler)), m_services(services)
{
}

WorkerModemServiceCreator::~WorkerModemServiceCreator()
{
    *m_alive = false;
}

void WorkerModemServiceCreator::create(const QString& bsdName, const QString& serviceName, Done done)
{
    Scheduler* worker = m_workerScheduler ? m_workerScheduler() : nullptr;
    if (!worker) {
        // No worker to own the service: answered on the main thread all the same, never re-entrant.
        m_mainThread.post([alive = std::weak_ptr<bool>(m_alive), done = std::move(done)] {
            if (!alive.expired() && done)
                done(1);
        });
        return;
    }
    // `alive` is only read on the main thread; the worker task holds no pointer into this object
    // but the services, which outlive the worker.
    WorkerServices* services = &m_services;
    Scheduler* mainThread = &m_mainThread;
    worker->post([services, mainThread, bsdName, serviceName, alive = std::weak_ptr<bool>(m_alive),
                  done = std::move(done)]() mutable {
        const int status = services->createNamedNetworkService(bsdName, serviceName) ? 0 : 1;
        mainThread->post([status, alive = std::move(alive), done = std::move(done)] {
            if (!alive.expired() && done)
                done(status);
        });
    });
}
