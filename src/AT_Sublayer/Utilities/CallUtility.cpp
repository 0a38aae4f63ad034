#include "AT_Sublayer/Utilities/CallUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CCallUtility::Init()
{
    return AtResult::Failure;
}

int CCallUtility::Dial(const char* number)
{
    return AtResult::Failure;
}

int CCallUtility::Answer()
{
    return AtResult::Failure;
}

int CCallUtility::HangUp()
{
    return AtResult::Failure;
}

int CCallUtility::SendDTMF(char tone)
{
    return AtResult::Failure;
}

int CCallUtility::HandleCallEnd(bool& ended)
{
    return AtResult::Failure;
}

int CCallUtility::HandleRing(std::string& number)
{
    return AtResult::Failure;
}

int CCallUtility::CheckCallState(std::vector<TCallItemState>& calls)
{
    return AtResult::Failure;
}
