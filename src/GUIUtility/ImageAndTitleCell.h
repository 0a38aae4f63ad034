#pragma once

// A cell that draws its image scaled into the whole cell and its title over it, as a plain cell
// draws text. A row's image comes from the model's decoration role; the cell's own image stands
// in where the model has none.

#include <QPixmap>
#include <QStyledItemDelegate>

class ImageAndTitleCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ImageAndTitleCell(QObject* parent = nullptr);

    // Also makes the title wrap at words.
    void setImage(const QPixmap& image);
    QPixmap image() const { return m_image; }

    void setWraps(bool wraps) { m_wraps = wraps; }
    bool wraps() const { return m_wraps; }

    // The selection runs across the view's whole width, past the column, as in a source list.
    void setHighlightsWholeRow(bool whole) { m_highlightsWholeRow = whole; }

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    // 0: the title is clipped (or wrapped); otherwise shortened with "..." in that mode
    // (TruncationMode) to the width it is drawn in.
    void setTruncationMode(int mode) { m_truncationMode = mode; }
    int truncationMode() const { return m_truncationMode; }

    static QRect titleRect(const QRect& cell);
    QPixmap imageFor(const QModelIndex& index) const;
    QString shownText(const QString& text, const QFont& font, const QRect& cell) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    QPixmap m_image;
    bool m_wraps = false;
    bool m_editable = true;
    bool m_highlightsWholeRow = false;
    int m_truncationMode = 0;
};
