/*
 * Answers each SMS operation with AtResult::Failure. No command is sent, no callback or setting is
 * kept and no output argument is written. The methods share no state and need no order of calls.
 */
#include "AT_Sublayer/Utilities/SmsUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CSmsUtility::Init()
{
    return AtResult::Failure;
}

int CSmsUtility::GetServiceCentre(TSmsAddress& address)
{
    return AtResult::Failure;
}

int CSmsUtility::SetServiceCentre(const TSmsAddress& address)
{
    return AtResult::Failure;
}

// The list is not cleared, so a caller that reuses one still finds its old entries after the
// failure.
int CSmsUtility::GetList(std::vector<TSmsListItem>& list)
{
    return AtResult::Failure;
}

int CSmsUtility::GetIncomingSMSInPC(std::vector<TSmsListItem>& list)
{
    return AtResult::Failure;
}

int CSmsUtility::Delete(int ref)
{
    return AtResult::Failure;
}

int CSmsUtility::WriteSubmitSMS(const TSmsSendItem& item, int store, bool sent, TSmsListItem& stored)
{
    return AtResult::Failure;
}

int CSmsUtility::MoveSMS(int ref, int store, TSmsListItem& moved)
{
    return AtResult::Failure;
}

int CSmsUtility::Send(const TSmsSendItem& item)
{
    return AtResult::Failure;
}

// item and packetType keep the caller's values, so they must not be read after this call.
int CSmsUtility::Receive(const char* line, TSmsListItem& item, int& packetType)
{
    return AtResult::Failure;
}

int CSmsUtility::SetPreferredStorage(int store)
{
    return AtResult::Failure;
}

int CSmsUtility::GetPreferredStorage(int& store)
{
    return AtResult::Failure;
}

int CSmsUtility::SetValidPeriod(const TSmsValidPeriod& period)
{
    return AtResult::Failure;
}

int CSmsUtility::EnableStatusReport(int enable)
{
    return AtResult::Failure;
}

int CSmsUtility::GetStorageState(TSmsStorageState& state)
{
    return AtResult::Failure;
}

// None of the pointers is kept, so the callbacks are not called from here and their context need
// not outlive the call.
int CSmsUtility::RegisterPCCallback(void* ctx, SmsPCListCallback list, SmsPCSaveCallback save, SmsPCDeleteCallback remove, int value)
{
    return AtResult::Failure;
}

int CSmsUtility::SetIMSI(const char* imsi)
{
    return AtResult::Failure;
}

int CSmsUtility::SetLatinSupport(int support)
{
    return AtResult::Failure;
}

int CSmsUtility::RegisterSMSFilter(SmsFilterCallback filter, SmsFilterNotifyCallback notify, void* ctx, void* ctx2)
{
    return AtResult::Failure;
}

int CSmsUtility::ModifySMSTag(int ref, int read)
{
    return AtResult::Failure;
}
