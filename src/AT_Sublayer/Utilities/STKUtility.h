#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <string>
#include <string_view>

// SIM toolkit transport: "AT+STIN?" asks which proactive command is pending, "AT+STGI=<n>" reads
// its details and "AT+STGR" commands carry the responses back (see CSTKCodec for their content).
class CSTKUtility : public CAtUtilityBase {
public:
    static constexpr int kEndOfSession = 20;

    // Sends one raw command line; 0 with the reply when it holds "OK", else 1 (or the command's
    // failure). A text that is not a single command line is refused with 1.
    int SendCommand(const char* cmd, std::string& reply, int timeoutMs);
    // The SET UP MENU details ("AT+STGI=17").
    int Init(std::string& reply);
    // Reads the details of the command a "+STIN: <n>" report announces; the end of a session is
    // answered at once with "+STGI:20\r\nOK".
    int HandleReport(const char* line, std::string& reply);
    // "AT+STIN?": the pending command's number in `type` (-1 when the answer names none) and the reply.
    int GetCurrentProactiveCommand(int& type, std::string& reply);

    // The number of a "+STIN: <n>" text; false when there is none.
    static bool ParseStin(const AtResponse& reply, int& number);
    // True for one command line: "AT..." ending in its only CR, without LF, Ctrl-Z or ESC.
    static bool IsSingleCommandLine(std::string_view cmd);

private:
    int Send(const char* cmd, const char* expect, AtResponse& answer, int timeoutMs);
};
