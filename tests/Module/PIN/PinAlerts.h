#pragma once

// The alert sheets on show in a PIN test, and pressing their OK as the user would.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <vector>

namespace pintest {

// The alerts on show.
inline std::vector<QMessageBox*> openAlerts()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

// Presses OK on the one alert on show and answers its text; empty when none or several are open.
inline QString pressAlertOK()
{
    const auto boxes = openAlerts();
    if (boxes.size() != 1)
        return QString();
    const QString text = boxes.front()->text();
    boxes.front()->defaultButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

} // namespace pintest
