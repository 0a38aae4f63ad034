#pragma once

#include "modemsim/SmsPdu.h"
#include "modemsim/SmsState.h"

#include <chrono>
#include <string>
#include <vector>

namespace modemsim {

class ModemSim;
class SimContext;
struct ModemState;

// The network side of SMS, for tests and scenarios: messages that arrive, status reports, and the
// faults a test arms. Every member is thread-safe (it goes through ModemSim::withState).
class SmsNetwork {
public:
    explicit SmsNetwork(ModemSim& sim) : m_sim(sim) {}

    // Files the message in the receive memory as unread and announces it with "+CMTI:" when
    // "+CNMI" asks for it. The index, or -1 when the memory is full.
    int deliver(const IncomingSms& sms);
    int deliver(const SmsPdu& pdu);
    // Files a status report in "SR" and announces it with "+CDSI:" when "+CNMI" asks for it.
    int statusReport(const IncomingStatusReport& report);
    // Puts a message straight into a store, unannounced; returns its index or -1.
    int file(const std::string& store, int stat, const SmsPdu& pdu, const std::string& alpha = {});
    // A store slot holding a PDU that does not decode.
    int fileGarbled(const std::string& store, int stat = RecRead);

    void failNextSendsWith500(int count = 1);
    void failNextWrites(int count = 1);
    void failNextStorageSelects(int count = 1);
    void failNextDeletes(int count = 1);
    // The next service-centre settings ("+CSCA=") answer a bare "ERROR" and change nothing.
    void failNextServiceCentreSets(int count = 1);
    // The next `skip` storage selections succeed, the `count` after them fail.
    void failStorageSelectsAfter(int skip, int count = 1);
    void delayNextPrompts(std::chrono::milliseconds delay, int count = 1);
    // The next prompts come only after the client has given up and sent ESC.
    void holdNextPromptsUntilEscape(int count = 1);
    void setLoopback(bool on);

    std::vector<std::string> sentTpdus();
    SmsStore store(const std::string& name);

    // On the serving thread, state held: file a message in mem3 and announce it. Returns the index
    // or -1.
    static int receive(SimContext& context, ModemState& state, const SmsPdu& pdu);

private:
    ModemSim& m_sim;
};

} // namespace modemsim
