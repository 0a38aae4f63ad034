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
// The settings file and the user list are the components edition C's store uses too
// (SettingsFile, UserProfileList); an add, replace or delete of a user profile whose file was not
// written is undone.
//
// Main thread only.

#include "SystemUtility/APNInfo.h"
#include "SystemUtility/AppSettings.h"
#include "SystemUtility/OperatorTable.h"
#include "SystemUtility/SettingsFile.h"
#include "SystemUtility/StoreFile.h"
#include "SystemUtility/UserProfileList.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class Bundle;
class CredentialStore;

// Editions A and B.
class AppConfig : public AppSettings {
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
    ~AppConfig() override;
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // "RORU Didir User Data" under Documents, created when missing.
    static QString getUserDataPath();

    // The lists themselves: callers change profiles in place and then call a save operation.
    QList<APNInfo>& getUserApnList() { return m_users.profiles(); }
    // Null until the first operator choice.
    QList<APNInfo>* getUserIMSIApnList() { return m_hasIMSIList ? &m_arrUserIMSIApnList : nullptr; }
    const QList<APNInfo>& getFixApnList() const { return m_arrApnListFixed; }

    // The write's result: 0 written (password stored), 1 failure. An invalid index changes and
    // writes nothing and answers 1.
    int addUserAPNItem(const APNInfo& profile);
    int saveUserAPNItem(int index, const APNInfo& profile);
    // What the last add or save reached: whether its file was written and its password stored,
    // so an alert can name the real cause.
    const UserProfileList::WriteResult& lastProfileSave() const { return m_lastProfileSave; }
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

    bool setSMSValidityPeriod(int code) override;
    int getSMSValidityPeriod() const override;
    // The switches answer whether the file took the value; after a failed write the switch keeps
    // the value the file has, so memory never claims what was not stored.
    bool setConnectSoundEnable(bool enable) override;
    bool setDisconnectSoundEnable(bool enable) override;
    bool setSMSIncomingSoundEnable(bool enable) override;
    bool setSMSDeliveryReportEnable(bool enable);
    // A getter answers false only for "FALSE"; an absent switch is written with its default.
    bool getConnectSoundEnable() override;
    bool getDisconnectSoundEnable() override;
    bool getSMSIncomingSoundEnable() override;
    bool getSMSDeliveryReportEnable();

    // The operator home page the browser tab opens ("HomePage"); kDefaultHomePage when unset or
    // not a text. It is only stored here: whoever opens it decides which addresses it opens.
    static const QString kDefaultHomePage;
    QString getHomePage() const;
    // true when written; a failed write keeps the old address.
    bool setHomePage(const QString& address);

    bool saveConfigObject(const QVariant& object, const QString& key) override;
    QVariant getConfigObjectByKey(const QString& key) const override;

    int writeSystemConfigToFile();
    int writeUserApnListToFile();
    int writeUserIMSIApnListToFile();

    QString getOperatorNameByNumeric(const QString& mccmnc) const override;

    const QString& currentIMSI() const { return m_strIMSIRetain; }
    const QString& userApnListFilePath() const { return m_users.path(); }
    const QString& userIMSIApnListFilePath() const { return m_imsiListFile.path(); }
    const QString& systemConfigFilePath() const override { return m_settings.path(); }

private:
    struct DefaultMarker {
        QString isSetDefault = QStringLiteral("FALSE");
        QString defaultIMSI = QStringLiteral("");
    };

    void initFixApnList();
    void initUserApnList();
    void initPLMNList();
    void initSystemConfig();

    // Whether a profile of the SIM lists (this SIM's, or another's in the file) holds the ID.
    bool profileIDInSIMLists(const QString& profileID) const;

    void storeDefaultMarker();
    UserProfileList::WriteResult writeIMSIList();

    std::shared_ptr<Bundle> m_bundle;

    UserProfileList m_users;
    QList<APNInfo> m_arrUserIMSIApnList;
    bool m_hasIMSIList = false;
    QList<APNInfo> m_arrApnListFixed;
    QList<OperatorTable::PlmnEntry> m_arrPLMNList;
    SettingsFile m_settings;
    StoreFile m_imsiListFile;
    QVariantMap m_imsiFile; // "UserIMSIAPNList.plist" as last read, other SIMs' entries kept raw

    QString m_userDataPath;
    QString m_strIMSIRetain;
    DefaultMarker m_defAPNInfo;
    UserProfileList::WriteResult m_lastProfileSave;
};
