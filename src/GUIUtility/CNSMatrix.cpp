/*
 * Lays radio cells out in a grid and keeps list position, grid position and button-group id in
 * step, so one index names the same cell everywhere. The strip is stored, so cells present when it
 * is set and cells added afterwards get the same two frames. User clicks leave the exclusive group
 * as cellClicked with that index; selection from code goes through setChecked, which sends no
 * click.
 */
#include "GUIUtility/CNSMatrix.h"

#include "GUIUtility/CNSDealWithImage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPainter>
#include <QRadioButton>

namespace {

// A radio button that draws its indicator from two images once it has them.
class ImageRadioCell : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

    // The off frame also decides the size hint, so the layout is told as well as the painter. A
    // null off frame puts the cell back to the style's own drawing.
    void setImages(const QPixmap& off, const QPixmap& on)
    {
        m_off = off;
        m_on = on;
        updateGeometry();
        update();
    }
    int frameShown() const { return m_off.isNull() ? 0 : (isChecked() ? 2 : 1); }

    QSize sizeHint() const override
    {
        if (m_off.isNull())
            return QRadioButton::sizeHint();
        // A default QSize has height -1, so without text the image alone decides the height. A 16
        // pixel image with a 40 pixel label asks for 16 + 4 + 40 = 60 pixels.
        const QSize label = text().isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, text());
        return QSize(m_off.width() + (text().isEmpty() ? 0 : kGap + label.width()),
                     std::max(m_off.height(), label.height()));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_off.isNull()) {
            QRadioButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QPixmap& image = isChecked() ? m_on : m_off;
        // Only the image is dimmed by opacity; the label gets the palette's disabled colour
        // instead, so the opacity must be back at 1 before the text is drawn.
        if (!isEnabled())
            painter.setOpacity(0.5);
        painter.drawPixmap(0, (height() - image.height()) / 2, image);
        painter.setOpacity(1.0);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(rect().adjusted(image.width() + kGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    }
    bool hitButton(const QPoint& pos) const override
    {
        // With images the whole cell takes clicks, because the style's hit area belongs to an
        // indicator that is not drawn.
        return m_off.isNull() ? QRadioButton::hitButton(pos) : rect().contains(pos);
    }

private:
    static constexpr int kGap = 4;
    QPixmap m_off;
    QPixmap m_on;
};

} // namespace

// The column count is held to at least 1 because addCell divides by it.
CNSMatrix::CNSMatrix(int columns, QWidget* parent)
    : QWidget(parent), m_columns(std::max(1, columns)), m_grid(new QGridLayout(this)), m_group(new QButtonGroup(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(4);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &CNSMatrix::cellClicked);
}

QAbstractButton* CNSMatrix::addCell(const QString& title)
{
    auto* cell = new ImageRadioCell(title, this);
    const int index = static_cast<int>(m_cells.size());
    // The size before appending is the new index: with 3 columns the fifth cell has index 4 and
    // lands in row 1, column 1.
    m_grid->addWidget(cell, index / m_columns, index % m_columns);
    m_group->addButton(cell, index);
    m_cells.append(cell);
    if (!m_radioImage.isNull())
        cell->setImages(CNSDealWithImage(m_radioImage, 1), CNSDealWithImage(m_radioImage, 2));
    return cell;
}

QList<QAbstractButton*> CNSMatrix::cells() const
{
    return m_cells;
}

void CNSMatrix::setRadioImage(const QPixmap& strip)
{
    if (strip.isNull())
        return;
    m_radioImage = strip;
    const QPixmap off = CNSDealWithImage(strip, 1);
    const QPixmap on = CNSDealWithImage(strip, 2);
    // The cast holds because addCell is the one place that fills the list, and it creates nothing
    // but ImageRadioCell.
    for (QAbstractButton* cell : m_cells)
        static_cast<ImageRadioCell*>(cell)->setImages(off, on);
}

int CNSMatrix::selectedIndex() const
{
    return m_group->checkedId();
}

QAbstractButton* CNSMatrix::selectedCell() const
{
    return m_group->checkedButton();
}

void CNSMatrix::selectCellAtIndex(int index)
{
    if (index >= 0 && index < m_cells.size())
        m_cells.at(index)->setChecked(true);
}

int CNSMatrix::cellFrameShown(int index) const
{
    if (index < 0 || index >= m_cells.size())
        return 0;
    return static_cast<const ImageRadioCell*>(m_cells.at(index))->frameShown();
}
