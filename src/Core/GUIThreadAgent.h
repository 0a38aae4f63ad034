#pragma once

#include "Core/DeviceWorkInterfaces.h"
#include "Core/WorkNotification.h"
#include "Core/WorkThread.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <functional>
#include <memory>

class SleepWatcher;
class WorkThreadHost;

// The main thread's end of the worker channel: it receives the worker's replies on any thread,
// moves them to the main thread and posts each as a notification named after its message, with
// itself as object and the reply dictionary as user info. A reply still on its way when the agent
// is destroyed reaches nobody.
class GUIThreadAgent : public DeviceWorkResponseInterface {
public:
    using SetupComplete = std::function<void(WorkNotification&)>;

    // `mainThread` runs tasks on the main thread; `delegate` is the main window controller (a token
    // that becomes the sender of the agent's own WorkNotification).
    GUIThreadAgent(Scheduler& mainThread, const void* delegate, QString delegateClassName,
                   NotificationCenter* center = &NotificationCenter::defaultCenter());
    ~GUIThreadAgent() override;

    // Starts the worker thread (its scheduler goes into `deps.worker`); once the worker exists
    // there, setServer runs on the main thread with it, and `sleep` (not owned) tells it of sleep
    // and wake.
    void createWorkThread(WorkThread::Dependencies deps, SleepWatcher* sleep = nullptr);
    // Main thread, at quit: the worker's quit handling runs, then the worker thread ends. Every
    // WorkNotification that pointed at the worker loses it (sends then answer 32).
    void stopWorkThread();

    void setServerSetupCompleteTargetCallBack(SetupComplete callback);
    // The object replies are posted with (edition C's controller posts them as its own); the agent
    // itself until set.
    void setPostingObject(const void* object) { m_postingObject = object; }
    // The worker has connected (main thread): keeps its end, builds the delegate's
    // WorkNotification and calls the set-up callback.
    void setServer(DeviceWorkRequestInterface* worker);
    DeviceWorkRequestInterface* server() const { return m_worker; }
    // The worker thread's scheduler while the worker runs, else null.
    Scheduler* workerScheduler() const;
    WorkNotification* workNotification() const { return m_workNotification.get(); }

    void asyncResponse(const QString& name, const std::optional<WorkRequester>& receiver,
                       const std::optional<QVariantMap>& reply) override;

private:
    void deliver(const QString& name, const std::optional<QVariantMap>& reply);

    Scheduler& m_mainThread;
    const void* m_delegate;
    QString m_delegateClassName;
    NotificationCenter* m_center;
    const void* m_postingObject = nullptr;
    DeviceWorkRequestInterface* m_worker = nullptr;
    std::unique_ptr<WorkNotification> m_workNotification;
    SetupComplete m_setupComplete;
    std::unique_ptr<WorkThreadHost> m_host;
    // Held only by the agent: replies queued for the main thread skip once it is gone.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};
