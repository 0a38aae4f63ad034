/*
 * Keeps services in a list and plays their connection states. A start leaves a service Connecting
 * until the test calls bringUp or sets the status, and a stop makes it Disconnected and clears its
 * extended status. Refused starts and stops change neither the service nor the records.
 */
#include "FakeNetworkService.h"

namespace K = NetworkServiceKeys;

FakeNetworkService::Service* FakeNetworkService::find(const QString& name)
{
    for (Service& s : registry)
        if (s.info.name == name)
            return &s;
    return nullptr;
}

FakeNetworkService::Service& FakeNetworkService::add(const QString& name, const QString& device, bool enabled,
                                                     const QString& type)
{
    Service s;
    s.info = { name, device, enabled, type };
    registry.append(s);
    // The reference points into the list, so adding another service may invalidate it; use it
    // before the next add.
    return registry.last();
}

void FakeNetworkService::bringUp(const QString& name, std::int64_t connectTime)
{
    // The service must have been added before, as the result of find is used directly.
    Service* s = find(name);
    s->status = Connected;
    QVariantMap ppp{ { K::Status, kPppRunning } };
    if (connectTime)
        ppp.insert(K::ConnectTime, static_cast<qint64>(connectTime));
    // Replaces the whole map, so keys a test set earlier are gone.
    s->extended = { { K::PPP, ppp } };
}

QList<NetworkService::ServiceInfo> FakeNetworkService::services() const
{
    QList<ServiceInfo> out;
    for (const Service& s : registry)
        out.append(s.info);
    return out;
}

bool FakeNetworkService::start(const QString& serviceName, const QVariantMap& options)
{
    Service* s = find(serviceName);
    if (!s || refuseStart)
        return false;
    startedOptions.append(options);
    s->status = Connecting;
    return true;
}

bool FakeNetworkService::stop(const QString& serviceName)
{
    Service* s = find(serviceName);
    if (!s || refuseStop)
        return false;
    stopped.append(serviceName);
    // The byte counters keep their values, so a later start continues from them unless the test
    // resets them.
    s->status = Disconnected;
    s->extended.clear();
    return true;
}

int FakeNetworkService::status(const QString& serviceName) const
{
    for (const Service& s : registry)
        if (s.info.name == serviceName)
            return s.status;
    return Invalid;
}

QVariantMap FakeNetworkService::extendedStatus(const QString& serviceName) const
{
    for (const Service& s : registry)
        if (s.info.name == serviceName)
            return s.extended;
    return {};
}

std::optional<QVariantMap> FakeNetworkService::statistics(const QString& serviceName) const
{
    for (const Service& s : registry) {
        // An unreadable service is treated like an absent one and ends in nullopt, whereas zero
        // counters still give a map holding 0 and 0.
        if (s.info.name != serviceName || !s.statisticsReadable)
            continue;
        return QVariantMap{ { K::PPP, QVariantMap{ { K::BytesIn, static_cast<qulonglong>(s.bytesIn) },
                                                   { K::BytesOut, static_cast<qulonglong>(s.bytesOut) } } } };
    }
    return std::nullopt;
}
