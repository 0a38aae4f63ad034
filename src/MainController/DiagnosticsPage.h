#pragma once

// The diagnostics settings page: the modem's report as plain, read-only text and a Refresh button
// under it. The main window fills the text and drives the button.

#include <QWidget>

class QPushButton;
class QTextEdit;

class DiagnosticsPage : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsPage(QWidget* parent = nullptr);

    QTextEdit* textView() const { return m_text; }
    QPushButton* refreshButton() const { return m_refresh; }

private:
    QTextEdit* m_text;
    QPushButton* m_refresh;
};
