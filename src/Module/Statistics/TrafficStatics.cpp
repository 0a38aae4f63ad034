/*
 * Keeps two traffic stores: totals in the application's config and, where the edition's profile
 * has one, a property list file with byte counters per day. Traffic gathers through addPending and
 * reaches the stores in bookPending, which clears each pending part once its own save has worked.
 * The day dictionary in memory is a cache of the file: getDateTrafficsDictionary reads the file
 * again when its stamp has changed, and searchADateDictionaryForKey looks only at what that call
 * left in memory. Counters are added with saturation.
 */
#include "Module/Statistics/TrafficStatics.h"

#include "Platform/PropertyList.h"
#include "SystemUtility/AppSettings.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

const QString TrafficStatics::kFileName = QStringLiteral("DateTraffics.plist");
const QString TrafficStatics::kStaticsKey = QStringLiteral("SIMPLE_STATICS");
const QString TrafficStatics::kResetTimeKey = QStringLiteral("RESETTIME");
const QString TrafficStatics::kCreationTimeKey = QStringLiteral("CREATION_TIME");
const QString TrafficStatics::kConnectTimeKey = QStringLiteral("CONNECTTIME");
const QString TrafficStatics::kSaveTimeKey = QStringLiteral("SAVE_TIME");
const QString TrafficStatics::kNoRoamingSendKey = QStringLiteral("NOROAMING SENDBYTES");
const QString TrafficStatics::kNoRoamingReceiveKey = QStringLiteral("NOROAMING RECEIVEBYTES");
const QString TrafficStatics::kRoamingSendKey = QStringLiteral("ROAMING SENDBYTES");
const QString TrafficStatics::kRoamingReceiveKey = QStringLiteral("ROAMING RECEIVEBYTES");

// Decides per edition whether there is a day file, how a day key is written and under which keys
// the totals are stored. Edition A leaves the switch for the last return, which would also serve
// an edition added later without a case of its own.
TrafficStatics::Profile TrafficStatics::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::B:
        return {true, "yyyy/MM/dd", kNoRoamingSendKey, kNoRoamingReceiveKey};
    case Edition::C:
        return {false, "yyyy-MM-dd", QStringLiteral("SENDBYTES"), QStringLiteral("RECEIVEBYTES")};
    case Edition::A:
        break;
    }
    return {true, "yyyy-MM-dd", kNoRoamingSendKey, kNoRoamingReceiveKey};
}

TrafficStatics::TrafficStatics(Edition edition, std::shared_ptr<AppSettings> config, Clock now)
    : m_edition(edition)
    , m_profile(profileFor(edition))
    , m_config(std::move(config))
    , m_now(std::move(now))
{
    // Reads through m_config, which must not be null. The day file is not opened here, only its
    // path is set, in the directory of the system config file.
    loadStatics();
    m_filePath = QDir(QFileInfo(m_config->systemConfigFilePath()).absolutePath()).filePath(kFileName);
}

QDateTime TrafficStatics::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

// ---- totals ----

void TrafficStatics::loadStatics()
{
    m_dictStatics = m_config->getConfigObjectByKey(kStaticsKey).toMap();
    const QVariant reset = m_config->getConfigObjectByKey(kResetTimeKey);
    m_resetDate.reset();
    // A stored value of another type, such as a text, counts as no reset date.
    if (reset.typeId() == QMetaType::QDateTime && reset.toDateTime().isValid())
        m_resetDate = reset.toDateTime();
}

// Accepts integers only; a text, a floating-point number or a negative value returns false and
// leaves counter untouched. Callers rely on that: they preset the value that an unreadable counter
// is to have.
bool TrafficStatics::readCounter(const QVariant& value, quint64& counter)
{
    switch (value.typeId()) {
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        counter = value.toULongLong();
        return true;
    case QMetaType::LongLong:
    case QMetaType::Int:
        if (value.toLongLong() < 0)
            return false;
        counter = value.toULongLong();
        return true;
    default:
        return false;
    }
}

// Adds to what item already holds, so getStaticsByYMD can pass one item through a whole list of
// records. Only the profile's own send and receive keys are read, and both end up in the home
// counters.
void TrafficStatics::getStaticsByDictStatics(const QVariantMap& dictionary, _TrafficStaticsItem& item) const
{
    quint64 value = 0;
    if (readCounter(dictionary.value(m_profile.sendKey), value))
        item.noRoamingSendBytes = _TrafficStaticsItem::add(item.noRoamingSendBytes, value);
    if (readCounter(dictionary.value(m_profile.receiveKey), value))
        item.noRoamingReceiveBytes = _TrafficStaticsItem::add(item.noRoamingReceiveBytes, value);
    // The connect time is stored with 64 bits but counted with 32, so a larger value is cut to the
    // 32-bit maximum instead of wrapping round to a small one.
    if (readCounter(dictionary.value(kConnectTimeKey), value))
        item.connectTime = _TrafficStaticsItem::add(
            item.connectTime, quint32(std::min<quint64>(value, std::numeric_limits<quint32>::max())));
}

_TrafficStaticsItem TrafficStatics::getTotalStatics() const
{
    _TrafficStaticsItem item;
    getStaticsByDictStatics(m_dictStatics, item);
    return item;
}

// Home and roaming bytes are written as one sum under one key, so the totals cannot be split again
// after a save.
QVariantMap TrafficStatics::createDictStaticsByStaticsItem(const _TrafficStaticsItem& item) const
{
    return {{m_profile.sendKey, QVariant::fromValue<quint64>(item.sendBytes())},
            {m_profile.receiveKey, QVariant::fromValue<quint64>(item.receiveBytes())},
            {kConnectTimeKey, QVariant::fromValue<quint64>(item.connectTime)}};
}

QVariantMap TrafficStatics::createStaticsRecordByHMS(const QVariant& saveTime, const _TrafficStaticsItem& item) const
{
    QVariantMap record = createDictStaticsByStaticsItem(item);
    if (saveTime.isValid())
        record.insert(kSaveTimeKey, saveTime);
    return record;
}

_TrafficStaticsItem TrafficStatics::getStaticsByYMD(const QString& key) const
{
    _TrafficStaticsItem item;
    const QVariantList records = m_dictStatics.value(key).toList();
    for (const QVariant& record : records)
        getStaticsByDictStatics(record.toMap(), item);
    return item;
}

// Replaces the whole totals dictionary, so item has to be the new total and not an increment;
// bookPending adds the stored totals first.
bool TrafficStatics::saveStaticsRecord(const _TrafficStaticsItem& item)
{
    const QVariantMap previous = m_dictStatics;
    m_dictStatics = createDictStaticsByStaticsItem(item);
    if (saveStatics())
        return true;
    // Memory keeps what the file has, so a later booking adds to the stored totals only.
    m_dictStatics = previous;
    // The config has been handed the new totals as well, so it gets the old ones back. If there
    // were none, an invalid QVariant is passed instead of an empty map.
    m_config->saveConfigObject(previous.isEmpty() ? QVariant() : QVariant(previous), kStaticsKey);
    return false;
}

bool TrafficStatics::saveStatics()
{
    const bool saved = m_config->saveConfigObject(m_dictStatics, kStaticsKey);
    if (!saved)
        CNSLOG(CNSLog::Error, "traffic totals not saved");
    return saved;
}

bool TrafficStatics::saveResetDate()
{
    m_dictStatics = createDictStaticsByStaticsItem({});
    const bool resetSaved = updateResetTime();
    // The reset time was saved on its own line above and saveStatics stands first here, so both
    // saves are tried even when one of them fails.
    return saveStatics() && resetSaved;
}

bool TrafficStatics::updateResetTime()
{
    m_resetDate = now();
    return m_config->saveConfigObject(*m_resetDate, kResetTimeKey);
}

// Uses dashes in every edition, so this text is no substitute for getKeyOfDate, whose key has
// slashes in edition B.
QString TrafficStatics::getDateTimeStringYMD(const QDateTime& date)
{
    const QDate d = date.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

QString TrafficStatics::getDateTimeStringHMS(const QDateTime& date)
{
    const QTime t = date.toLocalTime().time();
    return QString::asprintf("%02d-%02d-%02d", t.hour(), t.minute(), t.second());
}

// ---- days ----

QString TrafficStatics::getKeyOfDate(const QDateTime& date) const
{
    // An invalid date stands for the current time. The key is that of the local day, so a UTC time
    // near midnight can belong to the neighbouring date.
    const QDateTime day = date.isValid() ? date : now();
    return dayKeyFor(m_edition, day.toLocalTime().date());
}

QString TrafficStatics::dayKeyFor(Edition edition, const QDate& day)
{
    // Edition B's day key is the head of its date text, so the two can never disagree.
    if (edition == Edition::B)
        return ConvertUtilty::DateStringWithoutZone(QDateTime(day, QTime(12, 0)), edition).left(10);
    return day.toString(QLatin1String(profileFor(edition).dayFormat));
}

bool TrafficStatics::isDayKey(const QString& key) const
{
    // Keeps other keys of the file out of the day entries: CREATION_TIME has 13 characters, and a
    // key with dashes does not parse in edition B's format.
    return key.size() == 10 && QDate::fromString(key, QLatin1String(m_profile.dayFormat)).isValid();
}

// Gives nothing only when the entry is not a dictionary. A missing or unreadable counter keeps the
// item's initial value, so one bad counter does not cost the other three.
std::optional<_TrafficStaticsItem> TrafficStatics::itemOfDayEntry(const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = entry.toMap();
    _TrafficStaticsItem item;
    readCounter(map.value(kNoRoamingSendKey), item.noRoamingSendBytes);
    readCounter(map.value(kNoRoamingReceiveKey), item.noRoamingReceiveBytes);
    readCounter(map.value(kRoamingSendKey), item.roamingSendBytes);
    readCounter(map.value(kRoamingReceiveKey), item.roamingReceiveBytes);
    return item;
}

// Gives nothing when the edition has no day file or the file cannot be used; callers must not take
// that for an empty file and write a new one over it.
std::optional<QVariantMap> TrafficStatics::getDateTrafficsDictionary()
{
    if (!m_profile.hasDayFile)
        return std::nullopt;
    // An unchanged stamp means the copy in memory still matches the file. A file that is gone has
    // no stamp, so it never matches here.
    if (m_loadedStamp && m_loadedStamp == stampOf(m_filePath))
        return m_dictDateTraffics;
    m_loadedStamp.reset();
    // Stamped before and after the read: if the two differ, the file changed meanwhile, and
    // without a kept stamp the next call reads it again.
    const std::optional<FileStamp> before = stampOf(m_filePath);
    const PropertyList::ReadResult read = PropertyList::readFile(m_filePath, QMetaType::QVariantMap);
    if (read.ok()) {
        m_dictDateTraffics = read.value.toMap();
        if (before == stampOf(m_filePath)) // not changed while it was read
            m_loadedStamp = before;
        return m_dictDateTraffics;
    }
    // Cleared before the error return too, so that a later search cannot find days from an earlier
    // read.
    m_dictDateTraffics.clear();
    if (!read.writable()) {
        CNSLOG(CNSLog::Error, "day traffic file not readable, left as it is: %s", qPrintable(read.error));
        return std::nullopt;
    }
    // Missing, or set aside by PropertyList: a new file starts.
    m_dictDateTraffics.insert(kCreationTimeKey, now());
    // The result is not checked: if the write fails, the caller still gets the new dictionary, and
    // with no stamp kept the next call goes back to the file.
    writeDateTrafficsToDictionary(m_dictDateTraffics, m_filePath);
    return m_dictDateTraffics;
}

QVariantMap TrafficStatics::searchADateDictionaryForKey(const QString& key) const
{
    if (!isDayKey(key) || !m_dictDateTraffics.contains(key))
        return {};
    const QVariant entry = m_dictDateTraffics.value(key);
    if (!itemOfDayEntry(entry))
        return {};
    QVariantMap counters;
    const QVariantMap map = entry.toMap();
    for (const QString& name : {kNoRoamingSendKey, kNoRoamingReceiveKey, kRoamingSendKey, kRoamingReceiveKey}) {
        quint64 value = 0;
        // A counter that cannot be read keeps the 0 set above, so the result has all four keys
        // whenever it is not empty.
        readCounter(map.value(name), value);
        counters.insert(name, QVariant::fromValue<quint64>(value));
    }
    return counters;
}

bool TrafficStatics::writeDateTrafficsToDictionary(const QVariantMap& dictionary, const QString& path)
{
    QString error;
    if (PropertyList::writeFile(path, dictionary, &error)) {
        // The cache belongs to m_filePath alone; writing to another path must not change it.
        if (path == m_filePath) {
            m_dictDateTraffics = dictionary;
            m_loadedStamp = stampOf(path);
        }
        return true;
    }
    // After a failed write the state of the file is unknown, so the next access reads it again.
    if (path == m_filePath)
        m_loadedStamp.reset();
    CNSLOG(CNSLog::Error, "day traffic not written: %s", qPrintable(error));
    return false;
}

bool TrafficStatics::updateDateStatisticsWithItem(const _TrafficStaticsItem& item, const QDateTime& date)
{
    // Goes through the stamp check first, so the bytes are added to what the file holds now,
    // including changes made by others since the last read.
    std::optional<QVariantMap> file = getDateTrafficsDictionary();
    if (!file)
        return false;
    const QString key = getKeyOfDate(date);
    _TrafficStaticsItem day;
    const QVariant old = file->value(key);
    // Three cases: a dictionary is continued, a missing entry starts from zero without a message,
    // and anything else is logged and started again.
    if (const auto read = itemOfDayEntry(old))
        day = *read;
    else if (old.isValid())
        CNSLOG(CNSLog::Error, "day entry %s is not a dictionary: started again", qPrintable(key));
    _TrafficStaticsItem bytes = item;
    bytes.connectTime = 0;
    day += bytes;
    // Keys this store does not know stay in the entry.
    QVariantMap entry = old.toMap();
    entry.insert(kNoRoamingSendKey, QVariant::fromValue<quint64>(day.noRoamingSendBytes));
    entry.insert(kNoRoamingReceiveKey, QVariant::fromValue<quint64>(day.noRoamingReceiveBytes));
    entry.insert(kRoamingSendKey, QVariant::fromValue<quint64>(day.roamingSendBytes));
    entry.insert(kRoamingReceiveKey, QVariant::fromValue<quint64>(day.roamingReceiveBytes));
    file->insert(key, entry);
    if (!writeDateTrafficsToDictionary(*file, m_filePath))
        return false;
    m_dictDateTraffics = *file;
    return true;
}

QVariantList TrafficStatics::arrayDateStatisticsFromDate(const QDateTime& from, const QDateTime& to)
{
    const std::optional<QVariantMap> file = getDateTrafficsDictionary();
    if (!file)
        return {};
    const QString fromKey = getKeyOfDate(from);
    const QString toKey = getKeyOfDate(to);
    // Searches m_dictDateTraffics, which the call above has just brought up to date. A day without
    // an entry gives an empty list, so it adds no row to the result.
    const auto entryOf = [this](const QString& key) -> QVariantList {
        const QVariantMap counters = searchADateDictionaryForKey(key);
        if (counters.isEmpty())
            return {};
        return {QVariantMap{{key, counters}}};
    };
    // The keys compare as text. A period from 2024-03-09 back to 2024-03-02 gives at most these
    // two days, the 9th first, and none between them.
    if (fromKey > toKey) // a reversed period: its two ends, as asked
        return entryOf(fromKey) + entryOf(toKey);
    QVariantList result;
    // QVariantMap keeps its keys sorted as text, which is day order in both key forms.
    for (auto it = file->lowerBound(fromKey); it != file->end() && it.key() <= toKey; ++it)
        result += entryOf(it.key());
    return result;
}

// Identifies one state of the file. The inode tells a replaced file from the old one, and the
// change time catches an edit that kept size and modification time. Times are joined into
// nanoseconds: 5 s and 20 ns give 5000000020.
std::optional<TrafficStatics::FileStamp> TrafficStatics::stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
                     static_cast<qint64>(info.st_size),
                     static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
                     static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec,
                     static_cast<quint32>(info.st_mode)};
}

// Drops the day entries only; the totals and the pending traffic stay. Having no file to remove
// counts as success.
bool TrafficStatics::removeAllStatisticsItems()
{
    m_dictDateTraffics.clear();
    m_loadedStamp.reset();
    if (!m_profile.hasDayFile || !QFile::exists(m_filePath))
        return true;
    return QFile::remove(m_filePath);
}

// ---- booking ----

void TrafficStatics::addPending(const _TrafficStaticsItem& traffic)
{
    // The same traffic is kept twice, for the totals and for the day, because either store can
    // fail while the other succeeds.
    m_pendingTotals += traffic;
    if (!m_profile.hasDayFile)
        return;
    _TrafficStaticsItem bytes = traffic;
    bytes.connectTime = 0;
    m_pendingDay += bytes;
}

// Can be called again after a failure: what was saved has been cleared, so only the failed part is
// tried again and nothing is counted twice. All pending day bytes go to the one day given, so
// traffic of two days needs a booking in between.
bool TrafficStatics::bookPending(const QDateTime& day)
{
    bool booked = true;
    if (!m_pendingTotals.isEmpty()) {
        _TrafficStaticsItem totals = getTotalStatics();
        // sendBytes() brings home and roaming together: 400 stored with 100 home and 50 roaming
        // pending makes 550.
        totals.noRoamingSendBytes = _TrafficStaticsItem::add(totals.noRoamingSendBytes, m_pendingTotals.sendBytes());
        totals.noRoamingReceiveBytes =
            _TrafficStaticsItem::add(totals.noRoamingReceiveBytes, m_pendingTotals.receiveBytes());
        totals.connectTime = _TrafficStaticsItem::add(totals.connectTime, m_pendingTotals.connectTime);
        if (saveStaticsRecord(totals))
            m_pendingTotals = {};
        else
            booked = false;
    }
    // Tried even when the totals could not be saved. Without bytes the file is left alone, so
    // connect time by itself creates no day entry.
    if (m_profile.hasDayFile && m_pendingDay.hasBytes()) {
        if (updateDateStatisticsWithItem(m_pendingDay, day))
            m_pendingDay = {};
        else
            booked = false;
    }
    return booked;
}
