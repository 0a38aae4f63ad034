#pragma once

// Edition C's configuration store: the user's profiles with a default flag in the settings, the
// operator profiles chosen by SPN or network code (nothing stored per SIM but the default), and a
// record per SIM of the operator profile that is its default ("defaultApnInfo.plist": "IMSI",
// "DEFAULT_APN_NAME", "CANCEL_DEFAULT"). The settings ("SystemConfig.plist") and the user list
// ("UserAPNList.plist") are read and written through the components edition A's store uses too.
//
// The SIM is the one the current IMSI names: the default record used is always that IMSI's, and
// without a valid IMSI nothing is recorded. A writing operation answers 0 only when every file it
// wrote was written, else 1 (logged), and what was not written is undone in memory.
//
// In the program the one instance is created by the main controller and kept by setAppConfig
// below; the shell hands it to shared classes as AppSettings. Main thread only.

#include "SystemUtility/APNInfo.h"
#include "SystemUtility/AppSettings.h"
#include "SystemUtility/OperatorTable.h"
#include "SystemUtility/SettingsFile.h"
#include "SystemUtility/StoreFile.h"
#include "SystemUtility/UserProfileList.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class Bundle;
class CredentialStore;

namespace zelmora {

class AppConfig : public AppSettings {
public:
    using Text = std::function<QString()>;

    struct Services {
        QString userDataPath;                          // empty: getUserDataPath()
        std::shared_ptr<Bundle> bundle;                // null: Bundle::main()
        std::shared_ptr<CredentialStore> credentials;  // null: the system's Secret Service
        Text currentIMSI;                              // null: no SIM
        Text currentSPN;                               // null: no SPN
    };

    // The program's services: the IMSI of the shell's device record while it is valid, the
    // shell's SPN, everything else the system's.
    static Services programServices();

    // Reads, in this order, the operator profiles, the user profiles, the PLMN table, the
    // settings (with "SMS_VP") and the default records.
    explicit AppConfig(Services services);
    ~AppConfig() override;
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // "RORU Didir User Data" under Documents, created when missing.
    static QString getUserDataPath();

    // ---- user profiles ----
    // The list itself: callers change profiles in place and then write it.
    QList<APNInfo>& getUserApnList() { return m_users.profiles(); }
    int addUserAPNItem(const APNInfo& profile);
    int writeUserApnListToFile();
    // An index out of range changes and writes nothing and answers 1.
    int saveUserAPNItem(int index, const APNInfo& profile);
    // Removing the first profile also clears the user default.
    int deleteSingleUserApnItem(int index);
    int deleteUserApnItems() { return 0; }

    // ---- operator profiles ----
    // Those tied to the SPN when there are any, else those whose MCC+MNC begins the IMSI.
    QList<APNInfo> getFixApnByIMSI(const QString& imsi, const QString& spn) const;
    const QList<APNInfo>& getFixApnList() const { return m_arrApnListFixed; }

    // ---- user default ("DEFAULT_APN_SET": the first user profile is the default) ----
    // Moves the profile to the front, sets the user default, cancels the SIM's operator default.
    // 1 for an index out of range or a profile not in the list.
    int setDefaultUserApnItemsByIndex(int index);
    int setDefaultUserApnItems(const APNInfo& profile);
    int removeDefaultApnItems();
    bool isSetDefaultUserApn() const;
    std::optional<APNInfo> getDefaultUserAPNItem() const;

    // ---- per-SIM operator default ----
    // Reads the records; a missing file starts an empty list, written at once.
    void initDefaultApnInfoList();
    int writeDefaultApnInfoListToFile();
    // The first record of the IMSI, which becomes the cached record; nullopt when none.
    std::optional<QVariantMap> findDefaultApnInfoByIMSI(const QString& imsi);
    // Sets (or adds) the IMSI's record; one record per IMSI. 1 for an empty IMSI (nothing written).
    int writeItemToApnInfoListIMSI(const QString& imsi, const QString& apnName, bool cancelAllDefault);
    // Whether the current SIM has an active operator default. A SIM seen for the first time whose
    // first operator profile (by IMSI and SPN) is the operator's main profile gets it recorded.
    bool isSetDefaultSIMApn();
    // Records the operator profile as the current SIM's default, then clears the user default.
    int setDefaultSIMApnByName(const QString& apnName);
    // Cancels the current SIM's operator default; 0 when it has none.
    int removeDefaultSIMApn();
    // The current SIM's default profile name; empty when it has no record.
    QString getDefaultUserSIMAPNName();
    // The current SIM's record, when it has one.
    std::optional<QVariantMap> currentDefaultApnInfo() const;
    const QVariantList& defaultApnInfoList() const { return m_arrDefaultApnInfoList; }

    // ---- settings ----
    // -1 when never set (or the file's value is not a number).
    int getSMSValidityPeriod() const override { return m_nVP; }
    bool setSMSValidityPeriod(int code) override;
    bool setFristConnectFlag();
    bool getFristConnectFlag() const;
    bool setConnectSoundEnable(bool enable) override;
    bool setDisconnectSoundEnable(bool enable) override;
    bool setSMSIncomingSoundEnable(bool enable) override;
    bool getConnectSoundEnable() override;
    bool getDisconnectSoundEnable() override;
    bool getSMSIncomingSoundEnable() override;

    bool saveConfigObject(const QVariant& object, const QString& key) override;
    QVariant getConfigObjectByKey(const QString& key) const override;
    int writeSystemConfigToFile();
    QString getOperatorNameByNumeric(const QString& mccmnc) const override;

    const QString& systemConfigFilePath() const override { return m_settings.path(); }
    const QString& userApnListFilePath() const { return m_users.path(); }
    const QString& defaultApnListFilePath() const { return m_defaultRecords.path(); }

    // File and key names.
    static const QString kSystemConfigFile;   // "SystemConfig.plist"
    static const QString kUserAPNListFile;    // "UserAPNList.plist"
    static const QString kDefaultAPNListFile; // "defaultApnInfo.plist"
    static const QString kOperatorMainProfile; // "Drovanse Rororiz"

private:
    void initFixApnList();
    void initPLMNList();
    void initSystemConfig();
    QString currentIMSI() const;
    QString currentSPN() const;
    // Index of the IMSI's record; -1 when none.
    int recordIndexOf(const QString& imsi) const;
    // Sets one record field of the IMSI and writes the records; undone on failure.
    int storeRecord(const QString& imsi, const QString& apnName, bool cancelled);

    std::shared_ptr<Bundle> m_bundle;
    Text m_currentIMSI;
    Text m_currentSPN;
    QString m_userDataPath;

    UserProfileList m_users;
    SettingsFile m_settings;
    StoreFile m_defaultRecords;
    QVariantList m_arrDefaultApnInfoList;
    std::optional<QVariantMap> m_dictDefaultApnInfoItem;
    QList<APNInfo> m_arrApnListFixed;
    QList<OperatorTable::PlmnEntry> m_arrPLMNList;
    int m_nVP = -1;
};

// The process's store (null before the main controller made it). Setting it also hands it to
// the shell as the process's AppSettings; null drops both.
std::shared_ptr<AppConfig> getAppConfig();
void setAppConfig(std::shared_ptr<AppConfig> config);

} // namespace zelmora
