#pragma once

// A worker end that takes every request and answers none: gallery pages show their state as is.

#include "Core/DeviceWorkInterfaces.h"

class GallerySilentWorker : public DeviceWorkRequestInterface {
public:
    void asyncRequest(const QString&, const WorkRequester&, const QVariantMap&) override {}
};
