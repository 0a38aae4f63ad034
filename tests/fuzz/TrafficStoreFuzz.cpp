// Feeds arbitrary bytes to the traffic store: the settings file that holds the totals and the day
// file, cut at a separator line; the first byte picks the edition. Whatever loads must book new
// traffic into the totals and today's entry; read back, the totals and today's entry hold the sum,
// every other day is as it was, and a second write of what was read back gives the same bytes.
#include "Module/Statistics/TrafficStatics.h"
#include "SystemUtility/AppSettings.h"
#include "SystemUtility/SettingsFile.h"
#include "fuzz/support/StoreFuzz.h"

#include <QDateTime>
#include <QDir>

#include <cstdint>
#include <map>

using storeFuzz::checkThat;

namespace {

// The totals live in the settings file of whichever store the edition has; this one is that file
// and nothing else.
class TrafficFuzzSettings : public AppSettings {
public:
    // The file is read during construction, so it must already be in the folder by then, and the
    // store finds its contents from the first lookup.
    explicit TrafficFuzzSettings(const QString& path) : m_file(path) { m_file.read(); }
    const QString& systemConfigFilePath() const override { return m_file.path(); }
    bool saveConfigObject(const QVariant& object, const QString& key) override { return m_file.saveConfigObject(object, key); }
    QVariant getConfigObjectByKey(const QString& key) const override { return m_file.value(key); }
    // From here on the overrides only complete the interface: getters give fixed answers, and
    // setters report success without keeping the value.
    QString getOperatorNameByNumeric(const QString&) const override { return {}; }
    int getSMSValidityPeriod() const override { return -1; }
    bool setSMSValidityPeriod(int) override { return true; }
    bool getConnectSoundEnable() override { return true; }
    bool getDisconnectSoundEnable() override { return true; }
    bool getSMSIncomingSoundEnable() override { return true; }
    bool setConnectSoundEnable(bool) override { return true; }
    bool setDisconnectSoundEnable(bool) override { return true; }
    bool setSMSIncomingSoundEnable(bool) override { return true; }

private:
    SettingsFile m_file;
};

using TrafficFuzzDays = std::map<QString, QByteArray>;

// Every day entry the store shows, by day key, as the XML of its counters.
TrafficFuzzDays trafficFuzz_days(TrafficStatics& store)
{
    TrafficFuzzDays days;
    // Spans years 1 to 9999, so that odd but valid dates from the input are included in the
    // comparison.
    const QVariantList entries = store.arrayDateStatisticsFromDate(QDateTime(QDate(1, 1, 1), QTime(12, 0)),
                                                                   QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        // The map sorts by key, so the order of the store's list does not affect the comparison;
        // if a key occurs twice, the later entry wins.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            days[it.key()] = storeFuzz::xmlOf(it.value());
    }
    return days;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The edition byte must exist, and size - 1 below would wrap around for an empty input.
    if (size == 0)
        return 0;
    static const Edition kEditions[] = { Edition::A, Edition::B, Edition::C };
    // The remainder is an index into the table: byte 5 gives 2, which is Edition::C.
    const Edition edition = kEditions[data[0] % 3];
    // split returns two parts even when there is no separator, so at(1) is valid. A second
    // separator is not cut and stays in the day file's bytes.
    const QList<QByteArray> parts = storeFuzz::split(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)), 2);
    const QString folder = storeFuzz::freshFolder();
    // An empty part creates no file, so inputs also cover a store whose files are missing.
    storeFuzz::putPart(folder, QStringLiteral("SystemConfig.plist"), parts.at(0));
    storeFuzz::putPart(folder, TrafficStatics::kFileName, parts.at(1));
    const QString settingsPath = QDir(folder).filePath(QStringLiteral("SystemConfig.plist"));
    // A fixed day makes each input repeatable. The clock and the booking below must use the same
    // one, or the traffic and todayKey could refer to different entries.
    const QDateTime today(QDate(2026, 12, 18), QTime(12, 0));
    const auto clock = [today] { return today; };

    auto settings = std::make_shared<TrafficFuzzSettings>(settingsPath);
    TrafficStatics first(edition, settings, clock);
    // The totals, the days and today's entry are captured before booking, because the checks below
    // compare against what was loaded.
    const _TrafficStaticsItem totals = first.getTotalStatics();
    const TrafficFuzzDays daysBefore = trafficFuzz_days(first);
    const QString todayKey = first.getKeyOfDate(today);
    // Empty when the store shows no entry for today or when the entry cannot be turned into an
    // item.
    const std::optional<_TrafficStaticsItem> todayBefore =
        daysBefore.count(todayKey) ? TrafficStatics::itemOfDayEntry(first.searchADateDictionaryForKey(todayKey))
                                   : std::nullopt;

    _TrafficStaticsItem traffic;
    // Every counter gets a different value, so two that were swapped on the way to the file would
    // show.
    traffic.noRoamingSendBytes = 1000;
    traffic.noRoamingReceiveBytes = 2000;
    traffic.roamingSendBytes = 30;
    traffic.roamingReceiveBytes = 40;
    traffic.connectTime = 60;
    // Traffic is queued first and then booked; the booking must succeed even if the files held
    // nonsense.
    first.addPending(traffic);
    checkThat(first.bookPending(today), "new traffic is booked whatever the files held");
    // The bytes are captured before a second store exists, as the reference for the rewrite at the
    // end.
    const QByteArray settingsWritten = storeFuzz::get(folder, QStringLiteral("SystemConfig.plist"));
    const QByteArray daysWritten = storeFuzz::get(folder, TrafficStatics::kFileName);

    // A new settings object reads the file again, so the checks see what was stored and not what
    // the first store held in memory.
    TrafficStatics second(edition, std::make_shared<TrafficFuzzSettings>(settingsPath), clock);
    const _TrafficStaticsItem totalsAfter = second.getTotalStatics();
    // The expected sums go through _TrafficStaticsItem::add, not a plain +, so loaded totals near
    // the limit follow the same rule as the store. The non-roaming totals are compared with the
    // item's sendBytes() and receiveBytes().
    checkThat(totalsAfter.noRoamingSendBytes == _TrafficStaticsItem::add(totals.noRoamingSendBytes, traffic.sendBytes())
                  && totalsAfter.noRoamingReceiveBytes
                         == _TrafficStaticsItem::add(totals.noRoamingReceiveBytes, traffic.receiveBytes())
                  && totalsAfter.connectTime == _TrafficStaticsItem::add(totals.connectTime, traffic.connectTime),
              "the totals read back hold the sum");
    // The day entries are checked for editions A and B only.
    if (edition != Edition::C) {
        TrafficFuzzDays daysAfter = trafficFuzz_days(second);
        // A day without a readable entry counts from zero.
        _TrafficStaticsItem expected = todayBefore.value_or(_TrafficStaticsItem {});
        _TrafficStaticsItem bytes = traffic;
        // Connection time is not part of a day's sum. It is cleared in the traffic and again in
        // the expected item, so even a loaded entry with 90 must read back with 0.
        bytes.connectTime = 0;
        expected += bytes;
        expected.connectTime = 0;
        const auto todayAfter = TrafficStatics::itemOfDayEntry(second.searchADateDictionaryForKey(todayKey));
        checkThat(todayAfter && *todayAfter == expected, "today's entry reads back with the sum");
        // Today is removed from both sides because the booking changed it; erasing a missing key
        // does nothing, so a newly created day needs no special case.
        daysAfter.erase(todayKey);
        TrafficFuzzDays others = daysBefore;
        others.erase(todayKey);
        checkThat(daysAfter == others, "every other day reads back as it was");
    }

    // Nothing was added to the second store, so any difference in the bytes comes from reading and
    // writing alone.
    checkThat(second.saveStatics(), "the totals read back are written again");
    checkThat(storeFuzz::get(folder, QStringLiteral("SystemConfig.plist")) == settingsWritten,
              "a second write of the same settings gives the same file");
    if (edition != Edition::C) {
        // An empty item adds no traffic but still makes the store write the day file, which must
        // then match the first write.
        checkThat(second.updateDateStatisticsWithItem(_TrafficStaticsItem {}, today), "the day file is written again");
        checkThat(storeFuzz::get(folder, TrafficStatics::kFileName) == daysWritten,
                  "a second write of the same days gives the same file");
    }
    return 0;
}
