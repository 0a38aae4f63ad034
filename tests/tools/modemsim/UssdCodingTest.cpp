// modemsim's USSD strings, checked against TS 23.038 and TS 27.007 by hand.
#include "modemsim/UssdCoding.h"

#include <gtest/gtest.h>

namespace {

TEST(ModemsimUssdCoding, WritesAnswersPerSchemeAndCharacterSet)
{
    modemsim::CharsetState ucs2;
    ucs2.current = "UCS2";
    modemsim::CharsetState ira;
    const struct {
        const modemsim::CharsetState* charset;
        std::u16string text;
        int dcs;
        const char* expected;
    } cases[] = {
        { &ucs2, u"A@", 15, "00410000" },                 // one GSM code per 16-bit group
        { &ira, u"A@\u20ac", 15, "41001B65" },            // one code per byte, euro as escape pair
        { &ira, u"A\u0416", 15, "413F" },                 // outside the alphabet: "?"
        { &ira, u"\u0416", 72, "0416" },
        { &ucs2, u"\u0416", 17, "65370416" },             // "en" packed in two octets, then UCS-2
        { &ira, u"Hi", 16, "656E0D4869" },                 // "en" CR, then the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(modemsim::encodeUssdAnswer(*c.charset, c.text, c.dcs), c.expected) << c.expected;
}

TEST(ModemsimUssdCoding, ReadsRequestsInTheCharacterSetOrAsUcs2Hex)
{
    modemsim::CharsetState ucs2;
    ucs2.current = "UCS2";
    modemsim::CharsetState ira;
    EXPECT_EQ(modemsim::decodeUssdRequest(ucs2, "002A0031", 15), u"*1");
    EXPECT_EQ(modemsim::decodeUssdRequest(ira, "*1#", 15), u"*1#");
    EXPECT_EQ(modemsim::decodeUssdRequest(ira, "0416", 72), u"\u0416");
    EXPECT_FALSE(modemsim::decodeUssdRequest(ucs2, "002A003", 15));
    EXPECT_FALSE(modemsim::decodeUssdRequest(ira, "04G6", 72));
}

} // namespace
