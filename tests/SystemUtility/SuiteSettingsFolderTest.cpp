// CTest runs each suite in a process of its own, many at once. Settings such as the count of
// created modem services would be shared between suites if their processes shared one settings
// file: each suite's process gets a folder of its own.
#include <QByteArray>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

TEST(SuiteSettingsFolder, EachSuiteProcessHasASettingsFolderNamedAfterTheSuite)
{
    const QByteArray folder = qgetenv("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        GTEST_SKIP() << "not run by CTest";
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    EXPECT_TRUE(folder.endsWith(QByteArray(".") + suite.c_str())) << folder.constData();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("cm-suite-check"));
    EXPECT_TRUE(settings.fileName().startsWith(QString::fromLocal8Bit(folder))) << settings.fileName().toStdString();
}

} // namespace
