#pragma once

// Small operations the modules share to build and style controls, place images and cut strip
// images.
//
// Frames are given in the bottom-left numbers of the parent they are placed in: x from the
// parent's left edge, y from its bottom edge, measured with the parent's height at the time of the
// call (size the parent first). Without a parent only the frame's size is used. Positions are
// rounded to whole pixels once, by BottomLeftGeometry.
//
// A pop-up button is a QComboBox throughout the kit: a closed control showing the chosen item of a
// list that opens on a click.

#include "AT_Sublayer/Edition.h"
#include "Platform/Scheduler.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class ImageView;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class CommonFunction {
public:
    // Where addImage puts the new image view among the view's children.
    enum class Order { Above, Below };

    // Every item of the pop-up takes the enabled state (the control itself stays as it is).
    static void setEnablePopupButton(QComboBox* popup, bool enable);
    // The colour of the whole title.
    static void setTextColor2Button(QAbstractButton* button, const QColor& colour);
    // The whole title in the bold system font of size 14.
    static void setTextBold2Button(QAbstractButton* button);
    // A chosen button that is disabled because its choice is already made is drawn with the
    // colours of an enabled one, so it reads as on rather than unavailable; false gives it back
    // its ordinary colours.
    static void setChosenLook(QAbstractButton* button, bool chosen);

    // The number of SMS parts the whole text takes.
    static int GetSegmentCountOfMessage(const QString& text, Edition edition);

    // Cancels the pending task held in the place, if any, and empties the place.
    static void releaseTimer(Scheduler& scheduler, std::optional<Scheduler::TaskId>& timer);

    // A plain-text label in the colour: no border, background or selection.
    static QLabel* createLabelObject(const QColor& colour, const QRectF& frame, QWidget* parent);
    // An editable, selectable field with background.
    static QLineEdit* createEditObject(const QRectF& frame, QWidget* parent);
    // A button; with an image name, the named bundle images as its image and alternate image (the
    // alternate shows while the button is pressed, and while it is on when it is checkable).
    static QPushButton* createButtonObject(const QString& imageName, const QString& alternateImageName,
                                           const QRectF& frame, QWidget* parent);

    // The view takes the image's size at (0, 0) of its parent and gets an image view of the image
    // below all its other children. A null image changes nothing (logged). Answers the view.
    static QWidget* addImageView(QWidget* view, const QPixmap& image);
    // An image view of the image's size at the point (bottom-left numbers of the view), above or
    // below `relativeTo` (all other children when null). Answers the new image view; null for a
    // null view.
    static ImageView* addImage(const QPixmap& image, QWidget* view, const QPointF& position, Order order,
                               QWidget* relativeTo);
    // The same, above all other children.
    static ImageView* addImage(const QPixmap& image, QWidget* view, const QPointF& position);

    // A new image of the same size, mirrored left to right; null for null.
    static QPixmap flipImage(const QPixmap& image);
    // A transparent quarter-width image, then frames 1, 2 and 3 of the strip. A missing strip gives
    // four null images and one log line.
    static QList<QPixmap> splitFourImageToArray(const QPixmap& strip);

    // Places the widget at a frame given in its parent's bottom-left numbers (see above).
    static void setBottomLeftFrame(QWidget* widget, const QRectF& frame);
};
