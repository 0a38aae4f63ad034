// What a USSD code field keeps of a typed or pasted text.
#include "Module/Account/USSDCodeFilter.h"

#include <gtest/gtest.h>

TEST(USSDCodeFilterTest, KeepsOnlyDigitsStarAndHashWherever)
{
    const struct {
        const char16_t* text;
        const char16_t* kept;
    } cases[] = {
        { u"*123#", u"*123#" },
        { u"12ab#", u"12#" },        // a paste: every letter goes, not only the first
        { u"a", u"" },
        { u"", u"" },
        { u"+49 (30) 1-2", u"493012" },
        { u"*100*1\"2#", u"*100*12#" },
        { u"\uFF11\uFF12#", u"#" },  // full-width digits are no dialling digits
        { u"\u0663*", u"*" },        // nor are Arabic-Indic ones
        { u"1\r\n2\x1b", u"12" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(USSDCodeFilter::filtered(QString::fromUtf16(c.text)), QString::fromUtf16(c.kept))
            << qPrintable(QString::fromUtf16(c.text));
}
