#pragma once

// The sheet that shows a message meant for immediate display (class 0): sender, date and text,
// and a Cancel button. A window-modal sheet of the main window; a second such message while it is
// open only changes its three fields. Texts are plain (the sender's text is never rich text).

#include "GUIUtility/SheetDialog.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class SMSNewMessageSheet : public SheetDialog {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 240;

    explicit SMSNewMessageSheet(QWidget* window);

    // Fills the fields and opens the sheet unless it is open already.
    void showMessage(const QString& from, const QString& date, const QString& text);
    // Labels and the button's title.
    void setTexts(const QString& fromLabel, const QString& dateLabel, const QString& cancel);

    QLabel* _lblNewSmsFromTitle = nullptr;
    QLabel* _lblNewSmsDateTimeTitle = nullptr;
    QLabel* _lblNewSmsFromNumber = nullptr;
    QLabel* _lblNewSmsDateTime = nullptr;
    QPlainTextEdit* _textViewNewSms = nullptr;
    QPushButton* _btnNewSmsCancel = nullptr;
};
