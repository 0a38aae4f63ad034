#pragma once

// The main thread's agent a main controller's worker start makes, as the program makes it but
// posting into the given centre: replies are posted with the controller (delegate) as their object,
// and setServer runs once the test hands the agent a worker end.

#include "Core/GUIThreadAgent.h"
#include "Core/WorkNotification.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

inline std::unique_ptr<GUIThreadAgent> makeMainControllerAgent(Scheduler& mainThread, NotificationCenter& center,
                                                               const void* delegate,
                                                               std::function<void(WorkNotification&)> setServer)
{
    auto agent = std::make_unique<GUIThreadAgent>(mainThread, delegate, QStringLiteral("MainController"), &center);
    agent->setPostingObject(delegate);
    agent->setServerSetupCompleteTargetCallBack(std::move(setServer));
    return agent;
}
