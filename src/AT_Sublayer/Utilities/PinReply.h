#pragma once

#include "AT_Sublayer/Port/AtResponse.h"
#include <optional>
#include <string_view>

struct TPinInfo;

// Readers of the PIN utility's replies. Pure functions of the reply text, so they are tested and
// fuzzed without a port.
namespace PinReply {

// PIN states, as CheckState reports them.
enum PinState {
    NoSim = 0,
    Ready = 1,
    SimPin = 2,
    SimPuk = 3,
    PhSimPin = 4,
    PhFsimPin = 5,
    PhFsimPuk = 6,
    SimPin2 = 7,
    SimPuk2 = 8,
    PhNetPin = 9,
    PhNetPuk = 10,
    PhNetSubPin = 11,
    PhNetSubPuk = 12,
    PhSpPin = 13,
    PhSpPuk = 14,
    PhCorpPin = 15,
    PhCorpPuk = 16,
    RckForbidden = 17,
};

// The state named after the first "+CPIN" of the reply; none when the reply has no "+CPIN" or
// names no known state.
std::optional<int> pinState(const AtResponse& reply);

// True for the device lock states whose counters come from "AT+SMPN?" (phone-to-SIM, network,
// network subset, service provider, corporate).
bool isDeviceLockState(int state);

// The value of "+CLCK: %d"; none when missing or unreadable.
std::optional<int> lockStatus(const AtResponse& reply);

// "+PNNM: <pin attempts>, <puk attempts>".
std::optional<TPinInfo> pinAttempts(const AtResponse& reply);

// The pair of "+SMPN: PN(..),PU(..),PP(..),PC(..),PF(..)" that belongs to the device lock `state`.
std::optional<TPinInfo> lockAttempts(const AtResponse& reply, int state);

// The value of "+SLRETRY: %d"; none when missing or unreadable.
std::optional<int> simLockRetries(const AtResponse& reply);

} // namespace PinReply
