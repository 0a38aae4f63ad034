#pragma once

// The one store of the user's settings and connection profiles. It owns the user-data folder's
// "SystemConfig.plist", "UserAPNList.plist" (the user's profiles) and "UserIMSIAPNList.plist" (the
// operator profiles chosen for each SIM, by IMSI), and reads the bundle's operator tables
// "PredefinedProfile" and "PLMN". Every change is written to its file at once. Profile passwords
// live in the credential store under each profile's "PROFILE_ID", never in the files.
//
// A file that exists but cannot be opened or read may hold everything the user had: its store is
// then read-only (its writes answer 1 and write nothing, logged) until a later read of it succeeds.
// Only "UserIMSIAPNList.plist" is read again, at each SIM's choice. The folder and files are the
// user's alone (0700, 0600).
//
// Main thread only.

#include "SystemUtility/APNInfo.h"
#include "SystemUtility/OperatorTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class Bundle;
class CredentialStore;
namespace PropertyList {
struct ReadResult;
}

class AppConfig {
public:
    // Index offset that addresses the SIM's operator list instead of the user list.
    static constexpr int kIMSIListBase = 90000;

    struct Services {
        QString userDataPath;                          // empty: getUserDataPath()
        std::shared_ptr<Bundle> bundle;                // null: Bundle::main()
        std::shared_ptr<CredentialStore> credentials;  // null: the system's Secret Service
    };

    // Reads, in this order, the operator profiles, the user profiles, the PLMN table and the settings.
    explicit AppConfig(Services services = {});
    ~AppConfig();
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // "RORU Didir User Data" under Documents, created when missing.
    static QString getUserDataPath();

    // The lists themselves: callers change profiles in place and then call a save operation.
    QList<APNInfo>& getUserApnList() { return m_arrUserApnList; }
    // Null until the first operator choice.
    QList<APNInfo>* getUserIMSIApnList() { return m_hasIMSIList ? &m_arrUserIMSIApnList : nullptr; }
    const QList<APNInfo>& getFixApnList() const { return m_arrApnListFixed; }

    // The write's result: 0 written (password stored), 1 failure. An invalid index changes and
    // writes nothing and answers 1.
    int addUserAPNItem(const APNInfo& profile);
    int saveUserAPNItem(int index, const APNInfo& profile);
    int deleteSingleUserApnItem(int index);
    int deleteUserApnItems() { return 0; }

    // The operator profiles for the SIM, also kept (and written) as the SIM's list.
    QList<APNInfo> getFixApnByIMSI(const QString& imsi, const QString& spn);
    // Appends the operator profiles whose MCC+MNC begins the IMSI; returns how many.
    int findApnItemByIMSI(const QString& imsi, QList<APNInfo>& result) const;

    // Makes a profile the default by moving it to the front of its list. 0 done, 1 invalid index
    // or a failed write.
    int setDefaultUserApnItemsByIndex(int index);
    void setDefaultUserApnItems(const APNInfo& profile);
    void removeDefaultApnItems();
    bool isSetDefaultUserApn() const;
    bool isFromIMSI() const;
    std::optional<APNInfo> getDefaultUserAPNItem() const;

    void setSMSValidityPeriod(int code);
    int getSMSValidityPeriod() const;
    // The switches answer whether the file took the value; after a failed write the switch keeps
    // the value the file has, so memory never claims what was not stored.
    bool setConnectSoundEnable(bool enable);
    bool setDisconnectSoundEnable(bool enable);
    bool setSMSIncomingSoundEnable(bool enable);
    bool setSMSDeliveryReportEnable(bool enable);
    // A getter answers false only for "FALSE"; an absent switch is written with its default.
    bool getConnectSoundEnable();
    bool getDisconnectSoundEnable();
    bool getSMSIncomingSoundEnable();
    bool getSMSDeliveryReportEnable();

    // The operator home page the browser tab opens ("HomePage"); kDefaultHomePage when unset or
    // not a text. It is only stored here: whoever opens it decides which addresses it opens.
    static const QString kDefaultHomePage;
    QString getHomePage() const;
    // true when written; a failed write keeps the old address.
    bool setHomePage(const QString& address);

    bool saveConfigObject(const QVariant& object, const QString& key);
    QVariant getConfigObjectByKey(const QString& key) const;

    int writeSystemConfigToFile();
    int writeUserApnListToFile();
    int writeUserIMSIApnListToFile();

    QString getOperatorNameByNumeric(const QString& mccmnc) const;

    const QString& currentIMSI() const { return m_strIMSIRetain; }
    const QString& userApnListFilePath() const { return m_strUserAPNListFilePath; }
    const QString& userIMSIApnListFilePath() const { return m_strUserIMSIApnListFilePath; }
    const QString& systemConfigFilePath() const { return m_strSystemConfigFilePath; }

private:
    struct DefaultMarker {
        QString isSetDefault = QStringLiteral("FALSE");
        QString defaultIMSI = QStringLiteral("");
    };

    void initFixApnList();
    void initUserApnList();
    void initPLMNList();
    void initSystemConfig();
    // Whether the read gave a value; writable becomes whether the file may be written over.
    static bool acceptRead(const PropertyList::ReadResult& read, const QString& path, bool& writable);
    static bool mayWrite(bool writable, const QString& path);

    // Profiles of a file array, passwords from the credential store (or the file's old entry).
    QList<APNInfo> profilesOf(const QVariantList& dictionaries);
    // The file array of profiles; stores each password first. false when one was not stored.
    QVariantList dictionariesOf(QList<APNInfo>& profiles, bool& passwordsStored);
    bool storePassword(APNInfo& profile);
    // Moves "KEY_PASSWORD" of a raw profile dictionary (another SIM's) into the credential store.
    void migrateFilePassword(QVariantMap& dictionary);
    void forgetPassword(const QString& profileID);
    QString newProfileID() const;
    bool profileIDInUse(const QString& profileID) const;

    void storeDefaultMarker();
    bool soundSwitch(const QString& key, bool fallback);
    bool setSoundSwitch(const QString& key, bool enable);
    // Sets one settings key and writes the file; on failure the key is put back as it was.
    bool storeSetting(const QString& key, const QVariant& value);

    std::shared_ptr<Bundle> m_bundle;
    std::shared_ptr<CredentialStore> m_credentials;

    QList<APNInfo> m_arrUserApnList;
    QList<APNInfo> m_arrUserIMSIApnList;
    bool m_hasIMSIList = false;
    QList<APNInfo> m_arrApnListFixed;
    QList<OperatorTable::PlmnEntry> m_arrPLMNList;
    QVariantMap m_dictSystemConfig;
    QVariantMap m_imsiFile; // "UserIMSIAPNList.plist" as last read, other SIMs' entries kept raw
    bool m_systemConfigWritable = true;
    bool m_userApnListWritable = true;
    bool m_userIMSIApnListWritable = true;

    QString m_userDataPath;
    QString m_strUserAPNListFilePath;
    QString m_strUserIMSIApnListFilePath;
    QString m_strSystemConfigFilePath;
    QString m_strIMSIRetain;
    DefaultMarker m_defAPNInfo;

    // Password last confirmed in the credential store for each profile ID: saves a round trip
    // per profile on every write.
    QHash<QString, QString> m_storedPasswords;
};
