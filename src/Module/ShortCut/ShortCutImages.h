#pragma once

// The pictures of a slot: its own image file when that loads, else the bundle image of its type
// ("MMI-1.png" web, "MMI-2.png" application and anything unknown, "MMI-3.png" e-mail), and
// "Empty.png" for an empty slot.

#include <QPixmap>
#include <QSize>
#include <QVariantMap>

namespace ShortCutImages {

QPixmap defaultForType(int type);
QPixmap empty();
// The slot's picture at full size; the empty-slot picture for an empty slot.
QPixmap forSlot(const QVariantMap& slot);
// The same scaled to `size` (table 20 x 20, launcher 23 x 24).
QPixmap forSlot(const QVariantMap& slot, const QSize& size);

} // namespace ShortCutImages
