#pragma once

// The records of an operator's USSD menu file: groups of items, each item with a title, a prompt,
// up to two inputs and up to four buttons whose codes are sent as USSD strings. Wide texts hold one
// UTF-16 unit per element. Plain C++, so the reader can be fuzzed without Qt.

#include <string>
#include <vector>

struct _TAccountInputItem {
    std::wstring strTitle;
    std::wstring strLimitation; // the characters allowed; empty for any
    std::wstring strText;       // initial content
    int nMinLength = 0;
    int nMaxLength = 255;
};

struct _TAccountButtonItem {
    std::wstring strName;
    std::wstring strCode; // ASCII; each "N" stands for the next shown input's text
};

struct _TAccountUSSDItem {
    int nTypeFor = 0;
    std::wstring strName; // its menu row
    std::wstring strTitle;
    std::wstring strPrompt;
    std::vector<_TAccountInputItem> inputs;
    std::vector<_TAccountButtonItem> buttons;
};

struct _TAccountGroupItem {
    int nTypeFor = 0; // 0: every paid type
    std::wstring strName;
    std::vector<_TAccountUSSDItem> items;
};

struct _TAccountData {
    int nLanguageID = 0;
    std::wstring strTip;
    std::vector<_TAccountGroupItem> groups;
};
