/*
 * Drives the tab bar together with its page container in a real window, through setters, added
 * tabs and simulated clicks. Editions A and B start alike and cut each tab image into four frames
 * in the A tests; edition C stacks whole images in a column and posts a notification where A calls
 * a callback. BarWindow wires bar and container together, and frameOf() turns widget geometry into
 * the bottom-left numbers the expectations use. Layout settings are made before the tabs are
 * added, as each tab is placed with the values in force at that time.
 */
#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItem.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "Platform/NotificationCenter.h"
#include "support/TestApplication.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The default strip is 400 wide and 50 high, so its four frames give tabs of 100 x 50. A missing
// file would come back as a null pixmap.
QPixmap tabStrip(const char* name = "Tab_Test_Connect.png")
{
    return BundleImage::named(QString::fromLatin1(name));
}

// The tab's frame in the bar's bottom-left numbers.
QRectF frameOf(const ImageTabViewBar& bar, const ImageTabItem* item)
{
    return BottomLeftGeometry::toBottomLeft(QRectF(item->geometry()), bar.height());
}

void click(ImageTabItem* item)
{
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->width() / 2, item->height() / 2));
}

// A window with a bar of the given size and a page container, shown so clicks reach the tabs.
struct BarWindow {
    // Bar and container are both children of the window, which deletes them, so the struct keeps
    // plain pointers.
    BarWindow(Edition edition, QSize barSize) : bar(new ImageTabViewBar(edition, &window))
    {
        window.resize(barSize.width(), barSize.height() + 200);
        bar->setGeometry(QRect(QPoint(0, 0), barSize));
        pages = new PageTabView(&window);
        pages->setGeometry(0, barSize.height(), barSize.width(), 200);
        bar->setMainContainer(pages);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Members are built in the order they are declared, so this one has to stay above the window.
    const bool applicationReady = (ensureTestApplication(), true); // before any widget
    QWidget window;
    ImageTabViewBar* bar;
    PageTabView* pages = nullptr;
};

TEST(ImageTabViewBar, StartsWithEachEditionsValues)
{
    ensureTestApplication();
    struct Case {
        Edition edition;
        int order;
        int maxButtonCount;
    };
    // A and B share their defaults; C starts with the other order and with a column of three
    // places.
    for (const Case& c : { Case { Edition::A, 1, 0 }, Case { Edition::B, 1, 0 }, Case { Edition::C, 0, 3 } }) {
        ImageTabViewBar bar(c.edition);
        EXPECT_EQ(bar.tabInterval(), 20);
        EXPECT_EQ(bar.itemSize(), QSizeF(20, 20));
        EXPECT_EQ(bar.leftMargin(), 0);
        EXPECT_EQ(bar.addButtonOrderType(), c.order);
        EXPECT_EQ(bar.layOut(), 0);
        EXPECT_EQ(bar.maxButtonCount(), c.maxButtonCount);
        EXPECT_TRUE(bar.currentSelection().isNull());
        EXPECT_FALSE(bar.showsIndentifier() || bar.showsTitle() || bar.customButtonType());
        EXPECT_EQ(bar.mainContainer(), nullptr);
    }
}

TEST(ImageTabViewBar, MainWindowTabsSitSideBySideFromTheMargin)
{
    BarWindow w(Edition::A, QSize(800, 60));
    ImageTabViewBar& bar = *w.bar;
    bar.setLeftMargin(5);
    bar.setTabInterval(0);
    bar.setAddButtonOrderType(1);
    bar.setLayOut(0);
    const char* strips[] = { "Tab_Test_Connect.png", "Tab_Test_Messages.png", "Tab_Test_Statistics.png" };
    const QString ids[] = { "Connection_Dial", "SMS", "STATISTICS_MODULE" };
    for (int i = 0; i < 3; ++i) {
        // The frame arithmetic below rests on this width: 400 / 4 = 100 for each tab.
        ASSERT_EQ(tabStrip(strips[i]).width(), 400);
        ASSERT_TRUE(bar.addTabByView(new QLabel(ids[i]), tabStrip(strips[i]), ids[i], ids[i]));
    }
    ASSERT_EQ(bar.tabArray().size(), 3);
    for (int i = 0; i < 3; ++i) {
        // With no interval the tabs step by their own width from the margin, at 5, 105 and 205.
        // Upwards they are centred in the bar: (60 - 50) / 2 = 5.
        EXPECT_EQ(frameOf(bar, bar.tabArray()[i]), QRectF(5 + 100 * i, 5, 100, 50)) << i;
        EXPECT_EQ(bar.tabArray()[i]->cnsButtonType(), 2);
        EXPECT_TRUE(bar.tabArray()[i]->isCheckable());
        EXPECT_TRUE(bar.tabArray()[i]->text().isEmpty());
    }
    // The first values of 20 x 20 give way to the size of one frame once tabs are added.
    EXPECT_EQ(bar.itemSize(), QSizeF(100, 50));
    // Each page is put first, so the container holds them in reverse.
    EXPECT_EQ(w.pages->identifiers(), (QStringList { ids[2], ids[1], ids[0] }));
}

TEST(ImageTabViewBar, LayoutAndOrderPlaceTabsAndPages)
{
    struct Case {
        int layout;
        int order;
        QPointF origins[3]; // bottom-left, in a 400 x 200 bar, interval 10, margin 5, tabs 100 x 50
        QStringList pages;
    };
    // In a row (layout 0) the step is 100 + 10 = 110, from the left margin with order 1 and from
    // the right with order 0: 400 - 5 - 100 = 295, then 185 and 75. In a column (layout 1) the
    // step is 50 + 10 = 60, and x is the centred 150 moved by the margin to 155. Order 0 climbs
    // from 0. Order 1 comes down from the top with an interval above each tab: 200 - 60 = 140,
    // then 80 and 20.
    const Case cases[] = {
        { 0, 1, { { 5, 75 }, { 115, 75 }, { 225, 75 } }, { "c", "b", "a" } },
        { 0, 0, { { 295, 75 }, { 185, 75 }, { 75, 75 } }, { "a", "b", "c" } },
        { 1, 0, { { 155, 0 }, { 155, 60 }, { 155, 120 } }, { "a", "b", "c" } },
        { 1, 1, { { 155, 140 }, { 155, 80 }, { 155, 20 } }, { "c", "b", "a" } },
    };
    for (const Case& c : cases) {
        BarWindow w(Edition::A, QSize(400, 200));
        w.bar->setTabInterval(10);
        w.bar->setLeftMargin(5);
        w.bar->setLayOut(c.layout);
        w.bar->setAddButtonOrderType(c.order);
        for (const char* id : { "a", "b", "c" })
            ASSERT_TRUE(w.bar->addTabByView(new QWidget, tabStrip(), QString::fromLatin1(id), QString()));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frameOf(*w.bar, w.bar->tabArray()[i]), QRectF(c.origins[i], QSizeF(100, 50)))
                << "layout " << c.layout << " order " << c.order << " tab " << i;
        // Order also decides the pages: with 1 each new page goes in front, with 0 it goes to the
        // end.
        EXPECT_EQ(w.pages->identifiers(), c.pages) << "layout " << c.layout << " order " << c.order;
    }
}

TEST(ImageTabViewBar, ABadLayoutAddsNothingAndTheAgentPathAnswersSo)
{
    BarWindow w(Edition::A, QSize(400, 60));
    // Only 0 and 1 place tabs in this edition; with 2 an add has to fail before it makes either a
    // tab or a page.
    w.bar->setLayOut(2);
    EXPECT_FALSE(w.bar->addTabByView(nullptr, tabStrip(), QStringLiteral("a"), QString()));
    auto* view = new QLabel;
    ImageTabItemAgent agent(view, tabStrip(), QStringLiteral("b"), QStringLiteral("tip"));
    EXPECT_FALSE(w.bar->addTabByAgent(agent)) << "the agent's add answers the add's result";
    EXPECT_TRUE(w.bar->tabArray().isEmpty());
    EXPECT_EQ(w.pages->count(), 0);

    // The failed add left the view with the agent, so the same agent can be added again once the
    // layout is valid.
    w.bar->setLayOut(0);
    EXPECT_TRUE(w.bar->addTabByAgent(agent));
    EXPECT_EQ(w.bar->findTabItemById(QStringLiteral("b"))->tabView(), view);
}

TEST(ImageTabViewBar, AClickSelectsOnceAndReselectionCallsNothing)
{
    BarWindow w(Edition::A, QSize(400, 60));
    ImageTabViewBar& bar = *w.bar;
    QStringList changes;
    // The list records each call, so it also shows that adding tabs calls nothing.
    bar.setTabChangedSelector([&](const QString& id) { changes << id; });
    auto* pageA = new QLabel(QStringLiteral("A"));
    auto* pageB = new QLabel(QStringLiteral("B"));
    bar.addTabByView(pageA, tabStrip(), QStringLiteral("A"), QString());
    bar.addTabByView(pageB, tabStrip("Tab_Test_Messages.png"), QStringLiteral("B"), QString());
    ImageTabItem* a = bar.findTabItemById(QStringLiteral("A"));
    ImageTabItem* b = bar.findTabItemById(QStringLiteral("B"));

    click(a);
    EXPECT_EQ(bar.currentSelection(), QStringLiteral("A"));
    EXPECT_EQ(w.pages->currentWidget(), pageA);
    EXPECT_TRUE(a->isChecked());
    click(a);
    EXPECT_TRUE(a->isChecked()) << "the selected tab stays on";
    click(b);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(w.pages->currentWidget(), pageB);
    // Selecting the current tab again succeeds but does not reach the callback, so the list stays
    // at one entry for each real change.
    EXPECT_TRUE(bar.selectTab(QStringLiteral("B")));
    EXPECT_EQ(changes, (QStringList { "A", "B" }));
}

TEST(ImageTabViewBar, AnUnknownIdentifierIsIgnored)
{
    for (Edition edition : { Edition::A, Edition::C }) {
        BarWindow w(edition, QSize(400, 300));
        ImageTabViewBar& bar = *w.bar;
        int changes = 0;
        bar.setTabChangedSelector([&](const QString&) { ++changes; });
        bar.addTabByView(new QLabel, tabStrip(), QStringLiteral("A"), QString());
        ASSERT_TRUE(bar.selectTab(QStringLiteral("A")));
        // Edition A has called back once by now and C not at all, so the count is compared with
        // itself and not with a fixed number.
        const int before = changes;

        EXPECT_FALSE(bar.selectTab(QStringLiteral("nope")));
        EXPECT_EQ(bar.currentSelection(), QStringLiteral("A"));
        EXPECT_TRUE(bar.findTabItemById(QStringLiteral("A"))->isChecked());
        EXPECT_EQ(w.pages->currentIdentifier(), QStringLiteral("A"));
        EXPECT_EQ(changes, before);
    }
}

TEST(ImageTabViewBar, AnActionTabRunsItsActionWhileTheTargetLives)
{
    BarWindow w(Edition::A, QSize(400, 60));
    ImageTabViewBar& bar = *w.bar;
    // The action needs nothing from this object; it is there to be destroyed, which has to switch
    // the action off.
    auto target = std::make_unique<QObject>();
    int runs = 0;
    bar.addTabByView(new QLabel, tabStrip(), QStringLiteral("page"), QString());
    bar.addTabByView(nullptr, tabStrip("Tab_Test_Settings.png"), QStringLiteral("help"), QString(), target.get(),
                     [&] { ++runs; });
    // A page is selected first so that the click on the momentary tab has a selection it could
    // disturb.
    bar.selectTab(QStringLiteral("page"));
    ImageTabItem* help = bar.findTabItemById(QStringLiteral("help"));
    EXPECT_FALSE(help->isCheckable()) << "a tab without a page is momentary";
    EXPECT_EQ(w.pages->count(), 2) << "it gets an empty page all the same";

    click(help);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(bar.currentSelection(), QStringLiteral("page"));
    target.reset();
    // The tab is still there and still takes the click, but with its target gone the action is
    // skipped.
    click(help);
    EXPECT_EQ(runs, 1);
}

TEST(ImageTabViewBar, TitlesShowIdentifiersColouredByStateAndToolTipsArePlain)
{
    BarWindow w(Edition::A, QSize(400, 60));
    ImageTabViewBar& bar = *w.bar;
    // showTitle() and setButtonType() act on tabs added afterwards: the first tab gets its title,
    // the second gets none but has the forced type.
    bar.showTitle(true);
    bar.addTabByView(new QLabel, tabStrip(), QStringLiteral("One"), QStringLiteral("<b>Orange & co</b>"));
    bar.showTitle(false);
    bar.setButtonType(3);
    bar.addTabByView(new QLabel, tabStrip(), QStringLiteral("Two"), QString());
    ImageTabItem* one = bar.tabArray()[0];
    ImageTabItem* two = bar.tabArray()[1];
    EXPECT_EQ(one->text(), QStringLiteral("One"));
    EXPECT_TRUE(two->text().isEmpty());
    EXPECT_EQ(two->cnsButtonType(), 3) << "the forced type wins";

    // The tip is read back as rich text, as a tool tip would show it. Markup in the given string
    // has to come out as the characters that were typed, so the bar must have escaped it.
    QTextDocument tip;
    tip.setHtml(one->toolTip());
    EXPECT_EQ(tip.toPlainText(), QStringLiteral("<b>Orange & co</b>"));
    EXPECT_TRUE(two->toolTip().isEmpty());

    bar.selectTab(QStringLiteral("Two"));
    // Unlike showTitle(), this reaches tabs that are already in the bar. The text is black on the
    // selected tab and white on the others, and a click swaps the two.
    bar.setShowIndentifier(true);
    EXPECT_EQ(two->text(), QStringLiteral("Two"));
    EXPECT_EQ(two->textColor(), QColor(Qt::black));
    EXPECT_EQ(one->textColor(), QColor(Qt::white));
    click(one);
    EXPECT_EQ(one->textColor(), QColor(Qt::black));
    EXPECT_EQ(two->textColor(), QColor(Qt::white));

    QFont font = bar.font();
    font.setPixelSize(17);
    // Font changes also reach the existing tabs, whether the whole font is set or just its size.
    bar.setFont(font);
    EXPECT_EQ(one->font().pixelSize(), 17);
    bar.setFontSize(11);
    EXPECT_EQ(two->font().pixelSize(), 11);
}

TEST(ImageTabViewBar, EditionCStacksAColumnOfWholeImages)
{
    struct Case {
        int order;
        int maxButtonCount; // 0: left at 3
        qreal y[3];         // bottom-left, in a 120 x 300 bar, interval 10, images 96 x 34
    };
    // The column's step is 34 + 10 = 44. Order 0 climbs from the bottom at 44 * i. Order 1 starts
    // at the highest of maxButtonCount places and comes down, at 44 * (count - 1 - i): a count of
    // 3 gives 88, 44 and 0, and a count of 5 gives 176, 132 and 88.
    const Case cases[] = {
        { 1, 0, { 88, 44, 0 } },
        { 0, 0, { 0, 44, 88 } },
        { 1, 5, { 176, 132, 88 } },
    };
    for (const Case& c : cases) {
        BarWindow w(Edition::C, QSize(120, 300));
        ImageTabViewBar& bar = *w.bar;
        bar.setTabInterval(10);
        bar.setAddButtonOrderType(c.order);
        if (c.maxButtonCount)
            bar.setMaxButtonCount(c.maxButtonCount);
        bar.setLeftMargin(5); // no part in a column
        bar.setLayOut(2);     // nor the layout
        bar.showTitle(true);  // nor titles
        bar.setButtonType(3); // nor a forced button type
        const char* names[] = { "Connect", "Messages", "Contacts" };
        for (int i = 0; i < 3; ++i) {
            const QString base = QStringLiteral("TabC_Test_%1").arg(QString::fromLatin1(names[i]));
            // The third tab has no view. It still takes its place in the column, but unlike in
            // edition A it gets no empty page.
            QWidget* view = i < 2 ? new QLabel(base) : nullptr;
            ASSERT_TRUE(bar.addTabByView(view, BundleImage::named(base + ".png"), BundleImage::named(base + "_On.png"),
                                         base, QString()));
        }
        for (int i = 0; i < 3; ++i) {
            // The image is used whole, so the tab is 96 wide and centred: (120 - 96) / 2 = 12.
            EXPECT_EQ(frameOf(bar, bar.tabArray()[i]), QRectF(12, c.y[i], 96, 34))
                << "order " << c.order << " tab " << i;
            EXPECT_EQ(bar.tabArray()[i]->cnsButtonType(), 0);
            EXPECT_FALSE(bar.tabArray()[i]->alternateImage().isNull());
            EXPECT_TRUE(bar.tabArray()[i]->text().isEmpty());
        }
        EXPECT_EQ(w.pages->count(), 2) << "pages only for tabs with a view";
        bar.setShowIndentifier(true);
        EXPECT_FALSE(bar.showsIndentifier());
        EXPECT_TRUE(bar.tabArray()[0]->text().isEmpty()) << "no identifier titles in a column";
    }
}

TEST(ImageTabViewBar, EditionCPostsTheChangedTabAfterAClick)
{
    BarWindow w(Edition::C, QSize(100, 300));
    ImageTabViewBar& bar = *w.bar;
    int callbacks = 0;
    bar.setTabChangedSelector([&](const QString&) { ++callbacks; });
    QObject target;
    QStringList order;
    bar.addTabByView(new QLabel, BundleImage::named("TabC_Test_Connect.png"), BundleImage::named("TabC_Test_Connect_On.png"),
                     QStringLiteral("Connect"), QString(), &target, [&] { order << "action"; });
    bar.addTabByView(new QLabel, BundleImage::named("TabC_Test_Messages.png"),
                     BundleImage::named("TabC_Test_Messages_On.png"), QStringLiteral("SMS"), QString());
    QList<QVariantMap> posted;
    // Starts out as a real address, so that finding null afterwards proves the post passed no
    // sender.
    const void* object = &order;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The last argument names the observer's owner, the key by which it is removed below.
    center.addObserver(
        QStringLiteral("TARVIK_MODULE_TABITEM_IS_CHANGED"),
        [&](const QString&, const QVariantMap& info, const void* sender) {
            posted << info;
            object = sender;
            order << "posted";
        },
        &posted);

    click(bar.tabArray()[0]);
    click(bar.tabArray()[1]);
    // A second click on the selected tab posts again in this edition, which makes three posts from
    // three clicks.
    click(bar.tabArray()[1]);
    // The observer refers to this test's locals and must be gone before they are. It is removed
    // ahead of the ASSERT, which would leave the test early on a failure.
    center.removeObserversOf(&posted);

    ASSERT_EQ(posted.size(), 3);
    EXPECT_EQ(posted[0], (QVariantMap { { "KEY_FOR_STR_IDENTIFIER", "Connect" } }));
    EXPECT_EQ(posted[1], (QVariantMap { { "KEY_FOR_STR_IDENTIFIER", "SMS" } }));
    EXPECT_EQ(object, static_cast<const void*>(nullptr));
    EXPECT_EQ(order.mid(0, 2), (QStringList { "posted", "action" })) << "the action runs after the post";
    EXPECT_EQ(callbacks, 0) << "edition C has no tab-changed callback";
    EXPECT_TRUE(bar.tabArray()[1]->isChecked());
    EXPECT_FALSE(bar.tabArray()[0]->isChecked());
    EXPECT_EQ(w.pages->currentIdentifier(), QStringLiteral("SMS"));

    // A tab added from an agent takes neither its target nor its action.
    ImageTabItemAgent agent(nullptr, BundleImage::named("TabC_Test_Contacts.png"), QPixmap(), QStringLiteral("link"),
                            QString(), &target, [&] { order << "agent action"; });
    ASSERT_TRUE(bar.addTabByAgent(agent));
    ImageTabItem* link = bar.findTabItemById(QStringLiteral("link"));
    EXPECT_FALSE(link->hasCustomAction());
    // With neither a view nor an action, the click runs nothing and leaves the selection where it
    // was.
    click(link);
    EXPECT_FALSE(order.contains("agent action"));
    EXPECT_EQ(bar.currentSelection(), QStringLiteral("SMS"));
}

TEST(ImageTabViewBar, EditionCSetViewReplacesTheTabsPage)
{
    BarWindow w(Edition::C, QSize(100, 300));
    ImageTabViewBar& bar = *w.bar;
    const QPixmap image = BundleImage::named("TabC_Test_Contacts.png");
    bar.addTabByView(new QLabel, image, QPixmap(), QStringLiteral("first"), QString());
    bar.addTabByView(new QLabel, image, QPixmap(), QStringLiteral("second"), QString());
    bar.addTabByView(nullptr, image, QPixmap(), QStringLiteral("later"), QString());

    auto* replacement = new QLabel(QStringLiteral("new"));
    // The new view has to arrive in both places, on the tab item and in the container under the
    // same identifier.
    bar.setView(replacement, QStringLiteral("second"));
    EXPECT_EQ(bar.findTabItemById(QStringLiteral("second"))->tabView(), replacement);
    EXPECT_EQ(w.pages->widget(w.pages->indexOfIdentifier(QStringLiteral("second"))), replacement);

    auto* late = new QLabel(QStringLiteral("late"));
    // This tab had no page, so setting its view has to create one; that makes the third page
    // counted below.
    bar.setView(late, QStringLiteral("later"));
    click(bar.findTabItemById(QStringLiteral("later")));
    EXPECT_EQ(w.pages->currentWidget(), late) << "a tab that gets its view later can be selected";

    auto* stray = new QLabel;
    bar.setView(stray, QStringLiteral("none"));
    EXPECT_EQ(w.pages->count(), 3);
    // No tab has that identifier, so the bar did not take the widget and the test still has to
    // delete it.
    delete stray;
}

} // namespace
