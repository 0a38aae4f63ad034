/*
 * Shared helpers that build and style controls, place widgets and prepare images, keeping no state
 * of their own. Placement goes through setBottomLeftFrame, which converts with the parent's height
 * at that moment, so a parent must have its size before its children are placed and does not move
 * them when resized later. The styling helpers copy a control's font or palette, change the copy
 * and set it back. New widgets are given to the parent passed in, and a null existing widget makes
 * a call do nothing.
 */
#include "GUIUtility/CommonFunction.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ButtonImages.h"
#include "GUIUtility/CNSDealWithImage.h"
#include "GUIUtility/ImageView.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/CStringUtility.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

void CommonFunction::setBottomLeftFrame(QWidget* widget, const QRectF& frame)
{
    if (!widget)
        return;
    // In a parent 200 high, a frame at (10, 20) sized 50 x 30 gets its top edge at 200 - 20 - 30 =
    // 150. A window is not positioned inside its parent, so it takes only the size, even when it
    // has one.
    if (QWidget* parent = widget->parentWidget(); parent && !widget->isWindow())
        widget->setGeometry(BottomLeftGeometry::toWidgetRect(frame, parent->height()));
    else
        widget->resize(BottomLeftGeometry::toWidgetRect(frame, frame.height()).size());
}

void CommonFunction::setEnablePopupButton(QComboBox* popup, bool enable)
{
    if (!popup)
        return;
    // The items of a combo box have no automatic enabling: their flags are the whole state.
    auto* model = qobject_cast<QStandardItemModel*>(popup->model());
    // The cast holds for a combo box's default model; one given another kind of model has no item
    // flags to set here.
    if (!model) {
        CNSLOG(CNSLog::Warnning, "pop-up button without item flags: items left as they are");
        return;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        // item() answers null for a cell that was never filled. The model column is the one the
        // combo box shows.
        if (QStandardItem* item = model->item(row, popup->modelColumn()))
            item->setEnabled(enable);
    }
}

void CommonFunction::setTextColor2Button(QAbstractButton* button, const QColor& colour)
{
    if (!button)
        return;
    QPalette palette = button->palette();
    // Each palette group keeps its own colours, so leaving out Disabled would let the title fall
    // back to the style's grey. Check boxes and radio buttons draw their text with WindowText
    // rather than ButtonText, hence both roles.
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::WindowText, colour);
    }
    button->setPalette(palette);
}

void CommonFunction::setTextBold2Button(QAbstractButton* button)
{
    if (!button)
        return;
    QFont font = button->font();
    // A pixel size replaces any point size the font had; the family stays the button's own.
    font.setPixelSize(14);
    font.setBold(true);
    button->setFont(font);
}

int CommonFunction::GetSegmentCountOfMessage(const QString& text, Edition edition)
{
    // The length counts UTF-16 units, not visible characters: one emoji outside the basic plane
    // counts as 2.
    return GetMessageInfo(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()), edition).parts;
}

void CommonFunction::releaseTimer(Scheduler& scheduler, std::optional<Scheduler::TaskId>& timer)
{
    // The id is needed for the cancel, so the place is emptied afterwards; a second call then
    // finds nothing to cancel.
    if (timer)
        scheduler.cancel(*timer);
    timer.reset();
}

QLabel* CommonFunction::createLabelObject(const QColor& colour, const QRectF& frame, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Without this the label guesses the format, and text that looks like HTML would be rendered
    // as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::NoFrame);
    label->setAutoFillBackground(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    setBottomLeftFrame(label, frame);
    return label;
}

QLineEdit* CommonFunction::createEditObject(const QRectF& frame, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(false);
    field->setAutoFillBackground(true);
    setBottomLeftFrame(field, frame);
    return field;
}

QPushButton* CommonFunction::createButtonObject(const QString& imageName, const QString& alternateImageName,
                                                const QRectF& frame, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    setBottomLeftFrame(button, frame);
    // With an empty image name the alternate name is ignored too and the button stays plain.
    if (!imageName.isEmpty())
        ButtonImages::set(button, BundleImage::named(imageName), BundleImage::named(alternateImageName));
    return button;
}

QWidget* CommonFunction::addImageView(QWidget* view, const QPixmap& image)
{
    if (!view)
        return nullptr;
    if (image.isNull()) {
        CNSLOG(CNSLog::Error, "background image missing: view left as it is");
        return view;
    }
    setBottomLeftFrame(view, QRectF(QPointF(0, 0), image.size()));
    auto* background = new ImageView(image, view);
    background->setGeometry(QRect(QPoint(0, 0), image.size()));
    // Lowering puts the image behind the children already there. The explicit show is needed
    // because a child added to a visible parent stays hidden until shown.
    background->lower();
    background->show();
    return view;
}

ImageView* CommonFunction::addImage(const QPixmap& image, QWidget* view, const QPointF& position, Order order,
                                    QWidget* relativeTo)
{
    if (!view)
        return nullptr;
    auto* imageView = new ImageView(image, view);
    setBottomLeftFrame(imageView, QRectF(position, image.size()));
    // Stacking works among siblings only, so a view with another parent is treated as if none was
    // given.
    if (relativeTo && relativeTo->parentWidget() == view) {
        if (order == Order::Below) {
            imageView->stackUnder(relativeTo);
        } else {
            // Just above the other view: under the sibling that lies next above it, if any.
            QWidget* nextAbove = nullptr;
            const QObjectList& siblings = view->children(); // bottom to top
            // The new view is already the last child. With children A, B, new and A as the
            // reference, B is found and the order becomes A, new, B. With B as the reference only
            // the new view follows, so it is raised to the top.
            for (qsizetype i = siblings.indexOf(relativeTo) + 1; i < siblings.size() && !nextAbove; ++i) {
                auto* sibling = qobject_cast<QWidget*>(siblings.at(i));
                if (sibling && sibling != imageView && !sibling->isWindow())
                    nextAbove = sibling;
            }
            if (nextAbove)
                imageView->stackUnder(nextAbove);
            else
                imageView->raise();
        }
    } else if (order == Order::Below) {
        imageView->lower();
    } else {
        imageView->raise();
    }
    imageView->show();
    return imageView;
}

ImageView* CommonFunction::addImage(const QPixmap& image, QWidget* view, const QPointF& position)
{
    return addImage(image, view, position, Order::Above, nullptr);
}

QPixmap CommonFunction::flipImage(const QPixmap& image)
{
    if (image.isNull())
        return QPixmap();
    QPixmap flipped = QPixmap::fromImage(image.toImage().mirrored(true, false));
    // Setting the ratio again keeps the logical size equal to the source's on high-density
    // screens.
    flipped.setDevicePixelRatio(image.devicePixelRatio());
    return flipped;
}

QList<QPixmap> CommonFunction::splitFourImageToArray(const QPixmap& strip)
{
    if (strip.isNull()) {
        CNSLOG(CNSLog::Error, "strip image missing: four empty frames");
        // Four entries keep indexes 0 to 3 valid for the caller.
        return QList<QPixmap>(4);
    }
    return CNSDealWithImageArray(strip);
}

void CommonFunction::setChosenLook(QAbstractButton* button, bool chosen)
{
    if (!button)
        return;
    if (!chosen) {
        // An empty palette makes the button inherit its colours again, which also drops a colour
        // set by setTextColor2Button; set that again afterwards if it is still wanted.
        button->setPalette(QPalette());
        return;
    }
    QPalette palette = button->palette();
    // The enabled colours are copied as they are now, so a later change to the Active group does
    // not reach the disabled look until this runs again.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Disabled, colourRole, palette.color(QPalette::Active, colourRole));
    }
    button->setPalette(palette);
}
