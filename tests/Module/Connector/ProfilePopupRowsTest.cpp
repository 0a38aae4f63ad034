#include "Module/Connector/ProfilePopupRows.h"

#include <gtest/gtest.h>

TEST(ProfilePopupRowsTest, RepeatedNamesGetTheSmallestFreeSuffix)
{
    const struct {
        QStringList names;
        QStringList titles;
    } cases[] = {
        { { "Home", "Home", "Home_1" }, { "Home", "Home_1", "Home_1_1" } },
        { { "Work_1", "Work", "Work" }, { "Work_1", "Work", "Work_2" } },
        { { "A", "A", "A", "A" }, { "A", "A_1", "A_2", "A_3" } },
        { { "", "" }, { "", "_1" } },
        { {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfilePopupRows::uniqueTitles(c.names), c.titles) << c.names.join(QLatin1Char(',')).toStdString();
}

TEST(ProfilePopupRowsTest, TheChosenRowStaysInsideThePopup)
{
    const struct {
        bool userDefault;
        int operators, rows, row;
    } cases[] = {
        { false, 2, 5, 0 }, // operator default or none: row 0
        { true, 2, 5, 2 },  // user default: the first user row
        { true, 0, 3, 0 },
        { true, 3, 3, 0 },  // the store counts three operator profiles, the list posted has no user row
        { true, 7, 2, 0 },
        { true, -1, 2, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfilePopupRows::defaultRow(c.userDefault, c.operators, c.rows), c.row)
            << c.userDefault << " " << c.operators << " " << c.rows;
}
