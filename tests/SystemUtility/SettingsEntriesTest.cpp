// The table of settings entries both configuration stores read: one row per setting and edition,
// defaults of the type the row says, and the settings file's reads and writes by entry.
#include "Platform/PropertyList.h"
#include "SystemUtility/SettingsEntries.h"
#include "SystemUtility/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Walks every row and looks each of its editions up again through entry(), so the table and the
// lookup are checked against each other.
TEST(SettingsEntriesTest, EachEditionHasOneRowPerSettingWithADefaultOfItsType)
{
    // Lives across all rows: two rows may share a key only when their editions differ, as the slot
    // joins the key with the program name.
    QSet<QString> seen;
    for (const SettingEntry& row : SettingsEntries::table()) {
        SCOPED_TRACE(row.key.toStdString());
        ASSERT_FALSE(row.key.isEmpty());
        // Without an edition the loop below would not run and the row would pass unchecked.
        ASSERT_FALSE(row.editions.isEmpty());
        for (Edition edition : row.editions) {
            const QString slot = row.key + QLatin1Char('/') + QLatin1String(editionProgramName(edition));
            EXPECT_FALSE(seen.contains(slot)) << "a second row for " << editionProgramName(edition);
            seen.insert(slot);
            EXPECT_EQ(SettingsEntries::entry(row.setting, edition).key, row.key);
        }
        switch (row.type) {
        // Both kinds hold their default as the text TRUE or FALSE, not as a bool.
        case SettingType::Switch:
        case SettingType::Flag:
            EXPECT_TRUE(row.defaultValue == QStringLiteral("TRUE") || row.defaultValue == QStringLiteral("FALSE"));
            break;
        case SettingType::Integer:
            EXPECT_EQ(row.defaultValue.typeId(), QMetaType::Int);
            break;
        case SettingType::Text:
            EXPECT_FALSE(row.defaultValue.toString().isEmpty());
            break;
        case SettingType::Dictionary:
            EXPECT_EQ(row.defaultValue.typeId(), QMetaType::QVariantMap);
            break;
        }
    }
    // The one key whose default differs by edition: C tells "never chosen" from the first code.
    EXPECT_EQ(SettingsEntries::entry(SettingId::SmsValidityPeriod, Edition::B).defaultValue.toInt(), 0);
    EXPECT_EQ(SettingsEntries::entry(SettingId::SmsValidityPeriod, Edition::C).defaultValue.toInt(), -1);
}

TEST(SettingsEntriesTest, SettingsFileReadsDefaultsAndWritesOnlyWhatTheRowsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath("SystemConfig.plist");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // HomePage holds an integer although the setting is a text, to show how a stored value of the
    // wrong type is read. The sound and validity keys are left out on purpose, so reading them
    // takes the path for absent keys.
    file.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>HomePage</key><integer>7</integer><key>FRIST_CONNECT</key><string>TRUE</string>"
               "</dict></plist>\n");
    // Closing flushes the bytes to disk, where SettingsFile then reads them by path.
    file.close();
    SettingsFile settings(path);
    settings.read();

    const SettingEntry& home = SettingsEntries::entry(SettingId::HomePage, Edition::A);
    // The stored 7 is not turned into the text "7"; the row's default is returned.
    EXPECT_EQ(settings.value(home), home.defaultValue) << "a home page that is no text";
    EXPECT_TRUE(settings.isTrue(SettingsEntries::entry(SettingId::FirstConnect, Edition::C)));
    EXPECT_FALSE(settings.isTrue(SettingsEntries::entry(SettingId::DefaultApnSet, Edition::C))) << "absent";
    // For an absent key the default comes from the row of the edition asked for, here -1 and not
    // B's 0.
    EXPECT_EQ(settings.value(SettingsEntries::entry(SettingId::SmsValidityPeriod, Edition::C)).toInt(), -1);
    // Reading a switch that is absent also stores its default. The next check parses the file
    // afresh, so it sees what reached the disk and not a value held in memory.
    EXPECT_FALSE(settings.soundSwitch(SettingsEntries::entry(SettingId::SoundSmsDeliveryReport, Edition::A)));
    EXPECT_EQ(PropertyList::readFile(path).value.toMap().value("SOUND_SMS_DELIVERY_REPORT").toString(), "FALSE")
        << "a switch is written on first read";

    // A row an edition does not keep has no key: it reads its default and is never written.
    const SettingEntry none { SettingId::HomePage, QString(), SettingType::Switch, QStringLiteral("TRUE"), {} };
    EXPECT_TRUE(settings.soundSwitch(none));
    // Both ways of writing refuse a row without a key and report it by returning false.
    EXPECT_FALSE(settings.setSoundSwitch(none, false));
    EXPECT_FALSE(settings.store(none, 1));
    // Had either write gone through, it would have left an entry under the empty key.
    EXPECT_FALSE(PropertyList::readFile(path).value.toMap().contains(QString()));
}
