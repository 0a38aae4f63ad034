/*
 * Feeds runs of roam values to a counter and checks what each report returns, then that the
 * process shares one counter.
 */
#include "MainController/RoamingCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Change = RoamingCounter::StatusChange;

TEST(RoamingCounter, OnlyEverySecondNoServiceReportChangesTheStatus)
{
    struct Step {
        int roam;
        bool image;
        Change status;
    };
    // The values 2, 3 and 4 share one count, and the second of them picks the status: 2 then 3
    // gives NoService, 3 then 4 gives Empty. That report also restarts the count, so a third 3
    // gives None.
    const std::vector<std::vector<Step>> runs = {
        { { 3, false, Change::None } },
        { { 3, false, Change::None }, { 3, false, Change::NoService }, { 3, false, Change::None } },
        { { 2, false, Change::None }, { 3, false, Change::NoService } },
        { { 3, false, Change::None }, { 4, false, Change::Empty } },
        // Other values neither count nor clear the count.
        { { 4, false, Change::None }, { 0, false, Change::None }, { 1, true, Change::None }, { 2, false, Change::Empty } },
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        // The first run ends with a count of one, which a shared counter would carry into the
        // next.
        RoamingCounter counter;
        for (std::size_t i = 0; i < runs[r].size(); ++i) {
            const auto outcome = counter.report(runs[r][i].roam);
            EXPECT_EQ(outcome.roamingImage, runs[r][i].image) << "run " << r << " step " << i;
            EXPECT_EQ(outcome.status, runs[r][i].status) << "run " << r << " step " << i;
        }
    }
}

TEST(RoamingCounter, TheProcessHasOne)
{
    EXPECT_EQ(&RoamingCounter::process(), &RoamingCounter::process());
}

} // namespace
