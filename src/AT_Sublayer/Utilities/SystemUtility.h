#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// Modem start-up, equipment identity and phone functionality.
class CSystemUtility : public CAtUtilityBase {
public:
    int InitComm();
    int SyncComm();
    int GetEquipmentInfo(TEquipmentInfo& info);
    int SetPdpContext(const char* apn, const char* address);
    int SetPhoneFunctionality(int fun);
    int GetDeviceStartState(int& state);
    int SetDeviceStartState(int state);
    int GetCUREF(char* buffer, std::size_t size);
    int GetMsisdn(char* buffer, std::size_t size);
};
