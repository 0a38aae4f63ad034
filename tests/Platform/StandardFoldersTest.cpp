#include "Platform/StandardFolders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StandardFolders, EnvironmentMovesEachFolder)
{
    QTemporaryDir dir;
    qputenv("CM_DOCUMENTS_DIR", (dir.path() + "/docs").toLocal8Bit());
    qputenv("CM_LOGS_DIR", (dir.path() + "/logs").toLocal8Bit());
    EXPECT_EQ(StandardFolders::userDataFolder(), dir.path() + "/docs/RORU Didir User Data");
    EXPECT_EQ(StandardFolders::logsFolder(), dir.path() + "/logs");
    EXPECT_TRUE(StandardFolders::ensureFolder(StandardFolders::userDataFolder()));
    EXPECT_TRUE(QDir(StandardFolders::userDataFolder()).exists());
    qunsetenv("CM_DOCUMENTS_DIR");
    qunsetenv("CM_LOGS_DIR");
    EXPECT_FALSE(StandardFolders::ensureFolder(QString()));
}
