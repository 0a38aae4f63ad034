/*
 * Runs a modem connection from button presses and worker replies. A dial or hang-up sets the
 * status at once and sends its request; after that a timed tick asks for status and statistics,
 * and each status reply arms the next tick until the link is down. State changes go through
 * enterState(), which drops repeats, has the traffic booked when a link ends and then posts the
 * new state. Statistics replies become differences against the previous reply, so that base has to
 * be forgotten before a new link starts.
 */
#include "Module/Connector/ConnectionFlow.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Platform/NotificationCenter.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "SystemUtility/CNSLog.h"

#include <QCoreApplication>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

} // namespace

ConnectionFlow::Profile ConnectionFlow::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::A:
        return { ConnectionState::Disconnected, true, false, false, true, ProfileDns::Sent };
    case Edition::B:
        return { ConnectionState::Disconnected, true, true, false, true, ProfileDns::Sent };
    case Edition::C:
        // With transitionsFromReplies off, "connecting" and "disconnecting" are posted only by
        // dial() and hangUp() in this edition, not by status replies.
        return { ConnectionState::Invalid, false, true, true, false, ProfileDns::NotSent };
    }
    // Reached only by a value outside the enumeration, which gets the same settings as edition A.
    return { ConnectionState::Disconnected, true, false, false, true, ProfileDns::Sent };
}

// context, page and lasting are kept by reference, so they have to outlive the flow.
ConnectionFlow::ConnectionFlow(const ModuleContext& context, Profile profile, Page& page, Lasting& lasting,
                               Send sender, std::function<void()> gaveUp,
                               std::shared_ptr<ModemServiceCreator> creator)
    : m_context(context),
      m_profile(profile),
      m_page(page),
      m_lasting(lasting),
      m_send(std::move(sender)),
      m_gaveUp(std::move(gaveUp)),
      m_serviceSetup(std::move(creator), [this] { askModemStart(); }, [this] { quit(); }),
      m_initRetry(context.scheduler, WM::MODEM_INIT),
      m_poll(context.scheduler, kPollIntervalMs,
             [this] {
                 // The tick does not arm itself again. handleStatusReply() does that, so the next
                 // pair of requests waits for a status reply or for a new dial().
                 send(WM::CONNECT_STATUS);
                 send(WM::CONNECT_GET_STATISTICS);
             }),
      m_status(profile.initialStatus),
      m_statusNumber(ConnectionStateWire::workerStatus(profile.initialStatus))
{
}

ConnectionFlow::~ConnectionFlow()
{
    m_poll.cancel();
    m_initRetry.reset();
}

void ConnectionFlow::setModemServiceCreator(std::shared_ptr<ModemServiceCreator> creator)
{
    m_serviceSetup.setCreator(std::move(creator));
}

void ConnectionFlow::send(const QString& name, const QVariant& value)
{
    if (m_send)
        m_send(name, value);
}

void ConnectionFlow::quit()
{
    if (m_quit)
        m_quit();
    else
        QCoreApplication::exit(1);
}

bool ConnectionFlow::linkExists() const
{
    // An empty optional differs from every value, so after an unknown worker number the link still
    // counts as existing and its traffic is still added.
    return m_status != ConnectionState::Disconnected && m_status != ConnectionState::Invalid;
}

bool ConnectionFlow::quitBooksTraffic() const
{
    // An unknown status gives false here, unlike in linkExists().
    return m_status == ConnectionState::Connected || m_status == ConnectionState::Disconnecting;
}

// ---- modem start --------------------------------------------------------------------------------

void ConnectionFlow::askModemStart()
{
    send(WM::MODEM_INIT);
}

void ConnectionFlow::handleModemInitReply(const QVariantMap& reply)
{
    const int code = WorkNotification::GetErrorCode(reply);
    switch (code) {
    case WorkResult::NoPppService:
        // The count is never reset: a process makes at most that many such retries.
        m_serviceSetup.handleNoService(WorkNotification::GetValueObject(reply).toString(), m_lasting.serviceRetries);
        return;
    case WorkResult::NoDeviceName:
        CNSLOG(CNSLog::Error, "WORKER_ERR_NO_DEV_NAME");
        return;
    case WorkResult::Success:
        m_initRetry.succeeded();
        m_page.modemReady();
        m_context.center.post(ConnectorNotification::CONNECTOR_READY);
        return;
    case WorkResult::NoModemDevice:
        CNSLOG(CNSLog::Error, "WORKER_ERR_NO_MODE_DEV");
        break;
    default:
        // Where the profile does not retry every failure, an unlisted code ends the modem start
        // here, without a retry or a log line.
        if (!m_profile.retriesEveryInitFailure)
            return;
        CNSLOG(CNSLog::Error, "modem initialisation failed: %d", code);
        break;
    }
    // Reached by a missing modem device and, if the profile allows it, by the unlisted codes. The
    // first callback asks again, the second runs once the retries are used up.
    m_initRetry.failed([this] { askModemStart(); }, [this] {
        if (m_gaveUp)
            m_gaveUp();
    });
}

// ---- dial and hang-up ---------------------------------------------------------------------------

void ConnectionFlow::buttonPressed()
{
    // A press while disconnecting, or after an unknown status, matches neither branch and is
    // ignored.
    if (m_status == ConnectionState::Invalid || m_status == ConnectionState::Disconnected) {
        m_page.connectPressed();
    } else if (m_status == ConnectionState::Connecting || m_status == ConnectionState::Connected) {
        m_page.hangUpPressed();
        hangUp();
    }
}

void ConnectionFlow::dial(const APNInfo& profile)
{
    // A new link: its counters start from nothing.
    m_lastStatistics.reset();
    m_page.dialStarting(profile);
    // Entered while m_status still holds the value from before the dial, so page code called from
    // here must not expect status() to say Connecting yet.
    enterState(ConnectionState::Connecting);
    send(WM::CONNECT_DIALUP, QVariant::fromValue(dialInfoForProfile(profile, m_profile.dns)));
    m_page.dialSent();
    // Set without waiting for a reply, so linkExists() already holds for the statistics that
    // follow. The first tick comes one interval, 1000 ms, after the arm below.
    m_status = ConnectionState::Connecting;
    m_statusNumber = ConnectionStateWire::workerStatus(ConnectionState::Connecting);
    m_poll.arm();
}

void ConnectionFlow::hangUp()
{
    m_page.hangUpStarting();
    // Here the status changes before the state is entered, the other way round from dial(). The
    // poll is left alone: its replies tell when the link is really down, and statistics arriving
    // until then still count.
    m_status = ConnectionState::Disconnecting;
    m_statusNumber = ConnectionStateWire::workerStatus(ConnectionState::Disconnecting);
    enterState(ConnectionState::Disconnecting);
    send(WM::CONNECT_DISCONNECT);
}

void ConnectionFlow::reset()
{
    // What the link moved so far belongs to this connection: booked before the state goes.
    m_page.bookTraffic();
    m_lastStatistics.reset();
    // A tick left pending would ask for the status of a connection that is already given up.
    // m_lasting is not touched, so the last posted state and the service retries carry over.
    m_poll.cancel();
    m_initRetry.reset();
    m_status = ConnectionState::Disconnected;
    m_statusNumber = ConnectionStateWire::workerStatus(ConnectionState::Disconnected);
}

// ---- poll and status ----------------------------------------------------------------------------

std::optional<ConnectionState> ConnectionFlow::postedFor(ConnectionState status) const
{
    switch (status) {
    case ConnectionState::Disconnected:
    case ConnectionState::Connected:
        return status;
    case ConnectionState::Connecting:
    case ConnectionState::Disconnecting:
        return m_profile.transitionsFromReplies ? std::optional(status) : std::nullopt;
    case ConnectionState::Invalid:
        return std::nullopt;
    }
    return std::nullopt;
}

void ConnectionFlow::handleStatusReply(const QVariantMap& reply)
{
    // An error reply keeps the old status and goes straight to the re-arm at the end, so one
    // failed answer does not stop the poll.
    if (WorkNotification::GetErrorCode(reply) == WorkResult::Success) {
        m_statusNumber = WorkNotification::GetValueObject(reply).toInt();
        m_status = ConnectionStateWire::fromWorkerStatus(m_statusNumber);
        m_page.statusArrived(m_status);
        if (m_status) {
            if (const std::optional<ConnectionState> posted = postedFor(*m_status))
                enterState(*posted);
        }
        m_page.statusHandled(m_status);
        // An unknown number shares the Invalid case; the test on m_status inside it tells the two
        // apart for the log.
        switch (m_status.value_or(ConnectionState::Invalid)) {
        case ConnectionState::Invalid:
            if (m_status)
                CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionInvalid!!");
            else
                CNSLOG(CNSLog::ForTest, "Unkown Connect status: %d!!", m_statusNumber);
            break;
        case ConnectionState::Disconnected:
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionDisconnected!!");
            showDialFailure(reply);
            break;
        case ConnectionState::Connecting:
            if (m_profile.logsConnecting)
                CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionConnecting!!");
            break;
        case ConnectionState::Connected:
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionConnected!!");
            break;
        case ConnectionState::Disconnecting:
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionDisconnecting!!");
            break;
        }
    }
    // Disconnected is the one status that ends the poll. Invalid and unknown numbers keep it
    // going.
    if (m_status != ConnectionState::Disconnected)
        m_poll.arm();
}

void ConnectionFlow::showDialFailure(const QVariantMap& reply)
{
    // The worker tells a failed link's reason once, with the first status 0 after it.
    const QString key = reply.value(WM::DIAL_FAILURE).toString();
    if (key.isEmpty())
        return;
    CNSLOG(CNSLog::Normal, "CONNECT: the connection ended: %s", qUtf8Printable(key));
    APPShell::beginAlertSheet(localizedText(QStringLiteral("IDS_COMMON_WARNING")), localizedText(key),
                              localizedText(QStringLiteral("IDS_COMMON_OK")), QString(), {}, {}, {},
                              APPShell::getModalWindow());
}

void ConnectionFlow::enterState(ConnectionState state)
{
    // Repeated status replies stop here, so a link's end is booked and posted once however often
    // Disconnected is reported.
    if (m_lasting.lastPosted == state)
        return;
    m_page.setBusy(state == ConnectionState::Connecting || state == ConnectionState::Disconnecting);
    if (state == ConnectionState::Disconnected) {
        m_page.bookTraffic();
        // The link is gone: a late reply of it starts nothing, the next link counts from nothing.
        m_lastStatistics.reset();
    }
    m_page.stateEntered(state);
    // Written before the post, so an observer that leads back here with the same state stops at
    // the check above. The dereference below needs a state that has a module number; Invalid does
    // not get this far, because postedFor() returns nothing for it.
    m_lasting.lastPosted = state;
    m_context.center.post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, *ConnectionStateWire::moduleState(state) } });
}

// ---- statistics ---------------------------------------------------------------------------------

void ConnectionFlow::handleStatisticsReply(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success)
        return;
    m_page.statisticsArrived();
    const QVariant value = WorkNotification::GetValueObject(reply);
    if (value.metaType() != QMetaType::fromType<BLConnectStatistics>())
        return;
    const auto statistics = value.value<BLConnectStatistics>();
    // A reply with no duration is dropped whole and leaves the previous base in place.
    if (statistics.nDurationSeconds == 0)
        return;
    // Only a link that exists moves traffic: a late reply after the end books nothing, nor does it
    // become the base of the next link's first difference.
    if (!linkExists())
        return;
    const bool roaming = m_profile.keepsRoamingPair && m_page.roaming();
    // Reads the old base, so m_lastStatistics may be replaced only afterwards. With a counter at
    // 1000 and then at 1500, the first reply of a link adds 1000 and the second adds 500.
    m_page.addTraffic(trafficMovedSince(statistics, m_lastStatistics.value_or(BLConnectStatistics {}), roaming));
    m_lastStatistics = statistics;
    m_page.showStatistics(statistics);
}
