#pragma once

// The state of the data connection, one enum for the worker and every module. Two numberings of it
// travel as numbers and stay as they are on the wire:
// - the worker's status ("MESSAGE_CONNECT_STATUS", the dialer): -1 invalid (no connection
//   object), 0 disconnected, 1 connecting, 2 connected, 3 disconnecting;
// - the connect module's state ("CONNECT_STATE"): 0 connecting, 1 disconnecting, 2 connected,
//   3 disconnected; "invalid" is never posted.
// Numbers become states and states numbers only through the functions below.

#include <optional>

enum class ConnectionState {
    Invalid,
    Disconnected,
    Connecting,
    Connected,
    Disconnecting,
};

namespace ConnectionStateWire {

constexpr int workerStatus(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Invalid: return -1;
    case ConnectionState::Disconnected: return 0;
    case ConnectionState::Connecting: return 1;
    case ConnectionState::Connected: return 2;
    case ConnectionState::Disconnecting: return 3;
    }
    return -1;
}

// Empty for a number the worker never sends.
constexpr std::optional<ConnectionState> fromWorkerStatus(int status)
{
    switch (status) {
    case -1: return ConnectionState::Invalid;
    case 0: return ConnectionState::Disconnected;
    case 1: return ConnectionState::Connecting;
    case 2: return ConnectionState::Connected;
    case 3: return ConnectionState::Disconnecting;
    default: return std::nullopt;
    }
}

// Empty for Invalid, which has no module state.
constexpr std::optional<int> moduleState(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Connecting: return 0;
    case ConnectionState::Disconnecting: return 1;
    case ConnectionState::Connected: return 2;
    case ConnectionState::Disconnected: return 3;
    case ConnectionState::Invalid: return std::nullopt;
    }
    return std::nullopt;
}

// Empty for a number no module posts.
constexpr std::optional<ConnectionState> fromModuleState(int state)
{
    switch (state) {
    case 0: return ConnectionState::Connecting;
    case 1: return ConnectionState::Disconnecting;
    case 2: return ConnectionState::Connected;
    case 3: return ConnectionState::Disconnected;
    default: return std::nullopt;
    }
}

} // namespace ConnectionStateWire
