#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Notifications between the modules on the main thread: observers by name, called synchronously
// in registration order. A post delivers over a snapshot of the observers, so an observer may
// register, unregister or reset others while it is being called; one removed during a post is
// not called after its removal.
class NotificationCenter {
public:
    using ObserverId = std::uint64_t;
    // name, user info (empty when the post carries none), the posting object (may be null).
    using Handler = std::function<void(const QString& name, const QVariantMap& userInfo, const void* object)>;

    static NotificationCenter& defaultCenter();

    // `owner` groups observers for removeObserversOf; it is never dereferenced.
    ObserverId addObserver(const QString& name, Handler handler, const void* owner = nullptr);
    void removeObserver(ObserverId id);
    void removeObserversOf(const void* owner);
    // The observers of `owner` for one name.
    void removeObserversOf(const void* owner, const QString& name);
    void post(const QString& name, const QVariantMap& userInfo = {}, const void* object = nullptr);
    std::size_t observerCount(const QString& name) const;

private:
    struct Observer {
        ObserverId id;
        QString name;
        Handler handler;
        const void* owner;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> m_observers;
    ObserverId m_nextId = 1;
};
