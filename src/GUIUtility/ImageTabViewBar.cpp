/*
 * Builds image tabs one at a time and keeps three things in step: the checked tab, the container's
 * current page and the selected identifier. Adding a tab computes its place in bottom-left
 * coordinates, converts it to widget coordinates, wires its click and hands its view to the
 * container. A click enters ActionSelectTab, which goes through selectTab for a tab with a view
 * and then runs the tab's own action. Tabs and pages are matched by identifier, not by position.
 * The bar's size, container and layout settings are read while a tab is added, so they must be set
 * before it.
 */
#include "GUIUtility/ImageTabViewBar.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/ImageTabItem.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/PageTabView.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QApplication>
#include <QTextDocument>

#include <cmath>

namespace {

// Observers match the name and the key by their exact text; the posted value is the clicked tab's
// identifier.
const QString kTabChangedNotification = QStringLiteral("TARVIK_MODULE_TABITEM_IS_CHANGED");
const QString kIdentifierKey = QStringLiteral("KEY_FOR_STR_IDENTIFIER");

// The image's size in points, each side cut to a whole number.
QSizeF wholeSize(const QPixmap& image)
{
    // Sizes are independent of the screen's pixel ratio: 81 x 61 pixels at ratio 2 give 40.5 x
    // 30.5, cut to 40 x 30.
    const QSizeF size = image.deviceIndependentSize();
    return QSizeF(std::trunc(size.width()), std::trunc(size.height()));
}

} // namespace

// Start values per edition. The return after the switch gives a value outside the enumerators the
// row-or-column behaviour of A and B.
ImageTabViewBar::Profile ImageTabViewBar::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::A:
    case Edition::B: return Profile { false, 1, 0 };
    case Edition::C: return Profile { true, 0, 3 };
    }
    return Profile { false, 1, 0 };
}

// m_profile is declared before _order and _nMaxButtonCount and so is initialised first; moving it
// below them in the class would make them read an unset profile.
ImageTabViewBar::ImageTabViewBar(Edition edition, QWidget* parent)
    : QWidget(parent), m_edition(edition), m_profile(profileFor(edition)), _order(m_profile.order),
      _nMaxButtonCount(m_profile.maxButtonCount)
{
}

// The other overloads and addTabByAgent end here, so the choice between the two placements is made
// once, from the profile.
bool ImageTabViewBar::addTabByView(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage,
                                   const QString& identifier, const QString& toolTip, QObject* target, Action action)
{
    if (m_profile.column)
        return addPlainColumnTab(view, tabImage, alternateImage, identifier, toolTip, target, std::move(action));
    return addRowOrColumnTab(view, tabImage, alternateImage, identifier, toolTip, target, std::move(action));
}

bool ImageTabViewBar::addTabByView(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage,
                                   const QString& identifier, const QString& toolTip)
{
    return addTabByView(view, tabImage, alternateImage, identifier, toolTip, nullptr, Action());
}

bool ImageTabViewBar::addTabByView(QWidget* view, const QPixmap& tabImage, const QString& identifier,
                                   const QString& toolTip)
{
    return addTabByView(view, tabImage, QPixmap(), identifier, toolTip, nullptr, Action());
}

bool ImageTabViewBar::addTabByView(QWidget* view, const QPixmap& tabImage, const QString& identifier,
                                   const QString& toolTip, QObject* target, Action action)
{
    return addTabByView(view, tabImage, QPixmap(), identifier, toolTip, target, std::move(action));
}

bool ImageTabViewBar::addTabByAgent(const ImageTabItemAgent& agent)
{
    // In a column bar the agent's target and action are dropped, so a tab added this way only
    // selects its page. Calling addTabByView directly keeps them.
    if (m_profile.column)
        return addTabByView(agent.tabView(), agent.tabImage(), agent.tabAlternateImage(), agent.identifierString(),
                            agent.toolTip(), nullptr, Action());
    return addTabByView(agent.tabView(), agent.tabImage(), agent.tabAlternateImage(), agent.identifierString(),
                        agent.toolTip(), agent.customTarget(), agent.customAction());
}

bool ImageTabViewBar::addRowOrColumnTab(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage,
                                        const QString& identifier, const QString& toolTip, QObject* target,
                                        Action action)
{
    // The number of tabs already present is the new tab's slot, counted from 0.
    const qsizetype n = _tabArray.size();
    QSizeF size = wholeSize(tabImage);
    if (alternateImage.isNull())
        size.rwidth() *= 0.25; // a strip of four frames
    // The bar's size at this moment fixes the position; a later resize does not move tabs that are
    // already placed.
    const qreal w = size.width(), h = size.height(), W = width(), H = height();
    const qreal g = _nTabInterval, m = _leftMargin;
    QPointF origin;
    switch (_layout) {
    case 0:
        origin.setY((H - h) * 0.5);
        // With a width of 400, tabs 40 wide, interval 20 and margin 0, order 1 puts tabs at x = 0,
        // 60, 120. Order 0 puts them at 340, 280, 220, so one interval stays free at the right
        // edge.
        origin.setX(_order != 0 ? n * (g + w) + m : W - (n + 1) * (g + w) + m);
        break;
    case 1:
        origin.setX((W - w) * 0.5 + m);
        // y counts upwards from the bottom: order 0 starts at the bottom edge and climbs, while
        // the other orders start one interval below the top and descend.
        origin.setY(_order == 0 ? n * (g + h) : H - (n + 1) * (g + h));
        break;
    default:
        // Leaves before createTab, so no widget, page or item size remains from the failed add.
        CNSLOG(CNSLog::Error, "Error layout value");
        return false;
    }
    _sizeItem = size;
    ImageTabItem* item = createTab(QRectF(origin, size));
    if (alternateImage.isNull())
        item->setCNSButtonType(2);
    else
        item->setAlternateImage(alternateImage);
    // Must follow the choice above, because a forced type overrides the four-frame type 2.
    if (_blCustomButtonType)
        item->setCNSButtonType(_nButtonType);
    finishTab(item, view, tabImage, identifier, toolTip, _blShowTitle ? identifier : QString(), target,
              std::move(action));
    addPage(identifier, view);
    return true;
}

bool ImageTabViewBar::addPlainColumnTab(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage,
                                        const QString& identifier, const QString& toolTip, QObject* target,
                                        Action action)
{
    const qsizetype n = _tabArray.size();
    const QSizeF size = wholeSize(tabImage);
    const qreal g = _nTabInterval, h = size.height();
    QPointF origin((width() - size.width()) * 0.5, 0);
    // Order 1 fills fixed slots from the top one down. With 3 slots, height 30 and interval 20 the
    // tabs get y = 100, 50, 0, which assumes images of equal height.
    if (_order == 1) {
        origin.setY((_nMaxButtonCount - n - 1) * (g + h));
    } else if (n > 0) {
        // Stacking on the last tab's real frame, rather than multiplying by n, keeps the interval
        // right when image heights differ. The first tab stays at y = 0.
        const QRectF previous = BottomLeftGeometry::toBottomLeft(_tabArray.last()->geometry(), height());
        origin.setY(previous.y() + previous.height() + g);
    }
    _sizeItem = size;
    ImageTabItem* item = createTab(QRectF(origin, size));
    item->setAlternateImage(alternateImage);
    finishTab(item, view, tabImage, identifier, toolTip, QString(), target, std::move(action));
    if (view)
        addPage(identifier, view);
    return true;
}

ImageTabItem* ImageTabViewBar::createTab(const QRectF& bottomLeftFrame)
{
    // The bar is the parent and so owns the tab; _tabArray holds plain pointers to it.
    auto* item = new ImageTabItem(this);
    item->setGeometry(BottomLeftGeometry::toWidgetRect(bottomLeftFrame, height()));
    return item;
}

void ImageTabViewBar::finishTab(ImageTabItem* item, QWidget* view, const QPixmap& tabImage, const QString& identifier,
                                const QString& toolTip, const QString& title, QObject* target, Action action)
{
    item->setImage(tabImage);
    item->setTabView(view);
    // Tool tips are shown as rich text when they look like markup; these are plain.
    item->setToolTip(toolTip.isEmpty() ? QString() : Qt::convertFromPlainText(toolTip));
    item->setIdentifierString(identifier);
    // Without a view there is no page to stay on for, so the tab acts as a plain push button.
    item->setCheckable(view != nullptr);
    item->setText(title);
    connect(item, &ImageTabItem::clicked, this, [this, item] { ActionSelectTab(item); });
    item->show();
    _tabArray.append(item);
    if (target && action)
        item->setCustomTarget(target, std::move(action));
}

void ImageTabViewBar::addPage(const QString& identifier, QWidget* view)
{
    if (!_viewContainer)
        return;
    // Order 0 appends pages in tab order; any other order puts each new page first, so page
    // indexes run opposite to _tabArray.
    if (_order == 0)
        _viewContainer->addPage(identifier, view);
    else
        _viewContainer->insertPage(0, identifier, view);
}

bool ImageTabViewBar::canShow(const QString& identifier) const
{
    if (!findTabItemById(identifier))
        return false;
    // Without a container a tab alone is enough, and the bar then works as a plain selector.
    return !_viewContainer || _viewContainer->indexOfIdentifier(identifier) >= 0;
}

bool ImageTabViewBar::selectTab(const QString& identifier)
{
    // Checked before anything changes, so a refused identifier leaves the old tab, page and
    // selection as they were.
    if (!canShow(identifier)) {
        CNSLOG(CNSLog::Warnning, "no tab to select for %s", qUtf8Printable(identifier));
        return false;
    }
    if (ImageTabItem* old = findTabItemById(_strIdentifierSelected)) {
        if (old->identifierString() == identifier) {
            // Re-selection: the tab stays on, nothing else happens.
            if (m_profile.column)
                old->setChecked(true);
            else
                setImageTabItem(old, 1);
            return true;
        }
        if (m_profile.column)
            old->setChecked(false);
        else
            setImageTabItem(old, 0);
    }
    if (_viewContainer)
        _viewContainer->selectPage(identifier);
    // Recorded before the callback runs, so currentSelection() already answers the new identifier
    // there.
    _strIdentifierSelected = identifier;
    ImageTabItem* item = findTabItemById(identifier);
    if (m_profile.column) {
        if (!item->isChecked())
            item->setChecked(true);
        return true;
    }
    setImageTabItem(item, 1);
    if (_selTabChanged)
        _selTabChanged(identifier);
    return true;
}

ImageTabItem* ImageTabViewBar::findTabItemById(const QString& identifier) const
{
    // A null string means no selection yet. Qt compares null and empty strings as equal, so
    // without this test it would match a tab whose identifier is empty.
    if (identifier.isNull())
        return nullptr;
    // With duplicate identifiers the tab added first wins.
    for (ImageTabItem* item : _tabArray)
        if (item->identifierString() == identifier)
            return item;
    return nullptr;
}

void ImageTabViewBar::ActionSelectTab(ImageTabItem* item)
{
    if (!item)
        return;
    // Handlers of the posted notification may delete the bar or the tab; the action below runs
    // only if both still exist.
    const QPointer<ImageTabViewBar> self(this);
    const QPointer<ImageTabItem> tab(item);
    if (item->tabView()) {
        const QString identifier = item->identifierString();
        if (!selectTab(identifier)) {
            // The click toggled a tab the bar cannot show: it keeps the state of the selection.
            item->setChecked(identifier == _strIdentifierSelected);
        } else if (m_profile.column) {
            // Also posted when the selected tab is clicked again, since selectTab answers true for
            // a re-selection.
            NotificationCenter::defaultCenter().post(kTabChangedNotification, { { kIdentifierKey, identifier } });
        }
    }
    if (self && tab && tab->hasCustomAction()) {
        // A local copy keeps the callable alive even if the action deletes its tab.
        const ImageTabItem::Action action = tab->customAction();
        action();
    }
}

void ImageTabViewBar::setImageTabItem(ImageTabItem* item, int state)
{
    // State 1 means on, and every other value means off.
    if (!item)
        return;
    if (_blShowIndentifier)
        item->setTextColor(state == 1 ? Qt::black : Qt::white);
    item->setChecked(state == 1);
}

void ImageTabViewBar::setView(QWidget* view, const QString& identifier)
{
    ImageTabItem* item = findTabItemById(identifier);
    if (!item)
        return;
    item->setTabView(view);
    item->setCheckable(view != nullptr);
    if (!_viewContainer || !view)
        return;
    // Pages carry their tab's identifier; a tab that had no view gets its page now.
    const int index = _viewContainer->indexOfIdentifier(identifier);
    // Replacing the page at its index keeps the page order.
    if (index >= 0)
        _viewContainer->setPageView(index, view);
    else
        addPage(identifier, view);
}

void ImageTabViewBar::setTabChangedSelector(TabChanged callback)
{
    _selTabChanged = std::move(callback);
}

void ImageTabViewBar::setMainContainer(PageTabView* container)
{
    // Tabs added earlier are not carried over: selectTab refuses them until the new container has
    // pages with their identifiers.
    _viewContainer = container;
}

void ImageTabViewBar::setButtonType(int type)
{
    // The flag tells a type set to 0 from one never set.
    _nButtonType = type;
    _blCustomButtonType = true;
}

void ImageTabViewBar::setShowIndentifier(bool show)
{
    if (m_profile.column)
        return;
    _blShowIndentifier = show;
    for (ImageTabItem* item : _tabArray) {
        item->setText(item->identifierString());
        // Title colours are chosen in setImageTabItem, so each tab passes through it again with
        // its present state.
        setImageTabItem(item, item->isChecked() ? 1 : 0);
    }
}

void ImageTabViewBar::setFont(const QFont& font)
{
    // QWidget::setFont is not virtual: a call through a QWidget pointer skips the loop over the
    // tabs.
    QWidget::setFont(font);
    for (ImageTabItem* item : _tabArray)
        item->setFont(font);
}

void ImageTabViewBar::setFontSize(int size)
{
    QFont font = QApplication::font("QLabel");
    // Qt rejects pixel sizes of 0 or less, so these become 1.
    font.setPixelSize(std::max(1, size));
    setFont(font);
}
