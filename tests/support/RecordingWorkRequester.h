#pragma once

// The worker's end of the channel for module tests: it records every request and answers none.
// A test answers by posting the reply dictionary on the notification centre under the message's
// name, as GUIThreadAgent does on the main thread (workReply builds one).

#include "Core/DeviceWorkInterfaces.h"
#include "Core/WorkNotification.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <vector>

class RecordingWorkRequester : public DeviceWorkRequestInterface {
public:
    struct Request {
        QString name;
        QString requester;
        QVariantMap userInfo;
    };

    void asyncRequest(const QString& name, const WorkRequester& sender, const QVariantMap& userInfo) override
    {
        requests.push_back({ name, sender.className, userInfo });
    }

    int count(const QString& name) const
    {
        return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                              [&](const Request& r) { return r.name == name; }));
    }
    QStringList names() const
    {
        QStringList all;
        for (const auto& r : requests)
            all << r.name;
        return all;
    }
    void clear() { requests.clear(); }
    // The last request of that name, or nullptr when none was sent.
    const Request* last(const QString& name) const
    {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }

    std::vector<Request> requests;
};

// A reply as the worker sends it: the error code only when not 0, the value when given.
inline QVariantMap workReply(int errorCode, const QVariant& value = QVariant())
{
    QVariantMap reply;
    if (errorCode != 0)
        WorkNotification::SetErrorCode(reply, errorCode);
    if (value.isValid())
        WorkNotification::SetValueObject(reply, value);
    return reply;
}

// A reply to the last request of that name with that request inside, as the worker sends it.
inline QVariantMap workReplyToLast(const RecordingWorkRequester& worker, const QString& name, int errorCode,
                                   const QVariant& value = QVariant())
{
    QVariantMap reply = workReply(errorCode, value);
    if (const RecordingWorkRequester::Request* request = worker.last(name))
        WorkNotification::SetUserInfo(reply, request->userInfo);
    return reply;
}
