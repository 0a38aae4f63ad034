/*
 * Connects the AT layer to what lies below and above it. Downwards it keeps a table of lower
 * callbacks and gives their command executor to the utilities; upwards it keeps one report
 * callback with its context. An unsolicited line enters at ATSublayer_HandleReport, which finds
 * the layer through ctx, sorts the line by its prefix and calls the upper callback with a number
 * from 0 to 7. The edition decides which utilities get the executor and which lines are reported.
 */
#include "AT_Sublayer/ATSublayer.h"

#include "AT_Sublayer/AtResultCodes.h"

#include <cstring>
#include <new>

CAtSublayer::CAtSublayer(Edition edition) : m_edition(edition), m_sms(edition) {}

int CAtSublayer::StartCommunication(const void* param)
{
    // An empty slot in the lower table answers Failure instead of being called; the three methods
    // below follow the same rule.
    return m_lower.StartCommunication ? m_lower.StartCommunication(param) : AtResult::Failure;
}

int CAtSublayer::EndCommunication()
{
    return m_lower.EndCommunication ? m_lower.EndCommunication() : AtResult::Failure;
}

int CAtSublayer::RestartCommunication()
{
    return m_lower.RestartCommunication ? m_lower.RestartCommunication() : AtResult::Failure;
}

int CAtSublayer::CancelCurATExecution()
{
    return m_lower.CancelCurATExecution ? m_lower.CancelCurATExecution() : AtResult::Failure;
}

int CAtSublayer::RegisterReportCallback(ATUpperReportCallback fn, void* ctx)
{
    // One pair is kept, so a new registration replaces the previous one.
    m_upperReport = fn;
    m_upperContext = ctx;
    return AtResult::Success;
}

int CAtSublayer::GetUpperReport(ATUpperReportCallback& fn, void*& ctx)
{
    fn = m_upperReport;
    ctx = m_upperContext;
    return AtResult::Success;
}

int CAtSublayer::RegisterLowerCBs(const TInterfaceAtSublayerLower& lower)
{
    m_lower = lower;
    // The lower side receives a plain pointer to this layer, so it must stop reporting before the
    // layer is destroyed.
    if (m_lower.RegisterReportHandler)
        m_lower.RegisterReportHandler(ATSublayer_HandleReport, this);
    RegisterExecAT(m_lower.ExecAT);
    return AtResult::Success;
}

int CAtSublayer::RegisterExecAT(const ExecATFn& fn)
{
    // The loop below walks the full list and takes only the length from this one, so these six
    // must stay the first six of the full list, in the same order.
    CAtUtilityBase* editionC[] = { &m_pin, &m_pb, &m_network, &m_sms, &m_system, &m_ussd };
    CAtUtilityBase* all[] = { &m_pin, &m_pb, &m_network, &m_sms, &m_system, &m_ussd, &m_call, &m_gps, &m_stk };
    std::size_t count = m_edition == Edition::C ? std::size(editionC) : std::size(all);
    for (std::size_t i = 0; i < count; ++i) {
        int result = all[i]->RegisterExecAT(fn);
        // Utilities ahead of the refusing one keep the new executor; those after it are not
        // reached.
        if (result != AtResult::Success)
            return result;
    }
    return AtResult::Success;
}

int CAtSublayer::PBGetConstraint(TPbConstraint& constraint, bool useME)
{
    // Editions B and C have no flag: both phonebooks are always read.
    if (m_edition != Edition::A)
        return m_pb.GetConstraint(constraint);
    return m_pb.GetConstraintEx(constraint, useME);
}

int ATSublayer_HandleReport(void* ctx, const char* line)
{
    if (!ctx || !line)
        return AtResult::Success;
    auto* layer = static_cast<CAtSublayer*>(ctx);
    ATUpperReportCallback callback = nullptr;
    void* upperContext = nullptr;
    layer->GetUpperReport(callback, upperContext);
    if (!callback)
        return AtResult::Success;

    auto startsWith = [line](const char* prefix) { return std::strncmp(line, prefix, std::strlen(prefix)) == 0; };
    const bool editionC = layer->edition() == Edition::C;

    // Payloads here are local objects, so the callback must take what it needs before it returns.
    // A "+CDSI:" line gives report 0 in editions A and B but is dropped in edition C.
    if (startsWith("+CMTI:") || (!editionC && startsWith("+CDSI:"))) {
        TASRNewSMS payload { line };
        callback(upperContext, 0, &payload);
    } else if (startsWith("+CUSD: ")) {
        TASRCusd payload { line };
        callback(upperContext, 1, &payload);
    } else if (editionC) {
        // Edition C ends here: "RING" is dropped, while in the other editions it gives report 6
        // with a null payload.
        return AtResult::Success;
    } else if (startsWith("BUSY")) {
        callback(upperContext, 2, nullptr);
    } else if (startsWith("NO ANSWER")) {
        callback(upperContext, 3, nullptr);
    } else if (startsWith("NO CARRIER")) {
        callback(upperContext, 4, nullptr);
    } else if (startsWith("NO DIALTONE")) {
        callback(upperContext, 5, nullptr);
    } else if (startsWith("RING") || startsWith("+CRING:")) {
        callback(upperContext, 6, nullptr);
    } else if (startsWith("+STIN:")) {
        std::string payload(line);
        callback(upperContext, 7, &payload);
    }
    return AtResult::Success;
}

int ATSubLayer_CreateInstance(TInterfaceAtSublayer*& out, Edition edition)
{
    // With nothrow a failed allocation gives null, which becomes a result code rather than an
    // exception.
    auto* layer = new (std::nothrow) CAtSublayer(edition);
    if (!layer)
        return AtResult::Failure;
    out = layer;
    return AtResult::Success;
}

int ATSubLayer_DestroyInstance(TInterfaceAtSublayer*& p)
{
    // Deleting null does nothing, and the pointer is cleared afterwards, so a second call with the
    // same variable has no effect.
    delete p;
    p = nullptr;
    return AtResult::Success;
}
