#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

// The modem's GPS receiver.
class CGPSUtility : public CAtUtilityBase {
public:
    int InitGPS();
    int UninitGPS();

private:
    int Switch(const char* cmd);
};
