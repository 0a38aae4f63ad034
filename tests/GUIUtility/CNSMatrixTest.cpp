/*
 * Exercises a set of radio cells with real mouse clicks, index calls and image probes. Cells are
 * added by title, and the matrix must be shown and exposed before it is clicked or its pixels are
 * read. Selection is followed through the index, the checked state of the buttons and the
 * cellClicked signal, which have to agree.
 */
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSMatrix.h"
#include "support/StripProbe.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CNSMatrix, OneCellIsOnAndClickingItAgainKeepsIt)
{
    ensureTestApplication();
    CNSMatrix matrix(1);
    for (const char* title : { "Automatic", "Manual", "Manual, then automatic" })
        matrix.addCell(QString::fromUtf8(title));
    matrix.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&matrix));
    QList<int> clicked;
    QObject::connect(&matrix, &CNSMatrix::cellClicked, [&](int index) { clicked << index; });

    EXPECT_EQ(matrix.selectedIndex(), -1);
    QTest::mouseClick(matrix.cells()[0], Qt::LeftButton);
    QTest::mouseClick(matrix.cells()[2], Qt::LeftButton);
    EXPECT_EQ(matrix.selectedIndex(), 2);
    EXPECT_FALSE(matrix.cells()[0]->isChecked());
    QTest::mouseClick(matrix.cells()[2], Qt::LeftButton);
    EXPECT_TRUE(matrix.cells()[2]->isChecked()) << "a radio cell does not switch itself off";
    // The repeated click on cell 2 is reported too, so a listener can receive the same index twice
    // in a row.
    EXPECT_EQ(clicked, (QList<int> { 0, 2, 2 }));

    matrix.selectCellAtIndex(1);
    EXPECT_EQ(matrix.selectedCell(), matrix.cells()[1]);
    // Index 7 lies past the three cells, so the call is ignored and cell 1 stays selected.
    matrix.selectCellAtIndex(7);
    EXPECT_EQ(matrix.selectedIndex(), 1);
}

TEST(CNSMatrix, RadioImageDrawsEveryCellFromTheStrip)
{
    ensureTestApplication();
    const QPixmap strip = BundleImage::named("Radio_Test.png");
    ASSERT_FALSE(strip.isNull());
    CNSMatrix matrix(2);
    matrix.addCell(QStringLiteral("WCDMA"));
    matrix.setRadioImage(strip);
    matrix.setRadioImage(QPixmap()); // ignored
    matrix.addCell(QStringLiteral("GSM")); // added later: gets the image too
    matrix.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&matrix));

    QTest::mouseClick(matrix.cells()[1], Qt::LeftButton);
    EXPECT_EQ(matrix.cellFrameShown(0), 1);
    EXPECT_EQ(matrix.cellFrameShown(1), 2);
    for (int i = 0; i < 2; ++i) {
        QAbstractButton* cell = matrix.cells()[i];
        // Cell 0 is off and shows frame 1, cell 1 is on and shows frame 2, hence i + 1. The probe
        // starts where a vertically centred image begins.
        EXPECT_EQ(frameShown(cell, QPoint(0, (cell->height() - strip.height()) / 2)), i + 1);
    }
}

} // namespace
