/*
 * Builds a plain-text label whose black comes from its palette.
 */
#include "GUIUtility/StyleLable.h"

StyleLable::StyleLable(QWidget* parent) : StyleLable(QString(), parent) {}

StyleLable::StyleLable(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    QPalette colours = palette();
    // Only the Active and Inactive groups are changed, so a disabled label keeps its palette's
    // disabled colour.
    colours.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    setPalette(colours);
    setText(text);
}

QColor StyleLable::textColor() const
{
    return palette().color(QPalette::Active, QPalette::WindowText);
}
