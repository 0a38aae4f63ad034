/*
 * Checks that setting a button's title puts its text colour back to black, even after red was set,
 * and that a label is black and shows markup literally.
 */
#include "GUIUtility/StyleButton.h"
#include "GUIUtility/StyleLable.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(StyleButton, SetTitleTurnsTheTitleBlackAgain)
{
    ensureTestApplication();
    StyleButton button;
    button.setTextColor(Qt::red);
    EXPECT_EQ(button.textColor(), QColor(Qt::red));
    button.setTitle(QStringLiteral("Apply"));
    EXPECT_EQ(button.text(), QStringLiteral("Apply"));
    EXPECT_EQ(button.textColor(), QColor(Qt::black));
}

TEST(StyleLable, IsBlackPlainText)
{
    ensureTestApplication();
    // Qt's automatic text format would render this as bold, so the tags make the difference
    // visible.
    StyleLable label(QStringLiteral("<b>Operator</b>"));
    EXPECT_EQ(label.textColor(), QColor(Qt::black));
    EXPECT_EQ(label.textFormat(), Qt::PlainText) << "outside text is shown as written";
}

} // namespace
