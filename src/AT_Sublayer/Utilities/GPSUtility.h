#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// The modem's GPS receiver.
class CGPSUtility : public CAtUtilityBase {
public:
    int InitGPS();
    int UninitGPS();
};
