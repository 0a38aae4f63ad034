#pragma once

// The pictograms of the main window's status strip and tabs, drawn with QPainter shapes into a
// square box. Names: "signal0" to "signal5", "envelope", "simfull", "modemfull", "link",
// "roaming", "globe", "help", "gear", "antenna", "bubbles", "chart"; also "check" and "radio",
// the boxes of check boxes and radio cells.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace Pictogram {

struct Colours {
    QColor ink;   // outlines and strokes
    QColor fill;  // the body of a shape
    bool mono;    // one colour only (a tab face): no red badges or green bars
};

// Whether the name is a known pictogram.
bool known(const QString& name);
// Draws it centred in box (the largest square that fits). state of a check or radio box: 0 off,
// 1 on, 2 pressed (on), 3 disabled (off).
void draw(QPainter& p, const QString& name, const QRectF& box, const Colours& colours, int state = 0);

} // namespace Pictogram
