#pragma once

// What every module is built with: the program's edition, the main thread's scheduler for its
// timers, the notification centre it posts and observes on, and where it finds the worker's request
// end when it opens its channel in `initModule` (in the program: `APPShell::getWorkRequester`).

#include "AT_Sublayer/Edition.h"

#include <functional>

class DeviceWorkRequestInterface;
class NotificationCenter;
class Scheduler;

struct ModuleContext {
    Edition edition;
    Scheduler& scheduler;
    NotificationCenter& center;
    std::function<DeviceWorkRequestInterface*()> workRequester;
};
