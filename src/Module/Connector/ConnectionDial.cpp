/*
 * Converts a stored profile into dial parameters, and two statistics readings into the traffic
 * between them.
 */
#include "Module/Connector/ConnectionDial.h"

BLConnectDialinfo dialInfoForProfile(const APNInfo& profile, ProfileDns dns)
{
    BLConnectDialinfo dial;
    // Only an empty number gets the default; a number of the profile's own is passed on unchanged.
    dial.strDialNumber = profile.strDialNum.isEmpty() ? QStringLiteral("*99#") : profile.strDialNum;
    dial.strAccountName = profile.strUserName;
    dial.strPassword = profile.strPassword;
    dial.strAPN = profile.strApn;
    // For other values of dns the two addresses keep the defaults of BLConnectDialinfo.
    if (dns == ProfileDns::Sent) {
        dial.strDNS1 = profile.strDNS1;
        dial.strDNS2 = profile.strDNS2;
    }
    dial.authType = profile.nAuthType;
    return dial;
}

_TrafficStaticsItem trafficMovedSince(const BLConnectStatistics& current, const BLConnectStatistics& previous,
                                      bool roaming)
{
    const quint64 sent = _TrafficStaticsItem::delta(current.nSentBytes, previous.nSentBytes);
    const quint64 received = _TrafficStaticsItem::delta(current.nReceivedBytes, previous.nReceivedBytes);
    _TrafficStaticsItem moved;
    // The whole interval goes to one pair of counters, chosen by the single roaming flag; the
    // other pair is left untouched.
    if (roaming) {
        moved.roamingSendBytes = sent;
        moved.roamingReceiveBytes = received;
    } else {
        moved.noRoamingSendBytes = sent;
        moved.noRoamingReceiveBytes = received;
    }
    moved.connectTime =
        static_cast<quint32>(_TrafficStaticsItem::delta(current.nDurationSeconds, previous.nDurationSeconds));
    return moved;
}
