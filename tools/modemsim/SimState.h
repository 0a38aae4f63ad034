#pragma once

#include <string>

namespace modemsim {

// The SIM card and the device's SIM locks (TS 27.007 +CPIN, +CLCK, +CPWD; TS 31.102 PIN and PUK).
struct SimState {
    static constexpr int kPinAttempts = 3;
    static constexpr int kPukAttempts = 10;

    // Remaining attempts of one device lock: its control key and its unblocking key.
    struct LockCounter {
        int key = 3;
        int unblock = 10;
    };

    bool present = true;
    bool failed = false;         // the card does not answer: "SIM failure"
    std::string pin = "1234";
    std::string puk = "12345678";
    bool pinEnabled = false;     // the SIM PIN lock ("+CLCK" facility "SC")
    bool pinVerified = false;    // the PIN was entered since power-on
    int pinAttempts = kPinAttempts;
    int pukAttempts = kPukAttempts;

    // A code the device asks for besides the SIM PIN, as "+CPIN?" names it ("PH-NET PIN",
    // "PH-SIM PIN", "SIM PIN2", ...), and the key that clears it. Empty: none.
    std::string pendingCode;
    std::string pendingKey;

    // Vendor counters of the device locks, as "+SMPN?" reports them.
    LockCounter network;         // PN
    LockCounter networkSubset;   // PU
    LockCounter serviceProvider; // PP
    LockCounter corporate;       // PC
    LockCounter phoneToSim;      // PF
    int simLockRetries = 10;     // "+SLRETRY"

    bool pukBlocked() const { return pinAttempts == 0; }
    bool dead() const { return pukAttempts == 0; } // ten wrong PUKs: the card is unusable

    // The code "+CPIN?" reports: "READY", "SIM PIN", "SIM PUK" or the pending code.
    std::string cpinCode() const
    {
        if (pukBlocked())
            return "SIM PUK";
        if (pinEnabled && !pinVerified)
            return "SIM PIN";
        if (!pendingCode.empty())
            return pendingCode;
        return "READY";
    }
};

} // namespace modemsim
