#pragma once

// A titled group box with a line border and a one-point separator under its title; the title is
// also its tool tip.

#include "GUIUtility/CNSUnlineFrameView.h"

class CNSFrameView : public CNSUnlineFrameView {
    Q_OBJECT
public:
    CNSFrameView(const QRectF& frame, Edition edition, QWidget* parent = nullptr);

    QWidget* lineBox() const { return separatorLine(); }
};
