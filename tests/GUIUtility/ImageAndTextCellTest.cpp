/*
 * Checks where two table cell delegates put image and text, first by their rectangle arithmetic
 * and then by reading pixels from a drawn table. ImageAndTextCell sets the image beside the text,
 * while ImageAndTitleCell stretches it behind the title. The Table helper ties a model, a view and
 * the delegate under test together, and grab() turns the result into an image to probe. The view
 * does not own its delegate, so each test declares the cell before the Table and the cell outlives
 * it.
 */
#include "GUIUtility/ImageAndTextCell.h"
#include "GUIUtility/ImageAndTitleCell.h"
#include "GUIUtility/setByTrcanateWithAttributeForWidth.h"
#include "support/TestApplication.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

QPixmap filled(QSize size, QColor colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// A one-column table of rows 34 high and 200 wide, drawn offscreen.
struct Table {
    // The view member is built before this body runs, so a test has to call
    // ensureTestApplication() before it makes a Table.
    explicit Table(QAbstractItemDelegate* cell)
    {
        ensureTestApplication();
        view.setModel(&model);
        view.setItemDelegate(cell);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.verticalHeader()->setDefaultSectionSize(34);
        view.setShowGrid(false);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(200, 120);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
    }
    QStandardItem* add(const QString& text, const QPixmap& image = QPixmap())
    {
        auto* item = new QStandardItem(text);
        if (!image.isNull())
            item->setData(image, Qt::DecorationRole);
        model.appendRow(item);
        // An empty model has no column to size, so the width is set after the row is in.
        view.setColumnWidth(0, 200);
        return item;
    }
    QImage grab() { return view.viewport()->grab().toImage(); }
    QStandardItemModel model;
    QTableView view;
};

TEST(ImageAndTextCell, ImageSitsThreeInAndCentredTextInTheRest)
{
    const QRect cell(10, 34, 200, 34);
    // In the flipped table the image's bottom edge lies ceil((34 + h) / 2) below the cell's top.
    EXPECT_EQ(ImageAndTextCell::imageRect(cell, QSize(16, 16)), QRect(13, 34 + 25 - 16, 16, 16));
    // An odd height shows the rounding: (34 + 15) / 2 = 24.5 goes up to 25, which puts the image's
    // top at 34 + 25 - 15 = 44.
    EXPECT_EQ(ImageAndTextCell::imageRect(cell, QSize(24, 15)), QRect(13, 34 + 25 - 15, 24, 15));
    // The slice is the gap of 3 plus the image's 24, so 27 wide over the full row height; the text
    // starts at 10 + 27 = 37 and keeps 200 - 27 = 173.
    EXPECT_EQ(ImageAndTextCell::imageSlice(cell, QSize(24, 15)), QRect(10, 34, 27, 34));
    EXPECT_EQ(ImageAndTextCell::textRect(cell, QSize(24, 15)), QRect(37, 34, 173, 34));
    EXPECT_EQ(ImageAndTextCell::textRect(cell, QSize()), cell);
    EXPECT_TRUE(ImageAndTextCell::imageRect(cell, QSize()).isNull());
}

TEST(ImageAndTextCell, CellSizeAddsTheImageAndThree)
{
    ensureTestApplication();
    ImageAndTextCell cell;
    Table table(&cell);
    table.add("Network");
    table.add("Network", filled(QSize(20, 20), Qt::red));
    QStyleOptionViewItem option;
    option.initFrom(&table.view);
    const QSize plain = cell.cellSize(option, table.model.index(0, 0));
    const QSize withImage = cell.cellSize(option, table.model.index(1, 0));
    // Both rows hold the same text, so the difference is the image's width alone.
    EXPECT_EQ(withImage.width() - plain.width(), 20);
    EXPECT_EQ(cell.sizeHint(option, table.model.index(1, 0)), withImage);
    EXPECT_GT(plain.width(), QFontMetrics(option.font).horizontalAdvance("Network"));
}

TEST(ImageAndTextCell, DrawsTheRowsImageAtTheLeftAndTheSliceBackground)
{
    ensureTestApplication();
    ImageAndTextCell cell;
    cell.setDrawsBackground(true);
    cell.setBackgroundColor(QColor(0, 0, 255));
    Table table(&cell);
    table.add("Network", filled(QSize(16, 16), QColor(255, 0, 0)));
    const QImage image = table.grab();
    // The image lands at x 3 and y 25 - 16 = 9, so the slice ends at x 19. The probes at x 1 and x
    // 22 therefore fall on either side of the image.
    const QRect drawn = ImageAndTextCell::imageRect(QRect(0, 0, 200, 34), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(drawn.center()), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 17), QColor(0, 0, 255)); // the slice, left of the image
    EXPECT_NE(image.pixelColor(22, 17), QColor(255, 0, 0)); // the text's side
    EXPECT_EQ(cell.imageFor(table.model.index(0, 0)).size(), QSize(16, 16));
}

TEST(ImageAndTextCell, ShortensToWhereTheTextIsDrawn)
{
    ensureTestApplication();
    ImageAndTextCell cell;
    cell.setTruncationMode(TruncationMode::End);
    QFont font;
    font.setPixelSize(13);
    const QString text = "A name far too long for the narrow column it is shown in";
    const QString shown = cell.shownText(text, font, QRect(0, 0, 120, 34), QSize(24, 24));
    // 27 is the slice for a 24 wide image, and a further 4 comes off the text's width, which
    // leaves 89 of the 120 to shorten to.
    EXPECT_EQ(shown, setByTrcanateWithAttributeForWidth(text, font, 120 - 27 - 4, TruncationMode::End));
    // Mode 0 turns shortening off, so the text comes back whole however narrow the cell is.
    cell.setTruncationMode(0);
    EXPECT_EQ(cell.shownText(text, font, QRect(0, 0, 120, 34), QSize(24, 24)), text);
    cell.setEditable(false);
    EXPECT_EQ(cell.createEditor(nullptr, QStyleOptionViewItem(), QModelIndex()), nullptr);
}

TEST(ImageAndTitleCell, DrawsTheImageScaledBehindTheTitle)
{
    ensureTestApplication();
    ImageAndTitleCell cell;
    EXPECT_FALSE(cell.wraps());
    cell.setImage(filled(QSize(10, 5), QColor(0, 200, 0)));
    EXPECT_TRUE(cell.wraps());
    Table table(&cell);
    table.add("Connection");
    table.add("Plain", filled(QSize(4, 4), QColor(200, 0, 200)));
    const QImage image = table.grab();
    // Row 0 has no image of its own: the cell's, stretched over all of it.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 200, 0));
    // Rows are 34 high, so y 33 is the last line of row 0 and y 34 the first of row 1, whose own
    // image takes the place of the cell's.
    EXPECT_EQ(image.pixelColor(199, 33), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(199, 34), QColor(200, 0, 200));
    EXPECT_EQ(image.pixelColor(0, 67), QColor(200, 0, 200));
    // The title is drawn over the image.
    bool text = false;
    // Any pixel that differs from the plain fill must come from the title, so the scan stops at
    // the first one.
    for (int x = 2; x < 100 && !text; ++x)
        for (int y = 0; y < 34 && !text; ++y)
            text = image.pixelColor(x, y) != QColor(0, 200, 0);
    EXPECT_TRUE(text);
}

} // namespace
