#pragma once

// The settings dictionary of a configuration store ("SystemConfig.plist"): read once, every change
// written at once. A change whose write failed is put back, so memory always says what the file
// holds. Sound switches read "TRUE"/"FALSE"; an absent one is written with its default on first read.
//
// Main thread only.

#include "SystemUtility/SettingsEntries.h"
#include "SystemUtility/StoreFile.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

class SettingsFile {
public:
    SettingsFile() = default;
    explicit SettingsFile(const QString& path) : m_file(path) {}

    // Reads the file; an unreadable or missing one gives an empty dictionary.
    void read();

    const QString& path() const { return m_file.path(); }
    // Whether the file was there but could not be read (set aside, or kept unread): what it held,
    // the default-profile marker above all, is unknown in this run.
    bool readFailed() const { return m_file.readFailed(); }
    const QVariantMap& dictionary() const { return m_dictionary; }
    QVariant value(const QString& key) const { return m_dictionary.value(key); }
    bool contains(const QString& key) const { return m_dictionary.contains(key); }

    // Memory only (an invalid value removes the key): for a change written together with others.
    void set(const QString& key, const QVariant& value);

    // 0 written, 1 failure (logged "config file write error!!!").
    int write();
    // Sets (an invalid value removes) one key and writes; on failure the key is put back as it was.
    bool store(const QString& key, const QVariant& value);
    // As store, but a value the file cannot hold is refused first, so it cannot break later writes.
    bool saveConfigObject(const QVariant& object, const QString& key);

    // false only for "FALSE". A default that could not be written is still the answer; the next
    // read tries again.
    bool soundSwitch(const QString& key, bool fallback);
    bool setSoundSwitch(const QString& key, bool enable);

    // Whether the key holds "TRUE".
    bool isTrue(const QString& key) const;

    // The same by an entry of the settings table, which gives the key and the default. An entry
    // with an empty key (one its edition does not keep) reads its default and is never written.
    // What the file holds, else the default (a Text entry also for a non-text or empty value).
    QVariant value(const SettingEntry& entry) const;
    bool store(const SettingEntry& entry, const QVariant& value);
    bool soundSwitch(const SettingEntry& entry);
    bool setSoundSwitch(const SettingEntry& entry, bool enable);
    bool isTrue(const SettingEntry& entry) const;
    bool setFlag(const SettingEntry& entry, bool set);

    static inline const QString kTrue = QStringLiteral("TRUE");
    static inline const QString kFalse = QStringLiteral("FALSE");

private:
    StoreFile m_file;
    QVariantMap m_dictionary;
};
