/*
 * Checks how the local phone book is stored as a property list in a given folder. The result of
 * load keeps two outcomes apart: an empty list means there is nothing to lose, as with a missing
 * or set-aside file, while no value means a file is there but could not be opened. saveIfLoaded
 * takes that outcome as a flag, so that contacts which were never read are not overwritten. Each
 * test works in its own temporary folder.
 */
#include "Module/PB/LocalPhoneBookFile.h"

#include "Platform/PropertyList.h"
#include "support/FilePermissionsEnforced.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes raw bytes without going through save, so that a test can supply broken content. The file
// is closed when the helper returns, so the bytes are there for the load that follows.
void pbFileTest_write(const QString& folder, const QByteArray& bytes)
{
    QFile file(LocalPhoneBookFile::pathIn(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList pbFileTest_names(const PBRecordList& records)
{
    QStringList names;
    for (const auto& record : records)
        names << record->name();
    return names;
}

} // namespace

TEST(LocalPhoneBookFileTest, SaveThenLoadKeepsOrderAndUnknownKeys)
{
    QTemporaryDir dir;
    PBRecordList records { PBRecord::create("Zed", "+491", 2), PBRecord::create("Ann", "0049 2", 2) };
    // Works on a copy of the fields and builds a new record from it, because the extra key is not
    // among the arguments of create.
    auto extra = records.at(0)->fields();
    extra.insert("PB_EMAIL", "z@example.org");
    records[0] = std::make_shared<PBRecord>(extra);
    ASSERT_TRUE(LocalPhoneBookFile::save(dir.path(), records));

    const auto loaded = LocalPhoneBookFile::load(dir.path());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(pbFileTest_names(*loaded), QStringList({ "Zed", "Ann" }));
    EXPECT_EQ(loaded->at(0)->fields().value("PB_EMAIL"), "z@example.org");
    // The blank and the 00 prefix survive, as numbers are stored without being normalised.
    EXPECT_EQ(loaded->at(1)->number(), "0049 2");
}

TEST(LocalPhoneBookFileTest, MissingFileIsAnEmptyList)
{
    QTemporaryDir dir;
    const auto loaded = LocalPhoneBookFile::load(dir.path());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->isEmpty());
}

TEST(LocalPhoneBookFileTest, CorruptFileIsSetAsideAndLoadsEmpty)
{
    QTemporaryDir dir;
    // The text breaks off inside a key, so it cannot be parsed.
    pbFileTest_write(dir.path(), "<?xml version=\"1.0\"?><plist><array><dict><key>PB_NAME");
    const auto loaded = LocalPhoneBookFile::load(dir.path());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->isEmpty());
    EXPECT_FALSE(QFile::exists(LocalPhoneBookFile::pathIn(dir.path())));
    // The file has left its usual path, and exactly one file with the "unreadable-" suffix has
    // appeared in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList({ "LocalPhoneBook.plist.unreadable-*" }).size(), 1);
}

TEST(LocalPhoneBookFileTest, NonDictionaryEntriesAreSkipped)
{
    QTemporaryDir dir;
    const QVariantList entries { QVariantMap { { "PB_NAME", "Ann" } }, QString("stray"), 5,
                                 QVariantMap { { "PB_NAME", "Bob" } } };
    // Written directly, since save accepts only records and could not produce the stray text and
    // number.
    ASSERT_TRUE(PropertyList::writeFile(LocalPhoneBookFile::pathIn(dir.path()), entries));
    const auto loaded = LocalPhoneBookFile::load(dir.path());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(pbFileTest_names(*loaded), QStringList({ "Ann", "Bob" }));
}

TEST(LocalPhoneBookFileTest, SaveIntoMissingFolderFails)
{
    // The parent folders do not exist, and save reports failure instead of creating them.
    QTemporaryDir dir;
    EXPECT_FALSE(LocalPhoneBookFile::save(dir.filePath("no/such/folder"), { PBRecord::create("A", "1", 2) }));
}

TEST(LocalPhoneBookFileTest, FileThatCannotBeOpenedStaysAndLoadsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(LocalPhoneBookFile::save(dir.path(), { PBRecord::create("Ann", "1", 2) }));
    const QString path = LocalPhoneBookFile::pathIn(dir.path());
    // Takes away all access, so the file exists but opening it fails.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    {
        FilePermissionsEnforced enforced;
        EXPECT_FALSE(LocalPhoneBookFile::load(dir.path()).has_value()) << "a save would lose the file";
    }
    // Unlike a corrupt file, one that cannot be opened is not moved aside.
    EXPECT_TRUE(QFile::exists(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(LocalPhoneBookFileTest, SaveIfLoadedLeavesAFileThatWasNotLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(LocalPhoneBookFile::save(dir.path(), { PBRecord::create("Ann", "1", 2) }));
    EXPECT_FALSE(LocalPhoneBookFile::saveIfLoaded(dir.path(), {}, false));
    const auto kept = LocalPhoneBookFile::load(dir.path());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(pbFileTest_names(*kept), QStringList({ "Ann" }));
    // The same empty list is accepted once the flag is true, so it is the flag that protects the
    // file and not the lack of records.
    EXPECT_TRUE(LocalPhoneBookFile::saveIfLoaded(dir.path(), {}, true));
    EXPECT_TRUE(LocalPhoneBookFile::load(dir.path())->isEmpty());
}
