/*
 * Colours the title through the button's palette; setTitle resets it to black, so another colour
 * has to be set after the title.
 */
#include "GUIUtility/StyleButton.h"

StyleButton::StyleButton(QWidget* parent) : QPushButton(parent) {}

void StyleButton::setTitle(const QString& title)
{
    setText(title);
    setTextColor(Qt::black);
}

void StyleButton::setTextColor(const QColor& colour)
{
    QPalette colours = palette();
    // The Disabled group is left alone.
    colours.setColor(QPalette::Active, QPalette::ButtonText, colour);
    colours.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    setPalette(colours);
}

QColor StyleButton::textColor() const
{
    return palette().color(QPalette::Active, QPalette::ButtonText);
}
