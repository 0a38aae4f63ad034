#pragma once

// Tearing down a widget test: the alerts still open (on their own or as sheets of `window`) are
// deleted before the shell goes, so none outlives the objects its buttons point at.

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace alerts {

inline void deleteOpenAlerts(QWidget& window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            delete box;
    for (QMessageBox* box : window.findChildren<QMessageBox*>())
        delete box;
}

} // namespace alerts
