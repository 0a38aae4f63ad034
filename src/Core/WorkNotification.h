#pragma once

#include "Core/DeviceWorkInterfaces.h"
#include "Platform/NotificationCenter.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// A module's sender of work messages, and the readers of reply dictionaries. Main thread only.
// Replies arrive as notifications named after the message, to every observer of that name.
class WorkNotification {
public:
    // `sender` is the module (an opaque token; it also owns the observers registered here),
    // `senderClassName` its class name, `target` the worker's end of the channel.
    WorkNotification(const void* sender, QString senderClassName, DeviceWorkRequestInterface* target,
                     NotificationCenter* center = &NotificationCenter::defaultCenter());
    ~WorkNotification();
    // Not copied: each sender is known by address, so a stopping worker reaches all of them.
    WorkNotification(const WorkNotification&) = delete;
    WorkNotification& operator=(const WorkNotification&) = delete;

    // Main thread, before a worker goes away: every sender pointing at it forgets it, so its
    // sends answer 32 and reach nothing instead of a destroyed worker.
    static void detachTarget(const DeviceWorkRequestInterface* target);

    // 0 when sent; 32 (nothing sent) without a worker or a sender.
    int sendASyncWorkMessage(const QString& name, const QVariantMap& userInfo);
    // Sends without counting or logging.
    void sendworkMessage(const QString& name, const QVariantMap& userInfo);
    void regeditNotifySelector(const QString& name, NotificationCenter::Handler handler);
    // A module's member function as the handler of name's replies.
    template <class Module>
    void regeditNotifyMember(const QString& name, Module* module, void (Module::*handler)(const QVariantMap&))
    {
        regeditNotifySelector(name, [module, handler](const QString&, const QVariantMap& reply, const void*) {
            (module->*handler)(reply);
        });
    }
    void unregeditNotifySelector(const QString& name);
    // Sends name with value as its request object ("VALUE_OBJECT"; none when value is invalid).
    int sendValue(const QString& name, const QVariant& value = {});

    const void* sender() const { return m_sender; }
    DeviceWorkRequestInterface* target() const { return m_target; }

    // Reply dictionaries: an absent "ERROR_CODE" reads as 0.
    static int GetErrorCode(const QVariantMap& reply);
    static void SetErrorCode(QVariantMap& reply, int code);
    static int GetSubErrorCode(const QVariantMap& reply);
    static void SetSubErrorCode(QVariantMap& reply, int code);
    static QVariant GetValueObject(const QVariantMap& reply);
    static void SetValueObject(QVariantMap& reply, const QVariant& value);
    // The request object the reply answers: the "VALUE_OBJECT" of its "USER_INFO".
    static QVariant GetUserInfo(const QVariantMap& reply);
    static void SetUserInfo(QVariantMap& reply, const QVariantMap& userInfo);
    static QString GetRequester(const QVariantMap& reply);
    static void SetRequester(QVariantMap& reply, const QString& requester);

    // Requests sent and not yet answered (only logged).
    static void reduceQueueItemCount();
    static int getQueueItemCount();

private:
    const void* m_sender;
    QString m_senderClassName;
    DeviceWorkRequestInterface* m_target;
    NotificationCenter* m_center;
};
