#pragma once

// The sheet that shows a network's USSD text asking for more, with a field for the user's answer
// and Send and Close. Layout only: the owner connects the buttons and decides what Escape does.
// Self-contained, so any account module may use it.

#include "GUIUtility/SheetDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class USSDReplySheet : public SheetDialog {
public:
    explicit USSDReplySheet(QWidget* parent = nullptr);

    QLabel* infoLabel() const { return m_info; }        // the network's text, plain
    QLineEdit* answerField() const { return m_answer; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* closeButton() const { return m_close; }

private:
    QLabel* m_info;
    QLineEdit* m_answer;
    QPushButton* m_send;
    QPushButton* m_close;
};
