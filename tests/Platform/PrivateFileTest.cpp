/*
 * Exercises PrivateFile on real files in a temporary folder and checks content, mode bits and what
 * else is left in the folder. Replacing a file and appending to one both have to end with mode
 * 0600, even when the file was 0644 before.
 */
#include "Platform/PrivateFile.h"

#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

} // namespace

TEST(PrivateFile, WriteReplacesWholeAndPrivately)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("store.plist");
    // With a umask of 0 the system strips no bits, so 0600 can come only from write itself. The
    // old umask returns before the assertion, which could leave the test early.
    const mode_t umaskBefore = ::umask(0);
    const bool first = PrivateFile::write(path, "first");
    ::umask(umaskBefore);
    ASSERT_TRUE(first);
    EXPECT_EQ(modeOf(path), 0600u);

    ::chmod(QFile::encodeName(path).constData(), 0644);
    ASSERT_TRUE(PrivateFile::write(path, "second"));
    EXPECT_EQ(readAll(path), "second");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"store.plist"});

    // A link is followed: the file it names is replaced, the link stays.
    const QString link = dir.filePath("link.plist");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(PrivateFile::write(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path), "through the link");

    // A folder in the way: nothing is replaced and nothing left behind.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("taken")));
    QString error;
    EXPECT_FALSE(PrivateFile::write(dir.filePath("taken"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList({"taken*"}, QDir::AllEntries | QDir::Hidden), QStringList{"taken"});
}

TEST(PrivateFile, AppendCreatesPrivatelyAndClosesAnOpenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("app.log");
    // The second pass finds the file at 0644, so it shows that opening an existing file tightens
    // its mode. Both lines are 4 bytes long, matching the count given to write.
    for (const char* line : {"one\n", "two\n"}) {
        const int fd = PrivateFile::openForAppend(path);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, line, 4), 4);
        ::close(fd);
        EXPECT_EQ(modeOf(path), 0600u);
        ::chmod(QFile::encodeName(path).constData(), 0644);
    }
    EXPECT_EQ(readAll(path), "one\ntwo\n");
    // A missing parent folder is not created; the open fails with -1.
    EXPECT_EQ(PrivateFile::openForAppend(dir.filePath("missing/app.log")), -1);
}
