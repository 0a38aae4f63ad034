#include "AT_Sublayer/Utilities/PbUtility.h"

#include "AT_Sublayer/AtResultCodes.h"

int CPbUtility::GetConstraintEx(TPbConstraint& constraint, bool useME)
{
    return AtResult::Failure;
}

int CPbUtility::GetConstraint(TPbConstraint& constraint)
{
    return AtResult::Failure;
}

int CPbUtility::InitList(std::vector<TPbItem>& list)
{
    return AtResult::Failure;
}

int CPbUtility::DeleteItem(int store, int index)
{
    return AtResult::Failure;
}

int CPbUtility::UpdateItem(const TPbItem& item)
{
    return AtResult::Failure;
}

int CPbUtility::GetStorageInfo(TPbStorageInfo& info)
{
    return AtResult::Failure;
}

int CPbUtility::AddItem(const TPbNewItem& item, int& index)
{
    return AtResult::Failure;
}
