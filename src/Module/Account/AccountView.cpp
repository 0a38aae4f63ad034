/*
 * Builds the account view as one widget tree with fixed geometry and hands it out through guarded
 * pointers. The constructor makes the menu, the tab frame and then the common page, and adds that
 * page to the frame under `kPageCommon`. `stackInputRows` can be called again later to place the
 * two input rows anew; it moves widgets and never hides them. The destructor takes the frame
 * object down before the root widget.
 */
#include "Module/Account/AccountView.h"

#include "GUIUtility/TabViewFrame.h"

#include <QFont>

namespace {

constexpr int kAccountViewMenuWidth = 160;
constexpr int kAccountViewPageX = 173;
constexpr int kAccountViewPageY = 14;
constexpr int kAccountViewInputTitleWidth = 150;
constexpr int kAccountViewFieldWidth = 220;
constexpr int kAccountViewButtonWidth = 108;

QLabel* accountViewLabel(QWidget* parent, int pixelSize, bool bold)
{
    auto* label = new QLabel(parent);
    // Plain text keeps QLabel from taking a text with markup characters for rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

AccountView::AccountView()
{
    _view = new QWidget;
    _view->setObjectName(QStringLiteral("AccountView"));
    _view->resize(kViewWidth, kViewHeight);

    _lableCommand = accountViewLabel(_view, 13, true);
    _lableCommand->setGeometry(8, 8, kAccountViewMenuWidth, 20);
    _selectlist = new SelectList(_view);
    _selectlist->setGeometry(8, 32, kAccountViewMenuWidth, kViewHeight - 40);

    _tabViewFrame = std::make_unique<TabViewFrame>(1, 2);
    const QSize client = TabViewFrame::sizeForFrameByAreatype(2);
    if (QWidget* frame = _tabViewFrame->view()) {
        // Qt counts y from the top, so it is the view's height less the offset and the client's
        // height: for a client 328 high, 356 - 14 - 328 = 14.
        frame->setParent(_view);
        // (173, 14) in bottom-left numbers of the view.
        frame->setGeometry(kAccountViewPageX, kViewHeight - kAccountViewPageY - client.height(), client.width(),
                           client.height());
    }

    _viewCommon = new QWidget;
    _viewCommon->setObjectName(QStringLiteral("AccountPageCommon"));
    _viewCommon->resize(client);
    const int width = client.width();
    _lableCommonViewTitle = accountViewLabel(_viewCommon, 15, true);
    _lableCommonViewTitle->setGeometry(8, 6, width - 16, 22);
    _lableCommonViewStrings = accountViewLabel(_viewCommon, 13, false);
    _lableCommonViewStrings->setWordWrap(true);
    _lableCommonViewStrings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _lableCommonViewStrings->setGeometry(8, 30, width - 16, 40);
    for (std::size_t k = 0; k < _inputCArray.size(); ++k) {
        _inputTitleCArray[k] = accountViewLabel(_viewCommon, 13, false);
        _inputCArray[k] = new NSTextFieldEx(_viewCommon);
    }
    stackInputRows(2);
    for (std::size_t k = 0; k < _cmdButtonCArray.size(); ++k) {
        _cmdButtonCArray[k] = new QPushButton(_viewCommon);
        // The buttons start at x 8, 124, 240 and 356; y is 74 + 60 + 8 = 142, so they end at 170,
        // above the history label at 182.
        _cmdButtonCArray[k]->setGeometry(8 + static_cast<int>(k) * (kAccountViewButtonWidth + 8),
                                         kPageTop + 2 * kRowStep + 8, kAccountViewButtonWidth, 28);
    }
    _lableHistory = accountViewLabel(_viewCommon, 13, true);
    _lableHistory->setGeometry(8, 182, width - 16, 20);
    _textViewHistory = new QPlainTextEdit(_viewCommon);
    _textViewHistory->setReadOnly(true);
    _textViewHistory->setGeometry(8, 204, width - 16, client.height() - 212);

    _tabViewFrame->addView(_viewCommon, QString::fromLatin1(kPageCommon));
}

AccountView::~AccountView()
{
    // The frame's root view is a child of _view; the frame object goes first, then the views.
    _tabViewFrame.reset();
    // The guarded pointer reads null when the widget has already gone, and deleting null does
    // nothing.
    delete _view.data();
}

void AccountView::stackInputRows(int shownRows)
{
    // With two shown rows the tops are 74 and 104. A row that is not shown goes to the first row's
    // place, so with one shown row both sit at 74 and hiding the second is left to the caller.
    for (int k = 0; k < 2; ++k) {
        const int row = k < shownRows ? k : 0;
        const int top = kPageTop + row * kRowStep;
        if (_inputTitleCArray[k])
            _inputTitleCArray[k]->setGeometry(8, top + 3, kAccountViewInputTitleWidth, 20);
        if (_inputCArray[k])
            _inputCArray[k]->setGeometry(8 + kAccountViewInputTitleWidth + 8, top, kAccountViewFieldWidth, 24);
    }
}
