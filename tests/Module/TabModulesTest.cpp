/*
 * Runs the connector, statistics and communication controllers, for both editions, against a
 * manual clock, a notification center and a recording worker, and checks what they answer as
 * owners of tabs and settings pages. Each test builds its own Modules, so agents kept by a
 * controller and names recorded by the worker do not carry over to the next test. Where texts
 * matter, the string table is declared before Modules, so it is in place when the controllers are
 * built and outlives them. The last test goes through the start and reset calls and then reads the
 * worker's record and the clock's queue.
 */
#include "Core/WorkMessageNames.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/TabViewFrame.h"
#include "Module/Communication/CommunicationController.h"
#include "Module/Connector/ConnectorController.h"
#include "Shell/PlaceholderPage.h"
#include "Shell/SettingItemAgent.h"
#include "Module/Statistics/StatisticsController.h"
#include "Platform/Bundle.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The modules that answer the contract with their tab and placeholder pages for now.
struct Modules {
    // The lambda captures this, so a copied or moved Modules would still hand out the first
    // object's worker.
    explicit Modules(Edition edition) : context { edition, clock, center, [this] { return &worker; } } {}

    // Declaration order matters from here on: clock, center and worker are built before the
    // context and the controllers that use them, and destroyed after them.
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    ModuleContext context;
    ConnectorController connect { context };
    StatisticsController statistics { context };
    // Stands before communication, which takes the path in its constructor; the folder is removed
    // only after that controller is destroyed.
    QTemporaryDir dataDir;
    CommunicationController communication { context, dataDir.path() };
};

class TabModulesTest : public ::testing::TestWithParam<Edition> {
protected:
    // Runs before each test body, because widgets and pixmaps need an application object first.
    TabModulesTest() { ensureTestApplication(); }
};

TEST_P(TabModulesTest, TabsCarryTheirIdentifierToolTipAndAPlaceholderPage)
{
    TestStringTable strings { { "IDS_CONNECTION", "Connection" }, { "IDS_STATISTICS", "Statistics" },
                              { "IDS_COMMUNICATION", "Messages and contacts" } };
    Modules m(GetParam());
    struct Row {
        ModuleTabOwner* module;
        QWidget* view; // the module's `view`, when it answers one
        QString identifier;
        QString toolTip;
    };
    // The rows hold base class pointers, so the three controllers are asked through the
    // ModuleTabOwner interface alone.
    const Row rows[] = {
        { &m.connect, m.connect.view(), QStringLiteral("Connection_Dial"), QStringLiteral("Connection") },
        { &m.statistics, m.statistics.view(), QStringLiteral("STATISTICS_MODULE"), QStringLiteral("Statistics") },
        { &m.communication, m.communication.tabViewFrame().view(), QStringLiteral("Messages and contacts"),
          QStringLiteral("Messages and contacts") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(qPrintable(row.identifier));
        ImageTabItemAgent* tab = row.module->imageTabItemAgent();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab, row.module->imageTabItemAgent()) << "the module keeps one agent";
        EXPECT_EQ(tab->identifierString(), row.identifier);
        EXPECT_EQ(tab->toolTip(), row.toolTip);
        EXPECT_FALSE(tab->customAction()) << "a page tab, not an action";
        // A module with a page of its own answers it; the others a placeholder titled like the tab.
        ASSERT_NE(tab->tabView(), nullptr);
        // The cast gives null for a page of another class, so the title is compared only for
        // placeholders.
        if (auto* page = qobject_cast<PlaceholderPage*>(tab->tabView()))
            EXPECT_EQ(page->title(), row.toolTip);
        if (row.view)
            EXPECT_EQ(row.view, tab->tabView());
    }
    EXPECT_EQ(ConnectorController::moduleIdentifier(), QStringLiteral("Connection_Dial"));
    EXPECT_EQ(StatisticsController::moduleIdentifier(), QStringLiteral("STATISTICS_MODULE"));
    EXPECT_EQ(CommunicationController::moduleIdentifier(), QStringLiteral("Messages and contacts"));
}

TEST_P(TabModulesTest, TabImagesAreTheBundlesStrips)
{
    Bundle::setMain(nullptr); // the build tree's resources
    // An image cached by an earlier test could otherwise hide a strip missing from these
    // resources.
    BundleImage::clearCache();
    Modules m(GetParam());
    // The list type is spelled out because the three pointers have different types and none could
    // be deduced; each converts to ModuleTabOwner*.
    for (ModuleTabOwner* module : std::initializer_list<ModuleTabOwner*> { &m.connect, &m.statistics, &m.communication }) {
        const QPixmap image = module->imageTabItemAgent()->tabImage();
        EXPECT_FALSE(image.isNull()) << qPrintable(module->imageTabItemAgent()->identifierString());
    }
}

TEST_P(TabModulesTest, SettingsPagesAnswerOnlyTheirOwnIdentifier)
{
    TestStringTable strings { { "IDS_CONNECTION_PROFILE", "Profiles" }, { "IDS_SMS_SETTINGS", "Messages" },
                              { "IDS_NETWORK_SETTINGS", "Network" } };
    Modules m(GetParam());
    struct Row {
        ModuleSettingsOwner* module;
        QString identifier;
        QString title;
    };
    // The communication page is found under "Messages", the text of IDS_SMS_SETTINGS, while the
    // key itself must find nothing in the loop below.
    const Row rows[] = {
        { &m.connect, QStringLiteral("CONNECTOR_SETTINGS_PROFILE"), QStringLiteral("Profiles") },
        { &m.communication, QStringLiteral("Messages"), QStringLiteral("Messages") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(qPrintable(row.identifier));
        SettingItemAgent* page = row.module->getSettingItemByID(row.identifier);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->identifier(), row.identifier);
        EXPECT_EQ(page->titleString(), row.title);
        ASSERT_NE(page->view(), nullptr);
        if (auto* view = qobject_cast<PlaceholderPage*>(page->view())) // the profiles page is a real one
            EXPECT_EQ(view->title(), row.title);
        // "Profiles" is the title of the connector's page but not its identifier, so a lookup by
        // title fails here. No candidate equals an identifier of the present rows, so both modules
        // are asked for all four.
        for (const char* other : { "Network", "Profiles", "IDS_SMS_SETTINGS", "" })
            if (row.identifier != QString::fromUtf8(other))
                EXPECT_EQ(row.module->getSettingItemByID(QString::fromUtf8(other)), nullptr) << other;
    }
}

TEST_P(TabModulesTest, ResetBeforeInitModuleAndRepeatedStartsTouchNoDevice)
{
    Modules m(GetParam());
    // A reset has to be harmless both here, before any initModule, and again after the repeated
    // starts below.
    m.connect.reset();
    m.communication.reset();
    m.statistics.reset();
    m.connect.initModule();
    m.communication.initModule();
    m.connect.initModule();
    m.communication.initModule();
    m.statistics.didFinishLaunching();
    m.connect.reset();
    m.communication.reset();
    m.statistics.reset();
    // A virtual minute lets a timer left armed by the resets fire, so its work would show up in
    // the worker's names.
    m.clock.advance(60'000);
    // Only the connect module talks to the worker at its start: one modem start per initModule.
    EXPECT_EQ(m.worker.names(), (QStringList { WorkMessage::MODEM_INIT, WorkMessage::MODEM_INIT }));
    EXPECT_EQ(m.clock.pendingCount(), 0u);
}

// Each TEST_P runs once per edition. The lambda's result becomes part of the test name, so it must
// be unique and made of characters that googletest accepts.
INSTANTIATE_TEST_SUITE_P(Editions, TabModulesTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
