/*
 * Every method here returns AtResult::Failure at once and sends no command. Reference parameters
 * such as `info`, `list` or `state` keep what the caller put in them, so the result must be
 * checked before they are read. No method touches shared state or depends on an earlier call, Init
 * included.
 */
#include "AT_Sublayer/Utilities/NetworkUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CNetworkUtility::GetInfo(TNetworkInfo& info)
{
    return AtResult::Failure;
}

int CNetworkUtility::GetList(std::vector<TNetworkListItem>& list)
{
    return AtResult::Failure;
}

int CNetworkUtility::Set(int mask, int mode, int format, const char* oper, int act)
{
    return AtResult::Failure;
}

int CNetworkUtility::Init()
{
    return AtResult::Failure;
}

int CNetworkUtility::GetRegState(int type, int& state)
{
    return AtResult::Failure;
}

int CNetworkUtility::GetPSAttachState(int& state)
{
    return AtResult::Failure;
}

int CNetworkUtility::GetRssiLevel(int& level)
{
    return AtResult::Failure;
}

int CNetworkUtility::SetBand(int band)
{
    return AtResult::Failure;
}

int CNetworkUtility::GetBand(int& band)
{
    return AtResult::Failure;
}

int CNetworkUtility::SetMode(int mode)
{
    return AtResult::Failure;
}

int CNetworkUtility::GetMode(int& mode)
{
    return AtResult::Failure;
}

int CNetworkUtility::GetSignalDBValue(int& value)
{
    return AtResult::Failure;
}
