#pragma once

// A pop-up button (a combo box the user cannot type in) at most 26 high (a taller frame is cut
// down, a lower one kept) whose first item is selected once it has items.

#include <QComboBox>
#include <QRectF>

class CNSTarvikPopupButton : public QComboBox {
    Q_OBJECT
public:
    static constexpr qreal kMaxHeight = 26;

    // frame: in the parent's bottom-left numbers.
    CNSTarvikPopupButton(const QRectF& frame, QWidget* parent);
    // Selects item 0 when there is one (after the items are loaded).
    void awakeFromNib();
};
