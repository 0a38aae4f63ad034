/*
 * Holds the settings as constant rows and finds the one that applies to a setting and an edition.
 * The rows are built on the first call and live until the program ends, so the references handed
 * out stay valid. A lookup takes the first row that matches both, which is why a pair of setting
 * and edition should appear in one row only.
 */
#include "SystemUtility/SettingsEntries.h"

#include <QVariantMap>

namespace SettingsEntries {

const QList<SettingEntry>& table()
{
    static const QList<Edition> ab { Edition::A, Edition::B };
    static const QList<Edition> c { Edition::C };
    static const QList<Edition> all { Edition::A, Edition::B, Edition::C };
    static const QString on = QStringLiteral("TRUE");
    static const QString off = QStringLiteral("FALSE");
    static const QList<SettingEntry> rows {
        { SettingId::DefaultApnInfo, QStringLiteral("default APN info"), SettingType::Dictionary, QVariantMap(), ab },
        { SettingId::SmsValidityPeriod, QStringLiteral("SMS_VP"), SettingType::Integer, 0, ab },
        // Edition C tells "never chosen" apart from the first code.
        { SettingId::SmsValidityPeriod, QStringLiteral("SMS_VP"), SettingType::Integer, -1, c },
        { SettingId::SoundConnect, QStringLiteral("SOUND_CONNECT"), SettingType::Switch, on, all },
        { SettingId::SoundDisconnect, QStringLiteral("SOUND_DISCONNECT"), SettingType::Switch, on, all },
        { SettingId::SoundSmsIncoming, QStringLiteral("SOUND_SMS_INCOMING"), SettingType::Switch, on, all },
        { SettingId::SoundSmsDeliveryReport, QStringLiteral("SOUND_SMS_DELIVERY_REPORT"), SettingType::Switch, off, ab },
        { SettingId::HomePage, QStringLiteral("HomePage"), SettingType::Text, QStringLiteral("https://www.example.com/"),
          ab },
        { SettingId::DefaultApnSet, QStringLiteral("DEFAULT_APN_SET"), SettingType::Flag, off, c },
        { SettingId::FirstConnect, QStringLiteral("FRIST_CONNECT"), SettingType::Flag, off, c },
    };
    return rows;
}

const SettingEntry& entry(SettingId setting, Edition edition)
{
    for (const SettingEntry& row : table()) {
        // Both conditions are needed: for SmsValidityPeriod, edition C passes over the first row
        // (0, kept by A and B) and takes the second (-1), while edition A stops at the first.
        if (row.setting == setting && row.keptBy(edition))
            return row;
    }
    // Stops a debug build; where Qt's asserts are compiled out, the row below is returned instead.
    Q_ASSERT_X(false, "SettingsEntries::entry", "a setting the edition does not keep");
    static const SettingEntry none { setting, QString(), SettingType::Flag, QVariant(), {} };
    return none;
}

} // namespace SettingsEntries
