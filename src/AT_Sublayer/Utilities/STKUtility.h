#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// SIM toolkit commands.
class CSTKUtility : public CAtUtilityBase {
public:
    int SendCommand(const char* cmd, std::string& reply, int timeoutMs);
    int HandleReport(const char* line, std::string& reply);
    int Init(std::string& reply);
    int GetCurrentProactiveCommand(int& type, std::string& reply);
};
