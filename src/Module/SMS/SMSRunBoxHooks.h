#pragma once

// The box side of the SMS page's send and delete runs, the same on every edition's page: filing a
// message in the outbox and the sent box, taking records out of their box, the store writes and
// the progress sheet. What differs between pages (the channel, the end of a run) stays with the
// page. The page's members are reached through references bound once: the hooks live in runs the
// page owns, so they never outlive it. Main thread only.

#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSDeleteRun.h"
#include "Module/SMS/SMSSendRun.h"

#include <QList>

#include <functional>
#include <memory>

class CNSProgressBar;
class SMSStorage;

class SMSListModel;

struct SMSRunBoxes {
    // The page's boxes; outbox and sent are their box numbers there.
    SMSListModel& model;
    int outbox;
    int sent;
    // Either may be empty at any time (no store yet, no sheet on show).
    const std::unique_ptr<SMSStorage>& storage;
    const std::unique_ptr<CNSProgressBar>& progress;
    // Keeps the first failed store write's code (0 while every write succeeded).
    int& saveResult;
    std::function<bool()> outboxShown;
    std::function<void()> reloadCurrentBox;
};

namespace SMSRunBoxHooks {

// Keeps result in slot unless slot already holds a failure.
void noteSaveResult(int& slot, int result);

// Sets fileInOutbox, fileSent, removeFromOutbox, save, advanceProgress and cancelled.
void fillSendHooks(SMSSendRun::Hooks& hooks, const SMSRunBoxes& page);
// Sets removeLocal, removeModem and advanceProgress.
void fillDeleteHooks(SMSDeleteRun::Hooks& hooks, const SMSRunBoxes& page);

} // namespace SMSRunBoxHooks
