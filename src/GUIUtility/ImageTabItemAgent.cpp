/*
 * Holds what is needed to make one tab: its page, images, texts and an optional target with an
 * action. The shorter constructors pass on to the full one, with null images or an empty action
 * for what they lack. The agent answers for its page only while that page has no parent.
 */
#include "GUIUtility/ImageTabItemAgent.h"

ImageTabItemAgent::ImageTabItemAgent(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage,
                                     const QString& identifier, const QString& toolTip, QObject* target,
                                     Action action)
    : _tabView(view), _tabImage(tabImage), _tabAlternateImage(alternateImage), _strToolTip(toolTip),
      _strIdentifierString(identifier), _action(std::move(action)), _theTarget(target)
{
}

ImageTabItemAgent::ImageTabItemAgent(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage,
                                     const QString& identifier, const QString& toolTip)
    : ImageTabItemAgent(view, tabImage, alternateImage, identifier, toolTip, nullptr, Action())
{
}

ImageTabItemAgent::ImageTabItemAgent(QWidget* view, const QPixmap& tabImage, const QString& identifier,
                                     const QString& toolTip)
    : ImageTabItemAgent(view, tabImage, QPixmap(), identifier, toolTip, nullptr, Action())
{
}

ImageTabItemAgent::ImageTabItemAgent(QWidget* view, const QPixmap& tabImage, const QString& identifier,
                                     const QString& toolTip, QObject* target, Action action)
    : ImageTabItemAgent(view, tabImage, QPixmap(), identifier, toolTip, target, std::move(action))
{
}

ImageTabItemAgent::~ImageTabItemAgent()
{
    dropUnplacedView();
}

void ImageTabItemAgent::setTabView(QWidget* view)
{
    // Setting the same page again must stop here, or a page without a parent would be deleted and
    // then stored.
    if (view == _tabView)
        return;
    dropUnplacedView();
    _tabView = view;
}

void ImageTabItemAgent::dropUnplacedView()
{
    // A page with a parent is deleted by that parent, so only one still without a parent is
    // deleted here. The test is made at the time of the call: placing the page in a tab view hands
    // it over.
    if (_tabView && !_tabView->parent())
        delete _tabView.data();
    _tabView = nullptr;
}
