/*
 * Checks a tool that mirrors widget trees for right-to-left reading. The first entry of a list of
 * preferred languages, which each test supplies through a callback, decides whether it acts. A
 * child then moves to its parent's width - x - its own width, and its children are mirrored within
 * it in turn. Tab widgets, paged views, tables and text views have rules of their own, covered by
 * the later tests.
 */
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/R2LTool.h"

#include "support/TestApplication.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

R2LTool toolFor(QStringList languages)
{
    // The list is captured by value because the callback, held by the returned tool, outlives this
    // function's parameter.
    return R2LTool([languages] { return languages; });
}

struct LanguageCase {
    QStringList preferred;
    bool rtl;
};

TEST(R2LTool, OnlyArabicWithoutARegionIsRightToLeft)
{
    // Only the first entry counts, and it must be exactly "ar": a region, another language in
    // front or an empty list all give left to right.
    const LanguageCase cases[] = {
        { { "ar" }, true },
        { { "ar", "en" }, true },
        { { "ar-EG" }, false },
        { { "en" }, false },
        { { "en", "ar" }, false },
        { {}, false },
    };
    for (const auto& c : cases) {
        R2LTool tool = toolFor(c.preferred);
        EXPECT_EQ(tool.isRTLlanguage(), c.rtl) << c.preferred.join(',').toStdString();
    }
}

TEST(R2LTool, TheLanguageIsReadOnceAndKept)
{
    int reads = 0;
    QStringList languages { "ar" };
    R2LTool tool([&] { ++reads; return languages; });
    EXPECT_EQ(tool.getCurrentLanguage(), "ar");
    // The first call has already fetched the language, so this change must go unnoticed and the
    // callback must not run again.
    languages = { "en" };
    EXPECT_TRUE(tool.isRTLlanguage());
    EXPECT_EQ(reads, 1);
}

TEST(R2LTool, MirrorsChildrenRecursivelyWithEachParentsWidth)
{
    ensureTestApplication();
    QWidget root;
    root.resize(500, 300);
    auto* child = new QWidget(&root);
    child->setGeometry(20, 40, 100, 50);
    auto* grandChild = new QLabel(QStringLiteral("x"), child);
    grandChild->setGeometry(10, 5, 30, 20);
    auto* sheet = new QWidget(&root, Qt::Dialog);
    sheet->setGeometry(7, 7, 50, 50);

    R2LTool tool = toolFor({ "ar" });
    tool.R2LView(&root);

    // The child lands at 500 - 20 - 100 = 380 in the root, the label at 100 - 10 - 30 = 60,
    // measured in the child's width and not the root's. Tops and sizes stay as they were.
    EXPECT_EQ(child->geometry(), QRect(380, 40, 100, 50));
    EXPECT_EQ(grandChild->geometry(), QRect(60, 5, 30, 20));
    EXPECT_EQ(grandChild->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(sheet->pos(), QPoint(7, 7)) << "a window parented to the view is not a child view";
}

TEST(R2LTool, MirrorsNothingForALeftToRightLanguage)
{
    ensureTestApplication();
    QWidget root;
    root.resize(500, 300);
    auto* child = new QLabel(QStringLiteral("x"), &root);
    child->setGeometry(20, 40, 100, 50);

    R2LTool tool = toolFor({ "ar-EG" });
    tool.R2LView(&root);

    EXPECT_EQ(child->geometry(), QRect(20, 40, 100, 50));
    EXPECT_EQ(child->layoutDirection(), Qt::LeftToRight);
}

TEST(R2LTool, TheChildrenOfATabWidgetAreItsPages)
{
    ensureTestApplication();
    QTabWidget tabs;
    tabs.resize(400, 300);
    auto* page = new QWidget;
    tabs.addTab(page, QStringLiteral("one"));
    auto* onPage = new QWidget(page);
    page->resize(380, 250);
    onPage->setGeometry(30, 10, 50, 20);

    R2LTool tool = toolFor({ "ar" });
    tool.R2LView(&tabs);

    // The page's own width of 380 counts here, not the 400 of the tab widget, which gives 300.
    EXPECT_EQ(onPage->geometry(), QRect(380 - 30 - 50, 10, 50, 20));
}

TEST(R2LTool, ThePagesOfAPageTabViewAreMirroredWithinTheView)
{
    ensureTestApplication();
    PageTabView pages;
    pages.resize(400, 300);
    auto* shown = new QWidget;
    auto* hidden = new QWidget;
    pages.addPage(QStringLiteral("one"), shown);
    pages.addPage(QStringLiteral("two"), hidden);
    auto* onShown = new QWidget(shown);
    onShown->setGeometry(30, 10, 50, 20);
    auto* onHidden = new QWidget(hidden);
    onHidden->setGeometry(100, 10, 50, 20);
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));

    R2LTool tool = toolFor({ "ar" });
    tool.R2LView(&pages);

    EXPECT_EQ(shown->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(onShown->geometry(), QRect(400 - 30 - 50, 10, 50, 20));
    EXPECT_EQ(onHidden->geometry(), QRect(400 - 100 - 50, 10, 50, 20)) << "a page not shown is as wide as the view";
    // Switching pages must neither mirror a second time nor undo the first: the page now fills the
    // view and its child stays at 400 - 100 - 50 = 250.
    EXPECT_TRUE(pages.selectPage(QStringLiteral("two")));
    EXPECT_EQ(hidden->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(onHidden->geometry(), QRect(400 - 100 - 50, 10, 50, 20));
}

TEST(R2LTool, ATableShowsItsColumnsInReverseWithRightAlignedHeaders)
{
    ensureTestApplication();
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({ "A", "B", "C" });
    QTableView table;
    table.setModel(&model);

    R2LTool tool = toolFor({ "ar" });
    tool.setR2LProperty(&table);

    QHeaderView* header = table.horizontalHeader();
    QStringList shown;
    // Reads the headers in the order seen on screen, since logicalIndex turns a visual position
    // into a model column. Once reversed, position 0 gives column 2, which is "C".
    for (int visual = 0; visual < header->count(); ++visual)
        shown << model.headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList { "C", "B", "A" }));
    // The mask drops the vertical part of the alignment, which is not under test.
    EXPECT_EQ(header->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The reversal is done by moving sections; a right-to-left table would flip them back.
    EXPECT_EQ(table.layoutDirection(), Qt::LeftToRight);
}

TEST(R2LTool, TextViewsWriteRightToLeft)
{
    ensureTestApplication();
    QTextEdit rich;
    QPlainTextEdit plain;
    R2LTool tool = toolFor({ "ar" });
    tool.setR2LProperty(&rich);
    tool.setR2LProperty(&plain);
    // The document's default text option applies to paragraphs that set no direction of their own,
    // so text typed later follows it too.
    EXPECT_EQ(rich.document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    EXPECT_EQ(plain.document()->defaultTextOption().textDirection(), Qt::RightToLeft);
}

} // namespace
