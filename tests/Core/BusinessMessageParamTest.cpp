/*
 * Puts three value structs through the variant map that carries a reply, one of them nested in a
 * list, then copies the map and reads each back by its type.
 */
#include "Core/BusinessMessageParam.h"

#include <QVariantMap>
#include <gtest/gtest.h>

// The values cross the channel inside a QVariant; what goes in must come out whole.
TEST(BusinessMessageParam, ValuesSurviveAVariantCopy)
{
    BLSmsListItem sms;
    sms.nTotalPacket = 3;
    sms.nStatusReportStatus = 7;
    sms.strAddress = "+15551234567";
    sms.dateTime = QDateTime(QDate(2026, 12, 17), QTime(4, 30, 5));
    sms.strContent = QString::fromUtf8("Grüße €");

    BLConnectStatistics stats;
    stats.nSentBytes = 5ull * 1024 * 1024 * 1024; // above 4 GiB
    // Forty one-bits: a counter cut to 32 bits would come back as 0xFFFFFFFF, and the 5 GiB above
    // as 1 GiB.
    stats.nReceivedBytes = 0xFFFFFFFFFFull;

    BLSmsValidPeriod period;
    period.bWeek = 255;

    QVariantMap reply;
    reply.insert("VALUE_OBJECT", QVariant::fromValue(QVariantList { QVariant::fromValue(sms) }));
    reply.insert("STATS", QVariant::fromValue(stats));
    reply.insert("PERIOD", QVariant::fromValue(period));
    const QVariantMap copy = reply; // as the channel does

    const auto list = copy.value("VALUE_OBJECT").toList();
    // Stops the test here on an empty list, since front() needs an element.
    ASSERT_EQ(list.size(), 1);
    const auto back = list.front().value<BLSmsListItem>();
    EXPECT_EQ(back.nTotalPacket, 3);
    EXPECT_EQ(back.nStatusReportStatus, 7);
    EXPECT_EQ(back.strContent, sms.strContent);
    EXPECT_EQ(back.dateTime, sms.dateTime);
    EXPECT_EQ(copy.value("STATS").value<BLConnectStatistics>().nSentBytes, stats.nSentBytes);
    EXPECT_EQ(copy.value("STATS").value<BLConnectStatistics>().nReceivedBytes, stats.nReceivedBytes);
    EXPECT_EQ(copy.value("PERIOD").value<BLSmsValidPeriod>().bWeek, 255);
    // A missing key yields an invalid variant, which converts to no struct.
    EXPECT_FALSE(copy.value("MISSING").canConvert<BLSmsListItem>());
}
