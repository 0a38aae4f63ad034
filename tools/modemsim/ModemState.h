#pragma once

#include "modemsim/SmsState.h"
#include "modemsim/CallState.h"
#include "modemsim/GpsState.h"
#include "modemsim/StkState.h"
#include "modemsim/IdentityState.h"
#include "modemsim/SimState.h"
#include "modemsim/CharsetState.h"
#include "modemsim/PhonebookState.h"
#include "modemsim/UssdState.h"
#include "modemsim/NetworkState.h"

namespace modemsim {

// What the simulated modem remembers between commands. Touched only on the serving thread.
struct ModemState {
    static constexpr int kDefaultCmeeMode = 1;  // numeric +CME ERROR before any AT+CMEE

    bool echo = true;
    int cmeeMode = kDefaultCmeeMode;  // 0 plain ERROR, 1 numeric, 2 verbose
    SmsState sms;
    CallState call;
    GpsState gps;
    StkState stk;
    IdentityState identity;
    SimState sim;
    CharsetState charset;
    PhonebookState phonebook;
    UssdState ussd;
    NetworkState network;

    // AT&F / ATZ: the settings a reset restores.
    void restoreFactorySettings()
    {
        echo = true;
        cmeeMode = kDefaultCmeeMode;
    }
};

} // namespace modemsim
