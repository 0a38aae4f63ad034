#include "SystemUtility/AppConfig.h"

#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/PropertyList.h"
#include "Platform/StandardFolders.h"
#include "SystemUtility/CNSLog.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

const QString kSystemConfigFile = QStringLiteral("SystemConfig.plist");
const QString kUserAPNListFile = QStringLiteral("UserAPNList.plist");
const QString kUserIMSIAPNListFile = QStringLiteral("UserIMSIAPNList.plist");

const QString kDefaultAPNInfo = QStringLiteral("default APN info");
const QString kIfSetDefault = QStringLiteral("if setDefault");
const QString kDefaultIMSI = QStringLiteral("default IMSI");
const QString kSMSValidityPeriod = QStringLiteral("SMS_VP");
const QString kSoundConnect = QStringLiteral("SOUND_CONNECT");
const QString kSoundDisconnect = QStringLiteral("SOUND_DISCONNECT");
const QString kSoundSMSIncoming = QStringLiteral("SOUND_SMS_INCOMING");
const QString kSoundSMSDeliveryReport = QStringLiteral("SOUND_SMS_DELIVERY_REPORT");
const QString kHomePage = QStringLiteral("HomePage");

const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");

// Prefix test of the settings keys: an empty prefix begins nothing.
bool beginsWith(const QString& text, const QString& prefix)
{
    return !prefix.isEmpty() && text.startsWith(prefix);
}

QByteArray readResource(const Bundle& bundle, const QString& name)
{
    const QString path = bundle.pathForResource(name);
    if (path.isEmpty()) {
        CNSLOG(CNSLog::Error, "bundle resource %s missing", qPrintable(name));
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CNSLOG(CNSLog::Error, "cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return QByteArray();
    }
    return file.readAll();
}

QString decodedTable(const Bundle& bundle, const QString& name)
{
    const QByteArray bytes = readResource(bundle, name);
    if (bytes.isEmpty())
        return QString();
    const QString text = OperatorTable::decode(bytes);
    if (text.isNull())
        CNSLOG(CNSLog::Error, "bundle resource %s is not UTF-16 text", qPrintable(name));
    return text;
}

QSet<QString> profileIDsOf(const QVariant& entry)
{
    QSet<QString> ids;
    for (const QVariant& item : entry.toList()) {
        const QString id = item.toMap().value(APNInfo::kProfileID).toString();
        if (!id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

} // namespace

AppConfig::AppConfig(Services services)
    : m_bundle(services.bundle ? std::move(services.bundle) : Bundle::main())
    , m_credentials(services.credentials ? std::move(services.credentials)
                                         : std::make_shared<SecretServiceCredentialStore>())
    , m_userDataPath(services.userDataPath.isEmpty() ? getUserDataPath() : services.userDataPath)
{
    QString error;
    if (!StandardFolders::ensureFolder(m_userDataPath, &error))
        CNSLOG(CNSLog::Error, "user data folder: %s", qPrintable(error));
    const QDir folder(m_userDataPath);
    m_strSystemConfigFilePath = folder.filePath(kSystemConfigFile);
    initFixApnList();
    initUserApnList();
    initPLMNList();
    initSystemConfig();
}

AppConfig::~AppConfig() = default;

QString AppConfig::getUserDataPath()
{
    const QString path = StandardFolders::userDataFolder();
    StandardFolders::ensureFolder(path);
    return path;
}

// ---- reading ----

bool AppConfig::acceptRead(const PropertyList::ReadResult& read, const QString& path, bool& writable)
{
    writable = read.writable();
    if (!writable)
        CNSLOG(CNSLog::Error, "%s cannot be read (%s): kept, and not written until it can", qPrintable(path),
               qPrintable(read.error));
    return read.ok();
}

bool AppConfig::mayWrite(bool writable, const QString& path)
{
    if (!writable)
        CNSLOG(CNSLog::Error, "%s not written: it could not be read, so it may hold what a write would lose",
               qPrintable(path));
    return writable;
}

void AppConfig::initFixApnList()
{
    const auto parsed = OperatorTable::parseProfiles(decodedTable(*m_bundle, QStringLiteral("PredefinedProfile")));
    for (int line : parsed.badLines)
        CNSLOG(CNSLog::Error, "FixAPN list incorrect!! in %d lien", line);
    m_arrApnListFixed = parsed.entries;
}

void AppConfig::initUserApnList()
{
    const QDir folder(m_userDataPath);
    m_strUserAPNListFilePath = folder.filePath(kUserAPNListFile);
    m_strUserIMSIApnListFilePath = folder.filePath(kUserIMSIAPNListFile);
    const auto read = PropertyList::readFile(m_strUserAPNListFilePath, QMetaType::QVariantList);
    const bool ok = acceptRead(read, m_strUserAPNListFilePath, m_userApnListWritable);
    m_arrUserApnList = ok ? profilesOf(read.value.toList()) : QList<APNInfo>();
}

void AppConfig::initPLMNList()
{
    const auto parsed = OperatorTable::parsePlmn(decodedTable(*m_bundle, QStringLiteral("PLMN")));
    for (int line : parsed.badLines)
        CNSLOG(CNSLog::Normal, "PLMN list incorrect!! in %d lien", line);
    m_arrPLMNList = parsed.entries;
}

void AppConfig::initSystemConfig()
{
    const auto read = PropertyList::readFile(m_strSystemConfigFilePath, QMetaType::QVariantMap);
    const bool ok = acceptRead(read, m_strSystemConfigFilePath, m_systemConfigWritable);
    m_dictSystemConfig = ok ? read.value.toMap() : QVariantMap();
    const QVariantMap marker = m_dictSystemConfig.value(kDefaultAPNInfo).toMap();
    if (marker.contains(kIfSetDefault))
        m_defAPNInfo.isSetDefault = marker.value(kIfSetDefault).toString();
    if (marker.contains(kDefaultIMSI))
        m_defAPNInfo.defaultIMSI = marker.value(kDefaultIMSI).toString();
}

QList<APNInfo> AppConfig::profilesOf(const QVariantList& dictionaries)
{
    QList<APNInfo> profiles;
    QSet<QString> seen;
    for (const QVariant& item : dictionaries) {
        if (item.typeId() != QMetaType::QVariantMap) {
            CNSLOG(CNSLog::Error, "profile list: an entry that is not a profile is skipped");
            continue;
        }
        APNInfo profile = APNInfo::fromDictionary(item.toMap());
        if (!profile.strProfileID.isEmpty()) {
            const auto lookup = m_credentials->find(profile.strProfileID);
            if (lookup.status == CredentialStore::Status::Ok) {
                profile.strPassword = lookup.secret;
                m_storedPasswords.insert(profile.strProfileID, lookup.secret);
            }
            // A copied ID would tie two profiles to one password: the copy gets its own at the next write.
            if (seen.contains(profile.strProfileID) || profileIDInUse(profile.strProfileID))
                profile.strProfileID.clear();
            else
                seen.insert(profile.strProfileID);
        }
        profiles.append(std::move(profile));
    }
    return profiles;
}

// ---- writing ----

bool AppConfig::storePassword(APNInfo& profile)
{
    const QString& id = profile.strProfileID;
    if (profile.strPassword.isEmpty()) {
        profile.strFilePassword.clear();
        if (!m_storedPasswords.contains(id))
            return true;
        QString error;
        if (m_credentials->remove(id, &error) != CredentialStore::Status::Ok) {
            CNSLOG(CNSLog::Error, "password not removed: %s", qPrintable(error));
            return false;
        }
        m_storedPasswords.remove(id);
        return true;
    }
    const auto known = m_storedPasswords.constFind(id);
    if (known == m_storedPasswords.constEnd() || known.value() != profile.strPassword) {
        QString error;
        const QString label = QStringLiteral("RORU Didir connection profile \"%1\"").arg(profile.strAccount);
        if (m_credentials->save(id, label, profile.strPassword, &error) != CredentialStore::Status::Ok) {
            CNSLOG(CNSLog::Error, "password not saved: %s", qPrintable(error));
            return false;
        }
        m_storedPasswords.insert(id, profile.strPassword);
    }
    // Confirmed: an old copy in the file can go now.
    profile.strFilePassword.clear();
    return true;
}

QVariantList AppConfig::dictionariesOf(QList<APNInfo>& profiles, bool& passwordsStored)
{
    QVariantList dictionaries;
    for (APNInfo& profile : profiles) {
        if (profile.strProfileID.isEmpty())
            profile.strProfileID = newProfileID();
        if (!storePassword(profile))
            passwordsStored = false;
        dictionaries.append(profile.toDictionary());
    }
    return dictionaries;
}

void AppConfig::migrateFilePassword(QVariantMap& dictionary)
{
    const QString password = dictionary.value(APNInfo::kPassword).toString();
    if (password.isEmpty())
        return;
    QString id = dictionary.value(APNInfo::kProfileID).toString();
    if (id.isEmpty()) {
        id = newProfileID();
        dictionary.insert(APNInfo::kProfileID, id);
    }
    const QString label = QStringLiteral("RORU Didir connection profile \"%1\"")
                              .arg(dictionary.value(APNInfo::kAccount).toString());
    if (m_credentials->save(id, label, password) == CredentialStore::Status::Ok) {
        m_storedPasswords.insert(id, password);
        dictionary.remove(APNInfo::kPassword);
    }
}

void AppConfig::forgetPassword(const QString& profileID)
{
    if (profileID.isEmpty() || profileIDInUse(profileID))
        return;
    m_storedPasswords.remove(profileID);
    QString error;
    if (m_credentials->remove(profileID, &error) != CredentialStore::Status::Ok)
        CNSLOG(CNSLog::Warnning, "old password not removed: %s", qPrintable(error));
}

QString AppConfig::newProfileID() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool AppConfig::profileIDInUse(const QString& profileID) const
{
    const auto inList = [&](const QList<APNInfo>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const APNInfo& p) { return p.strProfileID == profileID; });
    };
    if (inList(m_arrUserApnList) || (m_hasIMSIList && inList(m_arrUserIMSIApnList)))
        return true;
    for (auto it = m_imsiFile.constBegin(); it != m_imsiFile.constEnd(); ++it)
        if (it.key() != m_strIMSIRetain && profileIDsOf(it.value()).contains(profileID))
            return true;
    return false;
}

int AppConfig::writeSystemConfigToFile()
{
    if (!mayWrite(m_systemConfigWritable, m_strSystemConfigFilePath))
        return 1;
    if (!PropertyList::writeFile(m_strSystemConfigFilePath, m_dictSystemConfig)) {
        CNSLOG(CNSLog::Error, "config file write error!!!");
        return 1;
    }
    return 0;
}

int AppConfig::writeUserApnListToFile()
{
    if (!mayWrite(m_userApnListWritable, m_strUserAPNListFilePath))
        return 1;
    bool passwordsStored = true;
    const QVariantList list = dictionariesOf(m_arrUserApnList, passwordsStored);
    if (!PropertyList::writeFile(m_strUserAPNListFilePath, list)) {
        CNSLOG(CNSLog::Error, "file write error!!!");
        return 1;
    }
    return passwordsStored ? 0 : 1;
}

int AppConfig::writeUserIMSIApnListToFile()
{
    if (!m_hasIMSIList || m_strIMSIRetain.isEmpty())
        return 0;
    if (!mayWrite(m_userIMSIApnListWritable, m_strUserIMSIApnListFilePath))
        return 1;
    const QSet<QString> oldIDs = profileIDsOf(m_imsiFile.value(m_strIMSIRetain));
    bool passwordsStored = true;
    QVariantMap file = m_imsiFile;
    file.insert(m_strIMSIRetain, dictionariesOf(m_arrUserIMSIApnList, passwordsStored));
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (it.key() == m_strIMSIRetain)
            continue;
        QVariantList entry = it.value().toList();
        for (QVariant& item : entry) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            QVariantMap dictionary = item.toMap();
            migrateFilePassword(dictionary);
            item = dictionary;
        }
        if (it.value().typeId() == QMetaType::QVariantList)
            it.value() = entry;
    }
    if (!PropertyList::writeFile(m_strUserIMSIApnListFilePath, file)) {
        CNSLOG(CNSLog::Error, "file write error!!!");
        return 1;
    }
    m_imsiFile = std::move(file);
    for (const QString& id : oldIDs)
        forgetPassword(id);
    return passwordsStored ? 0 : 1;
}

// ---- profiles ----

int AppConfig::addUserAPNItem(const APNInfo& profile)
{
    APNInfo added = profile;
    if (!added.strProfileID.isEmpty() && profileIDInUse(added.strProfileID)) {
        // A copy of a listed profile: its own password entry.
        added.strProfileID.clear();
        added.strFilePassword.clear();
    }
    m_arrUserApnList.append(std::move(added));
    return writeUserApnListToFile();
}

int AppConfig::saveUserAPNItem(int index, const APNInfo& profile)
{
    QList<APNInfo>* list = &m_arrUserApnList;
    int position = index;
    if (index >= kIMSIListBase) {
        list = m_hasIMSIList ? &m_arrUserIMSIApnList : nullptr;
        position = index - kIMSIListBase;
    }
    if (index < 0 || !list || position >= list->size()) {
        CNSLOG(CNSLog::Error, "index is over max count nIndex = %d", index);
        return 1;
    }
    APNInfo& slot = (*list)[position];
    APNInfo replacement = profile;
    if (replacement.strProfileID.isEmpty()) {
        // A profile built afresh for this slot keeps the slot's password entry.
        replacement.strProfileID = slot.strProfileID;
        replacement.strFilePassword = slot.strFilePassword;
    }
    const QString oldID = slot.strProfileID;
    slot = std::move(replacement);
    const int result = list == &m_arrUserApnList ? writeUserApnListToFile() : writeUserIMSIApnListToFile();
    if (result == 0 && oldID != slot.strProfileID)
        forgetPassword(oldID);
    return result;
}

int AppConfig::deleteSingleUserApnItem(int index)
{
    if (index < 0 || index >= m_arrUserApnList.size()) {
        CNSLOG(CNSLog::Error, "index is over max count nIndex = %d", index);
        return 1;
    }
    const APNInfo removed = m_arrUserApnList.takeAt(index);
    const int result = writeUserApnListToFile();
    forgetPassword(removed.strProfileID);
    return result;
}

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

QList<APNInfo> AppConfig::getFixApnByIMSI(const QString& imsi, const QString& spn)
{
    m_strIMSIRetain = imsi;
    m_hasIMSIList = false;
    m_arrUserIMSIApnList.clear();

    const auto read = PropertyList::readFile(m_strUserIMSIApnListFilePath, QMetaType::QVariantMap);
    const bool ok = acceptRead(read, m_strUserIMSIApnListFilePath, m_userIMSIApnListWritable);
    m_imsiFile = ok ? read.value.toMap() : QVariantMap();
    const QVariant stored = m_imsiFile.value(imsi);
    const bool hasEntry = stored.typeId() == QMetaType::QVariantList;

    QList<APNInfo> result;
    const bool defaultForThisSIM = isSetDefaultUserApn() && isFromIMSI();
    if (defaultForThisSIM && hasEntry) {
        // As stored: the user put the default first.
        result = profilesOf(stored.toList());
    } else {
        if (defaultForThisSIM)
            m_defAPNInfo = DefaultMarker{};
        bool chosen = false;
        if (!spn.isEmpty()) {
            QList<APNInfo> bySPN;
            for (const APNInfo& profile : m_arrApnListFixed)
                if (profile.strSPN == spn)
                    bySPN.append(profile);
            if (bySPN.size() == 1) {
                result = bySPN;
                chosen = true;
            } else if (bySPN.size() > 1) {
                for (const APNInfo& profile : bySPN) {
                    if (beginsWith(imsi, profile.strMCCMNC)) {
                        result.append(profile);
                        break;
                    }
                }
                chosen = true;
            }
        }
        if (!chosen) {
            findApnItemByIMSI(imsi, result);
            if (result.size() > 1)
                result.removeIf([](const APNInfo& profile) { return !profile.strSPN.isEmpty(); });
        }
    }

    m_arrUserIMSIApnList = result;
    m_hasIMSIList = true;
    writeUserIMSIApnListToFile();
    return m_arrUserIMSIApnList;
}

// ---- default profile ----

void AppConfig::storeDefaultMarker()
{
    m_dictSystemConfig.insert(kDefaultAPNInfo, QVariantMap{
                                                   {kDefaultIMSI, m_defAPNInfo.defaultIMSI},
                                                   {kIfSetDefault, m_defAPNInfo.isSetDefault},
                                               });
}

int AppConfig::setDefaultUserApnItemsByIndex(int index)
{
    int failed = 0;
    if (index < 0) {
        CNSLOG(CNSLog::Error, "index is over max count nIndex = %d", index);
        return 1;
    }
    if (index < kIMSIListBase) {
        if (m_arrUserApnList.isEmpty() || index >= m_arrUserApnList.size())
            return 1;
        if (m_arrUserApnList.size() > 1)
            m_arrUserApnList.swapItemsAt(index, 0);
        m_defAPNInfo = DefaultMarker{kTrue, QStringLiteral("")};
        storeDefaultMarker();
    } else {
        const int position = index - kIMSIListBase;
        if (!m_hasIMSIList || m_arrUserIMSIApnList.isEmpty() || position >= m_arrUserIMSIApnList.size())
            return 1;
        if (m_arrUserIMSIApnList.size() > 1)
            m_arrUserIMSIApnList.swapItemsAt(position, 0);
        m_defAPNInfo = DefaultMarker{kTrue, m_strIMSIRetain};
        storeDefaultMarker();
        failed |= writeUserIMSIApnListToFile();
    }
    failed |= writeUserApnListToFile();
    failed |= writeSystemConfigToFile();
    return failed ? 1 : 0;
}

void AppConfig::setDefaultUserApnItems(const APNInfo& profile)
{
    for (int i = 0; i < m_arrUserApnList.size(); ++i) {
        const APNInfo& listed = m_arrUserApnList.at(i);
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
    m_defAPNInfo = DefaultMarker{};
    storeDefaultMarker();
    writeSystemConfigToFile();
}

bool AppConfig::isSetDefaultUserApn() const
{
    return m_defAPNInfo.isSetDefault == kTrue
           && (m_defAPNInfo.defaultIMSI.isEmpty() || m_defAPNInfo.defaultIMSI == m_strIMSIRetain);
}

bool AppConfig::isFromIMSI() const
{
    return m_defAPNInfo.isSetDefault == kTrue && !m_defAPNInfo.defaultIMSI.isEmpty()
           && m_defAPNInfo.defaultIMSI == m_strIMSIRetain;
}

std::optional<APNInfo> AppConfig::getDefaultUserAPNItem() const
{
    if (!isSetDefaultUserApn())
        return std::nullopt;
    const QList<APNInfo>& list = m_defAPNInfo.defaultIMSI.isEmpty() ? m_arrUserApnList : m_arrUserIMSIApnList;
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

// ---- settings ----

void AppConfig::setSMSValidityPeriod(int code)
{
    m_dictSystemConfig.insert(kSMSValidityPeriod, code);
    writeSystemConfigToFile();
}

int AppConfig::getSMSValidityPeriod() const
{
    return m_dictSystemConfig.value(kSMSValidityPeriod).toInt();
}

bool AppConfig::storeSetting(const QString& key, const QVariant& value)
{
    const std::optional<QVariant> previous =
        m_dictSystemConfig.contains(key) ? std::optional(m_dictSystemConfig.value(key)) : std::nullopt;
    m_dictSystemConfig.insert(key, value);
    if (writeSystemConfigToFile() == 0)
        return true;
    if (previous)
        m_dictSystemConfig.insert(key, *previous);
    else
        m_dictSystemConfig.remove(key);
    return false;
}

bool AppConfig::soundSwitch(const QString& key, bool fallback)
{
    // A default that could not be written is still the answer; the next read tries again.
    if (!m_dictSystemConfig.contains(key) && !setSoundSwitch(key, fallback))
        return fallback;
    return m_dictSystemConfig.value(key).toString() != kFalse;
}

bool AppConfig::setSoundSwitch(const QString& key, bool enable)
{
    return storeSetting(key, enable ? kTrue : kFalse);
}

bool AppConfig::setConnectSoundEnable(bool enable) { return setSoundSwitch(kSoundConnect, enable); }
bool AppConfig::setDisconnectSoundEnable(bool enable) { return setSoundSwitch(kSoundDisconnect, enable); }
bool AppConfig::setSMSIncomingSoundEnable(bool enable) { return setSoundSwitch(kSoundSMSIncoming, enable); }
bool AppConfig::setSMSDeliveryReportEnable(bool enable) { return setSoundSwitch(kSoundSMSDeliveryReport, enable); }
bool AppConfig::getConnectSoundEnable() { return soundSwitch(kSoundConnect, true); }
bool AppConfig::getDisconnectSoundEnable() { return soundSwitch(kSoundDisconnect, true); }
bool AppConfig::getSMSIncomingSoundEnable() { return soundSwitch(kSoundSMSIncoming, true); }
bool AppConfig::getSMSDeliveryReportEnable() { return soundSwitch(kSoundSMSDeliveryReport, false); }

bool AppConfig::saveConfigObject(const QVariant& object, const QString& key)
{
    if (!object.isValid()) {
        m_dictSystemConfig.remove(key);
        return writeSystemConfigToFile() == 0;
    }
    QString error;
    // A value the file cannot hold would make every later settings write fail: refuse it here.
    if (!PropertyList::toXml(QVariantMap{{key, object}}, &error)) {
        CNSLOG(CNSLog::Error, "config object for %s not saved: %s", qPrintable(key), qPrintable(error));
        return false;
    }
    m_dictSystemConfig.insert(key, object);
    return writeSystemConfigToFile() == 0;
}

const QString AppConfig::kDefaultHomePage = QStringLiteral("https://www.example.com/");

QString AppConfig::getHomePage() const
{
    const QVariant stored = m_dictSystemConfig.value(kHomePage);
    if (stored.typeId() != QMetaType::QString || stored.toString().isEmpty())
        return kDefaultHomePage;
    return stored.toString();
}

bool AppConfig::setHomePage(const QString& address)
{
    return storeSetting(kHomePage, address);
}

QVariant AppConfig::getConfigObjectByKey(const QString& key) const
{
    return m_dictSystemConfig.value(key);
}

QString AppConfig::getOperatorNameByNumeric(const QString& mccmnc) const
{
    for (const auto& entry : m_arrPLMNList)
        if (entry.valid && entry.mccmnc == mccmnc)
            return entry.name;
    return QStringLiteral("");
}
