#include "AT_Sublayer/Utilities/SystemUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CSystemUtility::InitComm()
{
    return AtResult::Failure;
}

int CSystemUtility::SyncComm()
{
    return AtResult::Failure;
}

int CSystemUtility::GetEquipmentInfo(TEquipmentInfo& info)
{
    return AtResult::Failure;
}

int CSystemUtility::SetPdpContext(const char* apn, const char* address)
{
    return AtResult::Failure;
}

int CSystemUtility::SetPhoneFunctionality(int fun)
{
    return AtResult::Failure;
}

int CSystemUtility::GetDeviceStartState(int& state)
{
    return AtResult::Failure;
}

int CSystemUtility::SetDeviceStartState(int state)
{
    return AtResult::Failure;
}

int CSystemUtility::GetCUREF(char* buffer, std::size_t size)
{
    return AtResult::Failure;
}

int CSystemUtility::GetMsisdn(char* buffer, std::size_t size)
{
    return AtResult::Failure;
}
