#pragma once

// The SMS editor sheet, built in code (layout only; the SMS page wires it): heading, recipients
// field with the contact picker button, text view, the character and part counters, Save, Send
// and Cancel. A window-modal dialog opened with open() on the window given; Escape and the close
// box go through the page's Cancel.

#include "AT_Sublayer/Edition.h"
#include "GUIUtility/SheetDialog.h"

#include <QPointer>

class CNSTextField;
class CNSTextView;
class QLabel;
class QPushButton;
class QWidget;

class SMSEditWindow {
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 320;

    explicit SMSEditWindow(Edition edition);
    ~SMSEditWindow();
    SMSEditWindow(const SMSEditWindow&) = delete;
    SMSEditWindow& operator=(const SMSEditWindow&) = delete;

    // Opens the sheet on the window (re-parented to it); a sheet already open stays as it is.
    void open(QWidget* window);
    void close();
    bool isVisible() const;

    // After an edit of the text: cuts it to what one send may hold (whole characters, through the
    // cursor so the cut joins the undo history and the caret stays at the end), enables Save when
    // anything is typed and shows used/capacity. The number of parts the text takes.
    int fitText(Edition edition);

    SheetDialog* window() const { return m_window; }
    QLabel* _lblEditSMS = nullptr;
    QLabel* m_lblTo = nullptr;
    CNSTextField* _txtRecipients = nullptr;
    QPushButton* _btnPBSelect = nullptr;
    CNSTextView* _textViewSmsEditor = nullptr;
    QLabel* _lblSMSCharCount = nullptr;
    QLabel* _lblPacketCount = nullptr;
    QPushButton* _btnSaveDraft = nullptr;
    QPushButton* _btnSend = nullptr;
    QPushButton* _btnCancel = nullptr;

private:
    QPointer<SheetDialog> m_window;
};
