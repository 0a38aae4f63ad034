/*
 * Stops users from resizing windows, either by a direct call or through an event filter on the
 * whole application. The filter waits for a window's Show event and fixes it at the size it has
 * then. It answers false on every path, so events still reach their widgets.
 */
#include "GUIUtility/FixedSizeWindows.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QMessageBox>
#include <QWidget>

void FixedSizeWindows::fixMainWindow(QWidget* window)
{
    if (!window)
        return;
    // Changing the flags hides a window that is already visible. CustomizeWindowHint switches off
    // the default decorations, so only the listed ones appear and the maximise button stays away.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        fix(window);
}

void FixedSizeWindows::fix(QWidget* window)
{
    // A fixed size sets minimum and maximum alike, which is what isFixed tests, so showing a
    // window again does not fix it a second time.
    if (window && !isFixed(window))
        window->setFixedSize(window->size());
}

bool FixedSizeWindows::isFixed(const QWidget* window)
{
    return window && window->minimumSize() == window->maximumSize();
}

void FixedSizeWindows::installOnApplication()
{
    // The application owns the filter and deletes it. Each call adds another one, so one call is
    // enough.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new FixedSizeWindows(app));
}

bool FixedSizeWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        break;
    default:
        return false; // menus, pop-ups, tool tips
    }
    // A size constraint on the layout already holds the window.
    if (widget->layout() && widget->layout()->sizeConstraint() == QLayout::SetFixedSize)
        return false;
    if (qobject_cast<QFileDialog*>(widget) || qobject_cast<QMessageBox*>(widget))
        return false;
    fix(widget);
    return false;
}
