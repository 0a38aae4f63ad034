/*
 * Keeps a button's two pixmaps in dynamic properties on the button itself, so plain buttons need
 * no subclass. set() stores them and builds the resting icon; handlers on pressed and released
 * then swap the icon while the button is held.
 */
#include "GUIUtility/ButtonImages.h"

#include <QAbstractButton>
#include <QIcon>
#include <QVariant>

namespace ButtonImages {

namespace {

constexpr const char* kImage = "cmButtonImage";
constexpr const char* kAlternate = "cmButtonAlternateImage";
constexpr const char* kWired = "cmButtonImagesWired";

QIcon restingIcon(const QAbstractButton* button)
{
    QIcon icon;
    const QPixmap normal = image(button);
    const QPixmap alternate = alternateImage(button);
    if (!normal.isNull())
        icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    // Qt picks the On pixmap by itself while a checkable button is checked.
    if (!alternate.isNull())
        icon.addPixmap(alternate, QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

void set(QAbstractButton* button, const QPixmap& normal, const QPixmap& alternate)
{
    if (!button)
        return;
    button->setProperty(kImage, QVariant::fromValue(normal));
    button->setProperty(kAlternate, QVariant::fromValue(alternate));
    if (!normal.isNull())
        button->setIconSize(normal.size());
    button->setIcon(restingIcon(button));
    // The handlers read the properties when they run, so they pick up replaced images; connecting
    // again would only run them twice per press.
    if (button->property(kWired).toBool())
        return;
    button->setProperty(kWired, true);
    QObject::connect(button, &QAbstractButton::pressed, button, [button] {
        const QPixmap alternate = alternateImage(button);
        if (!alternate.isNull())
            button->setIcon(QIcon(alternate));
    });
    // Release rebuilds the two-state icon that the press had replaced.
    QObject::connect(button, &QAbstractButton::released, button,
                     [button] { button->setIcon(restingIcon(button)); });
}

QPixmap image(const QAbstractButton* button)
{
    return button ? button->property(kImage).value<QPixmap>() : QPixmap();
}

QPixmap alternateImage(const QAbstractButton* button)
{
    return button ? button->property(kAlternate).value<QPixmap>() : QPixmap();
}

} // namespace ButtonImages
