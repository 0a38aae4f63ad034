/*
 * Loads the connection profiles and settings from one data folder and writes changes back. The
 * constructor reads the fixed profiles, the user's list, the operator table and the settings; a
 * SIM's own list is loaded only by getFixApnByIMSI, which also sets the IMSI that the default
 * checks and the SIM list writes depend on. Profile indexes below kIMSIListBase mean the user's
 * list, those from it upward the SIM's list. The default profile has no stored index: it is moved
 * to the front of its list, and a marker in the settings tells which list that is.
 */
#include "SystemUtility/AppConfig.h"

#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/PropertyList.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/StoreTables.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

const QString kSystemConfigFile = QStringLiteral("SystemConfig.plist");
const QString kUserAPNListFile = QStringLiteral("UserAPNList.plist");
const QString kUserIMSIAPNListFile = QStringLiteral("UserIMSIAPNList.plist");

const QString kIfSetDefault = QStringLiteral("if setDefault");
const QString kDefaultIMSI = QStringLiteral("default IMSI");

// Editions A and B keep the same settings.
const SettingEntry& setting(SettingId which)
{
    return SettingsEntries::entry(which, Edition::A);
}

const QString& kTrue = SettingsFile::kTrue;
const QString& kFalse = SettingsFile::kFalse;

// Prefix test of the settings keys: an empty prefix begins nothing.
bool beginsWith(const QString& text, const QString& prefix)
{
    return !prefix.isEmpty() && text.startsWith(prefix);
}

// Items without an ID are skipped, and an entry that is missing or no list gives an empty set.
QSet<QString> profileIDsOf(const QVariant& entry)
{
    QSet<QString> ids;
    for (const QVariant& item : entry.toList()) {
        const QString id = PropertyList::storableString(item.toMap().value(APNInfo::kProfileID));
        if (!id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

} // namespace

// Services left empty fall back to the main bundle, the Secret Service store and the usual data
// folder. The callback lets m_users ask whether a SIM list still names a profile ID; it captures
// this, so it is tied to this very object.
AppConfig::AppConfig(Services services)
    : m_bundle(services.bundle ? std::move(services.bundle) : Bundle::main())
    , m_users(services.credentials ? std::move(services.credentials)
                                   : std::make_shared<SecretServiceCredentialStore>(),
              [this](const QString& id) { return profileIDInSIMLists(id); })
    , m_userDataPath(services.userDataPath.isEmpty() ? getUserDataPath() : services.userDataPath)
{
    StoreTables::ensureStoreFolder(m_userDataPath);
    const QDir folder(m_userDataPath);
    // The file paths are set before the init calls, since initSystemConfig reads through
    // m_settings.
    m_settings = SettingsFile(folder.filePath(kSystemConfigFile));
    m_imsiListFile.setPath(folder.filePath(kUserIMSIAPNListFile));
    initFixApnList();
    initUserApnList();
    initPLMNList();
    initSystemConfig();
}

AppConfig::~AppConfig() = default;

QString AppConfig::getUserDataPath()
{
    return StoreTables::userDataFolder();
}

// ---- reading ----

void AppConfig::initFixApnList()
{
    // Editions A and B read the same table form.
    m_arrApnListFixed = StoreTables::fixedProfiles(*m_bundle, Edition::A);
}

void AppConfig::initUserApnList()
{
    m_users.read(QDir(m_userDataPath).filePath(kUserAPNListFile));
}

void AppConfig::initPLMNList()
{
    m_arrPLMNList = StoreTables::plmnList(*m_bundle);
}

void AppConfig::initSystemConfig()
{
    m_settings.read();
    // A value that is no map becomes an empty one, and the marker then keeps its initial state.
    // The same holds for either key when it alone is missing.
    const QVariantMap marker = m_settings.value(setting(SettingId::DefaultApnInfo)).toMap();
    if (marker.contains(kIfSetDefault))
        m_defAPNInfo.isSetDefault = PropertyList::storableString(marker.value(kIfSetDefault));
    if (marker.contains(kDefaultIMSI))
        m_defAPNInfo.defaultIMSI = PropertyList::storableString(marker.value(kDefaultIMSI));
}

// ---- writing ----

bool AppConfig::profileIDInSIMLists(const QString& profileID) const
{
    // The current SIM is judged by the list in memory, which may be newer than its entry in
    // m_imsiFile. The loop below therefore skips that entry and looks only at the other SIMs.
    if (m_hasIMSIList && std::any_of(m_arrUserIMSIApnList.begin(), m_arrUserIMSIApnList.end(),
                                     [&](const APNInfo& p) { return p.strProfileID == profileID; }))
        return true;
    for (auto it = m_imsiFile.constBegin(); it != m_imsiFile.constEnd(); ++it)
        if (it.key() != m_strIMSIRetain && profileIDsOf(it.value()).contains(profileID))
            return true;
    return false;
}

int AppConfig::writeSystemConfigToFile()
{
    return m_settings.write();
}

int AppConfig::writeUserApnListToFile()
{
    return m_users.write().code();
}

int AppConfig::writeUserIMSIApnListToFile()
{
    return writeIMSIList().code();
}

// Writes the whole SIM list file, in which each IMSI is a key with its list of profiles. Only the
// current SIM's entry is rebuilt from memory; the others are carried over from the copy read by
// getFixApnByIMSI.
UserProfileList::WriteResult AppConfig::writeIMSIList()
{
    UserProfileList::WriteResult result;
    // With no SIM list loaded there is nothing to save, and that counts as success.
    if (!m_hasIMSIList || m_strIMSIRetain.isEmpty())
        return { true, true };
    if (!m_imsiListFile.mayWrite())
        return result;
    ProfilePasswords& passwords = m_users.passwords();
    // Collected before the entry is replaced, as these are the IDs whose passwords may no longer
    // be needed after the write.
    const QSet<QString> oldIDs = profileIDsOf(m_imsiFile.value(m_strIMSIRetain));
    bool passwordsStored = true;
    QVariantMap file = m_imsiFile;
    file.insert(m_strIMSIRetain, passwords.dictionariesOf(m_arrUserIMSIApnList, passwordsStored));
    // The other SIMs' profiles may still hold a password in the file, so each of their
    // dictionaries goes through migrateFilePassword as well. Items that are no dictionaries stay
    // as they are.
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (it.key() == m_strIMSIRetain)
            continue;
        QVariantList entry = it.value().toList();
        for (QVariant& item : entry) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            QVariantMap dictionary = item.toMap();
            passwords.migrateFilePassword(dictionary);
            item = dictionary;
        }
        // toList() gives an empty list for a value of another type; putting that back would wipe
        // an entry this code does not understand.
        if (it.value().typeId() == QMetaType::QVariantList)
            it.value() = entry;
    }
    result.passwordsStored = passwordsStored;
    // A failed write returns with m_imsiFile unchanged and no password forgotten, so the old file
    // can still be used with the IDs it names.
    if (!m_imsiListFile.write(file, "file write error!!!"))
        return result;
    result.fileWritten = true;
    // Updated before the forget calls, so that profileIDInSIMLists answers for the file as it now
    // stands. The old IDs passed on include those that the new list still uses.
    m_imsiFile = std::move(file);
    for (const QString& id : oldIDs)
        passwords.forget(id);
    return result;
}

// ---- profiles ----

int AppConfig::addUserAPNItem(const APNInfo& profile)
{
    const int result = m_users.add(profile);
    m_lastProfileSave = m_users.lastWrite();
    return result;
}

int AppConfig::saveUserAPNItem(int index, const APNInfo& profile)
{
    // Cleared first, so that a rejected index does not leave the outcome of an earlier save to be
    // read as this one's.
    m_lastProfileSave = {};
    if (index < kIMSIListBase) {
        const int result = m_users.replace(index, profile);
        m_lastProfileSave = m_users.lastWrite();
        return result;
    }
    // Index kIMSIListBase + 2 is the third profile of the SIM's list.
    const int position = index - kIMSIListBase;
    if (!m_hasIMSIList || position >= m_arrUserIMSIApnList.size()) {
        CNSLOG(CNSLog::Error, "index is over max count nIndex = %d", index);
        return 1;
    }
    APNInfo& slot = m_arrUserIMSIApnList[position];
    // Copied because the slot is overwritten next. The old password is dropped only when the write
    // succeeded and the profile has a different ID; otherwise the file would still name it.
    const QString oldID = slot.strProfileID;
    slot = ProfilePasswords::replacementFor(slot, profile);
    m_lastProfileSave = writeIMSIList();
    const int result = m_lastProfileSave.code();
    if (result == 0 && oldID != slot.strProfileID)
        m_users.passwords().forget(oldID);
    return result;
}

int AppConfig::deleteSingleUserApnItem(int index)
{
    return m_users.remove(index);
}

// Appends to result without clearing it, and returns only the number added by this call. An IMSI
// beginning 00101 matches every fixed profile whose code is 00101, in table order; a profile
// without a code never matches.
int AppConfig::findApnItemByIMSI(const QString& imsi, QList<APNInfo>& result) const
{
    int found = 0;
    for (const APNInfo& profile : m_arrApnListFixed) {
        if (beginsWith(imsi, profile.strMCCMNC)) {
            result.append(profile);
            ++found;
        }
    }
    return found;
}

// Makes imsi the current SIM and builds its profile list. A stored list is used when the default
// marker names this SIM or when the settings could not be read; otherwise the list is chosen
// afresh from the fixed profiles, by operator name first and then by network code. Except after
// unread settings, the result is written back.
QList<APNInfo> AppConfig::getFixApnByIMSI(const QString& imsi, const QString& spn)
{
    // Set before isSetDefaultUserApn() and isFromIMSI() are asked below, as both compare the
    // marker with this IMSI. The old SIM's list goes at the same time, so it cannot be taken for
    // the new one's.
    m_strIMSIRetain = imsi;
    m_hasIMSIList = false;
    m_arrUserIMSIApnList.clear();

    const std::optional<QVariant> read = m_imsiListFile.read(QMetaType::QVariantMap);
    // An unreadable file counts as an empty one here; writeIMSIList asks mayWrite() before it
    // replaces anything.
    m_imsiFile = read ? read->toMap() : QVariantMap();
    const QVariant stored = m_imsiFile.value(imsi);
    const bool hasEntry = stored.typeId() == QMetaType::QVariantList;

    QList<APNInfo> result;
    const bool defaultForThisSIM = isSetDefaultUserApn() && isFromIMSI();
    if (hasEntry && m_settings.readFailed()) {
        // The settings, and with them the marker that would name this SIM, were not read in this
        // run: the SIM is not new, and its list is used as stored, not rebuilt (nor rewritten).
        CNSLOG(CNSLog::Warnning, "settings not read: the SIM's stored profile list is used as stored");
        m_arrUserIMSIApnList = m_users.passwords().profilesOf(stored.toList());
        m_hasIMSIList = true;
        return m_arrUserIMSIApnList;
    }
    if (defaultForThisSIM && hasEntry) {
        // As stored: the user put the default first.
        result = m_users.passwords().profilesOf(stored.toList());
    } else {
        // The marker names this SIM, but no list is stored whose first profile it could mean. Only
        // the marker in memory is cleared.
        if (defaultForThisSIM)
            m_defAPNInfo = DefaultMarker{};
        bool chosen = false;
        if (!spn.isEmpty()) {
            QList<APNInfo> bySPN;
            for (const APNInfo& profile : m_arrApnListFixed)
                if (profile.strSPN == spn)
                    bySPN.append(profile);
            // A single profile with this operator name is taken without comparing its network code
            // with the IMSI.
            if (bySPN.size() == 1) {
                result = bySPN;
                chosen = true;
            } else if (bySPN.size() > 1) {
                // Several profiles share the name, so the network code decides and the first fit
                // wins. With codes 00101 and 00102 and an IMSI beginning 00102, the second is
                // taken alone.
                for (const APNInfo& profile : bySPN) {
                    if (beginsWith(imsi, profile.strMCCMNC)) {
                        result.append(profile);
                        break;
                    }
                }
                // Set even when no code fitted, so the search by IMSI alone is not tried and the
                // list can be empty.
                chosen = true;
            }
        }
        if (!chosen) {
            findApnItemByIMSI(imsi, result);
            // Profiles tied to an operator name give way when there is a choice: of three matches
            // with one tied, two remain. A sole match stays, tied or not.
            if (result.size() > 1)
                result.removeIf([](const APNInfo& profile) { return !profile.strSPN.isEmpty(); });
        }
    }

    m_arrUserIMSIApnList = result;
    // Must be set before the write, which otherwise takes the list as not loaded and saves
    // nothing.
    m_hasIMSIList = true;
    writeUserIMSIApnListToFile();
    return m_arrUserIMSIApnList;
}

// ---- default profile ----

void AppConfig::storeDefaultMarker()
{
    // Hands the marker to the settings; the callers follow with writeSystemConfigToFile() to get
    // it into the file.
    m_settings.set(setting(SettingId::DefaultApnInfo).key, QVariantMap {
                                        { kDefaultIMSI, m_defAPNInfo.defaultIMSI },
                                        { kIfSetDefault, m_defAPNInfo.isSetDefault },
                                    });
}

// Makes the profile at index the default by moving it to the front of its list and pointing the
// marker at that list. Returns 1 for a bad index, before anything has changed, or when a write
// failed.
int AppConfig::setDefaultUserApnItemsByIndex(int index)
{
    int failed = 0;
    if (index < 0) {
        CNSLOG(CNSLog::Error, "index is over max count nIndex = %d", index);
        return 1;
    }
    if (index < kIMSIListBase) {
        if (m_users.profiles().isEmpty() || index >= m_users.profiles().size())
            return 1;
        // A swap, not a shift: choosing index 2 of A, B, C gives C, B, A. Indexes a caller kept
        // from before may now mean another profile.
        if (m_users.profiles().size() > 1)
            m_users.profiles().swapItemsAt(index, 0);
        // The empty IMSI says that the default is in the user's list and holds for whichever SIM
        // is in use.
        m_defAPNInfo = DefaultMarker{kTrue, QStringLiteral("")};
        storeDefaultMarker();
    } else {
        const int position = index - kIMSIListBase;
        if (!m_hasIMSIList || m_arrUserIMSIApnList.isEmpty() || position >= m_arrUserIMSIApnList.size())
            return 1;
        if (m_arrUserIMSIApnList.size() > 1)
            m_arrUserIMSIApnList.swapItemsAt(position, 0);
        // Ties the default to the current SIM; with another SIM it does not count.
        m_defAPNInfo = DefaultMarker{kTrue, m_strIMSIRetain};
        storeDefaultMarker();
        failed |= writeUserIMSIApnListToFile();
    }
    // Failures are gathered instead of returned at once, so one failed file does not keep the next
    // from being written.
    failed |= writeUserApnListToFile();
    failed |= writeSystemConfigToFile();
    return failed ? 1 : 0;
}

// Finds the profile in the user's list by its ID or, when it has none yet, by comparing all
// fields. A profile that is not listed changes nothing.
void AppConfig::setDefaultUserApnItems(const APNInfo& profile)
{
    for (int i = 0; i < m_users.profiles().size(); ++i) {
        const APNInfo& listed = m_users.profiles().at(i);
        const bool same = profile.strProfileID.isEmpty() ? listed == profile
                                                         : listed.strProfileID == profile.strProfileID;
        if (same) {
            setDefaultUserApnItemsByIndex(i);
            return;
        }
    }
}

void AppConfig::removeDefaultApnItems()
{
    // Only the marker goes; the lists keep their order, so the former default stays first in its
    // list.
    m_defAPNInfo = DefaultMarker{};
    storeDefaultMarker();
    writeSystemConfigToFile();
}

bool AppConfig::isSetDefaultUserApn() const
{
    // True for a default from the user's list, or for one tied to the current SIM. A marker naming
    // SIM X is ignored while SIM Y is current, but it is kept.
    return m_defAPNInfo.isSetDefault == kTrue
           && (m_defAPNInfo.defaultIMSI.isEmpty() || m_defAPNInfo.defaultIMSI == m_strIMSIRetain);
}

bool AppConfig::isFromIMSI() const
{
    // Narrower than isSetDefaultUserApn(): a default from the user's list, with its empty IMSI,
    // gives false here.
    return m_defAPNInfo.isSetDefault == kTrue && !m_defAPNInfo.defaultIMSI.isEmpty()
           && m_defAPNInfo.defaultIMSI == m_strIMSIRetain;
}

std::optional<APNInfo> AppConfig::getDefaultUserAPNItem() const
{
    if (!isSetDefaultUserApn())
        return std::nullopt;
    // The marker chooses the list, and its first profile is the default because
    // setDefaultUserApnItemsByIndex put it there. Code that reorders either list would change the
    // default.
    const QList<APNInfo>& list = m_defAPNInfo.defaultIMSI.isEmpty() ? m_users.profiles() : m_arrUserIMSIApnList;
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

// ---- settings ----

bool AppConfig::setSMSValidityPeriod(int code)
{
    return m_settings.store(setting(SettingId::SmsValidityPeriod), code);
}

int AppConfig::getSMSValidityPeriod() const
{
    // A stored value that is no number reads as 0.
    return m_settings.value(setting(SettingId::SmsValidityPeriod)).toInt();
}

bool AppConfig::setConnectSoundEnable(bool enable)
{
    return m_settings.setSoundSwitch(setting(SettingId::SoundConnect), enable);
}
bool AppConfig::setDisconnectSoundEnable(bool enable)
{
    return m_settings.setSoundSwitch(setting(SettingId::SoundDisconnect), enable);
}
bool AppConfig::setSMSIncomingSoundEnable(bool enable)
{
    return m_settings.setSoundSwitch(setting(SettingId::SoundSmsIncoming), enable);
}
bool AppConfig::setSMSDeliveryReportEnable(bool enable)
{
    return m_settings.setSoundSwitch(setting(SettingId::SoundSmsDeliveryReport), enable);
}
bool AppConfig::getConnectSoundEnable() { return m_settings.soundSwitch(setting(SettingId::SoundConnect)); }
bool AppConfig::getDisconnectSoundEnable() { return m_settings.soundSwitch(setting(SettingId::SoundDisconnect)); }
bool AppConfig::getSMSIncomingSoundEnable() { return m_settings.soundSwitch(setting(SettingId::SoundSmsIncoming)); }
bool AppConfig::getSMSDeliveryReportEnable()
{
    return m_settings.soundSwitch(setting(SettingId::SoundSmsDeliveryReport));
}

bool AppConfig::saveConfigObject(const QVariant& object, const QString& key)
{
    return m_settings.saveConfigObject(object, key);
}

// Taken from the settings entry, so the default address is kept in one place.
const QString AppConfig::kDefaultHomePage = setting(SettingId::HomePage).defaultValue.toString();

QString AppConfig::getHomePage() const
{
    return m_settings.value(setting(SettingId::HomePage)).toString();
}

bool AppConfig::setHomePage(const QString& address)
{
    return m_settings.store(setting(SettingId::HomePage), address);
}

QVariant AppConfig::getConfigObjectByKey(const QString& key) const
{
    return m_settings.value(key);
}

// Looks in the operator table loaded by the constructor; no file is read here.
QString AppConfig::getOperatorNameByNumeric(const QString& mccmnc) const
{
    // Unknown: an empty text, never a null one.
    const QString name = StoreTables::operatorName(m_arrPLMNList, mccmnc);
    return name.isNull() ? QStringLiteral("") : name;
}
