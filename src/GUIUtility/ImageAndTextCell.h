#pragma once

// A text cell with an icon at its left. The cell is split into a slice of the image's width + 3
// and the rest: the image sits 3 points into the slice, centred in height, and the text is drawn,
// edited and selected in the rest only. A row's image comes from the model's decoration role;
// the cell's own image stands in where the model has none.

#include <QColor>
#include <QPixmap>
#include <QStyledItemDelegate>

class ImageAndTextCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ImageAndTextCell(QObject* parent = nullptr);

    void setImage(const QPixmap& image) { m_image = image; }
    QPixmap image() const { return m_image; }

    // When set, the image slice is filled with the background colour.
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }
    bool drawsBackground() const { return m_drawsBackground; }
    void setBackgroundColor(const QColor& colour) { m_backgroundColor = colour; }

    // The selection runs across the view's whole width, past the column, as in a source list.
    void setHighlightsWholeRow(bool whole) { m_highlightsWholeRow = whole; }

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    // 0: the text is clipped; otherwise the text is shortened with "..." in that mode
    // (TruncationMode) to the width it is drawn in.
    void setTruncationMode(int mode) { m_truncationMode = mode; }
    int truncationMode() const { return m_truncationMode; }

    // The size of the text plus the image's width + 3 (3 without an image).
    QSize cellSize(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // The parts of a cell (top-left coordinates: a table is a flipped view). Pure.
    static QRect imageSlice(const QRect& cell, const QSize& image);
    static QRect imageRect(const QRect& cell, const QSize& image);
    static QRect textRect(const QRect& cell, const QSize& image);

    // The image a row shows and the text as it is drawn in a cell of that width.
    QPixmap imageFor(const QModelIndex& index) const { return rowImage(index, m_image); }
    // The model's decoration of a row as a pixmap (a null one included), else the fallback.
    static QPixmap rowImage(const QModelIndex& index, const QPixmap& fallback);
    QString shownText(const QString& text, const QFont& font, const QRect& cell, const QSize& image) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QPixmap m_image;
    bool m_drawsBackground = false;
    QColor m_backgroundColor;
    bool m_editable = true;
    bool m_highlightsWholeRow = false;
    int m_truncationMode = 0;
};
