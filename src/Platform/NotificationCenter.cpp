/*
 * Keeps a list of shared observer records and calls those registered under a posted name. Removal
 * both erases a record from the list and marks it removed, because a post under way holds its own
 * pointers to the records and checks that mark before each call. Nothing here locks, so all calls
 * belong on one thread.
 */
#include "Platform/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const QString& name, Handler handler,
                                                               const void* owner)
{
    auto observer = std::make_shared<Observer>(Observer { m_nextId++, name, std::move(handler), owner });
    m_observers.push_back(observer);
    return observer->id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    std::erase_if(m_observers, [id](const auto& o) {
        if (o->id != id)
            return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserversOf(const void* owner)
{
    // Observers added without an owner store null, so passing null removes all of those together.
    std::erase_if(m_observers, [owner](const auto& o) {
        if (o->owner != owner)
            return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserversOf(const void* owner, const QString& name)
{
    std::erase_if(m_observers, [owner, &name](const auto& o) {
        if (o->owner != owner || o->name != name)
            return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo, const void* object)
{
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : m_observers)
        if (o->name == name)
            snapshot.push_back(o);
    // The shared pointers keep a record and its handler alive even when the handler removes
    // itself. An observer added by a handler is not in this snapshot and hears later posts only.
    for (const auto& o : snapshot) {
        if (!o->removed)
            o->handler(name, userInfo, object);
    }
}

std::size_t NotificationCenter::observerCount(const QString& name) const
{
    return static_cast<std::size_t>(
        std::count_if(m_observers.begin(), m_observers.end(), [&](const auto& o) { return o->name == name; }));
}
