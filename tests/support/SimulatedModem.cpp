/*
 * Joins the AT layer to the simulator: commands the layer issues go through the ExecAT callback to
 * the serial port opened on the simulator's device path, and replies come back the same way.
 */
#include "support/SimulatedModem.h"

#include "AT_Sublayer/Port/ComExecutor.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "modemsim/ModemState.h"

#include <stdexcept>

SimulatedModem::SimulatedModem(Edition edition) : m_edition(edition)
{
    m_port = std::make_unique<ComOperation>(std::make_unique<PosixComPort>(), ComClock::system(), edition);
    m_port->setTrace([](const std::string&) {});
    if (m_port->openCom(m_sim.devicePath().c_str()) != ComOperation::Ok)
        throw std::runtime_error("cannot open " + m_sim.devicePath());
    m_layer = std::make_unique<CAtSublayer>(edition);
    TInterfaceAtSublayerLower lower;
    const bool editionC = edition == Edition::C;
    // The callback keeps this plain pointer, so the port has to outlive the layer.
    ComOperation* port = m_port.get();
    lower.ExecAT = [port, editionC](const char* cmd, const char* expect, int ms,
                                    std::string& reply) {
        return execATOnPort(*port, cmd, expect, ms, reply, editionC);
    };
    m_layer->RegisterLowerCBs(lower);
}

SimulatedModem::~SimulatedModem()
{
    // The layer goes first, while the port its callback uses is still open.
    m_layer.reset();
    m_port->closeCom();
}

void SimulatedModem::afterStartUp()
{
    // Sets the simulator's state directly, without sending AT commands.
    m_sim.withState([](modemsim::ModemState& s) {
        s.echo = false;
        s.cmeeMode = 2;
    });
}
