/*
 * Packs widgets into a strip from both ends with two running positions. The typed add methods only
 * choose a side and hand over to addStatusItem, which prepares the widget, advances the position
 * of that side, takes ownership and records the unrounded frame in the list of that side.
 * frontItems, backItems and placedFrame read those lists. The static makers build parentless
 * widgets, which belong to the caller until they are added.
 */
#include "GUIUtility/StatusBarView.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/CNSButton.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageView.h"

#include <QLabel>

StatusBarView::StatusBarView(const QRectF& frame, QWidget* parent)
    : QWidget(parent), m_height(frame.height()), m_fBackStart(frame.width()), m_width(frame.width())
{
    CommonFunction::setBottomLeftFrame(this, frame);
}

bool StatusBarView::addStatusLableFromFront(QLabel* label)
{
    return addStatusItem(label, false);
}

bool StatusBarView::addStatusLableFromBack(QLabel* label)
{
    return addStatusItem(label, true);
}

bool StatusBarView::addStatusImageFromFront(ImageView* image)
{
    return addStatusItem(image, false);
}

bool StatusBarView::addStatusImageFromBack(ImageView* image)
{
    return addStatusItem(image, true);
}

bool StatusBarView::addStatusImageBtnFromFront(CNSButton* button)
{
    return addStatusItem(button, false);
}

bool StatusBarView::addStatusImageBtnFromBack(CNSButton* button)
{
    return addStatusItem(button, true);
}

bool StatusBarView::addStatusItem(QObject* object, bool isAddBack)
{
    auto* item = qobject_cast<QWidget*>(object);
    // A null object fails the cast as well, so the null button that allocAndInitImageBtnByImage
    // returns without an image can be passed on and is simply refused.
    if (!item)
        return false;
    const qreal w = item->width();
    const qreal h = item->height();
    qreal y = (m_height - h) * 0.5;

    if (auto* image = qobject_cast<ImageView*>(item)) {
        image->setFrameShape(QFrame::NoFrame);
        // The place still follows the size the view had.
        if (image->hasImage())
            image->resize(image->image().size());
    } else if (auto* label = qobject_cast<QLabel*>(item)) {
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setFrameShape(QFrame::NoFrame);
        label->setAutoFillBackground(false);
        // y counts upwards from the bottom edge, so subtracting lowers the label: 17 high in a
        // strip of 24, it goes from 3.5 to -0.5.
        y -= 4;
        // Only the horizontal part of the alignment is replaced; the vertical bits the caller
        // chose are kept.
        if (isAddBack)
            label->setAlignment(Qt::AlignRight | (label->alignment() & Qt::AlignVertical_Mask));
    }

    qreal x = 0;
    if (isAddBack) {
        // Equal to m_width means nothing is at the back yet, so the right gap applies. At width
        // 800 with the default gaps, a first item 50 wide starts at 730 and a second one 30 wide
        // at 690.
        m_fBackStart -= w + (m_fBackStart == m_width ? m_fRightGapWidth : m_fgapWidth);
        x = m_fBackStart;
    } else {
        // Zero marks an empty front. With the default gaps a first item 100 wide starts at 5 and
        // leaves 105 as its right edge, so the next one starts at 115.
        m_fFrontStart = m_fFrontStart == 0 ? m_fLeftGapWidth : m_fFrontStart + m_fgapWidth;
        x = m_fFrontStart;
        m_fFrontStart += w;
    }

    const QRectF frame(x, y, item->width(), item->height());
    // Reparenting comes first because the geometry is relative to the parent, and show comes last
    // because setParent hides the widget.
    item->setParent(this);
    item->setGeometry(BottomLeftGeometry::toWidgetRect(frame, m_height));
    item->show();
    (isAddBack ? m_arrayBackList : m_arrayfrontList).append(Placed { item, frame });
    return true;
}

QLabel* StatusBarView::allocAndInitLableByWidth(qreal width)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFrameShape(QFrame::NoFrame);
    label->setAutoFillBackground(false);
    label->resize(BottomLeftGeometry::toWidgetRect(QRectF(0, 0, width, 17), 17).size());
    return label;
}

ImageView* StatusBarView::allocAndInitImageViewByImage(const QPixmap& image)
{
    auto* view = new ImageView(image);
    view->resize(image.isNull() ? QSize(44, 44) : image.size());
    return view;
}

CNSButton* StatusBarView::allocAndInitImageBtnByImage(const QPixmap& image, std::function<void()> action,
                                                      QObject* target)
{
    if (image.isNull())
        return nullptr;
    auto* button = new CNSButton;
    button->setImage(image);
    button->setCNSButtonType(1);
    if (action) {
        // The QPointer is null both when no target was given and after the target is destroyed;
        // hasTarget tells the two apart, so only the second case silences the button.
        QPointer<QObject> guard(target);
        const bool hasTarget = target != nullptr;
        QObject::connect(button, &QAbstractButton::clicked, button, [action, guard, hasTarget] {
            if (!hasTarget || guard)
                action();
        });
    }
    return button;
}

QList<QWidget*> StatusBarView::frontItems() const
{
    QList<QWidget*> items;
    // The entries are weak pointers: an item deleted elsewhere stays in the list and comes out as
    // null.
    for (const Placed& placed : m_arrayfrontList)
        items.append(placed.item);
    return items;
}

QList<QWidget*> StatusBarView::backItems() const
{
    QList<QWidget*> items;
    for (const Placed& placed : m_arrayBackList)
        items.append(placed.item);
    return items;
}

QRectF StatusBarView::placedFrame(const QWidget* item) const
{
    for (const QList<Placed>* list : { &m_arrayfrontList, &m_arrayBackList })
        for (const Placed& placed : *list)
            if (placed.item == item)
                return placed.frame;
    return QRectF();
}
