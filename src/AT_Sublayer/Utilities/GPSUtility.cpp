#include "AT_Sublayer/Utilities/GPSUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/ReplyReader.h"

namespace {
constexpr int kGpsTimeoutMs = 3000;
}

int CGPSUtility::Switch(const char* cmd)
{
    AtResponse reply;
    int result = WriteComm(reply, cmd, nullptr, kGpsTimeoutMs);
    if (result != AtResult::Success)
        return result;
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

int CGPSUtility::InitGPS()
{
    return Switch("AT$GPSC=1,1\r");
}

int CGPSUtility::UninitGPS()
{
    return Switch("AT$GPSC=1,0\r");
}
