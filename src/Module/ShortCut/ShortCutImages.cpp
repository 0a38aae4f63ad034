/*
 * Picks a slot's pixmap by falling through from the empty slot to its own file to its type's
 * image, with the sized overload built on the full-size one so that both agree.
 */
#include "Module/ShortCut/ShortCutImages.h"

#include "GUIUtility/BundleImage.h"
#include "Module/ShortCut/ShortCutSlots.h"

namespace ShortCutImages {

QPixmap defaultForType(int type)
{
    switch (type) {
    case ShortCutSlots::TypeEmail:
        return BundleImage::named(QStringLiteral("MMI-3.png"));
    case ShortCutSlots::TypeBrowser:
        return BundleImage::named(QStringLiteral("MMI-1.png"));
    default:
        return BundleImage::named(QStringLiteral("MMI-2.png"));
    }
}

QPixmap empty()
{
    return BundleImage::named(QStringLiteral("Empty.png"));
}

QPixmap forSlot(const QVariantMap& slot)
{
    if (slot.isEmpty())
        return empty();
    const QString path = slot.value(ShortCutSlots::kImage).toString();
    if (!path.isEmpty()) {
        // The user's file may be gone, unreadable or no picture: the type's image stands in.
        const QPixmap own(path);
        if (!own.isNull())
            return own;
    }
    return defaultForType(ShortCutSlots::typeOf(slot));
}

QPixmap forSlot(const QVariantMap& slot, const QSize& size)
{
    const QPixmap full = forSlot(slot);
    // Scaling a null pixmap would only make Qt print a warning.
    if (full.isNull())
        return full;
    // The ratio is given up so that the result has exactly `size`: a 100 x 50 picture at 20 x 20
    // is squashed.
    return full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace ShortCutImages
