#include "Module/SMS/SMSRunBoxHooks.h"

#include "GUIUtility/CNSProgressBar.h"
#include "Module/SMS/SMSStorage.h"

namespace SMSRunBoxHooks {

void noteSaveResult(int& slot, int result)
{
    if (result != 0 && slot == 0)
        slot = result;
}

QList<MessageItem>* listHolding(const QList<QList<MessageItem>*>& boxes, const MessageItem& record, int* index)
{
    for (QList<MessageItem>* list : boxes) {
        const int at = list ? SMSDeleteRun::indexOfRecord(*list, record) : -1;
        if (at >= 0) {
            if (index)
                *index = at;
            return list;
        }
    }
    return nullptr;
}

void fillSendHooks(SMSSendRun::Hooks& hooks, const SMSRunBoxes& page)
{
    hooks.fileInOutbox = [page](const MessageItem& message) {
        if (SMSDeleteRun::indexOfRecord(page.outbox, message) >= 0)
            return;
        page.outbox.prepend(message);
        if (page.storage)
            noteSaveResult(page.saveResult, page.storage->saveMessageItem(message));
        if (page.outboxShown())
            page.reloadCurrentBox();
    };
    hooks.fileSent = [page](const MessageItem& sent) {
        page.sent.prepend(sent);
        if (page.storage)
            noteSaveResult(page.saveResult, page.storage->saveMessageItem(sent));
    };
    hooks.removeFromOutbox = [page](const MessageItem& message) {
        const int at = SMSDeleteRun::indexOfRecord(page.outbox, message);
        if (at >= 0)
            page.outbox.removeAt(at);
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
        for (const MessageItem& record : records) {
            int at = -1;
            if (QList<MessageItem>* list = listHolding(page.boxes, record, &at))
                list->removeAt(at);
        }
        if (page.storage)
            noteSaveResult(page.saveResult, page.storage->deletMessageItems(records));
    };
    hooks.removeModem = [page](const MessageItem& record) {
        int at = -1;
        if (QList<MessageItem>* list = listHolding(page.boxes, record, &at))
            list->removeAt(at);
        page.reloadCurrentBox();
    };
    hooks.advanceProgress = [page](int count) {
        if (page.progress && !page.progress->isStoped())
            page.progress->setCurrentValue(page.progress->currentValue() + count);
    };
}

} // namespace SMSRunBoxHooks
