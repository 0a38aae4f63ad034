#include "AT_Sublayer/Utilities/STKUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CSTKUtility::SendCommand(const char* cmd, std::string& reply, int timeoutMs)
{
    return AtResult::Failure;
}

int CSTKUtility::HandleReport(const char* line, std::string& reply)
{
    return AtResult::Failure;
}

int CSTKUtility::Init(std::string& reply)
{
    return AtResult::Failure;
}

int CSTKUtility::GetCurrentProactiveCommand(int& type, std::string& reply)
{
    return AtResult::Failure;
}
