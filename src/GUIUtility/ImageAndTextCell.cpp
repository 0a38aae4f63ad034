/*
 * Draws, measures and edits table cells made of an optional icon followed by text. Painting,
 * editing and truncation share imageSlice and textRect, so a change to the split moves the drawn
 * text, the editor and the shortening width together. Each row's image is looked up first, because
 * its size decides where the text begins; an empty size leaves the whole cell to the text.
 */
#include "GUIUtility/ImageAndTextCell.h"

#include "GUIUtility/ItemRowPanel.h"

#include "GUIUtility/setByTrcanateWithAttributeForWidth.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A text cell keeps its text this far from its left and right edges.
constexpr int kTextCellTextInset = 2;
// Between the slice's left edge and the image, and the slice's extra width.
constexpr int kImageGap = 3;

} // namespace

ImageAndTextCell::ImageAndTextCell(QObject* parent) : QStyledItemDelegate(parent)
{
}

QRect ImageAndTextCell::imageSlice(const QRect& cell, const QSize& image)
{
    if (image.isEmpty())
        return QRect();
    // A cell at (10, 0) sized 100 x 20 with a 16 x 16 image gives a slice 19 wide, from x 10 up to
    // 29.
    return QRect(cell.x(), cell.y(), image.width() + kImageGap, cell.height());
}

QRect ImageAndTextCell::imageRect(const QRect& cell, const QSize& image)
{
    if (image.isEmpty())
        return QRect();
    const QRect slice = imageSlice(cell, image);
    // A table is a flipped view: the image's bottom edge lies ceil((slice + image) / 2) down.
    const int bottom = slice.y() + static_cast<int>(std::ceil((slice.height() + image.height()) / 2.0));
    // In that cell the bottom is ceil((20 + 16) / 2) = 18, so the image sits at (13, 2). With an
    // odd difference the spare pixel goes above: a height of 15 gives bottom 18 and top 3. An
    // image taller than the cell sticks out at both ends.
    return QRect(slice.x() + kImageGap, bottom - image.height(), image.width(), image.height());
}

QRect ImageAndTextCell::textRect(const QRect& cell, const QSize& image)
{
    if (image.isEmpty())
        return cell;
    // Only the left edge moves: the same cell leaves x 29 and width 81 for the text.
    return cell.adjusted(imageSlice(cell, image).width(), 0, 0, 0);
}

QPixmap ImageAndTextCell::rowImage(const QModelIndex& index, const QPixmap& fallback)
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    // The fallback is used only when the model gives nothing at all. A valid but null pixmap is
    // returned as it is, so a row can show no image even when the cell has one.
    if (!decoration.isValid())
        return fallback;
    if (decoration.typeId() == QMetaType::QIcon) {
        const QIcon icon = decoration.value<QIcon>();
        // An icon that lists no sizes, as scalable ones may, is asked for 16 x 16.
        return icon.pixmap(icon.availableSizes().value(0, QSize(16, 16)));
    }
    if (decoration.typeId() == QMetaType::QImage)
        return QPixmap::fromImage(decoration.value<QImage>());
    return decoration.value<QPixmap>();
}

QString ImageAndTextCell::shownText(const QString& text, const QFont& font, const QRect& cell,
                                    const QSize& image) const
{
    if (m_truncationMode == 0)
        return text;
    // The insets match those in paint, so shortened text is fitted to the clip area: a text part
    // 81 wide leaves 77.
    const QRect area = textRect(cell, image).adjusted(kTextCellTextInset, 0, -kTextCellTextInset, 0);
    return setByTrcanateWithAttributeForWidth(text, font, std::floor(static_cast<qreal>(area.width())),
                                              m_truncationMode);
}

void ImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // Fills the copy with the row's text, font and state from the model; the option passed in is
    // const.
    initStyleOption(&opt, index);
    const QString text = drawItemRowPanel(painter, opt, m_highlightsWholeRow);

    const QPixmap image = imageFor(index);
    // The logical size is used, so a 32-pixel image with a device ratio of 2 takes 16 in the
    // layout.
    const QSize imageSize = image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
    painter->save();
    if (!imageSize.isEmpty()) {
        if (m_drawsBackground && m_backgroundColor.isValid())
            painter->fillRect(imageSlice(opt.rect, imageSize), m_backgroundColor);
        if (!(opt.state & QStyle::State_Enabled))
            painter->setOpacity(0.45); // a disabled row's icon fades with its text
        painter->drawPixmap(imageRect(opt.rect, imageSize), image);
        // Opacity applies to everything drawn later, so it is reset before the text, whose pen is
        // set separately.
        painter->setOpacity(1.0);
    }
    const QRect area = textRect(opt.rect, imageSize).adjusted(kTextCellTextInset, 0, -kTextCellTextInset, 0);
    setItemTextPen(painter, opt);
    // With truncation off this clip is what cuts long text. The restore below lifts it, since the
    // view goes on to use the same painter for other cells.
    painter->setClipRect(area);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      shownText(text, opt.font, opt.rect, imageSize));
    painter->restore();
}

QSize ImageAndTextCell::cellSize(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QSize text = QFontMetrics(opt.font).size(Qt::TextSingleLine, opt.text) + QSize(2 * kTextCellTextInset, 0);
    const QPixmap image = imageFor(index);
    const int imageWidth = image.isNull() ? 0 : static_cast<int>(image.deviceIndependentSize().width());
    // Text 40 wide with a 16-wide image gives 40 + 4 + 16 + 3 = 63, and 47 without one. The height
    // is the text's alone, so a tall image does not make the row higher.
    return QSize(text.width() + imageWidth + kImageGap, text.height());
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return cellSize(option, index);
}

QWidget* ImageAndTextCell::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // A null editor tells the view not to open one.
    return m_editable ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
}

void ImageAndTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    const QPixmap image = imageFor(index);
    const QSize imageSize = image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
    // The editor covers the text part only, so the icon stays visible while editing.
    editor->setGeometry(textRect(option.rect, imageSize));
}
