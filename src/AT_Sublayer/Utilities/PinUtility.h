#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// SIM PIN and PUK state, verification, lock and change.
class CPinUtility : public CAtUtilityBase {
public:
    int CheckState(int& state);
    int Enable(int enable, const char* pin);
    int GetInfo(int state, TPinInfo& info);
    int Change(const char* oldPin, const char* newPin);
    int Verify(const char* pin);
    int VerifyPuk(const char* puk, const char* newPin);
    int GetState(int& state);
    int GetSLRetryTimes(int& times);
    int SetSLRetryTimes(int times);
};
