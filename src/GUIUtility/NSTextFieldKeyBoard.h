#pragma once

// An NSTextFieldEx that sends on Return: when the key released is Return and the send button
// (setParam) is enabled, the send action gets the button and the window's keyboard focus is
// cleared. Edition B has no use for it; nothing needs to switch.

#include "GUIUtility/NSTextFieldEx.h"

#include <QPointer>

#include <functional>

class NSTextFieldKeyBoard : public NSTextFieldEx {
    Q_OBJECT
public:
    using SendAction = std::function<void(QWidget* sendButton)>;

    explicit NSTextFieldKeyBoard(QWidget* parent = nullptr);

    // The send button, handed to the send action.
    void setParam(QWidget* sendButton) { _param = sendButton; }
    QWidget* param() const { return _param; }
    // Kept for the owner; Return asks the button itself whether it is enabled.
    void setSendBtnEnable(bool enable) { m_sendBtnEnable = enable; }
    bool sendBtnEnable() const { return m_sendBtnEnable; }
    // Runs while target lives.
    void setSendFun(QObject* target, SendAction action);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    SendAction _sendCallBack;
    QPointer<QObject> _itTarget;
    QPointer<QWidget> _param;
    bool m_sendBtnEnable = false;
};
