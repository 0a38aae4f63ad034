/*
 * Declares the network side of the AT utilities: each call returns an int result code, and
 * whatever a getter reads is meant to come back through its reference parameter.
 */
#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// Operator, registration, signal, band and mode.
class CNetworkUtility : public CAtUtilityBase {
public:
    int GetInfo(TNetworkInfo& info);
    int GetList(std::vector<TNetworkListItem>& list);
    int Set(int mask, int mode, int format, const char* oper, int act);
    int Init();
    int GetRegState(int type, int& state);
    int GetPSAttachState(int& state);
    int GetRssiLevel(int& level);
    int SetBand(int band);
    int GetBand(int& band);
    int SetMode(int mode);
    int GetMode(int& mode);
    int GetSignalDBValue(int& value);
};
