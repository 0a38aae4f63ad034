// Filling a button's code with the shown inputs: one pass, left to right.
#include "Module/Account/USSDCodeTemplate.h"

#include <gtest/gtest.h>

namespace {

TEST(USSDCodeTemplate, FillsTheKthPlaceholderWithTheKthInputOnce)
{
    struct UssdTemplateCase {
        const char* code;
        const char* first;
        const char* second;
        const char* filled;
    };
    const UssdTemplateCase cases[] = {
        { "*100*N#", "1234", "", "*100*1234#" },
        { "*100*N*N#", "1N", "2", "*100*1N*2#" },   // an "N" put in is not searched again
        { "*100*N*N#", "", "2", "*100**2#" },       // the first placeholder takes the empty first input
        { "*N*N*N#", "1", "2", "*1*2*N#" },         // a third placeholder stays
        { "*100#", "1", "2", "*100#" },
        { "N", "NN", "x", "NN" },
    };
    for (const UssdTemplateCase& c : cases)
        EXPECT_EQ(USSDCodeTemplate::fill(c.code, c.first, c.second), c.filled) << c.code;
}

TEST(USSDCodeTemplate, RefusesPlaceholdersWithoutInputAndEmptyCodesByEdition)
{
    struct UssdResolveCase {
        const char* code;
        const char* first;
        const char* second;
        bool sendEmptyCode;
        bool send;
        const char* sent;
    };
    const UssdResolveCase cases[] = {
        { "*100*N#", "", "", false, false, "" },
        { "*100*N#", "", "", true, false, "" },       // B too: both inputs empty
        { "*100*N#", "", "7", false, true, "*100*#" },
        { "", "", "", false, false, "" },              // A: an empty code is no service
        { "", "", "", true, true, "" },                // B sends it
        { "*101#", "", "", false, true, "*101#" },
    };
    for (const UssdResolveCase& c : cases) {
        const auto outcome = USSDCodeTemplate::resolve(c.code, c.first, c.second, c.sendEmptyCode);
        EXPECT_EQ(outcome.send, c.send) << c.code << " B:" << c.sendEmptyCode;
        if (c.send)
            EXPECT_EQ(outcome.code, c.sent) << c.code;
    }
}

} // namespace
