#pragma once

// Every frame of a generated strip image carries a 3 x 3 marker of its own colour at (1, 1), so a
// test can tell from one pixel which frame a control shows. The colours sit a few steps off the
// window's light grey, where the rounded corners let it through: exact for a test, unseen by a user.

#include <QColor>

namespace StripMarkers {

inline constexpr int kMarkerX = 1;
inline constexpr int kMarkerY = 1;
inline constexpr int kMarkerSize = 3;

// Frame 1 to 4; any other number gives an invalid colour.
inline QColor colour(int frame)
{
    switch (frame) {
    case 1: return QColor(242, 236, 236);
    case 2: return QColor(236, 242, 236);
    case 3: return QColor(236, 236, 242);
    case 4: return QColor(242, 236, 242);
    default: return QColor();
    }
}

// The frame whose marker colour this is, or 0.
inline int frameOf(const QColor& c)
{
    for (int frame = 1; frame <= 4; ++frame)
        if (colour(frame).rgb() == c.rgb() && c.alpha() == 255)
            return frame;
    return 0;
}

} // namespace StripMarkers
