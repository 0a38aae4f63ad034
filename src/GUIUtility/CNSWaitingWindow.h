#pragma once

// The wait sheet of an operator scan: a title, a busy indicator and Cancel. Cancel first aborts the
// scan in the serial layer (whether or not one runs), then hands over to the owner's cancel action,
// or closes the sheet itself when there is none. It hangs window-modal on the window it is given,
// so it stacks on a sheet already shown there. Main thread only.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QObject;
class QProgressBar;
class QPushButton;
class QWidget;
class SheetDialog;

class CNSWaitingWindow {
public:
    using ScanCancel = std::function<void()>;

    // The sheet is built at once; showMe() shows it.
    CNSWaitingWindow(const QString& title, QWidget* modualWin);
    ~CNSWaitingWindow();
    CNSWaitingWindow(const CNSWaitingWindow&) = delete;
    CNSWaitingWindow& operator=(const CNSWaitingWindow&) = delete;

    // A new wait sheet, already shown.
    static std::unique_ptr<CNSWaitingWindow> popupWaitingWindowWithTitle(const QString& title, QWidget* modualWin);

    // What Cancel calls to abort the operator scan: the process port's setCopsCancel unless
    // replaced (tests point it at their own port).
    void setScanCancel(ScanCancel cancelScan);
    static ScanCancel processScanCancel();

    void showMe();
    void closeMe();
    void setHidenCancelButton(bool hidden);
    // The action runs only while the target (when one is given) still exists; it closes the sheet.
    void setCancelActionSelector(std::function<void()> action, QObject* target);
    // The Cancel button.
    void actionCancel();

    // For tests and the gallery.
    QWidget* window() const;
    QLabel* titleLabel() const;
    QPushButton* cancelButton() const;
    QProgressBar* progressIndicator() const;
    QString title() const { return m_strTitle; }
    bool isShown() const;

private:
    void buildWindow();

    QPointer<SheetDialog> m_winWaitingWindw;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QPushButton> m_btnCancel;
    QPointer<QLabel> m_lableTitle;
    QString m_strTitle;
    QPointer<QWidget> m_winModual;
    std::function<void()> m_actionCancel;
    QPointer<QObject> m_target;
    bool m_hasTarget = false;
    bool m_cancelHidden = false;
    ScanCancel m_scanCancel;
};
