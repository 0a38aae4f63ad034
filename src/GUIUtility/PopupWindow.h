#pragma once

// A notice at the top right of the primary screen's available area: a frameless window that stays
// on top and closes itself after a time-out (10 seconds unless told otherwise; none with
// disableTimer) or by its close button. Two forms: a plain one with a label over a background
// image, and a scrolling one for long texts. A shown pop-up owns itself: closing releases it, once.
// The time-out runs on the given scheduler, which outlives its pop-ups. Main thread only.

#include "AT_Sublayer/Edition.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

class PopupWindow : public QObject {
    Q_OBJECT
public:
    // What differs between the editions.
    struct Profile {
        bool scrollTextWhite14; // the scrolling form shows white text in the system font of size 14
        static Profile forEdition(Edition edition);
    };

    static constexpr int kDefaultTimeOut = 10;
    static constexpr int kScrollFontPointSize = 14;

    // A new pop-up, not shown. Once shown it releases itself when it closes; one never shown
    // belongs to the caller (actionClose releases it as well).
    static PopupWindow* NewInstance(Edition edition, Scheduler& scheduler);
    ~PopupWindow() override;

    // Shows the pop-up (again): the window in use comes to the front and the one time-out starts
    // afresh.
    void show();
    void showByMessage(const QString& message);
    void showByTitle(const QString& title, const QString& message, int timeOutSeconds);

    void setTitle(const QString& title);
    void setMessage(const QString& message);
    // Seconds; a negative time-out means none.
    void setTimeOut(int seconds);
    void disableTimer(bool disable);
    // The window's frame, in bottom-left coordinates of the primary screen, instead of the corner.
    void setPosition(const QRectF& frame);
    void setBackImage(const QPixmap& image);
    void setShowScrollPopup(bool scroll);
    // Replaces the text shown, only while the window in use is visible.
    void setShowContent(const QString& text);
    // The window in use; null before the first show.
    QWidget* popupWin() const;
    // The close button: closes the window, stops the time-out and releases the pop-up.
    void actionClose();

    // For tests and the gallery.
    int timeOut() const { return m_nTimeOut; }
    bool timerArmed() const { return m_timerExp.has_value(); }
    QLabel* messageLabel() const;
    QLabel* titleLabel() const;
    QTextEdit* contentView() const;
    QPushButton* closeButton() const;
    QLabel* backImageView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PopupWindow(Edition edition, Scheduler& scheduler);

    QWidget* buildPlainWindow();
    QWidget* buildScrollWindow();
    QWidget* makeWindow(int width, int height, QLabel*& title, QPushButton*& quit);
    void fillWindow();
    void placeWindow(QWidget* window) const;
    void armTimer();
    void cancelTimer();

    Profile m_profile;
    Scheduler& m_scheduler;
    std::unique_ptr<QWidget> m_winPopup;
    std::unique_ptr<QWidget> m_winSrollPopup;
    QWidget* m_winTmp = nullptr;
    QPointer<QLabel> m_lblMessages;
    QPointer<QLabel> m_lblTitle;
    QPointer<QLabel> m_lblScrollTitle;
    QPointer<QLabel> m_viewBackImage;
    QPointer<QPushButton> m_btnQuit;
    QPointer<QPushButton> m_btnScrollQuit;
    QPointer<QTextEdit> m_txtViewContent;
    QString m_strTitle;
    QString m_strMessage;
    int m_nTimeOut = kDefaultTimeOut;
    std::optional<Scheduler::TaskId> m_timerExp;
    std::optional<QRectF> m_pointCustom;
    QPixmap m_backImage;
    bool m_blShowSrollPopup = false;
    bool m_released = false;
};
