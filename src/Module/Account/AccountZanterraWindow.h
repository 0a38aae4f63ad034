#pragma once

// The Zanterra account module's windows built in code: the module view (menu at the left, the
// page frame's place at the right), the service page (title, web view, code field, Send), the
// history page, the wait sheet and the reply sheet. Layout only: texts, states and actions are
// the controller's. The sheets are window-modal `SheetDialog`s without a parent until opened; a
// sheet goes with the window it hangs on, so every pointer is guarded and the controller builds a
// sheet again when it went.

#include "GUIUtility/NSTextFieldEx.h"
#include "GUIUtility/SelectList.h"
#include "GUIUtility/SheetDialog.h"
#include "GUIUtility/WebView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRectF>
#include <QWidget>

namespace AccountZanterraWindow {

// The module view and the pages (the pages have the page frame's client size, area 2).
struct Views {
    QPointer<QWidget> _view;
    QPointer<SelectList> _selectlist;
    QPointer<QWidget> _viewCommon;
    QPointer<QLabel> _lblAccountTitle;
    QPointer<WebView> _webViewTitle;
    QPointer<NSTextFieldEx> _txtUSSDCode;
    QPointer<QPushButton> _btnUSSDSend;
    QPointer<QWidget> _viewHistory;
    QPointer<QLabel> _lblHistoryTitle;
    QPointer<QPlainTextEdit> _textViewHistory;
};

// `_winWaitting` with its busy indicator.
struct WaitSheet {
    QPointer<SheetDialog> window;
    QPointer<QProgressBar> indicator;
};

// `_winCommonShow`: the network's text, the user's answer, Send and Close.
struct ReplySheet {
    QPointer<SheetDialog> window;
    QPointer<QLabel> info;
    QPointer<QLineEdit> answer;
    QPointer<QPushButton> send;
    QPointer<QPushButton> close;
};

// Where the page frame goes in the module view, in its bottom-left numbers.
inline constexpr QRectF kTabFrame { 173, 14, 480, 328 };

Views buildViews();
WaitSheet buildWaitSheet();
ReplySheet buildReplySheet();

} // namespace AccountZanterraWindow
