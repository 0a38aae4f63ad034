/*
 * Turns the release of Return into a send: the base class handles the key first, then the send
 * action runs, and last the window drops its focus.
 */
#include "GUIUtility/NSTextFieldKeyBoard.h"

#include <QKeyEvent>

NSTextFieldKeyBoard::NSTextFieldKeyBoard(QWidget* parent) : NSTextFieldEx(parent) {}

void NSTextFieldKeyBoard::setSendFun(QObject* target, SendAction action)
{
    _itTarget = target;
    _sendCallBack = std::move(action);
}

void NSTextFieldKeyBoard::keyReleaseEvent(QKeyEvent* event)
{
    NSTextFieldEx::keyReleaseEvent(event);
    // The key code decides only when the event carries no text.
    const bool isReturn = event->text().startsWith(QChar(u'\r'))
                          || (event->text().isEmpty() && event->key() == Qt::Key_Return);
    // Auto-repeat releases are skipped, so holding Return down does not send again and again.
    if (!isReturn || event->isAutoRepeat() || !_param || !_param->isEnabled())
        return;
    const QPointer<NSTextFieldKeyBoard> self(this);
    if (_itTarget && _sendCallBack)
        _sendCallBack(_param);
    if (!self) // the send action closed the window
        return;
    // Focus is cleared even when no live target took the action.
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
}
