/*
 * Draws a cell in layers: the row panel first, then the image stretched over the cell, then the
 * title on top. The title can wrap or be shortened, and both it and the shortening width come from
 * titleRect. Unlike the icon cell, the image takes no room from the title.
 */
#include "GUIUtility/ImageAndTitleCell.h"

#include "GUIUtility/ItemRowPanel.h"

#include "GUIUtility/ImageAndTextCell.h"
#include "GUIUtility/setByTrcanateWithAttributeForWidth.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTitleCellTextInset = 2;

} // namespace

ImageAndTitleCell::ImageAndTitleCell(QObject* parent) : QStyledItemDelegate(parent)
{
}

void ImageAndTitleCell::setImage(const QPixmap& image)
{
    m_image = image;
    // Wrapping is switched on even for a null image, so a call to setWraps(false) must come after
    // this one to last.
    m_wraps = true;
}

QRect ImageAndTitleCell::titleRect(const QRect& cell)
{
    return cell.adjusted(kTitleCellTextInset, 0, -kTitleCellTextInset, 0);
}

QString ImageAndTitleCell::shownText(const QString& text, const QFont& font, const QRect& cell) const
{
    if (m_truncationMode == 0)
        return text;
    // A cell 100 wide leaves 96 for the title, the same width paint clips to.
    return setByTrcanateWithAttributeForWidth(text, font, std::floor(static_cast<qreal>(titleRect(cell).width())),
                                              m_truncationMode);
}

void ImageAndTitleCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString title = drawItemRowPanel(painter, opt, m_highlightsWholeRow);

    painter->save();
    const QPixmap image = imageFor(index);
    // The image is stretched without keeping its proportions, and its opaque parts cover the
    // panel, including a selection drawn there.
    if (!image.isNull())
        painter->drawPixmap(opt.rect, image); // scaled into the whole cell, upright
    const QRect area = titleRect(opt.rect);
    setItemTextPen(painter, opt);
    painter->setClipRect(area);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | (m_wraps ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter->drawText(area, flags, shownText(title, opt.font, opt.rect));
    painter->restore();
}

QWidget* ImageAndTitleCell::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    return m_editable ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
}

QPixmap ImageAndTitleCell::imageFor(const QModelIndex& index) const
{
    // Uses the icon cell's lookup, so both cells treat a row's decoration alike, a null one
    // included.
    return ImageAndTextCell::rowImage(index, m_image);
}
