/*
 * Checks two calculations by value alone, without a fixture. The first turns a stored profile into
 * a dial request, and its caller chooses whether the DNS addresses go along. The second turns two
 * readings of a link's counters into the traffic moved between them. The tests share no state, so
 * they can run in any order.
 */
#include "Module/Connector/ConnectionDial.h"

#include <gtest/gtest.h>

TEST(ConnectionDialTest, DialRequestCarriesTheProfileAndItsDnsOnlyWhenAsked)
{
    APNInfo profile;
    profile.strUserName = QStringLiteral("user");
    profile.strPassword = QStringLiteral("secret");
    profile.strApn = QStringLiteral("internet.example");
    profile.strDNS1 = QStringLiteral("10.0.0.1");
    profile.strDNS2 = QStringLiteral("10.0.0.2");
    profile.nAuthType = 2;
    // An empty number makes the request fall back to *99#; the number set further down is passed
    // on unchanged.
    profile.strDialNum.clear();

    const BLConnectDialinfo sent = dialInfoForProfile(profile, ProfileDns::Sent);
    EXPECT_EQ(sent.strDialNumber, QStringLiteral("*99#"));
    EXPECT_EQ(sent.strAccountName, QStringLiteral("user"));
    EXPECT_EQ(sent.strPassword, QStringLiteral("secret"));
    EXPECT_EQ(sent.strAPN, QStringLiteral("internet.example"));
    EXPECT_EQ(sent.authType, 2);
    EXPECT_EQ(sent.strDNS1, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(sent.strDNS2, QStringLiteral("10.0.0.2"));

    profile.strDialNum = QStringLiteral("*99***1#");
    const BLConnectDialinfo notSent = dialInfoForProfile(profile, ProfileDns::NotSent);
    EXPECT_EQ(notSent.strDialNumber, QStringLiteral("*99***1#"));
    EXPECT_TRUE(notSent.strDNS1.isEmpty());
    EXPECT_TRUE(notSent.strDNS2.isEmpty());
}

TEST(ConnectionDialTest, TrafficMovedGoesToThePairOfTheRoamingStateAndRestartsWithACounter)
{
    BLConnectStatistics previous;
    previous.nSentBytes = 100;
    previous.nReceivedBytes = 1000;
    previous.nDurationSeconds = 10;
    BLConnectStatistics current;
    current.nSentBytes = 150;
    current.nReceivedBytes = 400; // the counter started again: all of it is new
    current.nDurationSeconds = 12;

    // Sent grew from 100 to 150, so 50 moved. Received fell from 1000 to 400, where a plain
    // unsigned difference would wrap around, so the whole 400 counts. The time is 12 - 10 = 2.
    const _TrafficStaticsItem home = trafficMovedSince(current, previous, false);
    EXPECT_EQ(home.noRoamingSendBytes, 50u);
    EXPECT_EQ(home.noRoamingReceiveBytes, 400u);
    EXPECT_EQ(home.roamingSendBytes, 0u);
    EXPECT_EQ(home.roamingReceiveBytes, 0u);
    EXPECT_EQ(home.connectTime, 2u);

    const _TrafficStaticsItem roaming = trafficMovedSince(current, previous, true);
    EXPECT_EQ(roaming.roamingSendBytes, 50u);
    EXPECT_EQ(roaming.roamingReceiveBytes, 400u);
    EXPECT_EQ(roaming.noRoamingSendBytes, 0u);
    EXPECT_EQ(roaming.noRoamingReceiveBytes, 0u);
    EXPECT_EQ(roaming.connectTime, 2u);
}
