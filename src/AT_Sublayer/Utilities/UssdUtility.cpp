#include "AT_Sublayer/Utilities/UssdUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CUssdUility::CheckUssdState(int& n)
{
    return AtResult::Failure;
}

int CUssdUility::SetUssdState(int& n)
{
    return AtResult::Failure;
}

int CUssdUility::SendUssdCmd(const wchar_t* text)
{
    return AtResult::Failure;
}

int CUssdUility::SendUssdCancelCmd()
{
    return AtResult::Failure;
}

int CUssdUility::Receive(const char* line, TUssdItem& item)
{
    return AtResult::Failure;
}
