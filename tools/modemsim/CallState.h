#pragma once

#include <string>
#include <vector>

namespace modemsim {

// One call as "+CLCC" lists it (TS 27.007).
struct CallEntry {
    int index = 1;
    int direction = 0;  // 0 mobile originated, 1 mobile terminated
    int state = 0;      // 0 active, 1 held, 2 dialing, 3 alerting, 4 incoming, 5 waiting
    int mode = 0;       // 0 voice, 1 data
    int multiparty = 0;
    std::string number;
    int type = 129;     // 145 international
};

struct CallState {
    // The final result of the next voice dial: "OK", "BUSY", "NO ANSWER", "NO DIALTONE" or "NO CARRIER".
    std::string dialResult = "OK";
    std::vector<CallEntry> calls;
    bool colp = false;  // "+COLP:" after a connected dial
    bool clip = false;  // "+CLIP:" after each ring
    bool crc = false;   // "+CRING: VOICE" in place of "RING"
    std::string tones;  // DTMF tones sent with "+VTS", in order

    int nextIndex() const
    {
        for (int index = 1;; ++index) {
            bool taken = false;
            for (const CallEntry& c : calls)
                taken = taken || c.index == index;
            if (!taken)
                return index;
        }
    }
};

} // namespace modemsim
