/*
 * Runs a PluginManager over prebuilt folders of plug-in files and checks which files it keeps,
 * under which names, and what it logs about the others. A test points the main Bundle at a case
 * folder, calls loadPlugin, and then reads the returned map, the manager or the log file. The
 * fan-out calls come after loading, since they go to the plug-ins the manager holds at that
 * moment. Plug-ins report what happened to them through Qt properties, so the tests need no header
 * of theirs.
 */
#include "Shell/APPShell.h"
#include "Platform/Bundle.h"
#include "Plugins/PluginManager.h"
#include "Plugins/PluginException.h"
#include "Plugins/PluginProtocol.h"
#include "support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the manager over one case folder of plug-ins built for these tests (see fixtures/), with
// a logger of its own whose file the test reads.
class PluginManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/data"));
        // The marker is created before the log that receives its path, and SetUp stops if the log
        // is not enabled, because the tests that search the log text would have nothing to read.
        QFile marker(dir.path() + "/data/OPENLOG");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        CNSLog::Settings settings(Edition::A);
        settings.markerPath = marker.fileName();
        settings.logsFolder = dir.path() + "/logs";
        settings.startDay = QDate(2011, 6, 1);
        log = std::make_unique<CNSLog>(settings);
        ASSERT_TRUE(log->enabled());
        manager = std::make_unique<PluginManager>(*log);
    }
    void TearDown() override
    {
        // The manager goes first, while the log it was built on and the main bundle are still in
        // place. The bundle is process-wide, so clearing it keeps this case folder out of the next
        // test.
        manager.reset();
        Bundle::setMain(nullptr);
    }

    // The plug-in folder is the sibling of the resources folder: useCase("good") sets
    // <fixtures>/good/resources, so loadPlugin looks in <fixtures>/good/plugins. Calling it again
    // within a test switches folders for the next load.
    void useCase(const char* name)
    {
        Bundle::setMain(std::make_shared<Bundle>(QStringLiteral(CM_PLUGIN_FIXTURES_DIR "/%1/resources").arg(name)));
    }
    // Reads the file afresh at each call. A log that cannot be opened gives an empty text, so a
    // search for a message fails instead of crashing.
    QString logText() const
    {
        QFile file(log->filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The interface pointer is cross-cast to the QObject part of the same object. A null plug-in
    // also fails the cast and yields the marker text, which matches no expected call list.
    static QStringList callsOf(PluginProtocol* plugin)
    {
        auto* object = dynamic_cast<QObject*>(plugin);
        return object ? object->property("calls").toStringList() : QStringList { "not a QObject" };
    }
    static QVariant propertyOf(PluginProtocol* plugin, const char* name)
    {
        auto* object = dynamic_cast<QObject*>(plugin);
        return object ? object->property(name) : QVariant();
    }
    // Note the two resets: manager->reset() is the manager's own fan-out to the plug-ins, while
    // manager.reset() in TearDown destroys the manager.
    void fanOutAll(APPShell* shell)
    {
        manager->initPluginWithAPPShell(shell);
        manager->initPluginNotification();
        manager->reset();
    }

    // Members are destroyed from the bottom up, so the manager ends before the log it refers to,
    // and the log before the folder that holds its file.
    QTemporaryDir dir;
    std::unique_ptr<CNSLog> log;
    std::unique_ptr<PluginManager> manager;
};

TEST_F(PluginManagerTest, TheFolderIsBesideTheResources)
{
    Bundle::setMain(std::make_shared<Bundle>(QStringLiteral("/opt/cm/share/resources")));
    EXPECT_EQ(PluginManager::pluginsFolder(), QStringLiteral("/opt/cm/share/plugins"));
}

TEST_F(PluginManagerTest, EmptyOrMissingFolderLoadsNothingAndTheFanOutsDoNothing)
{
    for (const char* folder : { "empty", "missing" }) {
        SCOPED_TRACE(folder);
        useCase(folder);
        EXPECT_TRUE(manager->loadPlugin().isEmpty());
        EXPECT_EQ(manager->pluginCount(), 0);
        EXPECT_EQ(manager->pluginWithName("Good"), nullptr);
        fanOutAll(nullptr);
    }
}

TEST_F(PluginManagerTest, CountIsZeroBeforeLoading)
{
    EXPECT_EQ(manager->pluginCount(), 0);
}

TEST_F(PluginManagerTest, AGoodPluginIsKeptByItsExecutableNameAndGetsEachFanOut)
{
    useCase("good");
    const QMap<QString, PluginProtocol*> plugins = manager->loadPlugin();
    ASSERT_EQ(plugins.keys(), QStringList { "Good" });
    EXPECT_EQ(manager->pluginCount(), 1);
    PluginProtocol* good = manager->pluginWithName("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good, plugins.value("Good"));
    EXPECT_EQ(good->name(), QStringLiteral("Good"));

    // A made-up address that must never be dereferenced. It travels through the manager as a plain
    // value, and the plug-in hands it back as a number for comparison.
    auto* shell = reinterpret_cast<APPShell*>(quintptr(0x1234));
    fanOutAll(shell);
    EXPECT_EQ(callsOf(good), (QStringList { "initWithShell", "initNotification", "reset" }));
    EXPECT_EQ(propertyOf(good, "shell").value<quintptr>(), quintptr(0x1234));
}

TEST_F(PluginManagerTest, APluginWithoutExecutableNameIsDropped)
{
    useCase("nokey");
    // The folder also holds a complete plug-in, so this shows that dropping one file does not end
    // the load.
    EXPECT_EQ(manager->loadPlugin().keys(), QStringList { "Good" });
    EXPECT_TRUE(logText().contains("libnokey.so has no CFBundleExecutable entry")) << qPrintable(logText());
}

TEST_F(PluginManagerTest, OfTwoPluginsWithOneNameTheLaterFileStays)
{
    useCase("duplicate");
    EXPECT_EQ(manager->loadPlugin().keys(), QStringList { "Dup" });
    EXPECT_EQ(manager->pluginCount(), 1);
    // Both files claim the key "Dup", so the map alone cannot tell which one won; the variant
    // property can.
    EXPECT_EQ(propertyOf(manager->pluginWithName("Dup"), "variant").toString(), QStringLiteral("second"));
}

TEST_F(PluginManagerTest, PluginsOfAnotherInterfaceAreLoggedAndNotKept)
{
    useCase("wrong");
    // Cleared first, so that a value already in the environment cannot satisfy the check at the
    // end.
    qunsetenv("CM_LIAR_PLUGIN");
    EXPECT_EQ(manager->loadPlugin().keys(), QStringList { "Good" });
    const QString text = logText();
    // Another program's plug-in is refused on its metadata, before its code runs.
    EXPECT_TRUE(text.contains("libother.so is a plug-in of another interface (org.example.SomeOtherInterface/2.0)"))
        << qPrintable(text);
    // Metadata claiming ours over an object that does not answer the interface: loaded, checked,
    // and its object unloaded again.
    EXPECT_TRUE(text.contains("libliar.so: LiarPlugin does not answer the plug-in interface, unloaded"))
        << qPrintable(text);
    // The environment belongs to the process, so what the plug-in wrote there can still be read
    // after its object is gone.
    EXPECT_EQ(qgetenv("CM_LIAR_PLUGIN"), QByteArray("gone"));
}

TEST_F(PluginManagerTest, FilesThatAreNoPluginsAreLoggedWithTheLoadersErrorAndSkipped)
{
    useCase("notplugin");
    EXPECT_EQ(manager->loadPlugin().keys(), QStringList { "Good" });
    const QString text = logText();
    for (const char* file : { "libplain.so", "libtext.so" }) {
        SCOPED_TRACE(file);
        // Searching from the file name leaves any line prefix out of the split below. In
        // "libtext.so is no plug-in, skipped: X: Y" the part after the first ": " is "X: Y", so
        // colons inside the reason survive.
        const qsizetype at = text.indexOf(QStringLiteral("%1 is no plug-in, skipped: ").arg(file));
        ASSERT_GE(at, 0) << qPrintable(text);
        // The loader's own reason follows.
        const QString reason = text.mid(at).section('\n', 0, 0).section(": ", 1);
        EXPECT_FALSE(reason.trimmed().isEmpty()) << qPrintable(text);
    }
    EXPECT_TRUE(text.contains("README.txt is no shared object, skipped")) << qPrintable(text);
}

TEST_F(PluginManagerTest, AThrowingPluginIsLoggedInEachFanOutAndTheOthersStillRun)
{
    useCase("throwing");
    // "AThrows" comes first in name order, so an escaping exception would skip "Good".
    ASSERT_EQ(manager->loadPlugin().keys(), (QStringList { "AThrows", "Good" }));
    EXPECT_NO_THROW(fanOutAll(nullptr));
    EXPECT_EQ(callsOf(manager->pluginWithName("Good")), (QStringList { "initWithShell", "initNotification", "reset" }));
    const QString text = logText();
    for (const char* operation : { "initWithShell", "initNotification", "reset" }) {
        SCOPED_TRACE(operation);
        // One arg() call fills both %1 places: for "reset" the line reads "plug-in AThrows, reset:
        // CIMGF reset not implemented in subclass ThrowingPlugin".
        const QString line = QStringLiteral("plug-in AThrows, %1: CIMGF %1 not implemented in subclass ThrowingPlugin");
        EXPECT_TRUE(text.contains(line.arg(operation))) << qPrintable(text);
    }
}

TEST_F(PluginManagerTest, DirectCallsToALoadedPluginStillThrow)
{
    useCase("throwing");
    manager->loadPlugin();
    PluginProtocol* thrower = manager->pluginWithName("AThrows");
    ASSERT_NE(thrower, nullptr);
    // The lookup key is the executable name, not name(), so a plug-in with an empty name can still
    // be found.
    EXPECT_EQ(thrower->name(), QString());
    try {
        thrower->showMe();
        // Reached only if showMe returns normally; without it a missing exception would let the
        // test pass.
        ADD_FAILURE() << "no exception";
    } catch (const PluginException& e) {
        EXPECT_EQ(e.name(), QStringLiteral("CIMGF"));
        EXPECT_EQ(e.reason(), QStringLiteral("showMe not implemented in subclass ThrowingPlugin"));
    }
}

TEST_F(PluginManagerTest, LoadingAgainStartsFromAnEmptyDictionary)
{
    useCase("good");
    manager->loadPlugin();
    useCase("empty");
    EXPECT_TRUE(manager->loadPlugin().isEmpty());
    EXPECT_EQ(manager->pluginCount(), 0);
}

} // namespace
