#pragma once

// The page of edition C's connect tab, built in code: a welcome caption, the status line, the
// connect/disconnect button with a busy bar beside it, five traffic counters with their captions,
// the last reset date and the Reset Counter button. Layout only: the connect module fills it.
// Every text is plain text.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelmora {

class ConnectView : public QWidget {
public:
    explicit ConnectView(QWidget* parent = nullptr);

    // Shows or hides the busy bar; a hidden bar does not animate.
    void setBusy(bool busy);
    bool isBusy() const;

    QLabel* _labelTitleConnectWelcome = nullptr;
    QLabel* _labelConnectStatus = nullptr;
    QPushButton* _btnConnect = nullptr;
    QProgressBar* _progressIndicator = nullptr;

    QLabel* _labelTitleSendBytes = nullptr;
    QLabel* _labelTitleReceivedBytes = nullptr;
    QLabel* _labelTitleTotalBytes = nullptr;
    QLabel* _labelTitleRate = nullptr;
    QLabel* _labelTitleConnectTime = nullptr;
    QLabel* _labelSendBytes = nullptr;
    QLabel* _labelReceivedBytes = nullptr;
    QLabel* _labelTotalBytes = nullptr;
    QLabel* _labelRate = nullptr;
    QLabel* _labelConnectTime = nullptr;

    QLabel* _labelLastReset = nullptr;
    QLabel* _labelLastResetTime = nullptr;
    QPushButton* _btnResetTime = nullptr;
};

} // namespace zelmora
