#include "AT_Sublayer/Utilities/PinUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CPinUtility::CheckState(int& state)
{
    return AtResult::Failure;
}

int CPinUtility::Enable(int enable, const char* pin)
{
    return AtResult::Failure;
}

int CPinUtility::GetInfo(int state, TPinInfo& info)
{
    return AtResult::Failure;
}

int CPinUtility::Change(const char* oldPin, const char* newPin)
{
    return AtResult::Failure;
}

int CPinUtility::Verify(const char* pin)
{
    return AtResult::Failure;
}

int CPinUtility::VerifyPuk(const char* puk, const char* newPin)
{
    return AtResult::Failure;
}

int CPinUtility::GetState(int& state)
{
    return AtResult::Failure;
}

int CPinUtility::GetSLRetryTimes(int& times)
{
    return AtResult::Failure;
}

int CPinUtility::SetSLRetryTimes(int times)
{
    return AtResult::Failure;
}
