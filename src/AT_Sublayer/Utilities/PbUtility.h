#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// The SIM and modem phonebooks.
class CPbUtility : public CAtUtilityBase {
public:
    int GetConstraintEx(TPbConstraint& constraint, bool useME);
    int GetConstraint(TPbConstraint& constraint);
    int InitList(std::vector<TPbItem>& list);
    int DeleteItem(int store, int index);
    int UpdateItem(const TPbItem& item);
    int GetStorageInfo(TPbStorageInfo& info);
    int AddItem(const TPbNewItem& item, int& index);
};
