#pragma once

#include "Platform/NetworkService.h"

#include <QList>

#include <cstdint>

// A network-service registry held in memory: tests set each service's status and counters and
// read the options a start was given.
class FakeNetworkService : public NetworkService {
public:
    struct Service {
        ServiceInfo info;
        int status = Disconnected;
        QVariantMap extended;                 // returned as is by extendedStatus
        bool statisticsReadable = true;
        std::uint64_t bytesIn = 0;
        std::uint64_t bytesOut = 0;
    };

    QList<Service> registry;
    bool refuseStart = false;
    bool refuseStop = false;
    QList<QVariantMap> startedOptions;   // every accepted start's options
    QStringList stopped;                 // names stopped

    Service* find(const QString& name);
    // A PPP service on the device, enabled.
    Service& add(const QString& name, const QString& device, bool enabled = true,
                 const QString& type = QStringLiteral("PPP"));
    // Connected, with "PPP" → {"Status": 8, "ConnectTime": connectTime} (absent when 0).
    void bringUp(const QString& name, std::int64_t connectTime = 0);

    QList<ServiceInfo> services() const override;
    bool start(const QString& serviceName, const QVariantMap& options) override;
    bool stop(const QString& serviceName) override;
    int status(const QString& serviceName) const override;
    QVariantMap extendedStatus(const QString& serviceName) const override;
    std::optional<QVariantMap> statistics(const QString& serviceName) const override;
};
