/*
 * Checks the agents that carry a settings page or a status bar widget together with its name. An
 * agent keeps its view, can run a selected step bound to a target object, and deletes the view on
 * destruction unless the view has gained a parent. The widget tests call ensureTestApplication()
 * first because Qt widgets need an application object.
 */
#include "Shell/SettingItemAgent.h"
#include "Shell/StatusBarItemAgent.h"
#include "support/TestApplication.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SettingItemAgent, KeepsViewIdentifierAndTitle)
{
    ensureTestApplication();
    // No delete is needed here: page has no parent, so the agent destroys it.
    auto* page = new QWidget;
    SettingItemAgent agent(page, QStringLiteral("Sysetm settings"), QStringLiteral("System"));
    EXPECT_EQ(agent.view(), page);
    EXPECT_EQ(agent.identifier(), QStringLiteral("Sysetm settings"));
    EXPECT_EQ(agent.titleString(), QStringLiteral("System"));
}

TEST(SettingItemAgent, SelectedStepRunsOnlyWithActionAndLivingTarget)
{
    int runs = 0;
    const auto count = [&runs] { ++runs; };
    auto target = std::make_unique<QObject>();
    // runs is the expected answer of hasSelectorForSelected() and also decides whether the counter
    // ends at 1 or 0.
    struct Case {
        const char* what;
        std::unique_ptr<SettingItemAgent> agent;
        bool runs;
    };
    Case cases[] = {
        { "action and target", std::make_unique<SettingItemAgent>(nullptr, "a", "A", count, target.get()), true },
        { "short form", std::make_unique<SettingItemAgent>(nullptr, "b", "B"), false },
        { "target without action", std::make_unique<SettingItemAgent>(nullptr, "c", "C", nullptr, target.get()), false },
        { "action without target", std::make_unique<SettingItemAgent>(nullptr, "d", "D", count, nullptr), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runs = 0;
        EXPECT_EQ(c.agent->hasSelectorForSelected(), c.runs);
        c.agent->performSelectorSelected();
        EXPECT_EQ(runs, c.runs ? 1 : 0);
    }

    // A target that went takes the step with it.
    target.reset();
    runs = 0;
    // This agent passed the loop with the same action, so only the target's death can turn its
    // answer to false.
    EXPECT_FALSE(cases[0].agent->hasSelectorForSelected());
    cases[0].agent->performSelectorSelected();
    EXPECT_EQ(runs, 0);
}

TEST(SettingItemAgent, AgentsOwnTheirViewsOnlyUntilPlaced)
{
    ensureTestApplication();
    QWidget host;
    // QPointer goes null when its widget is deleted, which makes the agents' deletions visible
    // after the inner scope.
    QPointer<QWidget> unplacedPage = new QWidget;
    QPointer<QWidget> placedPage = new QWidget;
    QPointer<QWidget> unplacedItem = new QWidget;
    QPointer<QWidget> placedItem = new QWidget;
    {
        SettingItemAgent a(unplacedPage, "a", "A");
        SettingItemAgent b(placedPage, "b", "B");
        StatusBarItemAgent c(unplacedItem, "signal");
        StatusBarItemAgent d(placedItem, "bearer");
        EXPECT_EQ(d.statusBarItem(), placedItem.data());
        EXPECT_EQ(d.indentifier(), QStringLiteral("bearer"));
        // host takes over these two and deletes them at the end of the test.
        placedPage->setParent(&host);
        placedItem->setParent(&host);
    }
    EXPECT_TRUE(unplacedPage.isNull());
    EXPECT_TRUE(unplacedItem.isNull());
    EXPECT_FALSE(placedPage.isNull());
    EXPECT_FALSE(placedItem.isNull());
}

} // namespace
