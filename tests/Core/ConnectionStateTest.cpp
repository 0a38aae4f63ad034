// The one connection state and its two numberings on the wire: the worker's status and the
// connect module's "CONNECT_STATE". Each state goes out and comes back as itself; numbers neither
// side sends come back as nothing.
#include "Core/ConnectionState.h"

#include <gtest/gtest.h>

namespace {

struct ConnectionStateNumbers {
    ConnectionState state;
    int worker;
    std::optional<int> module;
};

const ConnectionStateNumbers kConnectionStateNumbers[] = {
    { ConnectionState::Invalid, -1, std::nullopt },
    { ConnectionState::Disconnected, 0, 3 },
    { ConnectionState::Connecting, 1, 0 },
    { ConnectionState::Connected, 2, 2 },
    { ConnectionState::Disconnecting, 3, 1 },
};

} // namespace

TEST(ConnectionStateTest, EachStateHasTheNumbersTheWireUsesAndComesBack)
{
    for (const ConnectionStateNumbers& c : kConnectionStateNumbers) {
        SCOPED_TRACE(c.worker);
        EXPECT_EQ(ConnectionStateWire::workerStatus(c.state), c.worker);
        EXPECT_EQ(ConnectionStateWire::fromWorkerStatus(c.worker), c.state);
        EXPECT_EQ(ConnectionStateWire::moduleState(c.state), c.module);
        if (c.module) {
            EXPECT_EQ(ConnectionStateWire::fromModuleState(*c.module), c.state);
        }
    }
}

TEST(ConnectionStateTest, NumbersNoSideSendsAreNoState)
{
    for (int number : { -2, 4, 8, 255 }) {
        SCOPED_TRACE(number);
        EXPECT_EQ(ConnectionStateWire::fromWorkerStatus(number), std::nullopt);
        EXPECT_EQ(ConnectionStateWire::fromModuleState(number), std::nullopt);
    }
    EXPECT_EQ(ConnectionStateWire::fromModuleState(-1), std::nullopt) << "invalid is never posted";
}
