#include "GUIUtility/TabViewFrame.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSDealWithImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "SystemUtility/CNSLog.h"

#include <QLabel>

TabViewFrame::TabViewFrame() : TabViewFrame(2, 1) {}

TabViewFrame::TabViewFrame(int frameType, int clientArea) : TabViewFrame(frameType, clientArea, QPixmap()) {}

TabViewFrame::TabViewFrame(int frameType, int clientArea, const QPixmap& imageBK)
    : _nFrameType(frameType), _frameViewSize(sizeForFrameByAreatype(clientArea))
{
    if (frameType == 1)
        buildPlain();
    else if (frameType == 2)
        buildWithTabBar(imageBK);
}

TabViewFrame::~TabViewFrame()
{
    if (_view && !_view->parent())
        delete _view.data();
}

QSize TabViewFrame::sizeForFrameByAreatype(int area)
{
    switch (area) {
    case 1: return QSize(660, 356);
    case 2: return QSize(480, 328);
    case 3: return QSize(408, 328);
    default: return QSize(0, 0);
    }
}

void TabViewFrame::buildPlain()
{
    _view = new QWidget;
    _view->resize(_frameViewSize);
    _tabView = new PageTabView(_view);
    _tabView->setGeometry(QRect(QPoint(0, 0), _frameViewSize));
}

void TabViewFrame::buildWithTabBar(const QPixmap& imageBK)
{
    // Built in code, so there is no load that could fail.
    const qreal width = _frameViewSize.width(), height = _frameViewSize.height();
    _view = new QWidget;
    _view->resize(_frameViewSize);

    _imageViewBK = new QLabel(_view);
    _imageViewBK->setGeometry(QRect(QPoint(0, 0), _frameViewSize));
    _imageViewBK->setScaledContents(true);
    _imageViewBK->setPixmap(imageBK);

    // The bar runs along the top; the pages fill what is below it.
    const QRectF barFrame(kBarInset, height - kBarInset - kBarHeight, width - 2 * kBarInset, kBarHeight);
    const QRectF pageFrame(kBarInset, kBarInset, width - 2 * kBarInset, height - 3 * kBarInset - kBarHeight);
    _tabView = new PageTabView(_view);
    _tabView->setGeometry(BottomLeftGeometry::toWidgetRect(pageFrame, height));
    // The frame lives in editions A and B, whose row bars are alike.
    _imageTabViewBar = new ImageTabViewBar(Edition::A, _view);
    _imageTabViewBar->setGeometry(BottomLeftGeometry::toWidgetRect(barFrame, height));
    _imageTabViewBar->setMainContainer(_tabView);
    _imageTabViewBar->setTabInterval(0);
}

void TabViewFrame::addView(QWidget* view, const QString& title)
{
    if (_nFrameType == 2 && _imageTabViewBar) {
        // Frames 1 and 2 are the tab's off and on images; a missing strip gives empty ones
        // (the bundle logs it) and an empty tab over a page that is still added.
        const QList<QPixmap> frames = CNSDealWithImageArray(BundleImage::named(QString::fromLatin1(kTabImageName)));
        ImageTabItemAgent agent(view, frames.value(1), frames.value(2), title, QString());
        if (frames.value(1).isNull())
            CNSLOG(CNSLog::Error, "tab of %s has no image", qUtf8Printable(title));
        _imageTabViewBar->addTabByAgent(agent);
    } else if (_nFrameType == 1 && _tabView) {
        _tabView->addPage(title, view);
        _tabView->setAutoFillBackground(false);
    }
}

bool TabViewFrame::switchTab(const QString& title)
{
    if (_imageTabViewBar)
        return _imageTabViewBar->selectTab(title);
    return _tabView && _tabView->selectPage(title);
}

void TabViewFrame::setShowTitle(bool show)
{
    _blShowTitle = show;
    if (_imageTabViewBar)
        _imageTabViewBar->setShowIndentifier(show);
}
