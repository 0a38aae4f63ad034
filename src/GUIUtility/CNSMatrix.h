#pragma once

// A block of radio cells, row by row in a fixed number of columns, exactly one of which is on
// (an exclusive button group: clicking the selected cell keeps it on). setRadioImage draws every
// cell from a strip: frame 1 off, frame 2 on.

#include <QList>
#include <QPixmap>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;

class CNSMatrix : public QWidget {
    Q_OBJECT
public:
    explicit CNSMatrix(int columns, QWidget* parent = nullptr);

    // Appends a cell with that title; answers it. A cell added after setRadioImage gets the image.
    QAbstractButton* addCell(const QString& title);
    QList<QAbstractButton*> cells() const;
    int numberOfCells() const { return static_cast<int>(m_cells.size()); }

    // Every cell: image = frame 1, alternate = frame 2, drawn as a radio button. A null strip is
    // ignored.
    void setRadioImage(const QPixmap& strip);

    // Index of the cell that is on, -1 when none is.
    int selectedIndex() const;
    QAbstractButton* selectedCell() const;
    // Turns that cell on (the others off) without a click signal; an index out of range does nothing.
    void selectCellAtIndex(int index);
    // The frame a cell shows (1 off, 2 on), 0 without a radio image or for a bad index.
    int cellFrameShown(int index) const;

    QButtonGroup* buttonGroup() const { return m_group; }

signals:
    // The user clicked the cell at that index.
    void cellClicked(int index);

private:
    int m_columns;
    QGridLayout* m_grid;
    QButtonGroup* m_group;
    QList<QAbstractButton*> m_cells;
    QPixmap m_radioImage;
};
