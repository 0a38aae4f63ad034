#pragma once

// The contact edit sheet, built in code (layout only; the page wires it): heading, name and number
// fields, the store pop-up, OK, Cancel and a spinner. A window-modal dialog opened with open() on
// the window given; Escape and the close box go through the page's Cancel.

#include "AT_Sublayer/Edition.h"
#include "GUIUtility/SheetDialog.h"

#include <QPointer>

class CNSTextField;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class PhoneBookEditSheet {
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 200;

    explicit PhoneBookEditSheet(Edition edition);
    ~PhoneBookEditSheet();
    PhoneBookEditSheet(const PhoneBookEditSheet&) = delete;
    PhoneBookEditSheet& operator=(const PhoneBookEditSheet&) = delete;

    // Opens the sheet on the window (re-parented to it); a sheet already open stays as it is.
    void open(QWidget* window);
    void close();
    bool isVisible() const;
    void showSpinner(bool running);

    // One request from the sheet at a time: while it is out the spinner runs and OK stays off.
    bool isBusy() const { return m_busy; }
    void beginRequest();
    // Answered: the spinner stops; OK stays as it is.
    void endRequest();
    // Refused or failed: the user may press OK again.
    void requestFailed();
    // Closes the sheet, nothing out any more.
    void closeIdle();
    // OK is on while nothing is out and both fields are filled.
    void updateOK();

    SheetDialog* window() const { return m_window; }
    QLabel* _lblTitle = nullptr;
    QLabel* _lblName = nullptr;
    QLabel* _lblNumber = nullptr;
    CNSTextField* _txtName = nullptr;
    CNSTextField* _txtNumber = nullptr;
    QComboBox* _popupStorage = nullptr;
    QPushButton* _btnOK = nullptr;
    QPushButton* _btnCancel = nullptr;
    QProgressBar* _progress = nullptr;

private:
    QPointer<SheetDialog> m_window;
    bool m_busy = false;
};
