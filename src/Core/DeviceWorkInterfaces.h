#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Who sent a request: the module's class name, taken when the request is sent, and the module
// itself as an opaque token that the worker hands back with the reply and never dereferences.
struct WorkRequester {
    QString className;
    const void* object = nullptr;
};

// The worker's end of the channel. A request is queued and handled on the worker thread, one at a
// time in arrival order; the caller never waits.
class DeviceWorkRequestInterface {
public:
    virtual ~DeviceWorkRequestInterface() = default;
    virtual void asyncRequest(const QString& name, const WorkRequester& sender, const QVariantMap& userInfo) = 0;
};

// The main thread's end. Called on the worker thread; the reply reaches the main thread later.
// `receiver` is the sender of the request, absent for messages the worker sends on its own;
// `reply` is absent for a worker-originated message without a dictionary.
class DeviceWorkResponseInterface {
public:
    virtual ~DeviceWorkResponseInterface() = default;
    virtual void asyncResponse(const QString& name, const std::optional<WorkRequester>& receiver,
                               const std::optional<QVariantMap>& reply) = 0;
};
