/*
 * Loads the operator profiles, the PLMN table and three files of the user data folder into memory,
 * answers queries from there and writes changes back. Two defaults compete: making a user profile
 * the default cancels the SIM's operator default, and naming an operator profile for the SIM
 * clears the user flag. The per-SIM methods ask for the current IMSI on each call, find its record
 * through recordIndexOf and change it through storeRecord, which restores the list when the write
 * fails. Writers returning int use 0 for success, those returning bool use true.
 */
#include "editions/c/ZelmoraAppConfig.h"

#include "Shell/APPShell.h"
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/PropertyList.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/SettingsEntries.h"
#include "SystemUtility/StoreTables.h"

#include <QDir>

#include <algorithm>
#include <limits>
#include <utility>

namespace zelmora {

namespace {

// Fixes the edition to C for the settings lookups in this store, so callers name just the setting.
const SettingEntry& zelmoraSetting(SettingId which)
{
    return SettingsEntries::entry(which, Edition::C);
}
const QString kZelmoraStoreIMSI = QStringLiteral("IMSI");
const QString kZelmoraStoreDefaultName = QStringLiteral("DEFAULT_APN_NAME");
const QString kZelmoraStoreCancelDefault = QStringLiteral("CANCEL_DEFAULT");

// An IMSI is at most 15 digits; anything else (an empty one above all) names no SIM.
bool zelmoraStoreValidIMSI(const QString& imsi)
{
    // Fewer than 6 digits is refused too: a 5-digit text could hold no more than a network code,
    // with nothing left to tell one SIM from another.
    if (imsi.size() < 6 || imsi.size() > 15)
        return false;
    // Compares with ASCII digits on purpose of the range; QChar::isDigit would also accept digits
    // of other scripts.
    return std::all_of(imsi.begin(), imsi.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The validity code of a settings value: an integer in range, else -1.
int zelmoraStoreValidityCode(const QVariant& value)
{
    // Texts, booleans and floating-point values are not converted but give -1, the same answer as
    // a missing value.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong code = value.toLongLong(&ok);
        // The range check comes before the narrowing cast: a stored 3000000000 is above the int
        // maximum of 2147483647 and gives -1 instead of a wrapped number.
        if (ok && code >= std::numeric_limits<int>::min() && code <= std::numeric_limits<int>::max())
            return int(code);
        return -1;
    }
    default:
        return -1;
    }
}

// The static inside the function is created on first use, so start-up order does not matter. It
// holds null until setAppConfig fills it.
std::shared_ptr<AppConfig>& zelmoraStoreInstance()
{
    static std::shared_ptr<AppConfig> instance;
    return instance;
}

} // namespace

const QString AppConfig::kSystemConfigFile = QStringLiteral("SystemConfig.plist");
const QString AppConfig::kUserAPNListFile = QStringLiteral("UserAPNList.plist");
const QString AppConfig::kDefaultAPNListFile = QStringLiteral("defaultApnInfo.plist");
// Compared exactly with strAccount of a SIM's first operator profile and stored as the record's
// name, so it has to keep the spelling used in the profile table.
const QString AppConfig::kOperatorMainProfile = QStringLiteral("Drovanse Rororiz");

AppConfig::Services AppConfig::programServices()
{
    Services services;
    // These are functions rather than values, so each call reads the shell's state of that moment
    // and a changed SIM is noticed without rebuilding the store.
    services.currentIMSI = [] {
        const DeviceInfo device = APPShell::getDeviceInfo();
        return device.blOK ? device.strImsi : QString();
    };
    services.currentSPN = [] { return APPShell::getSPN(); };
    return services;
}

// Each empty service is replaced by the system's own here, except the IMSI and SPN functions,
// which may stay null because currentIMSI and currentSPN check them.
AppConfig::AppConfig(Services services)
    : m_bundle(services.bundle ? std::move(services.bundle) : Bundle::main())
    , m_currentIMSI(std::move(services.currentIMSI))
    , m_currentSPN(std::move(services.currentSPN))
    , m_userDataPath(services.userDataPath.isEmpty() ? getUserDataPath() : services.userDataPath)
    , m_users(services.credentials ? std::move(services.credentials)
                                   : std::make_shared<SecretServiceCredentialStore>(),
              nullptr)
{
    // The folder must exist before the reads below, since initDefaultApnInfoList may write a new
    // file into it straight away.
    StoreTables::ensureStoreFolder(m_userDataPath);
    const QDir folder(m_userDataPath);
    // Both file objects need their paths before the init calls, which read through them.
    m_settings = SettingsFile(folder.filePath(kSystemConfigFile));
    m_defaultRecords.setPath(folder.filePath(kDefaultAPNListFile));

    initFixApnList();
    m_users.read(folder.filePath(kUserAPNListFile));
    initPLMNList();
    initSystemConfig();
    initDefaultApnInfoList();
}

AppConfig::~AppConfig() = default;

QString AppConfig::getUserDataPath()
{
    return StoreTables::userDataFolder();
}

// ---- reading ----

void AppConfig::initFixApnList()
{
    m_arrApnListFixed = StoreTables::fixedProfiles(*m_bundle, Edition::C);
}

void AppConfig::initPLMNList()
{
    m_arrPLMNList = StoreTables::plmnList(*m_bundle);
}

void AppConfig::initSystemConfig()
{
    m_settings.read();
    // The code is kept in m_nVP so that getSMSValidityPeriod need not convert the setting each
    // time; setSMSValidityPeriod and saveConfigObject keep the two in step.
    m_nVP = zelmoraStoreValidityCode(m_settings.value(zelmoraSetting(SettingId::SmsValidityPeriod)));
}

void AppConfig::initDefaultApnInfoList()
{
    const std::optional<QVariant> read = m_defaultRecords.read(QMetaType::QVariantList);
    m_arrDefaultApnInfoList = read ? read->toList() : QVariantList();
    // The cached record belonged to the list just replaced.
    m_dictDefaultApnInfoItem.reset();
    // Missing (or set aside): start the file now. One that could not be read stays as it is.
    if (!read && m_defaultRecords.writable())
        writeDefaultApnInfoListToFile();
}

QString AppConfig::currentIMSI() const
{
    return m_currentIMSI ? m_currentIMSI() : QString();
}

QString AppConfig::currentSPN() const
{
    return m_currentSPN ? m_currentSPN() : QString();
}

// ---- user profiles ----

int AppConfig::addUserAPNItem(const APNInfo& profile)
{
    return m_users.add(profile);
}

int AppConfig::writeUserApnListToFile()
{
    return m_users.write().code();
}

int AppConfig::saveUserAPNItem(int index, const APNInfo& profile)
{
    return m_users.replace(index, profile);
}

// Removes the profile and, when it was the first, drops the default flag; otherwise the profile
// moving up to index 0 would silently become the default.
int AppConfig::deleteSingleUserApnItem(int index)
{
    const qsizetype before = m_users.profiles().size();
    const int removed = m_users.remove(index);
    // The size comparison tells whether anything was removed: index 0 on an empty list leaves 0
    // before and after, and the flag is not touched.
    if (index != 0 || m_users.profiles().size() == before)
        return removed;
    // The default was the first profile, which is gone.
    const int cleared = m_settings.setFlag(zelmoraSetting(SettingId::DefaultApnSet), false) ? 0 : 1;
    // Either failure makes the result nonzero, even though the other step went through.
    return removed | cleared;
}

// ---- operator profiles ----

QList<APNInfo> AppConfig::getFixApnByIMSI(const QString& imsi, const QString& spn) const
{
    QList<APNInfo> result;
    // SPN matches win outright and are not mixed with network code matches. An SPN that no profile
    // carries falls through to the IMSI test.
    if (!spn.isEmpty()) {
        for (const APNInfo& profile : m_arrApnListFixed)
            if (profile.strSPN == spn)
                result.append(profile);
        if (!result.isEmpty())
            return result;
    }
    // The network code is tested as a prefix, so its length does not matter: an IMSI of
    // 001010123456789 matches a profile with 00101. Profiles with an empty code are skipped
    // because every text starts with an empty one.
    for (const APNInfo& profile : m_arrApnListFixed)
        if (!profile.strMCCMNC.isEmpty() && imsi.startsWith(profile.strMCCMNC))
            result.append(profile);
    return result;
}

// ---- user default ----

int AppConfig::setDefaultUserApnItemsByIndex(int index)
{
    QList<APNInfo>& list = m_users.profiles();
    if (index < 0 || index >= list.size()) {
        CNSLOG(CNSLog::Error, "index is over max count nIndex = %d", index);
        return 1;
    }
    // This is a swap, not a shift: with A, B, C and index 2 the list becomes C, B, A. The former
    // first profile takes the vacated place.
    if (list.size() > 1)
        list.swapItemsAt(index, 0);
    const UserProfileList::WriteResult written = m_users.write();
    if (!written.fileWritten) {
        // Swapping the same two places again restores the old order, to match the file that was
        // not written.
        if (list.size() > 1)
            list.swapItemsAt(index, 0);
        return 1;
    }
    // The file was written, so the new order stays from here on. A failure in the code or in the
    // two steps below changes just the result, and both steps run regardless.
    int failed = written.code();
    failed |= m_settings.setFlag(zelmoraSetting(SettingId::DefaultApnSet), true) ? 0 : 1;
    failed |= removeDefaultSIMApn();
    return failed ? 1 : 0;
}

int AppConfig::setDefaultUserApnItems(const APNInfo& profile)
{
    const QList<APNInfo>& list = m_users.profiles();
    for (int i = 0; i < list.size(); ++i) {
        const APNInfo& listed = list.at(i);
        // A profile with an ID is matched by that alone, so edits to its other fields do not hide
        // it. Without an ID all that equality compares must agree, and the first match is taken.
        const bool same = profile.strProfileID.isEmpty() ? listed == profile
                                                         : listed.strProfileID == profile.strProfileID;
        if (same)
            return setDefaultUserApnItemsByIndex(i);
    }
    CNSLOG(CNSLog::Error, "default profile %s is not in the list", qPrintable(profile.strAccount));
    return 1;
}

int AppConfig::removeDefaultApnItems()
{
    // Just the flag goes; the order of the profiles stays, so setting it again would bring back
    // the same default.
    return m_settings.setFlag(zelmoraSetting(SettingId::DefaultApnSet), false) ? 0 : 1;
}

bool AppConfig::isSetDefaultUserApn() const
{
    return m_settings.isTrue(zelmoraSetting(SettingId::DefaultApnSet));
}

std::optional<APNInfo> AppConfig::getDefaultUserAPNItem() const
{
    const QList<APNInfo>& list = m_users.profiles();
    // The flag can be set while the list is empty, since getUserApnList lets callers change the
    // list directly; first must not be called then.
    if (!isSetDefaultUserApn() || list.isEmpty())
        return std::nullopt;
    return list.first();
}

// ---- per-SIM operator default ----

int AppConfig::writeDefaultApnInfoListToFile()
{
    return m_defaultRecords.write(m_arrDefaultApnInfoList, "file write error!!!") ? 0 : 1;
}

// An invalid IMSI gives -1 without a search. With several records for one IMSI the first is used,
// and storeRecord updates that one alone.
int AppConfig::recordIndexOf(const QString& imsi) const
{
    if (!zelmoraStoreValidIMSI(imsi))
        return -1;
    for (int i = 0; i < m_arrDefaultApnInfoList.size(); ++i)
        if (PropertyList::storableString(m_arrDefaultApnInfoList.at(i).toMap().value(kZelmoraStoreIMSI)) == imsi)
            return i;
    return -1;
}

// Not const, because a hit also replaces the cached record. A miss leaves the earlier cached
// record in place, so callers should go by the returned value.
std::optional<QVariantMap> AppConfig::findDefaultApnInfoByIMSI(const QString& imsi)
{
    const int index = recordIndexOf(imsi);
    if (index < 0)
        return std::nullopt;
    m_dictDefaultApnInfoItem = m_arrDefaultApnInfoList.at(index).toMap();
    return m_dictDefaultApnInfoItem;
}

// Looks up the record without touching the cache, which is what allows it to be const.
std::optional<QVariantMap> AppConfig::currentDefaultApnInfo() const
{
    const int index = recordIndexOf(currentIMSI());
    if (index < 0)
        return std::nullopt;
    return m_arrDefaultApnInfoList.at(index).toMap();
}

int AppConfig::storeRecord(const QString& imsi, const QString& apnName, bool cancelled)
{
    if (!zelmoraStoreValidIMSI(imsi)) {
        CNSLOG(CNSLog::Error, "no default profile recorded: no valid IMSI");
        return 1;
    }
    // Both copies are taken before any change, as they are what a failed write is rolled back to.
    // Qt shares the list's data until it is modified, so the copy costs little.
    const QVariantList previous = m_arrDefaultApnInfoList;
    const std::optional<QVariantMap> previousItem = m_dictDefaultApnInfoItem;
    const QVariantMap record {
        { kZelmoraStoreIMSI, imsi },
        { kZelmoraStoreDefaultName, apnName },
        { kZelmoraStoreCancelDefault, cancelled ? SettingsFile::kTrue : SettingsFile::kFalse },
    };
    const int index = recordIndexOf(imsi);
    if (index >= 0) {
        QVariantMap updated = m_arrDefaultApnInfoList.at(index).toMap();
        // Inserting the map overwrites the three keys of this record and keeps any further keys
        // the stored one has.
        updated.insert(record);
        m_arrDefaultApnInfoList[index] = updated;
        m_dictDefaultApnInfoItem = updated;
    } else {
        m_arrDefaultApnInfoList.append(record);
        m_dictDefaultApnInfoItem = record;
    }
    if (writeDefaultApnInfoListToFile() == 0)
        return 0;
    m_arrDefaultApnInfoList = previous;
    m_dictDefaultApnInfoItem = previousItem;
    return 1;
}

int AppConfig::writeItemToApnInfoListIMSI(const QString& imsi, const QString& apnName, bool cancelAllDefault)
{
    return storeRecord(imsi, apnName, cancelAllDefault);
}

// Answers from the SIM's record, but may also write: a SIM without a record gets one if the main
// profile leads its list. So the first call for a SIM can change the file.
bool AppConfig::isSetDefaultSIMApn()
{
    const QString imsi = currentIMSI();
    if (!zelmoraStoreValidIMSI(imsi))
        return false;
    // A record with the cancel value set still counts as a record, so a default the user has
    // cancelled is not recorded anew below.
    if (const std::optional<QVariantMap> record = findDefaultApnInfoByIMSI(imsi))
        return PropertyList::storableString(record->value(kZelmoraStoreCancelDefault)) != SettingsFile::kTrue;
    // First seen: the operator's main profile, when it leads the SIM's own list, is its default.
    const QList<APNInfo> operators = getFixApnByIMSI(imsi, currentSPN());
    if (operators.isEmpty() || operators.first().strAccount != kOperatorMainProfile)
        return false;
    // If the write fails the answer is false and the record is undone, so the next call tries
    // again.
    return storeRecord(imsi, kOperatorMainProfile, false) == 0;
}

int AppConfig::setDefaultSIMApnByName(const QString& apnName)
{
    // The SIM's record is stored before the user flag is cleared, so a missing SIM or a failed
    // write leaves the user default as it was.
    if (storeRecord(currentIMSI(), apnName, false) != 0)
        return 1;
    return removeDefaultApnItems();
}

// Marks the record as cancelled and keeps its name instead of deleting it. Without the record,
// isSetDefaultSIMApn would take the SIM for a new one and could set the main profile again.
int AppConfig::removeDefaultSIMApn()
{
    const QString imsi = currentIMSI();
    const std::optional<QVariantMap> record = findDefaultApnInfoByIMSI(imsi);
    if (!record)
        return 0;
    return storeRecord(imsi, PropertyList::storableString(record->value(kZelmoraStoreDefaultName)), true);
}

QString AppConfig::getDefaultUserSIMAPNName()
{
    const std::optional<QVariantMap> record = findDefaultApnInfoByIMSI(currentIMSI());
    // The name is returned for a cancelled record too; whether it is in force is for
    // isSetDefaultSIMApn to say.
    return record ? PropertyList::storableString(record->value(kZelmoraStoreDefaultName)) : QString();
}

// ---- settings ----

bool AppConfig::setSMSValidityPeriod(int code)
{
    // m_nVP changes after a successful store and not before, so a failed one leaves the old code
    // in use.
    if (!m_settings.store(zelmoraSetting(SettingId::SmsValidityPeriod), code))
        return false;
    m_nVP = code;
    return true;
}

bool AppConfig::setFristConnectFlag()
{
    return m_settings.setFlag(zelmoraSetting(SettingId::FirstConnect), true);
}

bool AppConfig::getFristConnectFlag() const
{
    return m_settings.isTrue(zelmoraSetting(SettingId::FirstConnect));
}

bool AppConfig::setConnectSoundEnable(bool enable)
{
    return m_settings.setSoundSwitch(zelmoraSetting(SettingId::SoundConnect), enable);
}

bool AppConfig::setDisconnectSoundEnable(bool enable)
{
    return m_settings.setSoundSwitch(zelmoraSetting(SettingId::SoundDisconnect), enable);
}

bool AppConfig::setSMSIncomingSoundEnable(bool enable)
{
    return m_settings.setSoundSwitch(zelmoraSetting(SettingId::SoundSmsIncoming), enable);
}

bool AppConfig::getConnectSoundEnable()
{
    return m_settings.soundSwitch(zelmoraSetting(SettingId::SoundConnect));
}

bool AppConfig::getDisconnectSoundEnable()
{
    return m_settings.soundSwitch(zelmoraSetting(SettingId::SoundDisconnect));
}

bool AppConfig::getSMSIncomingSoundEnable()
{
    return m_settings.soundSwitch(zelmoraSetting(SettingId::SoundSmsIncoming));
}

bool AppConfig::saveConfigObject(const QVariant& object, const QString& key)
{
    if (!m_settings.saveConfigObject(object, key))
        return false;
    // The validity period can also arrive through this general setter, and m_nVP has to follow. An
    // object that is not an integer in range sets it to -1.
    if (key == zelmoraSetting(SettingId::SmsValidityPeriod).key)
        m_nVP = zelmoraStoreValidityCode(object);
    return true;
}

QVariant AppConfig::getConfigObjectByKey(const QString& key) const
{
    return m_settings.value(key);
}

int AppConfig::writeSystemConfigToFile()
{
    return m_settings.write();
}

QString AppConfig::getOperatorNameByNumeric(const QString& mccmnc) const
{
    return StoreTables::operatorName(m_arrPLMNList, mccmnc);
}

// ---- the process's store ----

std::shared_ptr<AppConfig> getAppConfig()
{
    return zelmoraStoreInstance();
}

void setAppConfig(std::shared_ptr<AppConfig> config)
{
    // Copied here and moved on the next line; in the opposite order the instance could receive a
    // pointer already emptied. Passing null releases this store's reference as well as the
    // shell's.
    zelmoraStoreInstance() = config;
    APPShell_Internal::setAppSettings(std::move(config));
}

} // namespace zelmora
