#pragma once

#include "modemsim/SmsPdu.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace modemsim {

// TS 27.005 <stat> in PDU mode.
enum SmsStat { RecUnread = 0, RecRead = 1, StoUnsent = 2, StoSent = 3 };

struct SmsSlot {
    int stat = RecUnread;
    std::string pdu;         // SC address + TPDU in hex, as "+CMGR" shows it
    int tpduLength = 0;
    std::string alpha;       // the <alpha> field of "+CMGL"/"+CMGR" (a phonebook name), usually empty
};

struct SmsStore {
    int capacity = 0;
    std::map<int, SmsSlot> entries;  // index (from 1) -> message

    int used() const { return static_cast<int>(entries.size()); }
    int freeIndex() const
    {
        for (int i = 1; i <= capacity; ++i)
            if (entries.find(i) == entries.end())
                return i;
        return -1;
    }
};

// The SMS side of the modem (TS 27.005) and what tests arm on the network side.
struct SmsState {
    std::map<std::string, SmsStore> stores { { "SM", { 20, {} } }, { "ME", { 50, {} } }, { "SR", { 10, {} } } };
    std::string mem1 = "SM";  // read and delete
    std::string mem2 = "SM";  // write and send
    std::string mem3 = "SM";  // receive
    int cmgf = 0;             // 0 PDU, 1 text
    std::string serviceCentre = "+491710760000";
    int serviceCentreType = 145;
    bool serviceCentrePlain = false; // firmware quirk: "+CSCA?" gives the number unquoted, whatever "+CSCS"
    std::vector<int> cnmi { 0, 0, 0, 0, 0 };
    int cscbMode = 0;
    std::string cscbMids;
    int cmms = 0;
    int nextReference = 0;

    // Network side.
    bool loopback = false;                       // a sent message comes back as a received one
    std::string ownNumber = "+491709876543";     // originator of looped-back messages
    std::vector<std::string> sentTpdus;          // hex TPDUs accepted by "+CMGS", in order
    std::vector<std::string> sentTexts;          // bodies of text-mode "+CMGS"

    // Faults, each used up as it strikes.
    int sendErrors500 = 0;             // "+CMGS" bodies answered "+CMS ERROR: 500"
    int writeErrors = 0;               // "+CMGW" bodies answered "+CMS ERROR: 500"
    int storageSelectErrors = 0;       // "+CPMS" set commands answered "+CMS ERROR: 500"
    int storageSelectsBeforeError = 0; // "+CPMS" set commands answered normally before those
    int deleteErrors = 0;              // "+CMGD" answered "+CMS ERROR: 500"
    int serviceCentreSetErrors = 0;    // "+CSCA" set commands answered "ERROR"
    int latePrompts = 0;               // "+CMGS"/"+CMGW" prompts sent after promptDelay
    std::chrono::milliseconds promptDelay { 0 };
    int heldPrompts = 0;               // prompts held back until the client sends ESC
};

} // namespace modemsim
