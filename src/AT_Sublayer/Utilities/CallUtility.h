#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// One entry of "+CLCC:" (3GPP TS 27.007).
struct TCallItemState {
    int index = 0;
    int direction = 0;  // 0 outgoing, 1 incoming
    int state = 0;      // 0 active, 1 held, 2 dialling, 3 alerting, 4 incoming, 5 waiting
    int mode = 0;       // 0 voice
    int multiparty = 0;
    std::string number; // "+" in front for an international number (type 145)
};

// Voice calls: dial, answer, hang up, DTMF and the list of current calls.
class CCallUtility : public CAtUtilityBase {
public:
    // Longest number accepted for "ATD<number>;".
    static constexpr std::size_t kMaxDialLength = 80;

    int Init();
    // 0 connected; 25 no carrier, 26 no answer, 27 busy, 28 no dial tone; 1 a refused number.
    int Dial(const char* number);
    int Answer();
    int HangUp();
    int SendDTMF(char tone);
    int HandleCallEnd(bool& ended);
    int HandleRing(std::string& number);
    // Replaces `calls` with the modem's current calls.
    int CheckCallState(std::vector<TCallItemState>& calls);

    // The "+CLCC:" lines of a reply; lines with fewer than five values are skipped.
    static std::vector<TCallItemState> ParseCallList(const AtResponse& reply);

private:
    int InitCRC();
    int InitCLIP();
    int InitCOLP();
    int SimpleCommand(const char* cmd);
};
