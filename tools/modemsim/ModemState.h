#pragma once

namespace modemsim {

// What the simulated modem remembers between commands. Touched only on the serving thread.
struct ModemState {
    static constexpr int kDefaultCmeeMode = 1;  // numeric +CME ERROR before any AT+CMEE

    bool echo = true;
    int cmeeMode = kDefaultCmeeMode;  // 0 plain ERROR, 1 numeric, 2 verbose

    // AT&F / ATZ: the settings a reset restores.
    void restoreFactorySettings()
    {
        echo = true;
        cmeeMode = kDefaultCmeeMode;
    }
};

} // namespace modemsim
