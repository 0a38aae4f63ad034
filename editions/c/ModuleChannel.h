#pragma once

// The request channel of one edition C module: a WorkNotification made by `open` and dropped by
// `close`. Closing unregisters every reply at once but deletes the sender only from the next turn
// of the main loop, because a module is reset from inside its own reply or notification (a PIN
// status 4 or 6 resets every module while the PIN module's handler still runs).

#include "Core/WorkNotification.h"
#include "Shell/ModuleContext.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace zelmora {

class ModuleChannel {
public:
    ModuleChannel(const ModuleContext& context, const void* module, QString className);
    ~ModuleChannel();
    ModuleChannel(const ModuleChannel&) = delete;
    ModuleChannel& operator=(const ModuleChannel&) = delete;

    // A new channel (the previous one closed first).
    void open();
    void close();
    bool isOpen() const { return m_note != nullptr; }

    void on(const QString& name, std::function<void(const QVariantMap& reply)> handler);
    // false when no channel or no worker took it.
    bool send(const QString& name, const QVariant& value = {});

private:
    const ModuleContext& m_context;
    const void* m_module;
    QString m_className;
    std::unique_ptr<WorkNotification> m_note;
    QStringList m_names;
};

} // namespace zelmora
