#pragma once

// The alert sheets on show in a widget test, and pressing their default button as the user would.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <vector>

namespace alerts {

// The alerts on show, oldest first: those on `window`, or all of them without one.
inline std::vector<QMessageBox*> openAlerts(const QWidget* window = nullptr)
{
    std::vector<QMessageBox*> boxes;
    const QList<QMessageBox*> candidates =
        window ? window->findChildren<QMessageBox*>() : QList<QMessageBox*>();
    if (window) {
        for (QMessageBox* box : candidates)
            if (box->isVisible())
                boxes.push_back(box);
        return boxes;
    }
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

inline QStringList openAlertTexts(const QWidget* window = nullptr)
{
    QStringList texts;
    for (QMessageBox* box : openAlerts(window))
        texts << box->text();
    return texts;
}

// Presses the default button of the oldest alert on show and answers its text; empty when none is
// open.
inline QString pressFirstAlertOK(const QWidget* window = nullptr)
{
    const auto boxes = openAlerts(window);
    if (boxes.empty())
        return QString();
    const QString text = boxes.front()->text();
    boxes.front()->defaultButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

// The same for the one alert on show; empty when none or several are open.
inline QString pressAlertOK(const QWidget* window = nullptr)
{
    return openAlerts(window).size() == 1 ? pressFirstAlertOK(window) : QString();
}

} // namespace alerts
