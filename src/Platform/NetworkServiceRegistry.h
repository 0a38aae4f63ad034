#pragma once

#include "Platform/NetworkService.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

// The services of a network-service backend, by name in registration order, each with the link of
// its last start. Entry is the backend's record: `info`, `devicePath` and a shared `link` at the
// least. A link that leaves the registry is handed back to be let go outside the lock, since its
// destructor joins the thread that runs it.
template <class Entry>
class NetworkServiceRegistry {
public:
    using LinkPtr = decltype(Entry::link);

    std::unique_lock<std::mutex> lock() const { return std::unique_lock(m_mutex); }

    // Under the lock.
    Entry* find(const QString& name)
    {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.info.name == name; });
        return it == m_entries.end() ? nullptr : &*it;
    }
    const Entry* find(const QString& name) const { return const_cast<NetworkServiceRegistry*>(this)->find(name); }

    // Registers a service, or replaces the one of that name with a fresh record; hands back the
    // replaced record's link.
    [[nodiscard]] LinkPtr add(const NetworkService::ServiceInfo& info, const QString& devicePath)
    {
        const auto guard = lock();
        Entry fresh {};
        fresh.info = info;
        fresh.devicePath = devicePath;
        if (Entry* entry = find(info.name)) {
            LinkPtr old = std::move(entry->link);
            *entry = std::move(fresh);
            return old;
        }
        m_entries.push_back(std::move(fresh));
        return {};
    }

    [[nodiscard]] LinkPtr remove(const QString& name)
    {
        const auto guard = lock();
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.info.name == name; });
        if (it == m_entries.end())
            return {};
        LinkPtr old = std::move(it->link);
        m_entries.erase(it);
        return old;
    }

    QList<NetworkService::ServiceInfo> services() const
    {
        const auto guard = lock();
        QList<NetworkService::ServiceInfo> out;
        for (const Entry& entry : m_entries)
            out.append(entry.info);
        return out;
    }

    // Empties the registry; hands back every link.
    [[nodiscard]] std::vector<LinkPtr> takeAll()
    {
        const auto guard = lock();
        std::vector<LinkPtr> links;
        for (Entry& entry : m_entries)
            if (entry.link)
                links.push_back(std::move(entry.link));
        m_entries.clear();
        return links;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};
