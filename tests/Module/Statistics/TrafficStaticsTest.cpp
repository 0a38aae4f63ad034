/*
 * Exercises TrafficStatics against files in a temporary user-data folder. Traffic goes in for one
 * day through updateDateStatisticsWithItem, or through addPending and bookPending, which feed both
 * the day file and the totals kept in the settings. Results are read back through the store,
 * through the config and straight from disk with libplist. A test shares one clock, config and
 * store, and reopen() replaces the last two over the same folder to show what was persisted. Day
 * file tests run for editions A and B, the other parameterised tests for kAllEditions.
 */
#include "Module/Statistics/TrafficStatics.h"

#include "Platform/CredentialStore.h"
#include "SystemUtility/AppConfig.h"
#include "support/ConfigFixture.h"
#include "support/Editions.h"
#include "support/FilePermissionsEnforced.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <limits>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// The day file as libplist reads it, so the tests see what is on disk, not what our reader makes of it.
class TrafficPlistOnDisk {
public:
    // A file that cannot be opened leaves m_root null, and isDictionary() turns that into a null
    // item and an empty counter, so a missing day file shows up as a failed expectation and not as
    // a crash.
    explicit TrafficPlistOnDisk(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &m_root);
    }
    ~TrafficPlistOnDisk() { plist_free(m_root); }
    // The object owns the libplist tree, so a copy would free m_root a second time.
    TrafficPlistOnDisk(const TrafficPlistOnDisk&) = delete;
    TrafficPlistOnDisk& operator=(const TrafficPlistOnDisk&) = delete;

    bool isDictionary() const { return m_root && plist_get_node_type(m_root) == PLIST_DICT; }
    // The returned node is borrowed from the tree: callers must not free it, nor use it after this
    // object is gone.
    plist_t item(const char* key) const { return isDictionary() ? plist_dict_get_item(m_root, key) : nullptr; }
    // A counter of a day entry; nullopt when it is missing or not an unsigned integer.
    std::optional<uint64_t> counter(const char* day, const char* name) const
    {
        plist_t entry = item(day);
        if (!entry || plist_get_node_type(entry) != PLIST_DICT)
            return std::nullopt;
        plist_t value = plist_dict_get_item(entry, name);
        // Checking the type first tells a stored 0 from a counter that is missing or held as text.
        // An expectation of 0u therefore passes only when an unsigned integer is really there.
        if (!value || plist_get_node_type(value) != PLIST_UINT)
            return std::nullopt;
        uint64_t number = 0;
        plist_get_uint_val(value, &number);
        return number;
    }

private:
    plist_t m_root = nullptr;
};

QByteArray trafficFileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The default of noon keeps a date well away from local midnight, where the day key changes.
QDateTime trafficLocalTime(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The order is home sent, home received, roaming sent, roaming received, seconds. Expected values
// are built with it too, and for totals the roaming arguments are left 0 because roaming bytes are
// folded into the home counters there.
_TrafficStaticsItem trafficItem(quint64 homeSent, quint64 homeReceived, quint64 roamSent = 0, quint64 roamReceived = 0,
                                quint32 seconds = 0)
{
    _TrafficStaticsItem item;
    item.noRoamingSendBytes = homeSent;
    item.noRoamingReceiveBytes = homeReceived;
    item.roamingSendBytes = roamSent;
    item.roamingReceiveBytes = roamReceived;
    item.connectTime = seconds;
    return item;
}

// A store over a temporary user-data folder, its clock set by the test.
class TrafficStaticsTest : public ::testing::TestWithParam<Edition> {
protected:
    TrafficStaticsTest() { reopen(); }

    void reopen()
    {
        // The old store is destroyed before the new config is opened, so the two never work on the
        // folder together. What a test reads afterwards comes from new objects and not from the
        // memory of the old ones.
        store.reset();
        config = fixture.open(std::make_shared<MemoryCredentialStore>());
        // The lambda reads the clock member at each call, so assigning clock in a test moves the
        // store's time at once, without a reopen. It captures this, which ties the store to the
        // lifetime of the fixture.
        store = std::make_unique<TrafficStatics>(GetParam(), config, [this] { return clock; });
    }
    QString dayFile() const { return fixture.filePath(TrafficStatics::kFileName); }
    std::string key(int year, int month, int day) const
    {
        // For 1 March 2024 edition B is expected to write 2024/03/01, the others 2024-03-01.
        const char* form = GetParam() == Edition::B ? "%04d/%02d/%02d" : "%04d-%02d-%02d";
        return QString::asprintf(form, year, month, day).toStdString();
    }
    // The totals as the config object holds them, read past the store, so a test can check that
    // the settings and getTotalStatics() agree.
    QVariantMap totals() const { return config->getConfigObjectByKey(TrafficStatics::kStaticsKey).toMap(); }
    // Edition C keeps totals only: booking creates no day file and its periods come back empty.
    bool hasDayFile() const { return GetParam() != Edition::C; }

    ConfigFixture fixture;
    QDateTime clock = trafficLocalTime(2024, 3, 1);
    std::shared_ptr<AppConfig> config;
    // Declared last, so it is destroyed before the config and before the clock its lambda reads.
    std::unique_ptr<TrafficStatics> store;
};

// A suite of its own, so that the tests needing a day file can be instantiated without edition C.
class TrafficStaticsDaysTest : public TrafficStaticsTest {};

TEST_P(TrafficStaticsDaysTest, DayKeysHaveTheEditionsForm)
{
    EXPECT_EQ(store->getKeyOfDate(trafficLocalTime(2024, 3, 1)).toStdString(), key(2024, 3, 1));
    // Local midnight is the boundary, whatever zone the date came in.
    EXPECT_EQ(store->getKeyOfDate(trafficLocalTime(2024, 3, 1, 23, 59).toUTC()).toStdString(), key(2024, 3, 1));
    EXPECT_EQ(store->getKeyOfDate(QDateTime()).toStdString(), key(2024, 3, 1)) << "no date is today";
}

TEST_P(TrafficStaticsDaysTest, TwoSessionsOfADayAddUpAndABookingDatedYesterdayLandsOnYesterday)
{
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(100, 200, 5, 6), clock));
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(1, 2, 3, 4), clock));
    // The clock is now one minute into 2 March. The next booking carries its own date and must
    // land on 1 March, while the one after it has a null date and must follow the clock.
    clock = trafficLocalTime(2024, 3, 2, 0, 1);
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(7, 8), trafficLocalTime(2024, 3, 1, 23, 59)));
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(9, 10), QDateTime()));

    const TrafficPlistOnDisk disk(dayFile());
    const std::string first = key(2024, 3, 1), second = key(2024, 3, 2);
    // 1 March holds three bookings: 100 + 1 + 7 sent and 200 + 2 + 8 received at home, with
    // roaming kept apart as 5 + 3 and 6 + 4.
    EXPECT_EQ(disk.counter(first.c_str(), "NOROAMING SENDBYTES"), 108u);
    EXPECT_EQ(disk.counter(first.c_str(), "NOROAMING RECEIVEBYTES"), 210u);
    EXPECT_EQ(disk.counter(first.c_str(), "ROAMING SENDBYTES"), 8u);
    EXPECT_EQ(disk.counter(first.c_str(), "ROAMING RECEIVEBYTES"), 10u);
    EXPECT_EQ(disk.counter(second.c_str(), "NOROAMING SENDBYTES"), 9u);
    EXPECT_EQ(disk.counter(second.c_str(), "NOROAMING RECEIVEBYTES"), 10u);
    // A counter without traffic is still written, as the integer 0; leaving it out would give
    // nullopt here and fail.
    EXPECT_EQ(disk.counter(second.c_str(), "ROAMING SENDBYTES"), 0u);
    // The creation date lies beside the day entries at the top level, so code that walks the
    // file's keys meets entries that are not days.
    ASSERT_NE(disk.item("CREATION_TIME"), nullptr);
    EXPECT_EQ(plist_get_node_type(disk.item("CREATION_TIME")), PLIST_DATE);
}

TEST_P(TrafficStaticsDaysTest, PeriodsAreAscendingWalksOverTheDaysWithTraffic)
{
    // The days are booked out of order, with 28 February and 4 March outside the period asked for
    // below. Neither insertion order nor an ignored bound could produce the expected list.
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(3, 3), trafficLocalTime(2024, 3, 3)));
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(1, 1), trafficLocalTime(2024, 3, 1)));
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(9, 9), trafficLocalTime(2024, 2, 28)));
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(9, 9), trafficLocalTime(2024, 3, 4)));

    // Each period element is a map from a day key to that day's counters. Collecting the keys in
    // list order makes the comparison cover the order as well as the choice of days.
    const auto keysOf = [](const QVariantList& period) {
        std::vector<std::string> keys;
        for (const QVariant& entry : period)
            for (const QString& k : entry.toMap().keys())
                keys.push_back(k.toStdString());
        return keys;
    };
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keysOf(store->arrayDateStatisticsFromDate(trafficLocalTime(2024, 3, 1, 0, 0),
                                                        trafficLocalTime(2024, 3, 3, 23, 59))),
              (Keys{key(2024, 3, 1), key(2024, 3, 3)}));
    // With both bounds inside the same day, the walk must still yield that day, and just once.
    EXPECT_EQ(keysOf(store->arrayDateStatisticsFromDate(trafficLocalTime(2024, 3, 1, 8), trafficLocalTime(2024, 3, 1, 20))),
              (Keys{key(2024, 3, 1)}));
    // A day without traffic is left out and not reported as an entry of zeros.
    EXPECT_TRUE(store->arrayDateStatisticsFromDate(trafficLocalTime(2024, 3, 2), trafficLocalTime(2024, 3, 2)).isEmpty());
    EXPECT_TRUE(store->arrayDateStatisticsFromDate(trafficLocalTime(2023, 1, 1), trafficLocalTime(2023, 12, 31)).isEmpty());

    const QVariantList one = store->arrayDateStatisticsFromDate(trafficLocalTime(2024, 3, 3), trafficLocalTime(2024, 3, 3));
    ASSERT_EQ(one.size(), 1);
    const auto counters = TrafficStatics::itemOfDayEntry(one[0].toMap().value(QString::fromStdString(key(2024, 3, 3))));
    ASSERT_TRUE(counters);
    EXPECT_EQ(*counters, trafficItem(3, 3));
}

TEST_P(TrafficStaticsDaysTest, CountersAboveThirtyTwoAndSixtyThreeBitsSurvive)
{
    // The small addends reveal lost precision: 2^63 + 11 has no exact double and does not fit a
    // signed 64-bit integer, so a detour through either type would change it.
    const quint64 above32 = (quint64(1) << 32) + 7;
    const quint64 above63 = (quint64(1) << 63) + 11;
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(above32, above63, above63, 1), clock));
    // The sum saturates instead of wrapping.
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(0, 0, above63, 0), clock));
    // This goes through the pending path, so it reaches the totals as well as the day file.
    store->addPending(trafficItem(above63, above32, 0, 0, 60));
    ASSERT_TRUE(store->bookPending(clock));

    const TrafficPlistOnDisk disk(dayFile());
    const std::string day = key(2024, 3, 1);
    // 2^32 + 7 plus 2^63 + 11 still fits in 64 bits, so the exact sum is expected here, not the
    // limit.
    EXPECT_EQ(disk.counter(day.c_str(), "NOROAMING SENDBYTES"), above32 + above63);
    EXPECT_EQ(disk.counter(day.c_str(), "NOROAMING RECEIVEBYTES"), above63 + above32);
    // Twice 2^63 + 11 is 2^64 + 22, which would wrap to 22.
    EXPECT_EQ(disk.counter(day.c_str(), "ROAMING SENDBYTES"), std::numeric_limits<uint64_t>::max());

    reopen();
    const QVariantList read = store->arrayDateStatisticsFromDate(clock, clock);
    ASSERT_EQ(read.size(), 1);
    const auto item = TrafficStatics::itemOfDayEntry(read[0].toMap().value(QString::fromStdString(day)));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->noRoamingSendBytes, above32 + above63);
    // The totals hold only the pending traffic that was booked. The two direct calls to
    // updateDateStatisticsWithItem changed the day file alone, so above32 is missing from the sent
    // total.
    EXPECT_EQ(store->getTotalStatics().noRoamingSendBytes, above63);
    EXPECT_EQ(store->getTotalStatics().noRoamingReceiveBytes, above32);
}

TEST_P(TrafficStaticsDaysTest, AFileThatDoesNotParseIsSetAsideAndANewOneStarted)
{
    // The XML breaks off inside the day's dictionary, so it cannot be read as a property list.
    const QByteArray corrupt = "<?xml version=\"1.0\"?><plist><dict><key>2024-03-01</key><dict>";
    fixture.writeFile(TrafficStatics::kFileName, corrupt);
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(5, 6), clock));

    const QStringList aside = QDir(fixture.userDataPath())
                                  .entryList({TrafficStatics::kFileName + QStringLiteral(".unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The old content must survive byte for byte under the new name, while the booking goes into a
    // fresh file that starts from nothing.
    EXPECT_EQ(trafficFileBytes(fixture.filePath(aside[0])), corrupt);
    const TrafficPlistOnDisk disk(dayFile());
    EXPECT_EQ(disk.counter(key(2024, 3, 1).c_str(), "NOROAMING SENDBYTES"), 5u);
}

TEST_P(TrafficStaticsDaysTest, AFileThatCannotBeReadIsKeptAndTheBookingKeepsItsTraffic)
{
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(1, 1), clock));
    const QByteArray before = trafficFileBytes(dayFile());
    // Mode 0 makes opening the file fail although its content is sound, which must be handled
    // differently from a file that does not parse.
    ASSERT_EQ(::chmod(QFile::encodeName(dayFile()).constData(), 0), 0);
    store->addPending(trafficItem(40, 50, 0, 0, 9));
    {
        FilePermissionsEnforced enforced;
        // The two halves of a booking succeed or fail separately. The totals go into the settings,
        // the day file cannot be read, and that one failure is enough for the call to return
        // false.
        EXPECT_FALSE(store->bookPending(clock));
        EXPECT_TRUE(store->arrayDateStatisticsFromDate(clock, clock).isEmpty());
    }
    // The 9 seconds are not expected here, because connect time belongs to the totals and not to
    // the day part.
    EXPECT_EQ(store->pendingDay(), trafficItem(40, 50)) << "the day part stays pending";
    EXPECT_TRUE(store->pendingTotals().isEmpty()) << "the totals part was written";
    ::chmod(QFile::encodeName(dayFile()).constData(), 0600);
    // Starting a new file here would have dropped the earlier traffic, so the bytes must be
    // unchanged and no copy may have been set aside.
    EXPECT_EQ(trafficFileBytes(dayFile()), before);
    EXPECT_TRUE(QDir(fixture.userDataPath())
                    .entryList({TrafficStatics::kFileName + QStringLiteral(".unreadable-*")}, QDir::Files)
                    .isEmpty());

    // The retry books just the half that is still pending: the day grows from 1 to 41, while the
    // totals stay at 40 and 50. Booking both halves again would double them to 80 and 100.
    ASSERT_TRUE(store->bookPending(clock));
    const TrafficPlistOnDisk disk(dayFile());
    EXPECT_EQ(disk.counter(key(2024, 3, 1).c_str(), "NOROAMING SENDBYTES"), 41u);
    EXPECT_EQ(store->getTotalStatics(), trafficItem(40, 50, 0, 0, 9));
}

TEST_P(TrafficStaticsDaysTest, AFailedWriteLeavesTheFilesAndKeepsThePendingTrafficForTheNextBooking)
{
    store->addPending(trafficItem(10, 20, 1, 2, 30));
    ASSERT_TRUE(store->bookPending(clock));
    const QByteArray dayBefore = trafficFileBytes(dayFile());
    const QByteArray totalsBefore = trafficFileBytes(config->systemConfigFilePath());

    store->addPending(trafficItem(100, 200, 0, 0, 60));
    const QByteArray folder = QFile::encodeName(fixture.userDataPath());
    // Mode 0500 leaves the folder readable but forbids creating or renaming files in it, so this
    // time both halves of the booking fail.
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    {
        FilePermissionsEnforced enforced;
        EXPECT_FALSE(store->bookPending(clock));
    }
    ::chmod(folder.constData(), 0700);
    EXPECT_EQ(trafficFileBytes(dayFile()), dayBefore);
    EXPECT_EQ(trafficFileBytes(config->systemConfigFilePath()), totalsBefore);
    // The first booking folded roaming into home: 10 + 1 sent and 20 + 2 received. If the failed
    // 100 and 200 already showed here, the retry would count them twice.
    EXPECT_EQ(store->getTotalStatics(), trafficItem(11, 22, 0, 0, 30)) << "memory holds what the file has";
    _TrafficStaticsItem inConfig;
    // The call adds to its second argument, so inConfig has to start out empty.
    store->getStaticsByDictStatics(totals(), inConfig);
    EXPECT_EQ(inConfig, trafficItem(11, 22, 0, 0, 30)) << "the settings in memory hold what the file has";

    ASSERT_TRUE(store->bookPending(clock));
    EXPECT_FALSE(store->hasPending());
    ASSERT_TRUE(store->bookPending(clock)) << "nothing pending books nothing";
    reopen();
    // The retry brings the totals to 11 + 100 sent, 22 + 200 received and 30 + 60 seconds, and the
    // reopened store must find them in the saved settings.
    EXPECT_EQ(store->getTotalStatics(), trafficItem(111, 222, 0, 0, 90));
    const TrafficPlistOnDisk disk(dayFile());
    // The day file does not fold roaming in: sent is 10 + 100, without the 1 roaming byte, and the
    // 2 roaming bytes received keep their own counter.
    EXPECT_EQ(disk.counter(key(2024, 3, 1).c_str(), "NOROAMING SENDBYTES"), 110u);
    EXPECT_EQ(disk.counter(key(2024, 3, 1).c_str(), "ROAMING RECEIVEBYTES"), 2u);
}

TEST_P(TrafficStaticsDaysTest, AFileChangedOnDiskBetweenBookingsIsReadAgain)
{
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(1, 1), trafficLocalTime(2024, 3, 1)));
    // Another writer replaces the file in place, same size as far as possible: the store must not
    // book onto what it read before.
    const QString day = QString::fromStdString(key(2024, 3, 1));
    fixture.writeFile(TrafficStatics::kFileName,
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                     "<key>%1</key><dict><key>NOROAMING SENDBYTES</key><integer>40</integer></dict>"
                                     "</dict></plist>")
                          .arg(day)
                          .toUtf8());
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(2, 2), trafficLocalTime(2024, 3, 1)));
    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(3, 3), trafficLocalTime(2024, 3, 1)));

    const TrafficPlistOnDisk disk(dayFile());
    // The replacement's 40 plus 2 and 3 make 45; booking onto the remembered 1 would give 6. The
    // replacement has no received counter, so that one starts from 0 and reaches 2 + 3.
    EXPECT_EQ(disk.counter(day.toUtf8().constData(), "NOROAMING SENDBYTES"), 45u);
    EXPECT_EQ(disk.counter(day.toUtf8().constData(), "NOROAMING RECEIVEBYTES"), 5u);
}

TEST_P(TrafficStaticsDaysTest, EntriesThatAreNotDaysAreSkippedInReadingAndKeptOnRewrite)
{
    const QString good = QString::fromStdString(key(2024, 3, 1));
    // The same kind of date with the other separator, which this edition must not take for a day.
    const QString other = GetParam() == Edition::B ? QStringLiteral("2024-03-02") : QStringLiteral("2024/03/02");
    const QByteArray xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>%1</key><dict><key>NOROAMING SENDBYTES</key><integer>4</integer></dict>"
        "<key>%2</key><dict><key>NOROAMING SENDBYTES</key><integer>5</integer></dict>"
        "<key>%3</key><string>not a day</string>"
        "<key>%4</key><dict><key>NOROAMING SENDBYTES</key><string>many</string>"
        "<key>ROAMING SENDBYTES</key><integer>-3</integer><key>ROAMING RECEIVEBYTES</key><integer>8</integer></dict>"
        "<key>%5</key><dict><key>NOROAMING SENDBYTES</key><integer>6</integer></dict>"
        "</dict></plist>")
                               .arg(good, other, QString::fromStdString(key(2024, 3, 2)),
                                    QString::fromStdString(key(2024, 3, 3)), good + QStringLiteral(" noon"))
                               .toUtf8();
    fixture.writeFile(TrafficStatics::kFileName, xml);

    const QVariantList period = store->arrayDateStatisticsFromDate(trafficLocalTime(2024, 3, 1), trafficLocalTime(2024, 3, 3));
    // Only 1 and 3 March qualify. The entry for 2 March is a string, the second key has the wrong
    // separator, and the last one has text after the date.
    ASSERT_EQ(period.size(), 2);
    EXPECT_EQ(period[0].toMap().firstKey(), good);
    const auto third = TrafficStatics::itemOfDayEntry(period[1].toMap().first());
    ASSERT_TRUE(third);
    // The text "many" and the negative -3 each read as 0, without spoiling the valid 8 in the same
    // entry.
    EXPECT_EQ(*third, trafficItem(0, 0, 0, 8)) << "unreadable counters count 0";

    ASSERT_TRUE(store->updateDateStatisticsWithItem(trafficItem(1, 1), trafficLocalTime(2024, 3, 1)));
    const TrafficPlistOnDisk disk(dayFile());
    // This 5 is a sum, the 4 in the file plus the 1 just booked. The 5 under the other separator
    // is that entry's own value, carried over unchanged.
    EXPECT_EQ(disk.counter(good.toUtf8().constData(), "NOROAMING SENDBYTES"), 5u);
    EXPECT_EQ(disk.counter(other.toUtf8().constData(), "NOROAMING SENDBYTES"), 5u);
    EXPECT_EQ(disk.counter((good + QStringLiteral(" noon")).toUtf8().constData(), "NOROAMING SENDBYTES"), 6u);
    ASSERT_NE(disk.item(key(2024, 3, 2).c_str()), nullptr);
    EXPECT_EQ(plist_get_node_type(disk.item(key(2024, 3, 2).c_str())), PLIST_STRING);
    // The booking did not concern 3 March, so its text counter must stay text. Writing back the 0
    // it was read as would destroy the original value.
    plist_t kept = plist_dict_get_item(disk.item(key(2024, 3, 3).c_str()), "NOROAMING SENDBYTES");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(plist_get_node_type(kept), PLIST_STRING);
}

INSTANTIATE_TEST_SUITE_P(DayFileEditions, TrafficStaticsDaysTest, ::testing::Values(Edition::A, Edition::B),
                         editionTestName);

TEST_P(TrafficStaticsTest, BookingAddsThePendingTrafficToTheTotalsOnce)
{
    EXPECT_TRUE(store->getTotalStatics().isEmpty());
    store->addPending(trafficItem(10, 20, 1, 2, 30));
    store->addPending(trafficItem(5, 5, 0, 0, 10));
    ASSERT_TRUE(store->bookPending(QDateTime()));
    // Nothing is pending any more, so this call must succeed without adding. Booking the same
    // traffic again would turn 16 and 27 into 32 and 54.
    ASSERT_TRUE(store->bookPending(QDateTime()));
    EXPECT_FALSE(store->hasPending());

    reopen();
    const QVariantMap stored = totals();
    // Edition C stores its totals under shorter names, without the NOROAMING prefix.
    const QString send = GetParam() == Edition::C ? QStringLiteral("SENDBYTES") : QStringLiteral("NOROAMING SENDBYTES");
    const QString receive =
        GetParam() == Edition::C ? QStringLiteral("RECEIVEBYTES") : QStringLiteral("NOROAMING RECEIVEBYTES");
    QStringList expectedKeys{send, receive, QStringLiteral("CONNECTTIME")};
    // QVariantMap returns its keys in sorted order, so the expected list is sorted to match.
    // Comparing the whole list also shows that no separate roaming keys are stored.
    expectedKeys.sort();
    EXPECT_EQ(expectedKeys, QStringList(stored.keys()));
    // Sent is 10 + 5 at home plus 1 roaming, received is 20 + 5 plus 2.
    EXPECT_EQ(stored.value(send).toULongLong(), 16u) << "roaming bytes count in the totals";
    EXPECT_EQ(stored.value(receive).toULongLong(), 27u);
    EXPECT_EQ(stored.value(QStringLiteral("CONNECTTIME")).toULongLong(), 40u);
    const int secondsType = stored.value(QStringLiteral("CONNECTTIME")).typeId();
    EXPECT_TRUE(secondsType == QMetaType::LongLong || secondsType == QMetaType::ULongLong) << "seconds, a plain number";
    EXPECT_EQ(store->getTotalStatics(), trafficItem(16, 27, 0, 0, 40));
    EXPECT_EQ(QFile::exists(dayFile()), hasDayFile());
    if (!hasDayFile())
        EXPECT_TRUE(store->arrayDateStatisticsFromDate(clock, clock).isEmpty());
}

TEST_P(TrafficStaticsTest, ResetZeroesTheTotalsAndKeepsItsDate)
{
    store->addPending(trafficItem(10, 20, 0, 0, 30));
    ASSERT_TRUE(store->bookPending(clock));
    // Before the first reset there is no date at all, which differs from a date with some default
    // value.
    EXPECT_FALSE(store->getLatestResetDate());
    clock = trafficLocalTime(2024, 4, 1, 9);
    // The reset takes its date from the clock and clears the totals in the same call. The reopen
    // below shows that both changes reached the disk.
    ASSERT_TRUE(store->saveResetDate());
    EXPECT_TRUE(store->getTotalStatics().isEmpty());
    reopen();
    EXPECT_TRUE(store->getTotalStatics().isEmpty());
    ASSERT_TRUE(store->getLatestResetDate());
    EXPECT_EQ(*store->getLatestResetDate(), clock);
}

TEST_P(TrafficStaticsTest, TotalsRecordsAndTheirSums)
{
    // The record folds roaming in as the totals do, so it carries 1 + 3 sent, 2 + 4 received and 5
    // seconds.
    const QVariantMap record = store->createStaticsRecordByHMS(QStringLiteral("12-00-00"), trafficItem(1, 2, 3, 4, 5));
    EXPECT_EQ(record.value(QStringLiteral("SAVE_TIME")).toString(), QStringLiteral("12-00-00"));
    // An invalid time leaves the SAVE_TIME key out instead of storing an empty value.
    EXPECT_FALSE(store->createStaticsRecordByHMS(QVariant(), trafficItem(1, 2)).contains(QStringLiteral("SAVE_TIME")));
    _TrafficStaticsItem sum;
    store->getStaticsByDictStatics(record, sum);
    // The second call adds to what sum already holds, giving twice 4, 6 and 5.
    store->getStaticsByDictStatics(record, sum);
    EXPECT_EQ(sum, trafficItem(8, 12, 0, 0, 10));

    // The list goes straight into the config, behind the store's back, so loadStatics() has to run
    // before the store can see it. The string "x" is no record and must add nothing to the sum.
    ASSERT_TRUE(config->saveConfigObject(QVariantMap{{QStringLiteral("DAYS"), QVariantList{record, record, QStringLiteral("x")}}},
                                         TrafficStatics::kStaticsKey));
    store->loadStatics();
    EXPECT_EQ(store->getStaticsByYMD(QStringLiteral("DAYS")), trafficItem(8, 12, 0, 0, 10));
    // This form has hyphens in every edition, unlike the day keys from getKeyOfDate, which use
    // slashes in edition B.
    EXPECT_EQ(TrafficStatics::getDateTimeStringYMD(trafficLocalTime(2024, 3, 1, 7, 5)), QStringLiteral("2024-03-01"));
    EXPECT_EQ(TrafficStatics::getDateTimeStringHMS(trafficLocalTime(2024, 3, 1, 7, 5)), QStringLiteral("07-05-00"));
}

INSTANTIATE_TEST_SUITE_P(AllEditions, TrafficStaticsTest, ::testing::ValuesIn(kAllEditions), editionTestName);

TEST(TrafficStaticsItemTest, DeltasOfCumulativeCountersStartAgainAfterADrop)
{
    struct TrafficDeltaRow {
        quint64 current, previous, expected;
    };
    // A counter that falls from 200 to 50 has started again, so the whole 50 is new traffic; plain
    // unsigned subtraction would wrap to a huge number. An unchanged counter gives 0, and a
    // previous value of 0 gives the current one.
    const TrafficDeltaRow rows[] = {{500, 200, 300}, {200, 200, 0}, {50, 200, 50}, {7, 0, 7}};
    for (const auto& row : rows)
        EXPECT_EQ(_TrafficStaticsItem::delta(row.current, row.previous), row.expected) << row.current << " after " << row.previous;
}

} // namespace
