#pragma once

// The settings that classes shared by every edition read and write: traffic totals (settings
// objects beside the settings file), operator names, the SMS validity period and the sound
// switches. Each edition's configuration store implements it; the shell keeps the process's one
// (APPShell::getAppSettings), so a shared class never needs to know which store it talks to.
//
// Main thread only.

#include <QString>
#include <QVariant>

class AppSettings {
public:
    virtual ~AppSettings() = default;

    // The settings file; files that belong beside it are found from its folder.
    virtual const QString& systemConfigFilePath() const = 0;
    // An invalid object removes the key. Whether the file took it; on failure memory keeps the old value.
    virtual bool saveConfigObject(const QVariant& object, const QString& key) = 0;
    virtual QVariant getConfigObjectByKey(const QString& key) const = 0;

    // The operator's name for an MCC+MNC; empty when the table has none.
    virtual QString getOperatorNameByNumeric(const QString& mccmnc) const = 0;

    // The SMS validity code the user chose.
    virtual int getSMSValidityPeriod() const = 0;
    virtual bool setSMSValidityPeriod(int code) = 0;

    // An absent switch reads (and is written) as on. Setters answer whether the file took the value.
    virtual bool getConnectSoundEnable() = 0;
    virtual bool getDisconnectSoundEnable() = 0;
    virtual bool getSMSIncomingSoundEnable() = 0;
    virtual bool setConnectSoundEnable(bool enable) = 0;
    virtual bool setDisconnectSoundEnable(bool enable) = 0;
    virtual bool setSMSIncomingSoundEnable(bool enable) = 0;

protected:
    AppSettings() = default;
    AppSettings(const AppSettings&) = default;
    AppSettings& operator=(const AppSettings&) = default;
};
