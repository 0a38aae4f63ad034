#include "AT_Sublayer/Utilities/GPSUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CGPSUtility::InitGPS()
{
    return AtResult::Failure;
}

int CGPSUtility::UninitGPS()
{
    return AtResult::Failure;
}
