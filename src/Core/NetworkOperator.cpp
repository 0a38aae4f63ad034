/*
 * Wraps one ModemOperator and adds what regular polling needs: a dial failure that is told once,
 * and transfer rates worked out from the service's byte totals. Counting begins when connectStatus
 * or pppStatus first sees the link up, and ends when connectStatus sees it Disconnected. Outside
 * that span getConnectStaticstics gives zeros, so the figures depend on the status being polled.
 */
#include "Core/NetworkOperator.h"

#include "Platform/NetworkService.h"
#include "SystemUtility/CNSLog.h"

#include <chrono>

namespace K = NetworkServiceKeys;

NetworkOperator::NetworkOperator(ModemOperator::Services services, const QString& modemDevName, Edition edition,
                                 UptimeSeconds uptime)
    : m_modemOperator(std::make_unique<ModemOperator>(std::move(services), modemDevName, edition)),
      m_edition(edition), m_uptime(std::move(uptime))
{
}

NetworkOperator::~NetworkOperator() = default;

std::int64_t NetworkOperator::now() const
{
    // A clock passed in must agree with the one behind the service's ConnectTime, because the
    // duration is the difference of the two.
    if (m_uptime)
        return m_uptime();
    // The tick count at 60 a second, over 60: steady seconds.
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

int NetworkOperator::initModem() { return m_modemOperator->initModem(); }
int NetworkOperator::dialByDialInfo(const BLConnectDialinfo& info)
{
    // Cleared for each dial, so that a new failure is told even if its cause is the same as last
    // time.
    m_failureTold = false;
    return m_modemOperator->dialByDialInfo(info);
}
int NetworkOperator::dialByNumber(const QString& number, const QString& accountName, const QString& password,
                                  int authType)
{
    m_failureTold = false;
    return m_modemOperator->dialByNumber(number, accountName, password, authType);
}

int NetworkOperator::takeDialFailure()
{
    if (m_failureTold || !m_modemOperator->isConnected())
        return 0;
    if (m_modemOperator->connectionStatus() != NetworkService::Disconnected)
        return 0;
    const int cause = m_modemOperator->extendedStatus().value(K::PPP).toMap().value(K::LastCause).toInt();
    // A missing LastCause reads as 0 and leaves the flag down, so a cause that turns up at a later
    // poll is still told.
    if (cause != 0)
        m_failureTold = true;
    return cause;
}
QString NetworkOperator::getModemDeviceName() const { return m_modemOperator->modemDeviceName(); }
bool NetworkOperator::isConnected() const { return m_modemOperator->isConnected(); }
int NetworkOperator::disconnectNetwork() { return m_modemOperator->disconnectNetwork(); }

int NetworkOperator::connectStatus()
{
    if (!m_modemOperator->isConnected())
        return NetworkService::Invalid;
    const int status = m_modemOperator->connectionStatus();
    // While the link is connecting or disconnecting, the count stays as it is. Each poll that
    // finds it Disconnected resets the figures again, which only repeats the zeros.
    if (status == NetworkService::Connected && !m_blBeginCount)
        startCountingNetworkData();
    else if (status == NetworkService::Disconnected)
        endCountingNetworkData();
    return status;
}

int NetworkOperator::pppStatus()
{
    if (!m_modemOperator->isConnected()) {
        CNSLOG(CNSLog::Error, "ERR_MODEM_NO_CONNECTION");
        return -1;
    }
    const QVariantMap extended = m_modemOperator->extendedStatus();
    if (!extended.contains(K::PPP))
        return -1;
    const QVariantMap ppp = extended.value(K::PPP).toMap();
    // Tested on its own because a missing key would read as 0 and look like a real status.
    if (!ppp.contains(K::Status))
        return -1;
    const int status = ppp.value(K::Status).toInt();
    if (status == NetworkService::kPppRunning && !m_blBeginCount)
        startCountingNetworkData();
    return status;
}

void NetworkOperator::startCountingNetworkData()
{
    if (m_blBeginCount)
        return;
    m_blBeginCount = true;
    m_nLastSentBytes = m_nLastReceivedBytes = 0;
    m_nMaxSentBPS = m_nMaxReceivedBPS = 0;
    // The service's own time is preferred because a poll may notice the link late: up at 100 and
    // first polled at 103, the duration still counts from 100. Without a ConnectTime the value is
    // 0 and the current time is used.
    const qint64 connectTime = m_modemOperator->extendedStatus().value(K::PPP).toMap().value(K::ConnectTime).toLongLong();
    m_nStartCountSecondes = connectTime > 0 ? connectTime : now();
    m_nLastCountSecondes = m_nStartCountSecondes;
}

void NetworkOperator::endCountingNetworkData()
{
    m_blBeginCount = false;
    m_nStartCountSecondes = m_nLastCountSecondes = 0;
    m_nLastSentBytes = m_nLastReceivedBytes = 0;
    m_nMaxSentBPS = m_nMaxReceivedBPS = 0;
}

namespace {
// Bytes per second since the previous sample; 0 without one, or when the counter went back
// (a new link), which unsigned arithmetic would otherwise turn into a huge rate.
std::uint64_t rate(std::uint64_t now, std::uint64_t previous, std::int64_t seconds)
{
    if (previous == 0 || now < previous || seconds <= 0)
        return 0;
    // Going from 1000 to 5000 bytes in 4 seconds gives 1000. The division drops the remainder, so
    // 10 more bytes in 4 seconds give 2.
    return (now - previous) / static_cast<std::uint64_t>(seconds);
}
} // namespace

int NetworkOperator::getConnectStaticstics(BLConnectStatistics& statistics)
{
    // Cleared first, so each early return leaves zeros behind. The result is 0 on every path and
    // doesn't tell whether anything was measured.
    statistics = BLConnectStatistics{};
    if (!m_blBeginCount)
        return 0;
    const std::int64_t nowSeconds = now();
    const std::int64_t duration = nowSeconds - m_nStartCountSecondes;

    const std::optional<QVariantMap> counters = m_modemOperator->statistics();
    if (!counters) {
        CNSLOG(CNSLog::Error, "SCNetworkConnectionCopyStatistics error");
        return 0;
    }
    const QVariantMap ppp = counters->value(K::PPP).toMap();
    const std::uint64_t received = ppp.value(K::BytesIn).toULongLong();
    const std::uint64_t sent = ppp.value(K::BytesOut).toULongLong();

    // Returns before the sample is stored, so the next read measures over the whole time since the
    // previous sample.
    if (nowSeconds == m_nLastCountSecondes)
        return 0;  // a second read within one second gives zeros

    const std::int64_t elapsed = nowSeconds - m_nLastCountSecondes;
    // The first read of a link finds 0 as the previous total, so its rates are 0 and it only
    // stores the totals; the second read gives the first real rate.
    const std::uint64_t sentBPS = rate(sent, m_nLastSentBytes, elapsed);
    const std::uint64_t receivedBPS = rate(received, m_nLastReceivedBytes, elapsed);
    m_nMaxSentBPS = std::max(m_nMaxSentBPS, sentBPS);
    m_nMaxReceivedBPS = std::max(m_nMaxReceivedBPS, receivedBPS);

    m_nLastCountSecondes = nowSeconds;
    m_nLastSentBytes = sent;
    m_nLastReceivedBytes = received;

    // If the clock reads earlier than the start, the negative difference would become a huge
    // unsigned number, so it is cut to 0.
    statistics.nDurationSeconds = duration > 0 ? static_cast<unsigned int>(duration) : 0;
    statistics.nSentBytes = sent;
    statistics.nReceivedBytes = received;
    statistics.nSentBPS = sentBPS;
    statistics.nReceivedBPS = receivedBPS;
    // The peaks are tracked in every edition, but in edition C the two fields keep their cleared
    // values.
    if (m_edition != Edition::C) {
        statistics.nMaxSentBPS = m_nMaxSentBPS;
        statistics.nMaxReceivedPBS = m_nMaxReceivedBPS;
    }
    return 0;
}
