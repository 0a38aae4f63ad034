/*
 * Feeds fillTextPlaceholders a table of patterns with %@ placeholders and checks that arguments go
 * in as plain text while other percent sequences come through as written.
 */
#include "Module/Statistics/StatisticsText.h"

#include <gtest/gtest.h>

namespace {

TEST(StatisticsTextTest, FillsObjectPlaceholdersAsTextNeverAsAPrintfFormat)
{
    struct Row {
        const char* format;
        QStringList arguments;
        const char* filled;
    };
    // With "a" and "b", %2$@ takes the second argument; a position without one, such as %0$@,
    // stays.
    const Row rows[] = {
        { "%@ kbps", { "Speed" }, "Speed kbps" },
        { "From %@ to %@", { "2024-03-01", "2024-03-09" }, "From 2024-03-01 to 2024-03-09" },
        { "%2$@ <- %1$@", { "a", "b" }, "b <- a" },
        { "%@ %d %s %n 100% %%", { "x" }, "x %d %s %n 100% %%" },
        { "%@ and %@", { "only" }, "only and %@" },
        { "%3$@ %0$@", { "a" }, "%3$@ %0$@" },
        { "%@", { "%@ %1$@" }, "%@ %1$@" }, // an argument's own placeholders stay
        { "trailing %", {}, "trailing %" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(fillTextPlaceholders(QString::fromUtf8(row.format), row.arguments), QString::fromUtf8(row.filled))
            << row.format;
}

} // namespace
