/*
 * Connects the send and delete runs to the page by filling their hooks with lambdas. Each lambda
 * copies the SMSRunBoxes, which copies its references and not the objects behind them; a store or
 * progress sheet created or dropped later is therefore seen at the next call, and the pointers are
 * tested each time.
 */
#include "Module/SMS/SMSRunBoxHooks.h"

#include "GUIUtility/CNSProgressBar.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSStorage.h"

namespace SMSRunBoxHooks {

void noteSaveResult(int& slot, int result)
{
    // Results 0, 5, 7 leave 5 in the slot; a later success does not clear it.
    if (result != 0 && slot == 0)
        slot = result;
}

void fillSendHooks(SMSSendRun::Hooks& hooks, const SMSRunBoxes& page)
{
    hooks.fileInOutbox = [page](const MessageItem& message) {
        // A message already in the outbox is neither listed nor saved again.
        if (page.model.rowOf(page.outbox, message) >= 0)
            return;
        page.model.prependRecord(page.outbox, message);
        if (page.storage)
            noteSaveResult(page.saveResult, page.storage->saveMessageItem(message));
        if (page.outboxShown())
            page.reloadCurrentBox();
    };
    hooks.fileSent = [page](const MessageItem& sent) {
        page.model.prependRecord(page.sent, sent);
        if (page.storage)
            noteSaveResult(page.saveResult, page.storage->saveMessageItem(sent));
    };
    hooks.removeFromOutbox = [page](const MessageItem& message) {
        // If the message is not there, rowOf gives -1, which removeRecord ignores; the store is
        // still asked to delete it.
        page.model.removeRecord(page.outbox, page.model.rowOf(page.outbox, message));
        if (page.storage)
            noteSaveResult(page.saveResult, page.storage->deletMessageItem(message));
    };
    hooks.save = [page] {
        if (page.storage)
            noteSaveResult(page.saveResult, page.storage->saveMessageData());
    };
    hooks.advanceProgress = [page] {
        if (page.progress && !page.progress->isStoped())
            page.progress->AddOneUnitValue();
    };
    // The sheet closes at Cancel; the run notices it after the reply in flight.
    hooks.cancelled = [page] { return page.progress && page.progress->isCanceled(); };
}

void fillDeleteHooks(SMSDeleteRun::Hooks& hooks, const SMSRunBoxes& page)
{
    hooks.removeLocal = [page](const QList<MessageItem>& records) {
        for (const MessageItem& record : records)
            page.model.removeFromAnyBox(record);
        // The store gets the whole list in one call, after the rows have gone from the model.
        if (page.storage)
            noteSaveResult(page.saveResult, page.storage->deletMessageItems(records));
    };
    // Changes the model and reloads the current box, without a store write.
    hooks.removeModem = [page](const MessageItem& record) {
        page.model.removeFromAnyBox(record);
        page.reloadCurrentBox();
    };
    hooks.advanceProgress = [page](int count) {
        if (page.progress && !page.progress->isStoped())
            page.progress->setCurrentValue(page.progress->currentValue() + count);
    };
}

} // namespace SMSRunBoxHooks
