/*
 * Checks that an update finds its record by store and location together, changes it in place and
 * returns that same object, or returns null without writing.
 */
#include "Module/PB/PhoneBookRecordOps.h"

#include <gtest/gtest.h>

TEST(PhoneBookRecordOpsTest, ApplyUpdateWritesOnlyTheRecordAtTheEchoedStoreAndLocation)
{
    const PBRecordList sim { PBRecord::create("Ann", "101", PBRecord::kStoreSim, 1),
                             PBRecord::create("Bob", "102", PBRecord::kStoreSim, 2) };
    // Location 2 belongs to Bob, who sits at index 1, so matching goes by the stored location and
    // not by list position.
    const PBRecordPtr updated =
        PhoneBookRecordOps::applyUpdate(&sim, BLPbItem { PBRecord::kStoreSim, "Bea", "202", 2 });
    ASSERT_EQ(updated, sim.at(1));
    EXPECT_EQ(sim.at(1)->name(), "Bea");
    EXPECT_EQ(sim.at(1)->number(), "202");
    EXPECT_EQ(sim.at(0)->name(), "Ann");

    // Gone from the list, another store's location, or no list: nothing is written.
    EXPECT_EQ(PhoneBookRecordOps::applyUpdate(&sim, BLPbItem { PBRecord::kStoreSim, "X", "9", 3 }), nullptr);
    // Location 1 does exist in this list, but under the SIM store.
    EXPECT_EQ(PhoneBookRecordOps::applyUpdate(&sim, BLPbItem { PBRecord::kStoreMe, "X", "9", 1 }), nullptr);
    EXPECT_EQ(PhoneBookRecordOps::applyUpdate(nullptr, BLPbItem { PBRecord::kStoreSim, "X", "9", 1 }), nullptr);
    EXPECT_EQ(sim.at(0)->name(), "Ann");
}
