/*
 * Creates the widgets of the module view, its two pages and the two sheets, and returns them in
 * structs of guarded pointers that own nothing. The module view, the pages and the sheets come
 * back without a parent, so the caller has to place or delete them; their child widgets go with
 * them. The views use fixed frames counted from the lower left corner, while the sheets are
 * arranged by layouts.
 */
#include "Module/Account/AccountZanterraWindow.h"

#include "GUIUtility/CommonFunction.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace AccountZanterraWindow {

namespace {

constexpr int kViewWidth = 660;
constexpr int kViewHeight = 356;
constexpr int kPageWidth = 480;
constexpr int kPageHeight = 328;

const QRectF kMenu(10, 14, 153, 328);
// In a page 328 high the title's upper edge is at 292 + 22 = 314, which is 14 below the top; the
// web view's is at 284, 8 under the title.
const QRectF kPageTitle(20, 292, 440, 22);
const QRectF kWebView(20, 100, 440, 184);
const QRectF kCodeField(20, 60, 300, 26);
const QRectF kSend(340, 58, 100, 30);
const QRectF kHistoryText(20, 20, 440, 264);

QWidget* page()
{
    auto* view = new QWidget;
    // The size is set before any child is placed, because the children's frames count from the
    // page's lower edge.
    view->resize(kPageWidth, kPageHeight);
    return view;
}

QLabel* titleLabel(QWidget* parent, const QRectF& frame)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(14);
    label->setFont(font);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

} // namespace

Views buildViews()
{
    Views v;
    v._view = new QWidget;
    v._view->resize(kViewWidth, kViewHeight);
    v._selectlist = new SelectList(v._view);
    CommonFunction::setBottomLeftFrame(v._selectlist, kMenu);

    QWidget* common = page();
    v._viewCommon = common;
    v._lblAccountTitle = titleLabel(common, kPageTitle);
    v._webViewTitle = new WebView(common);
    CommonFunction::setBottomLeftFrame(v._webViewTitle, kWebView);
    v._txtUSSDCode = new NSTextFieldEx(common);
    CommonFunction::setBottomLeftFrame(v._txtUSSDCode, kCodeField);
    v._btnUSSDSend = new QPushButton(common);
    v._btnUSSDSend->setAutoDefault(false);
    CommonFunction::setBottomLeftFrame(v._btnUSSDSend, kSend);

    QWidget* history = page();
    v._viewHistory = history;
    v._lblHistoryTitle = titleLabel(history, kPageTitle);
    v._textViewHistory = new QPlainTextEdit(history);
    v._textViewHistory->setReadOnly(true);
    CommonFunction::setBottomLeftFrame(v._textViewHistory, kHistoryText);
    return v;
}

WaitSheet buildWaitSheet()
{
    WaitSheet sheet;
    auto* win = new SheetDialog;
    sheet.window = win;
    sheet.indicator = new QProgressBar(win);
    // A range of 0 to 1 keeps the bar still; Qt shows the moving busy bar only when both ends are
    // 0.
    sheet.indicator->setRange(0, 1);
    sheet.indicator->setTextVisible(false);
    sheet.indicator->setFixedWidth(200);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(24, 20, 24, 20);
    column->addWidget(sheet.indicator);
    return sheet;
}

ReplySheet buildReplySheet()
{
    ReplySheet sheet;
    auto* win = new SheetDialog;
    sheet.window = win;
    sheet.info = new QLabel(win);
    // The network's text is shown literally; by default QLabel guesses the format and could render
    // markup in it.
    sheet.info->setTextFormat(Qt::PlainText);
    sheet.info->setWordWrap(true);
    sheet.info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sheet.info->setMinimumWidth(320);
    sheet.answer = new QLineEdit(win);
    sheet.send = new QPushButton(win);
    sheet.close = new QPushButton(win);
    // Enter in the answer field presses Send. Close gives up auto-default, so that having the
    // focus does not make it the button Enter presses.
    sheet.send->setDefault(true);
    sheet.close->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sheet.close);
    buttons->addWidget(sheet.send);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(10);
    column->addWidget(sheet.info);
    column->addWidget(sheet.answer);
    column->addLayout(buttons);
    return sheet;
}

} // namespace AccountZanterraWindow
