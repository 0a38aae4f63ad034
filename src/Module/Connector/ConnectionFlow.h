#pragma once

// The connect state machine every edition's connect module runs: the modem start's answers (the
// missing PPP service, the bounded retries), dial and hang-up, the one-second poll of status and
// statistics while a link exists, the module states posted in "CONNECT_STATE" (only on a change),
// the failure alert of a dropped dial, and the traffic each statistics reply moved. The module's
// page (its `Page`) shows what the flow decides and keeps the traffic; where the editions differ
// the flow follows its `Profile`.
//
// Main thread only. The request channel is the module's: the flow sends through its `Send`, and
// the module hands the three replies to the handlers below.

#include "Core/BusinessMessageParam.h"
#include "Core/ConnectionState.h"
#include "Module/Connector/ConnectionDial.h"
#include "Module/Connector/ConnectionPoll.h"
#include "Module/Connector/ModemServiceSetup.h"
#include "Module/Statistics/_TrafficStaticsItem.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "SystemUtility/APNInfo.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ModemServiceCreator;

// The numbers of "CONNECT_STATE", for the hooks and tests that read the notification.
struct ConnectModuleStates {
    static constexpr int StateConnecting = *ConnectionStateWire::moduleState(ConnectionState::Connecting);
    static constexpr int StateDisconnecting = *ConnectionStateWire::moduleState(ConnectionState::Disconnecting);
    static constexpr int StateConnected = *ConnectionStateWire::moduleState(ConnectionState::Connected);
    static constexpr int StateDisconnected = *ConnectionStateWire::moduleState(ConnectionState::Disconnected);
};

class ConnectionFlow {
public:
    static constexpr int kPollIntervalMs = 1000;

    // What differs by edition.
    struct Profile {
        ConnectionState initialStatus;  // before the first status reply
        bool transitionsFromReplies;    // status replies 1 and 3 post "connecting" and "disconnecting"
        bool logsConnecting;            // status 1 logs its line
        bool retriesEveryInitFailure;   // any failed modem start is asked again, not only code 39
        bool keepsRoamingPair;          // traffic while roaming is kept apart
        ProfileDns dns;
    };
    static Profile profileFor(Edition edition);

    // What outlives the module's reset (or, in edition C, the module itself).
    struct Lasting {
        std::optional<ConnectionState> lastPosted;
        int serviceRetries = 0; // code 37 after the service was made
    };

    // The edition's page: what it shows and keeps at each step the flow takes.
    class Page {
    public:
        virtual ~Page() = default;
        // Connect pressed while no link exists: the page chooses a profile and dials it (or says why not).
        virtual void connectPressed() = 0;
        // Hang-up pressed, before the request goes.
        virtual void hangUpPressed() {}
        // A dial is about to go (the previous link's last reply already forgotten).
        virtual void dialStarting(const APNInfo& profile) = 0;
        // The dial request went.
        virtual void dialSent() = 0;
        // The hang-up is about to go.
        virtual void hangUpStarting() = 0;
        // A status reply: before the state it posts, and after it. Empty: a number the worker never sends.
        virtual void statusArrived(std::optional<ConnectionState> status) = 0;
        virtual void statusHandled(std::optional<ConnectionState> status) { (void)status; }
        // The module state changes (the busy bar already set, a link's end already booked).
        virtual void stateEntered(ConnectionState state) = 0;
        virtual void setBusy(bool busy) = 0;
        // The modem start answered 0.
        virtual void modemReady() = 0;
        // A statistics reply without error, before it is read.
        virtual void statisticsArrived() {}
        virtual bool roaming() const { return false; }
        // What the link moved since the previous reply; then the reply to show.
        virtual void addTraffic(const _TrafficStaticsItem& moved) = 0;
        virtual void showStatistics(const BLConnectStatistics& statistics) = 0;
        // Books what the link moved and is not booked yet.
        virtual void bookTraffic() = 0;
    };

    using Send = std::function<bool(const QString& name, const QVariant& value)>;

    // gaveUp: the modem start failed past its bounded retries.
    ConnectionFlow(const ModuleContext& context, Profile profile, Page& page, Lasting& lasting, Send sender,
                   std::function<void()> gaveUp, std::shared_ptr<ModemServiceCreator> creator);
    ~ConnectionFlow();
    ConnectionFlow(const ConnectionFlow&) = delete;
    ConnectionFlow& operator=(const ConnectionFlow&) = delete;

    void setModemServiceCreator(std::shared_ptr<ModemServiceCreator> creator);
    // Empty: QCoreApplication::exit(1).
    void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

    // The worker's last status; empty after a number it never sends.
    std::optional<ConnectionState> status() const { return m_status; }
    // The status as the worker numbers it (an unknown number as it came).
    int statusNumber() const { return m_statusNumber; }
    bool linkExists() const;
    // Connected or disconnecting: quitting now leaves traffic to book.
    bool quitBooksTraffic() const;
    const std::optional<BLConnectStatistics>& lastStatistics() const { return m_lastStatistics; }
    bool pollPending() const { return m_poll.pending(); }
    void cancelPoll() { m_poll.cancel(); }
    const BoundedRetry& modemInitRetry() const { return m_initRetry; }
    BoundedRetry& modemInitRetry() { return m_initRetry; }

    void askModemStart();
    void buttonPressed();
    void dial(const APNInfo& profile);
    void hangUp();
    // The link is gone with the modem: books what it moved, stops the poll and the retries.
    void reset();

    void handleModemInitReply(const QVariantMap& reply);
    void handleStatusReply(const QVariantMap& reply);
    void handleStatisticsReply(const QVariantMap& reply);

private:
    void enterState(ConnectionState state);
    std::optional<ConnectionState> postedFor(ConnectionState status) const;
    void showDialFailure(const QVariantMap& reply);
    void send(const QString& name, const QVariant& value = {});
    void quit();

    const ModuleContext& m_context;
    Profile m_profile;
    Page& m_page;
    Lasting& m_lasting;
    Send m_send;
    std::function<void()> m_gaveUp;
    std::function<void()> m_quit;
    ModemServiceSetup m_serviceSetup;
    BoundedRetry m_initRetry;
    ConnectionPoll m_poll;
    std::optional<ConnectionState> m_status;
    int m_statusNumber;
    // The previous statistics reply of the current link: what the next one moved is the difference.
    std::optional<BLConnectStatistics> m_lastStatistics;
};
