#pragma once

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// Remaining attempts for the code the PIN state asks for and for its unblocking code.
struct TPinInfo {
    int codeAttempts;      // PIN, or the device lock's control key
    int unblockAttempts;   // PUK, or the device lock's unblocking key

    friend bool operator==(const TPinInfo&, const TPinInfo&) = default;
};

// SIM PIN and PUK state, verification, lock and change. PIN and PUK values are never logged
// here; the port's trace masks them in the commands.
class CPinUtility : public CAtUtilityBase {
public:
    explicit CPinUtility(Edition edition) : m_edition(edition) {}

    int CheckState(int& state);
    int Enable(int enable, const char* pin);
    int GetInfo(int state, TPinInfo& info);
    int Change(const char* oldPin, const char* newPin);
    int Verify(const char* pin);
    int VerifyPuk(const char* puk, const char* newPin);
    int GetState(int& state);
    int GetSLRetryTimes(int& times);
    int SetSLRetryTimes(int times);

    // PIN and PUK are 1 to 8 digits (a SIM's codes are 4 to 8): anything else is refused
    // before a command is built.
    static bool IsCode(const char* code);

private:
    // Sends a command that only needs "OK"; without it, the "+CME ERROR:" text decides.
    int SendExpectingOk(const std::string& cmd);

    Edition m_edition;
};
