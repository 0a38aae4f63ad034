/*
 * Splits the painting of an item cell in two: the style draws the bare panel first, then the
 * caller draws the returned text with the pen and font set here.
 */
#include "GUIUtility/ItemRowPanel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include <algorithm>

QString drawItemRowPanel(QPainter* painter, QStyleOptionViewItem& option, bool wholeRow)
{
    option.state &= ~QStyle::State_HasFocus;
    // Saved before clearing, since the caller needs it back.
    const QString text = option.text;
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect cell = option.rect;
    // Grows to the right only: a cell ending at x = 99 in a widget 300 wide is painted up to 299.
    if (wholeRow && widget)
        option.rect.setRight(std::max(option.rect.right(), widget->rect().right()));
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    // The caller lays out its content in its own cell, not in the widened row.
    option.rect = cell;
    return text;
}

void setItemTextPen(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
}
