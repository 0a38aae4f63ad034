/*
 * Stores a tab's target and action together; setting them replaces both.
 */
#include "GUIUtility/ImageTabItem.h"

ImageTabItem::ImageTabItem(QWidget* parent) : CNSButton(parent) {}

void ImageTabItem::setCustomTarget(QObject* target, Action action)
{
    _theTarget = target;
    _theAction = std::move(action);
}
