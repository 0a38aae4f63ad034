#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// Voice calls.
class CCallUtility : public CAtUtilityBase {
public:
    int Init();
    int Dial(const char* number);
    int Answer();
    int HangUp();
    int SendDTMF(char tone);
    int HandleCallEnd(bool& ended);
    int HandleRing(std::string& number);
    int CheckCallState(std::vector<TCallItemState>& calls);
};
