/*
 * Checks that a bundle over a temporary folder finds files by name, type and subfolder, and
 * answers an empty string for what is absent, is a folder or steps out through "..".
 */
#include "Platform/Bundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Bundle, ResourcesByNameAndType)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("AccountData");
    for (const char* name : {"PLMN", "AccountData/46001.xml", "AccountData/Default.xml"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const Bundle bundle(dir.path());

    EXPECT_EQ(bundle.pathForResource("PLMN"), dir.filePath("PLMN"));
    EXPECT_EQ(bundle.pathForResource("46001", "xml", "AccountData"), dir.filePath("AccountData/46001.xml"));
    EXPECT_EQ(bundle.pathForResource("46002", "xml", "AccountData"), QString());
    EXPECT_EQ(bundle.pathForResource("AccountData"), QString()) << "a folder is not a resource";
    EXPECT_EQ(bundle.pathForResource(""), QString());
    // Names that come from the modem must not reach outside the folder.
    EXPECT_EQ(bundle.pathForResource("../AccountData/Default", "xml", "AccountData"), QString());
    EXPECT_EQ(bundle.pathForResource("..", "", "AccountData"), QString());
    // Here the type carries the steps: read as text, AccountData/Default.xml/../../PLMN leads to
    // the existing PLMN, so the empty answer is a refusal.
    EXPECT_EQ(bundle.pathForResource("Default", "xml/../../PLMN", "AccountData"), QString());
}
