#include "GUIUtility/ColorProgressBar.h"

#include "support/TestApplication.h"

#include <gtest/gtest.h>

namespace {

// A bar 152 wide: the fill runs over the 150 pixels inside the frame, from x = 1.
struct Bar {
    Bar() { bar.resize(152, 20); }
    QColor at(int x, int y = 10) { return bar.grab().toImage().pixelColor(x, y); }
    QApplication& app = ensureTestApplication(); // before the bar
    ColorProgressBar bar;
};

TEST(ColorProgressBar, FillFollowsTheValueWithinZeroAndTheMaximum)
{
    Bar b;
    EXPECT_EQ(b.bar.maxValue(), 100);
    EXPECT_EQ(b.bar.value(), 0);
    EXPECT_EQ(b.at(0), QColor(Qt::black)) << "the frame";
    EXPECT_EQ(b.at(1), QColor(Qt::white)) << "nothing filled at 0";

    b.bar.setValue(40); // 60 of 150 pixels
    EXPECT_EQ(b.at(1), QColor(Qt::blue));
    EXPECT_EQ(b.at(60), QColor(Qt::blue));
    EXPECT_EQ(b.at(62), QColor(Qt::white));

    b.bar.setValue(150);
    EXPECT_EQ(b.bar.value(), 100) << "clamped to the maximum";
    EXPECT_EQ(b.at(150), QColor(Qt::blue)) << "a full bar";
    EXPECT_EQ(b.at(151), QColor(Qt::black));

    b.bar.setMaxValue(0);
    b.bar.setMaxValue(-3);
    EXPECT_EQ(b.bar.maxValue(), 100) << "a maximum of 0 or less is ignored";

    b.bar.setValue(-5);
    EXPECT_EQ(b.bar.value(), 0);
    EXPECT_TRUE(b.bar.progressRect().isEmpty());
    EXPECT_EQ(b.at(0), QColor(Qt::black)) << "no fill runs left over the frame";
    EXPECT_EQ(b.at(1), QColor(Qt::white));

    b.bar.setValue(99);
    b.bar.addOneUnit();
    b.bar.addOneUnit();
    EXPECT_EQ(b.bar.value(), 100);
}

TEST(ColorProgressBar, AMaximumLoweredBelowTheValueDrawsAFullBar)
{
    Bar b;
    b.bar.setValue(80);
    b.bar.setMaxValue(50);
    EXPECT_EQ(b.at(150), QColor(Qt::blue));
    EXPECT_EQ(b.at(151), QColor(Qt::black));
}

TEST(ColorProgressBar, ColoursAndCaption)
{
    Bar b;
    b.bar.resize(152, 30);
    b.bar.setBackgroundColor(QColor(250, 250, 200));
    b.bar.setProgressColor(QColor(0, 160, 0));
    b.bar.setValue(10);
    EXPECT_EQ(b.at(5), QColor(0, 160, 0));
    EXPECT_EQ(b.at(100), QColor(250, 250, 200));

    EXPECT_EQ(b.bar.caption(), "10 M");
    auto darkInMiddle = [&] {
        const QImage image = b.bar.grab().toImage();
        int dark = 0;
        for (int y = 2; y < 28; ++y)
            for (int x = 40; x < 112; ++x)
                dark += image.pixelColor(x, y).lightness() < 80;
        return dark;
    };
    EXPECT_EQ(darkInMiddle(), 0) << "no caption until enabled";
    b.bar.setEnableProgressTitle(true);
    b.bar.setUnitString(QStringLiteral("MB"));
    b.bar.setTitleColor(Qt::red);
    EXPECT_EQ(b.bar.caption(), "10 MB");
    EXPECT_GT(darkInMiddle(), 20) << "the caption keeps its black text";
}

} // namespace
