#include "editions/c/ModuleChannel.h"

#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"
#include "SystemUtility/CNSLog.h"

#include <utility>

namespace zelmora {

ModuleChannel::ModuleChannel(const ModuleContext& context, const void* module, QString className)
    : m_context(context), m_module(module), m_className(std::move(className))
{
}

ModuleChannel::~ModuleChannel()
{
    // The module itself goes: nothing of it runs any more, so the sender may go at once.
    if (m_note)
        for (const QString& name : std::as_const(m_names))
            m_note->unregeditNotifySelector(name);
}

void ModuleChannel::open()
{
    close();
    m_note = std::make_unique<WorkNotification>(m_module, m_className, m_context.workRequester(), &m_context.center);
}

void ModuleChannel::close()
{
    if (!m_note)
        return;
    for (const QString& name : std::as_const(m_names))
        m_note->unregeditNotifySelector(name);
    m_names.clear();
    // Deleted on the next turn: the handler that asked for the reset may still be running.
    std::shared_ptr<WorkNotification> old(std::move(m_note));
    m_context.scheduler.post([old] {});
}

void ModuleChannel::on(const QString& name, std::function<void(const QVariantMap&)> handler)
{
    if (!m_note)
        return;
    m_names << name;
    m_note->regeditNotifySelector(name, [handler = std::move(handler)](const QString&, const QVariantMap& reply,
                                                                        const void*) { handler(reply); });
}

bool ModuleChannel::send(const QString& name, const QVariant& value)
{
    if (!m_note) {
        CNSLOG(CNSLog::Warnning, "%s: %s not sent, no channel", qPrintable(m_className), qPrintable(name));
        return false;
    }
    return m_note->sendValue(name, value) == 0;
}

} // namespace zelmora
