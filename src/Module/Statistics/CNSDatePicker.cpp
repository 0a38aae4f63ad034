/*
 * Adds a callback to QDateEdit's key handling; it also runs for keys that leave the date
 * unchanged, but not for wheel steps or spin-button clicks.
 */
#include "Module/Statistics/CNSDatePicker.h"

#include <QKeyEvent>

CNSDatePicker::CNSDatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(false);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
}

void CNSDatePicker::setDateChangeAction(QObject* target, Action action)
{
    m_target = target;
    m_action = std::move(action);
}

void CNSDatePicker::keyPressEvent(QKeyEvent* event)
{
    QDateEdit::keyPressEvent(event);
    if (m_target && m_action)
        m_action();
}
