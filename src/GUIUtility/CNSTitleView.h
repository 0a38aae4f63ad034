#pragma once

// A titled group without a border: only the bold title along the top edge.

#include "GUIUtility/CNSUnlineFrameView.h"

class CNSTitleView : public CNSUnlineFrameView {
    Q_OBJECT
public:
    CNSTitleView(const QRectF& frame, Edition edition, QWidget* parent = nullptr);
};
