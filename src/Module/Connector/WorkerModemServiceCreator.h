#pragma once

// The program's ModemServiceCreator: the service is registered by a task on the worker's
// scheduler (the worker owns the network services), and the result is posted back to the main
// thread. A result arriving after this object is gone reaches nobody.

#include "Module/Connector/ModemServiceCreator.h"

#include <functional>
#include <memory>

class Scheduler;
class WorkerServices;

class WorkerModemServiceCreator : public ModemServiceCreator {
public:
    // workerScheduler: the running worker's scheduler, null when there is none (then create fails).
    WorkerModemServiceCreator(Scheduler& mainThread, std::function<Scheduler*()> workerScheduler,
                              WorkerServices& services);
    ~WorkerModemServiceCreator() override;

    void create(const QString& bsdName, const QString& serviceName, Done done) override;

private:
    Scheduler& m_mainThread;
    std::function<Scheduler*()> m_workerScheduler;
    WorkerServices& m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
