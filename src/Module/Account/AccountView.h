#pragma once

// The account module's views built in code: the menu at the left, the page "ACCOUNT_TAB_COMMON"
// (an item's title and prompt, two input rows, four command buttons, the history) in a type-1
// tab frame at the right. Layout only; the controller fills and connects them.

#include "GUIUtility/NSTextFieldEx.h"
#include "GUIUtility/SelectList.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <memory>

class TabViewFrame;

struct AccountView {
    AccountView();
    ~AccountView();
    AccountView(const AccountView&) = delete;
    AccountView& operator=(const AccountView&) = delete;

    static constexpr int kViewWidth = 660;
    static constexpr int kViewHeight = 356;
    static constexpr int kPageTop = 74;   // the first input row, below the title and prompt
    static constexpr int kRowStep = 30;   // input rows stack this far apart
    static constexpr const char* kPageCommon = "ACCOUNT_TAB_COMMON";

    // Puts the shown input rows one under the other from the page's top.
    void stackInputRows(int shownRows);

    QPointer<QWidget> _view;
    QPointer<QLabel> _lableCommand;        // "IDS_ACCOUNT_USSD_COMMAND" over the menu
    QPointer<SelectList> _selectlist;
    std::unique_ptr<TabViewFrame> _tabViewFrame;
    QPointer<QWidget> _viewCommon;
    QPointer<QLabel> _lableCommonViewTitle;
    QPointer<QLabel> _lableCommonViewStrings;
    std::array<QPointer<NSTextFieldEx>, 2> _inputCArray;
    std::array<QPointer<QLabel>, 2> _inputTitleCArray;
    std::array<QPointer<QPushButton>, 4> _cmdButtonCArray;
    QPointer<QLabel> _lableHistory;
    QPointer<QPlainTextEdit> _textViewHistory;
};
