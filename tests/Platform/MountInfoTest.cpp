/*
 * Feeds mountinfo text to the parser and checks which lines become entries and how octal escapes
 * are decoded.
 */
#include "Platform/MountInfo.h"

#include <gtest/gtest.h>

TEST(MountInfoTest, ParsesFieldsAndUndoesOctalEscapes)
{
    const QByteArray text =
        "22 1 0:21 / / rw,relatime shared:1 - ext4 /dev/root rw\n"
        "97 22 8:17 / /media/u/USB\\040CARD rw,nosuid shared:50 master:2 - vfat /dev/sdb1 rw\n"
        "98 22 8:33 / /mnt/a\\134b\\011c rw - vfat /dev/sdc1 rw\n"
        "garbage line\n"
        "99 22 8:49 / /mnt/no-dash rw vfat /dev/sdd1 rw\n"
        "\n";
    const QList<MountEntry> entries = MountInfo::parse(text);
    // Of six lines, the garbage, the one without a lone dash and the empty one are dropped.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].majorMinor, "8:17");
    EXPECT_EQ(entries[1].mountPoint, "/media/u/USB CARD");
    EXPECT_EQ(entries[1].source, "/dev/sdb1");
    EXPECT_EQ(entries[2].mountPoint, "/mnt/a\\b\tc");
}

TEST(MountInfoTest, BrokenEscapesStayAsWritten)
{
    // Only a backslash with three octal digits is decoded.
    EXPECT_EQ(MountInfo::unescape("a\\04"), "a\\04");
    EXPECT_EQ(MountInfo::unescape("a\\x41"), "a\\x41");
    EXPECT_EQ(MountInfo::unescape("\\"), "\\");
}
