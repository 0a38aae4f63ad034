#pragma once

// An editable combo box at most 26 high (a taller frame is cut down, a lower one kept) whose
// first item is selected once it has items.

#include <QComboBox>
#include <QRectF>

class CNSTarvikComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr qreal kMaxHeight = 26;

    // frame: in the parent's bottom-left numbers.
    CNSTarvikComboBox(const QRectF& frame, QWidget* parent);
    // Selects item 0 when there is one (after the items are loaded).
    void awakeFromNib();
};
