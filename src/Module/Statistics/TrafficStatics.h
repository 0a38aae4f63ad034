#pragma once

// The data traffic the dial-up connection carried: running totals since the last reset in the
// settings ("SIMPLE_STATICS", "RESETTIME" through the edition's store, as AppSettings) and, in
// editions A and B, counters per local day in "DateTraffics.plist" beside the settings file.
// Edition C keeps the totals only.
//
// The connect module adds what each statistics reply moved to the pending traffic and books it
// with bookPending: into the totals and into one day's entry. Each of the two parts is cleared
// only once its write succeeded, so a failed write loses nothing and the next booking adds it once.
//
// A day file that does not parse is set aside (PropertyList) and a new one started; one that
// cannot be read at all is never written over: bookings answer false and keep their traffic.
// Day entries with a key not of the edition's day form, a value not a dictionary or a counter not
// an unsigned integer are left out of reading and kept as they are when the file is rewritten.
//
// Main thread only.

#include "AT_Sublayer/Edition.h"
#include "Module/Statistics/_TrafficStaticsItem.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;

class TrafficStatics {
public:
    using Clock = std::function<QDateTime()>;

    static const QString kFileName;        // "DateTraffics.plist"
    static const QString kStaticsKey;      // "SIMPLE_STATICS"
    static const QString kResetTimeKey;    // "RESETTIME"
    static const QString kCreationTimeKey; // "CREATION_TIME"
    static const QString kConnectTimeKey;  // "CONNECTTIME"
    static const QString kSaveTimeKey;     // "SAVE_TIME"
    static const QString kNoRoamingSendKey, kNoRoamingReceiveKey, kRoamingSendKey, kRoamingReceiveKey;

    // now: the clock that says what "today" is (virtual in tests).
    TrafficStatics(Edition edition, std::shared_ptr<AppSettings> config, Clock now);

    // ---- totals ----
    void loadStatics();
    // The stored totals in the home pair and the seconds; missing or unreadable values count 0.
    _TrafficStaticsItem getTotalStatics() const;
    // Replaces the totals with the item's (sent and received of both pairs together). The write's result.
    bool saveStaticsRecord(const _TrafficStaticsItem& item);
    bool saveStatics();
    // Totals to zero and the reset date to now; true when both were saved.
    bool saveResetDate();
    bool updateResetTime();
    std::optional<QDateTime> getLatestResetDate() const { return m_resetDate; }

    // Adds a totals dictionary's values into item.
    void getStaticsByDictStatics(const QVariantMap& dictionary, _TrafficStaticsItem& item) const;
    QVariantMap createDictStaticsByStaticsItem(const _TrafficStaticsItem& item) const;
    // As above, plus "SAVE_TIME" when saveTime is valid.
    QVariantMap createStaticsRecordByHMS(const QVariant& saveTime, const _TrafficStaticsItem& item) const;
    // The sum of the totals dictionaries in the array stored under key in "SIMPLE_STATICS".
    _TrafficStaticsItem getStaticsByYMD(const QString& key) const;

    static QString getDateTimeStringYMD(const QDateTime& date);
    static QString getDateTimeStringHMS(const QDateTime& date);

    // ---- days ----
    // The day key of a date in local time, in the edition's form; now for an invalid date.
    QString getKeyOfDate(const QDateTime& date) const;
    // The day key of a local date in the edition's form, without a store.
    static QString dayKeyFor(Edition edition, const QDate& day);
    // Whether key has the edition's day form.
    bool isDayKey(const QString& key) const;
    // The day file as read; a missing or set-aside file starts as a new one holding its creation
    // time (written). nullopt when the file exists but cannot be read, or in edition C.
    std::optional<QVariantMap> getDateTrafficsDictionary();
    // The readable day entry of key in the last loaded file; empty when absent or not readable.
    QVariantMap searchADateDictionaryForKey(const QString& key) const;
    bool writeDateTrafficsToDictionary(const QVariantMap& dictionary, const QString& path);
    // Adds item's byte counters to the entry of date's day (today for an invalid date). The
    // write's result; false, with nothing written, when the file cannot be read (and in edition C).
    bool updateDateStatisticsWithItem(const _TrafficStaticsItem& item, const QDateTime& date);
    // The day entries between the two dates' days, inclusive, in ascending key order: a list of
    // one-entry maps {day key: {counter: value}}. Empty in edition C.
    QVariantList arrayDateStatisticsFromDate(const QDateTime& from, const QDateTime& to);
    bool removeAllStatisticsItems();
    // The readable counters of a day entry (missing or unreadable ones 0); nullopt when the value
    // is not a dictionary.
    static std::optional<_TrafficStaticsItem> itemOfDayEntry(const QVariant& entry);

    // ---- booking ----
    void addPending(const _TrafficStaticsItem& traffic);
    // Not yet in the totals / not yet in a day entry.
    const _TrafficStaticsItem& pendingTotals() const { return m_pendingTotals; }
    const _TrafficStaticsItem& pendingDay() const { return m_pendingDay; }
    bool hasPending() const { return !m_pendingTotals.isEmpty() || !m_pendingDay.isEmpty(); }
    // Books the pending traffic into the totals and into the entry of day's day (today for an
    // invalid date). true when every part is booked.
    bool bookPending(const QDateTime& day);

    const QString& filePath() const { return m_filePath; }
    Edition edition() const { return m_edition; }

private:
    struct Profile {
        bool hasDayFile;
        const char* dayFormat; // QDate format of a day key
        QString sendKey;
        QString receiveKey;
    };
    static Profile profileFor(Edition edition);
    QDateTime now() const;
    static bool readCounter(const QVariant& value, quint64& counter);

    Edition m_edition;
    Profile m_profile;
    std::shared_ptr<AppSettings> m_config;
    Clock m_now;
    QVariantMap m_dictStatics;
    std::optional<QDateTime> m_resetDate;
    QString m_filePath;
    QVariantMap m_dictDateTraffics; // the file as last loaded
    // The day file as this store last read or wrote it: while it is unchanged on disk, a booking
    // does not parse it again (a year of days is most of a booking's time).
    struct FileStamp {
        quint64 device = 0, inode = 0;
        qint64 size = -1, modifiedNs = 0, changedNs = 0; // changed: also a chmod
        quint32 mode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> stampOf(const QString& path);
    std::optional<FileStamp> m_loadedStamp;
    _TrafficStaticsItem m_pendingTotals;
    _TrafficStaticsItem m_pendingDay;
};
