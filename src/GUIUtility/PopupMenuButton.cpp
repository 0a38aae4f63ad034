/*
 * Lets the ordinary click run first and then opens the menu, having noted beforehand whether the
 * release counts as a click.
 */
#include "GUIUtility/PopupMenuButton.h"

#include <QMenu>
#include <QMouseEvent>

PopupMenuButton::PopupMenuButton(QWidget* parent) : QPushButton(parent) {}

PopupMenuButton::PopupMenuButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {}

void PopupMenuButton::setPopupMenu(QMenu* menu)
{
    menuPopup = menu;
}

void PopupMenuButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Asked before the base call, which lifts the button and so clears isDown().
    const bool clicks = event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
    // A slot on clicked may delete the button; the guard notices before any member is touched.
    QPointer<PopupMenuButton> self(this);
    QPushButton::mouseReleaseEvent(event); // the normal click, with its clicked signal
    if (!self || !clicks)
        return;
    // bottomLeft() is the last pixel row inside: at height 20 it is y 19, and the added 1 puts the
    // menu at 20.
    if (menuPopup && isEnabled())
        menuPopup->popup(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
}
