#pragma once

#include "AT_Sublayer/ATSublayer.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "modemsim/ModemSim.h"

#include <memory>
#include <string>
#include <vector>

// The AT layer of one edition over the real serial code, talking to modemsim on a
// pseudo-terminal: what integration tests of the utilities stand on.
class SimulatedModem {
public:
    explicit SimulatedModem(Edition edition);
    ~SimulatedModem();

    modemsim::ModemSim& sim() { return m_sim; }
    ComOperation& port() { return *m_port; }
    CAtSublayer& layer() { return *m_layer; }
    Edition edition() const { return m_edition; }

    // The modem as the program's start-up leaves it: no echo, verbose "+CME ERROR:" texts.
    void afterStartUp();

    // The commands the modem received, in order (see ModemSim::commandLog).
    std::vector<std::string> commands() const { return m_sim.commandLog(); }

private:
    Edition m_edition;
    modemsim::ModemSim m_sim;
    std::unique_ptr<ComOperation> m_port;
    std::unique_ptr<CAtSublayer> m_layer;
};
