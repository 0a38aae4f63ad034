#pragma once

// A progress sheet with a count and a Cancel button, for work done one item at a time (copying
// contacts, sending a message to several recipients). It hangs window-modal on the window it is
// given, so it stacks on a sheet already shown there. Stopped after creation, running from show()
// until the maximum is reached, Cancel stops it or the owner calls stop(). Main thread only.

#include "AT_Sublayer/Edition.h"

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

class CNSProgressBar {
public:
    // What differs between the editions.
    struct Profile {
        bool showsCount;           // the label shows "%d / %d"; else a fixed "processing" text
        const char* labelKey;      // the fixed text when there is no count
        const char* cancelKey;
        bool showResetsProgress;   // show() clears the count and enables Cancel again
        bool cancelCanBeDisabled;  // setDisableCancel keeps the sheet open after Cancel
        static Profile forEdition(Edition edition);
    };

    CNSProgressBar(Edition edition, QWidget* modalWindow);
    CNSProgressBar(Edition edition, const QString& title, QWidget* forWin);
    ~CNSProgressBar();
    CNSProgressBar(const CNSProgressBar&) = delete;
    CNSProgressBar& operator=(const CNSProgressBar&) = delete;

    // Editions A and B show only the count, so the title is not kept there.
    void setTitle(const QString& title);
    // The window the next show() hangs the sheet on.
    void setModalWindow(QWidget* window);
    // The cancel action runs only while the target (when one was given) still exists.
    void setTarget(QObject* target);
    void setCancelAction(std::function<void()> action);
    void setMaxValue(int maxValue);
    // Cancel then leaves the sheet open with the button disabled until the owner stops it
    // (editions A and B; edition C always stops).
    void setDisableCancel(bool disable);

    void show();
    // The count shown; the bar stops once it reaches the maximum.
    void setCurrentValue(int value);
    void AddOneUnitValue();
    void stop();
    // The Cancel button.
    void actionCancel();

    // Set by Cancel until the next show().
    bool isCanceled() const { return m_blCanceled; }
    bool isStoped() const { return m_blStoped; }

    // For tests and the gallery: the sheet (null before the first show) and its parts.
    QWidget* progressWin() const;
    QLabel* titleLabel() const;
    QPushButton* cancelButton() const;
    QProgressBar* progressIndicator() const;
    QString title() const { return m_strTitle; }
    int currentValue() const { return m_nCurrentValue; }
    int maxValue() const { return m_nMaxValue; }

private:
    void buildWindow();
    void refreshCount();
    bool cancelActionSet() const;

    Edition m_edition;
    Profile m_profile;
    QPointer<SheetDialog> m_progressWin;
    QPointer<QLabel> m_lblTitle;
    QPointer<QPushButton> m_btnCancel;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QWidget> m_forWin;
    QPointer<QObject> m_target;
    bool m_hasTarget = false;
    std::function<void()> m_cancleAction;
    QString m_strTitle;
    int m_nMaxValue = 0;
    int m_nCurrentValue = 0;
    bool m_blCanceled = false;
    bool m_blStoped = true;
    bool m_disableCancel = false;
    // Cleared when the bar goes, so a cancel action that deletes it ends the cancel there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
