#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// USSD codes and their answers.
class CUssdUility : public CAtUtilityBase {
public:
    int CheckUssdState(int& n);
    int SetUssdState(int& n);
    int SendUssdCmd(const wchar_t* text);
    int SendUssdCancelCmd();
    int Receive(const char* line, TUssdItem& item);
};
