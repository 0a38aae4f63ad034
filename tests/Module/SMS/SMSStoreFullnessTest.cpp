// Store fullness: what a new storage state announces, given the one before.

#include "Module/SMS/SMSStoreFullness.h"

#include "Shell/ModuleNotificationNames.h"

#include <gtest/gtest.h>

namespace {

// Each row gives the state before and the state after a change and the exact list expected from
// it. Notices compare in order, so a swapped pair fails the row.
TEST(SMSStoreFullness, NoticesFollowTheChangeFromThePreviousState)
{
    using Notice = SMSStoreFullness::Notice;
    const QString full = ModuleNotification::SMS_STORE_FULL, unfull = ModuleNotification::SMS_STORE_UNFULL;
    // { meUsed, meTotal, simUsed, simTotal }
    const BLSmsStorageState empty { 0, 0, 0, 0 }, bothFull { 5, 5, 3, 3 }, room { 4, 5, 2, 3 }, simFull { 4, 5, 3, 3 };
    struct Row {
        const char* what;
        std::optional<BLSmsStorageState> previous;
        BLSmsStorageState state;
        QList<Notice> expected;
    };
    // In the fifth row ME goes from 5 of 5 to 4 of 5 and gives an unfull notice, while SIM stays
    // at 3 of 3 and gives a full one. Unfull notices come first, and within one kind SIM precedes
    // ME.
    const Row rows[] = {
        { "no stores (0 of 0) are never full", std::nullopt, empty, {} },
        { "first state: full stores, nothing unfull", std::nullopt, bothFull, { { full, "SIM" }, { full, "ME" } } },
        { "still full: announced again", bothFull, bothFull, { { full, "SIM" }, { full, "ME" } } },
        { "both got room: unfull SIM then ME", bothFull, room, { { unfull, "SIM" }, { unfull, "ME" } } },
        { "only ME got room: unfull first, then the full one", bothFull, simFull, { { unfull, "ME" }, { full, "SIM" } } },
        { "room before and after", room, room, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SMSStoreFullness::notices(row.previous, row.state), row.expected);
    }
}

} // namespace
