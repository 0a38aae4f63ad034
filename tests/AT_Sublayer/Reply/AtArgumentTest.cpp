/*
 * Pins which characters and lengths the AtArgument checks let through in quoted text, dial strings
 * and digit runs, calling each check directly with no modem involved.
 */
#include "AT_Sublayer/Reply/AtArgument.h"

#include <gtest/gtest.h>

TEST(AtArgument, QuotedValuesThatCouldEndTheCommandAreRefused)
{
    EXPECT_TRUE(AtArgument::isSafeQuoted("internet.example"));
    EXPECT_TRUE(AtArgument::isSafeQuoted(""));
    for (const char* bad : { "a\"b", "a\rAT+CFUN=0", "a\n", "a\x1a", "a\x1b" })
        EXPECT_FALSE(AtArgument::isSafeQuoted(bad)) << bad;
    // The length of 3 keeps the NUL inside the view; built from the literal alone it would end
    // after the "a" and no NUL would be tested.
    EXPECT_FALSE(AtArgument::isSafeQuoted(std::string_view("a\0b", 3)));
}

TEST(AtArgument, DialStringsAndDigits)
{
    EXPECT_TRUE(AtArgument::isDialString("+4915112345678"));
    EXPECT_TRUE(AtArgument::isDialString("*100#"));
    EXPECT_TRUE(AtArgument::isDialString("0123p45w6"));
    EXPECT_FALSE(AtArgument::isDialString(""));
    EXPECT_FALSE(AtArgument::isDialString("123;H"));
    EXPECT_FALSE(AtArgument::isDialString("12\"3"));
    EXPECT_TRUE(AtArgument::isDialString("12,3", ","));

    EXPECT_TRUE(AtArgument::isDigits("1234", 8));
    EXPECT_FALSE(AtArgument::isDigits("", 8));
    // The second argument is an upper bound, not an exact length: nine digits exceed 8, while four
    // passed above.
    EXPECT_FALSE(AtArgument::isDigits("123456789", 8));
    EXPECT_FALSE(AtArgument::isDigits("12a4", 8));
}
