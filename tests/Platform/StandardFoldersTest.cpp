/*
 * Checks where StandardFolders puts its folders and which permissions ensureFolder gives them,
 * working below temporary directories. One test redirects the folders through environment
 * variables; the other reads mode bits back after folders were made, tightened or blocked by a
 * plain file.
 */
#include "Platform/StandardFolders.h"

#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

} // namespace

TEST(StandardFolders, EnvironmentMovesEachFolder)
{
    QTemporaryDir dir;
    qputenv("CM_DOCUMENTS_DIR", (dir.path() + "/docs").toLocal8Bit());
    qputenv("CM_LOGS_DIR", (dir.path() + "/logs").toLocal8Bit());
    EXPECT_EQ(StandardFolders::userDataFolder(), dir.path() + "/docs/RORU Didir User Data");
    EXPECT_EQ(StandardFolders::logsFolder(), dir.path() + "/logs");
    EXPECT_TRUE(StandardFolders::ensureFolder(StandardFolders::userDataFolder()));
    EXPECT_TRUE(QDir(StandardFolders::userDataFolder()).exists());
    // The environment belongs to the whole process, so it is cleared for later tests. The checks
    // above are EXPECTs, which do not leave the test early.
    qunsetenv("CM_DOCUMENTS_DIR");
    qunsetenv("CM_LOGS_DIR");
    EXPECT_FALSE(StandardFolders::ensureFolder(QString()));
}

// Folders the program makes are the user's alone, whatever the umask; a folder of ours left open
// by an earlier version is closed; folders above that it did not make keep their mode.
TEST(StandardFolders, FoldersAreMadeOnlyTheUsers)
{
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // A umask of 0 masks nothing, so the 0700 found below must come from ensureFolder itself. It
    // is put back before the ASSERT, which could return.
    const mode_t umaskBefore = ::umask(0);
    const bool made = StandardFolders::ensureFolder(dir.path() + "/a/b/c");
    ::umask(umaskBefore);
    ASSERT_TRUE(made);
    EXPECT_EQ(modeOf(dir.path()), 0755u);
    for (const char* made : {"/a", "/a/b", "/a/b/c"})
        EXPECT_EQ(modeOf(dir.path() + made), 0700u) << made;

    ASSERT_TRUE(QDir().mkpath(dir.path() + "/old/data"));
    ::chmod(QFile::encodeName(dir.path() + "/old").constData(), 0755);
    ::chmod(QFile::encodeName(dir.path() + "/old/data").constData(), 0775);
    // Only the folder asked for is tightened, from 0775 to 0700; its existing parent stays at
    // 0755.
    EXPECT_TRUE(StandardFolders::ensureFolder(dir.path() + "/old/data"));
    EXPECT_EQ(modeOf(dir.path() + "/old/data"), 0700u);
    EXPECT_EQ(modeOf(dir.path() + "/old"), 0755u);

    // A regular file in the middle of a path makes creation fail even for root, unlike missing
    // permissions.
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(StandardFolders::ensureFolder(dir.path() + "/file/below", &error));
    EXPECT_FALSE(error.isEmpty());
}
