/*
 * Changes the modem's SMS state from the network's side: stores messages and status reports, arms
 * faults and hands out copies of what was sent or stored. Each SmsNetwork member except receive
 * reaches the state through ModemSim::withState. Filing goes through one helper, which picks the
 * slot; two others add the announcement line, which the members send only after withState has
 * returned. receive shares the same helper but works on a state its caller already holds.
 */
#include "modemsim/SmsNetwork.h"

#include "modemsim/ModemSim.h"
#include "modemsim/ModemState.h"
#include "modemsim/SimContext.h"

#include <utility>

namespace modemsim {

namespace {

// Gives -1 for an unknown store as well as for a full one. The lowest free index is taken, so with
// slots 1 and 3 in use the message goes to 2.
int fileIn(SmsState& sms, const std::string& store, int stat, const SmsPdu& pdu, const std::string& alpha = {})
{
    auto it = sms.stores.find(store);
    if (it == sms.stores.end())
        return -1;
    const int index = it->second.freeIndex();
    if (index < 0)
        return -1;
    it->second.entries[index] = SmsSlot { stat, pdu.hex, pdu.tpduLength, alpha };
    return index;
}

// TS 27.005 3.4.1: <mt> 1 (and 2/3 for what is not routed directly) indicates with "+CMTI".
std::string deliverAndAnnounce(SmsState& sms, const SmsPdu& pdu, int& index)
{
    index = fileIn(sms, sms.mem3, RecUnread, pdu);
    // Filing comes first, so the message keeps its index even when no announcement is wanted; an
    // empty result tells the caller to send nothing. The size test must precede the read of
    // cnmi[1].
    if (index < 0 || sms.cnmi.size() < 2 || sms.cnmi[1] == 0)
        return {};
    return "+CMTI: \"" + sms.mem3 + "\"," + std::to_string(index);
}

std::string reportAndAnnounce(SmsState& sms, const SmsPdu& pdu, int& index)
{
    index = fileIn(sms, "SR", RecUnread, pdu);
    // Only the value 2 in the fourth field announces a report, and a shorter vector counts as no
    // announcement.
    if (index < 0 || sms.cnmi.size() < 4 || sms.cnmi[3] != 2)
        return {};
    return "+CDSI: \"SR\"," + std::to_string(index);
}

} // namespace

int SmsNetwork::deliver(const IncomingSms& sms)
{
    return deliver(smspdu::encodeDeliver(sms));
}

int SmsNetwork::deliver(const SmsPdu& pdu)
{
    int index = -1;
    std::string line;
    m_sim.withState([&](ModemState& s) { line = deliverAndAnnounce(s.sms, pdu, index); });
    if (!line.empty())
        m_sim.sendUnsolicited(line);
    return index;
}

int SmsNetwork::statusReport(const IncomingStatusReport& report)
{
    int index = -1;
    std::string line;
    const SmsPdu pdu = smspdu::encodeStatusReport(report);
    m_sim.withState([&](ModemState& s) { line = reportAndAnnounce(s.sms, pdu, index); });
    if (!line.empty())
        m_sim.sendUnsolicited(line);
    return index;
}

int SmsNetwork::file(const std::string& store, int stat, const SmsPdu& pdu, const std::string& alpha)
{
    int index = -1;
    m_sim.withState([&](ModemState& s) { index = fileIn(s.sms, store, stat, pdu, alpha); });
    return index;
}

int SmsNetwork::fileGarbled(const std::string& store, int stat)
{
    // An SMS-DELIVER whose originator claims 40 digits and whose user data stops short.
    return file(store, stat, SmsPdu { "07919471010670F0042891", 3 });
}

// The count is assigned, not added: a second call replaces what is left of the first, and 0
// disarms the fault. The other counters armed below follow the same rule.
void SmsNetwork::failNextSendsWith500(int count)
{
    m_sim.withState([count](ModemState& s) { s.sms.sendErrors500 = count; });
}

void SmsNetwork::failNextWrites(int count)
{
    m_sim.withState([count](ModemState& s) { s.sms.writeErrors = count; });
}

void SmsNetwork::failNextStorageSelects(int count)
{
    m_sim.withState([count](ModemState& s) { s.sms.storageSelectErrors = count; });
}

void SmsNetwork::failStorageSelectsAfter(int skip, int count)
{
    // Both numbers are set in one withState call, so no command can see the new skip with the old
    // count.
    m_sim.withState([=](ModemState& s) {
        s.sms.storageSelectsBeforeError = skip;
        s.sms.storageSelectErrors = count;
    });
}

void SmsNetwork::failNextDeletes(int count)
{
    m_sim.withState([count](ModemState& s) { s.sms.deleteErrors = count; });
}

void SmsNetwork::failNextServiceCentreSets(int count)
{
    m_sim.withState([count](ModemState& s) { s.sms.serviceCentreSetErrors = count; });
}

void SmsNetwork::delayNextPrompts(std::chrono::milliseconds delay, int count)
{
    m_sim.withState([=](ModemState& s) {
        s.sms.promptDelay = delay;
        s.sms.latePrompts = count;
    });
}

void SmsNetwork::holdNextPromptsUntilEscape(int count)
{
    m_sim.withState([=](ModemState& s) { s.sms.heldPrompts = count; });
}

void SmsNetwork::setLoopback(bool on)
{
    m_sim.withState([on](ModemState& s) { s.sms.loopback = on; });
}

std::vector<std::string> SmsNetwork::sentTpdus()
{
    std::vector<std::string> out;
    m_sim.withState([&](ModemState& s) { out = s.sms.sentTpdus; });
    return out;
}

// Returns a copy, so later changes to the modem do not show in it. An unknown name gives an empty
// store of capacity 0.
SmsStore SmsNetwork::store(const std::string& name)
{
    SmsStore out;
    m_sim.withState([&](ModemState& s) {
        auto it = s.sms.stores.find(name);
        if (it != s.sms.stores.end())
            out = it->second;
    });
    return out;
}

int SmsNetwork::receive(SimContext& context, ModemState& state, const SmsPdu& pdu)
{
    int index = -1;
    const std::string line = deliverAndAnnounce(state.sms, pdu, index);
    if (!line.empty())
        context.sendUnsolicited(line);
    return index;
}

} // namespace modemsim
