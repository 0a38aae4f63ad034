#pragma once

// The sheet that blocks the window while a USSD code is on its way: a running indicator and a
// line of text. It has no button; Escape does nothing (the owner's time-out ends the wait).

#include "GUIUtility/SheetDialog.h"

#include <QLabel>
#include <QProgressBar>

class USSDWaitSheet : public SheetDialog {
public:
    explicit USSDWaitSheet(QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QProgressBar* indicator() const { return m_indicator; }
    // The indicator runs while started.
    void startIndicator(bool run);
    bool indicatorRunning() const { return m_indicator->maximum() == 0; }

private:
    QLabel* m_text;
    QProgressBar* m_indicator;
};
