#pragma once

#include <QString>
#include <QStyleOptionViewItem>

class QPainter;

// For cells that draw their own image and text: paints the row's panel (the selection highlight),
// across the whole row when asked, and strips the option of its text, icon and focus frame. Answers
// the text the option held.
QString drawItemRowPanel(QPainter* painter, QStyleOptionViewItem& option, bool wholeRow);

// The pen and font of a cell's text as the row's state wants them (disabled, selected).
void setItemTextPen(QPainter* painter, const QStyleOptionViewItem& option);
