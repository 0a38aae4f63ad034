#pragma once

// What every module is built with: the program's edition, the main thread's scheduler for its
// timers, the notification centre it posts and observes on, and where it finds the worker's request
// end when it opens its channel in `initModule` (in the program: `APPShell::getWorkRequester`), and
// the facts of the session that change while the program runs (SIM state, PIN lock, operator name,
// device record, device found).

#include "AT_Sublayer/Edition.h"
#include "Shell/SessionFacts.h"

#include <functional>

class DeviceWorkRequestInterface;
class NotificationCenter;
class Scheduler;

struct ModuleContext {
    Edition edition;
    Scheduler& scheduler;
    NotificationCenter& center;
    std::function<DeviceWorkRequestInterface*()> workRequester;
    // The program's set unless a test hands in its own.
    const SessionFacts& facts = SessionFacts::process();
};
