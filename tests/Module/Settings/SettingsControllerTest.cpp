/*
 * Fills a settings controller with three pages and checks that its row list, page stack, selection
 * and callbacks stay in step. The fixture sends a page's own selected step and the changed
 * callback into one event list, so a single comparison shows their order as well as the page
 * visible at each point. Tests switch by title or by a mouse click, then read the selection, the
 * shown page and the events. Others end a target's or the module's life early and check that no
 * further call arrives.
 */
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/SelectList.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/SettingItemAgent.h"
#include "Module/Settings/SettingsController.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The settings module with three pages, as the main window fills it. Each event (a page's own
// selected step, the changed callback) is noted with the page shown at that moment.
class SettingsControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* title : { "Network", "Sound", "Diagnostics" })
            addPage(title);
        settings->setSettingChangedAction([this] { events.push_back("changed:" + shown()); }, &callbackTarget);
    }

    // One string serves as object name, as both texts of the agent and as prefix of its event, so
    // a title identifies the page throughout the tests.
    void addPage(const char* title)
    {
        const QString name = QString::fromLatin1(title);
        auto* view = new QWidget;
        view->setObjectName(name);
        // The name is captured by value because it ends with this call, while shown() runs when
        // the step does and so gives the page visible then.
        agents.push_back(std::make_unique<SettingItemAgent>(
            view, name, name, [this, name] { events.push_back(name + " selected:" + shown()); }, &pageTarget));
        settings->addSettingsItem(agents.back().get());
    }
    // Reads the page stack and not currentSelection(): the stack shows its first page even while
    // nothing is selected.
    QString shown() const { return settings->clientView()->currentIdentifier(); }
    void clickRow(int row)
    {
        CNSTableView* table = settings->selectList()->tableView();
        // visualRect() answers in viewport coordinates, so the click goes to the viewport. The
        // table must have been laid out before.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 0)).center());
    }

    // Comes first because widgets need an application object, and the members below create some.
    QApplication& app = ensureTestApplication();
    TestStringTable strings { { "IDS_SETTINGS", "Settings (text)" } };
    ManualScheduler scheduler;
    NotificationCenter center;
    ModuleContext context { Edition::A, scheduler, center, [] { return nullptr; } };
    QObject pageTarget;
    // The changed callback is tied to this object, the pages' steps to pageTarget, so ending one
    // target leaves the other calls working.
    QObject callbackTarget;
    std::vector<std::unique_ptr<SettingItemAgent>> agents; // the modules' agents outlive the module
    // Members are destroyed in reverse order, so the module goes before the agents, the context
    // and the notification center it was given.
    std::unique_ptr<SettingsController> settings = std::make_unique<SettingsController>(context);
    QStringList events;
};

TEST_F(SettingsControllerTest, TabAgentCarriesThePageTheImageAndTheSettingsIdentifier)
{
    EXPECT_EQ(SettingsController::moduleIdentifier(), QStringLiteral("SETTINGS"));
    ImageTabItemAgent* tab = settings->imageTabItemAgent();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->identifierString(), QStringLiteral("SETTINGS"));
    EXPECT_EQ(tab->toolTip(), QStringLiteral("Settings (text)"));
    EXPECT_EQ(tab->tabView(), settings->view());
    EXPECT_EQ(settings->titleLabel()->text(), QStringLiteral("Settings (text)"));
    EXPECT_EQ(settings->titleLabel()->textFormat(), Qt::PlainText);
    settings->initModule(); // nothing to start
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SettingsControllerTest, PagesAreListedAndStackedUnderTheirTitlesInOrder)
{
    EXPECT_EQ(settings->selectList()->items(), (QStringList { "Network", "Sound", "Diagnostics" }));
    EXPECT_EQ(settings->clientView()->identifiers(), (QStringList { "Network", "Sound", "Diagnostics" }));
    // The stack holds the agent's own widget, not a copy or a wrapper.
    EXPECT_EQ(settings->clientView()->widget(1), agents[1]->view());
    // Adding pages selects nothing, although the stack already shows Network.
    EXPECT_EQ(settings->currentSelection(), QString());
}

TEST_F(SettingsControllerTest, ListRowsUseTheFontOfSize13)
{
    // pixelSize() is -1 for a font sized in points, so this also requires a size set in pixels.
    EXPECT_EQ(settings->selectList()->tableView()->font().pixelSize(), 13);
}

TEST_F(SettingsControllerTest, AMissingPageOrARepeatedTitleIsSkipped)
{
    settings->addSettingsItem(nullptr);
    SettingItemAgent again(nullptr, "other", "Sound");
    settings->addSettingsItem(&again);
    // List and stack are both checked, since a row added without its page would be a title with
    // nothing to show.
    EXPECT_EQ(settings->selectList()->items(), (QStringList { "Network", "Sound", "Diagnostics" }));
    EXPECT_EQ(settings->clientView()->count(), 3);
}

TEST_F(SettingsControllerTest, SwitchingRunsThePagesStepBeforeShowingItThenTheCallback)
{
    settings->switch2Setting("Network");
    // The second switch shows the order: the step still sees Network and the callback already sees
    // Diagnostics, so the stack changed between them.
    settings->switch2Setting("Diagnostics");
    EXPECT_EQ(settings->currentSelection(), QStringLiteral("Diagnostics"));
    EXPECT_EQ(shown(), QStringLiteral("Diagnostics"));
    // The page stack starts on its first page, so Network's step sees it already shown.
    EXPECT_EQ(events, (QStringList { "Network selected:Network", "changed:Network", "Diagnostics selected:Network",
                                     "changed:Diagnostics" }));
}

TEST_F(SettingsControllerTest, AUsersClickIsAPageChangeLikeAnyOther)
{
    // The click needs real row geometry, so the view gets a size, is shown without appearing on
    // screen, and has its pending events processed first.
    settings->view()->resize(660, 356);
    settings->view()->setAttribute(Qt::WA_DontShowOnScreen);
    settings->view()->show();
    QApplication::processEvents();
    clickRow(1);
    EXPECT_EQ(settings->currentSelection(), QStringLiteral("Sound"));
    EXPECT_EQ(events, (QStringList { "Sound selected:Network", "changed:Sound" }));
}

TEST_F(SettingsControllerTest, SwitchingToATitleNoPageHasChangesNothing)
{
    settings->switch2Setting("Sound");
    // Drops the two events of the first switch, so that the empty list below speaks for the two
    // unknown titles alone.
    events.clear();
    settings->switch2Setting("Modem");
    settings->switch2Setting("");
    EXPECT_EQ(settings->currentSelection(), QStringLiteral("Sound"));
    EXPECT_EQ(shown(), QStringLiteral("Sound"));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SettingsControllerTest, ARemovedRowCannotBeSwitchedToButItsPageStays)
{
    settings->removeSettingsItem("Sound");
    EXPECT_EQ(settings->selectList()->items(), (QStringList { "Network", "Diagnostics" }));
    EXPECT_EQ(settings->clientView()->count(), 3);
    // The page is still in the stack, so this shows that a title needs a row in the list to be
    // switched to.
    settings->switch2Setting("Sound");
    EXPECT_EQ(settings->currentSelection(), QString());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SettingsControllerTest, TheCallbackNeedsItsTarget)
{
    {
        // Setting this action replaces the fixture's, and its target ends with the block. The
        // pages' steps go on running, which is why the expected events hold two steps and no
        // "changed" entry.
        QObject shortLived;
        settings->setSettingChangedAction([this] { events.push_back("short-lived"); }, &shortLived);
    }
    settings->switch2Setting("Sound");
    settings->setSettingChangedAction([this] { events.push_back("no target"); }, nullptr);
    settings->switch2Setting("Network");
    EXPECT_EQ(events, (QStringList { "Sound selected:Network", "Network selected:Sound" }));
}

TEST_F(SettingsControllerTest, AListPlacedInTheWindowOutlivingTheModuleCallsNothing)
{
    QWidget window;
    // The window now owns the view as its child, so the list survives the reset below. QPointer
    // would turn null if it did not.
    settings->view()->setParent(&window);
    QPointer<SelectList> list = settings->selectList();
    settings.reset();
    ASSERT_FALSE(list.isNull());
    // A row change still wired to the module would reach a destroyed object here.
    list->selectItemByIndex(2);
    EXPECT_TRUE(events.isEmpty());
}

} // namespace

// Pages are laid out for the settings frame (480 points wide): the client area must hold one
// whole, or the buttons on a page's right edge are cut off by the window.
TEST_F(SettingsControllerTest, TheClientAreaHoldsAWholeSettingsPage)
{
    QWidget* page = settings->view();
    page->resize(660, 356);
    page->show();
    // Sizes are final once the window is exposed and its layout has run, so they are read after
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    // Mapped into the page's coordinates, so that its right edge can be compared with the page's.
    const QRect client(settings->clientView()->mapTo(page, QPoint(0, 0)), settings->clientView()->size());
    EXPECT_GE(client.width(), TabViewFrame::sizeForFrameByAreatype(2).width());
    // QRect::right() is left + width - 1, so the last column inside a page 660 wide is 659.
    EXPECT_LE(client.right(), page->width() - 1);
}
