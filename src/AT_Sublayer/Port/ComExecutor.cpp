#include "AT_Sublayer/Port/ComExecutor.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Port/ComOperation.h"

int comTimeoutSeconds(int timeoutMs)
{
    int seconds = timeoutMs / 1000;
    return seconds > 0 ? seconds : 1;
}

int comResultToAtResult(int portResult, bool editionC)
{
    switch (portResult) {
    case ComOperation::Ok: return AtResult::Success;
    case ComOperation::TimedOut: return AtResult::Timeout;
    case ComOperation::Cancelled: return editionC ? AtResult::NoCarrier : AtResult::Cancelled;
    // A port that failed (the modem gone) or a reply without end is a failure, not a time-out:
    // nothing is gained by waiting longer.
    case ComOperation::PortFailed:
    case ComOperation::ReplyTooLong:
    default: return AtResult::Failure;
    }
}

int execATOnPort(ComOperation& port, const char* cmd, const char* expect, int timeoutMs, AtResponse& reply,
                 bool editionC)
{
    int result = port.writeCom(cmd, expect, comTimeoutSeconds(timeoutMs), reply);
    return comResultToAtResult(result, editionC);
}

int execATOnPort(ComOperation& port, const char* cmd, const char* expect, int timeoutMs, std::string& reply,
                 bool editionC)
{
    int result = port.writeCom(cmd, expect, comTimeoutSeconds(timeoutMs), reply);
    return comResultToAtResult(result, editionC);
}
