#pragma once

// The strip along the bottom of the main window. Items are packed from the left edge ("front")
// and from the right edge ("back"), each centred vertically; a label is lowered 4 points further
// (and right-aligned at the back). Items keep the place they got when added: nothing is removed
// or laid out again, a hidden item leaves its place empty.
//
// Positions are computed in bottom-left numbers of the strip (y from its bottom edge, with the
// height the strip was made with) and rounded once to whole pixels by BottomLeftGeometry, halves
// away from zero in Qt's top-left numbers: a 17-point label at y = -0.5 of a 24-point strip has
// its top at 7.5, so it sits at 8 (y = -1 read back).

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class CNSButton;
class ImageView;
class QLabel;

class StatusBarView : public QWidget {
    Q_OBJECT
public:
    // The frame in the parent's bottom-left numbers (without a parent only its size counts).
    explicit StatusBarView(const QRectF& frame, QWidget* parent = nullptr);

    // Places one item; false, adding nothing, when the object is not a widget.
    bool addStatusItem(QObject* item, bool isAddBack);
    bool addStatusLableFromFront(QLabel* label);
    bool addStatusLableFromBack(QLabel* label);
    bool addStatusImageFromFront(ImageView* image);
    bool addStatusImageFromBack(ImageView* image);
    bool addStatusItemFromFront(QObject* item) { return addStatusItem(item, false); }
    bool addStatusItemFromBack(QObject* item) { return addStatusItem(item, true); }
    bool addStatusImageBtnFromFront(CNSButton* button);
    bool addStatusImageBtnFromBack(CNSButton* button);

    // The gaps act on items added afterwards.
    void setLeftGapWidth(qreal width) { m_fLeftGapWidth = width; }
    void setRightGapWidth(qreal width) { m_fRightGapWidth = width; }
    void setStatusItemGapWidth(qreal width) { m_fgapWidth = width; }

    // A plain-text label of that width and 17 high: not editable, no border, no background.
    static QLabel* allocAndInitLableByWidth(qreal width);
    // An image view the size of the image (44 x 44 without one), showing it.
    static ImageView* allocAndInitImageViewByImage(const QPixmap& image);
    // Null without an image; else a type 1 strip button calling the action on a click while the
    // target exists (any time without a target).
    static CNSButton* allocAndInitImageBtnByImage(const QPixmap& image, std::function<void()> action,
                                                  QObject* target);

    QList<QWidget*> frontItems() const;
    QList<QWidget*> backItems() const;
    // Where each item was placed, in the strip's bottom-left numbers, before rounding.
    QRectF placedFrame(const QWidget* item) const;

private:
    struct Placed {
        QPointer<QWidget> item;
        QRectF frame;
    };

    qreal m_height = 0;
    QList<Placed> m_arrayfrontList;
    QList<Placed> m_arrayBackList;
    qreal m_fgapWidth = 10;
    qreal m_fFrontStart = 0;
    qreal m_fBackStart = 0;
    qreal m_fLeftGapWidth = 5;
    qreal m_fRightGapWidth = 20;
    qreal m_width = 0;
};
