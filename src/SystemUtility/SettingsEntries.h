#pragma once

// The entries of "SystemConfig.plist" that the configuration stores own: key, type, default and
// the editions that keep each. Both stores (editions A/B's and edition C's) read the key and the
// default of every getter and setter from this one table. Keys that other classes keep in the same
// file through saveConfigObject (traffic totals, shortcuts, ...) belong to those classes.

#include "AT_Sublayer/Edition.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>

enum class SettingId {
    DefaultApnInfo,         // editions A/B: the default-profile marker
    SmsValidityPeriod,
    SoundConnect,
    SoundDisconnect,
    SoundSmsIncoming,
    SoundSmsDeliveryReport, // editions A/B
    HomePage,               // editions A/B
    DefaultApnSet,          // edition C: the first user profile is the default
    FirstConnect,           // edition C: the first connection was made
};

enum class SettingType {
    Switch,     // "TRUE"/"FALSE"; false only for "FALSE"; an absent one is written with its default on first read
    Flag,       // set only when it holds "TRUE"; an absent one reads as its default and is not written
    Integer,    // absent: the default
    Text,       // absent or empty: the default
    Dictionary, // absent: the default (an empty dictionary)
};

struct SettingEntry {
    SettingId setting;
    QString key;
    SettingType type;
    QVariant defaultValue;
    QList<Edition> editions;

    bool keptBy(Edition edition) const { return editions.contains(edition); }
};

namespace SettingsEntries {

// Every entry; a setting whose default differs by edition has a row per default.
const QList<SettingEntry>& table();

// The row of the setting for the edition. A setting the edition does not keep is a fault of the
// caller: asserted, and answered with a row of an empty key that the stores never write.
const SettingEntry& entry(SettingId setting, Edition edition);

} // namespace SettingsEntries
