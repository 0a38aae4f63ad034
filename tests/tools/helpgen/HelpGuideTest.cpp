// Each program's user guide names only what that program's window shows: every bold name in the
// guide (a path of names joined by " > " for a menu and its item) is a text the user sees in the
// window as it opens, on its tabs, buttons, pages, lists and menus.

#include "HelpWindow.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSUnlineFrameView.h"
#include "Platform/Bundle.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The name as the user reads it: no mnemonic marks, no trailing colon or ellipsis.
QString guideShownName(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    for (const QString& tail : { QStringLiteral("..."), QStringLiteral("…"), QStringLiteral(":") })
        if (text.endsWith(tail))
            text.chop(tail.size());
    return text.trimmed();
}

QString readHelpGuide(const QString& file)
{
    QFile guide(QStringLiteral(CM_HELPGEN_SOURCE_DIR "/") + file);
    if (!guide.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(guide.readAll());
}

// Every bold span of the guide, split into the names of its path.
QStringList guideScreenNames(const QString& guide)
{
    QStringList names;
    static const QRegularExpression bold(QStringLiteral(R"(\*\*(.+?)\*\*)"));
    for (auto it = bold.globalMatch(guide); it.hasNext();)
        for (const QString& part : it.next().captured(1).split(QStringLiteral(" > ")))
            names << guideShownName(part);
    return names;
}

void addGuideItemTexts(QSet<QString>& texts, const QAbstractItemModel* model)
{
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << guideShownName(model->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            texts << guideShownName(index.data(Qt::DisplayRole).toString())
                  << guideShownName(index.data(Qt::ToolTipRole).toString());
        }
}

// What the window puts in front of the user: texts and tool tips of its controls (the tabs are
// pictures named by their tool tips), frame titles (drawn or labels), list rows and headers, menus and their items.
QSet<QString> guideWindowTexts(QMainWindow* window)
{
    QSet<QString> texts;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        texts << guideShownName(widget->toolTip()) << guideShownName(widget->windowTitle());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << guideShownName(button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget))
            texts << guideShownName(label->text());
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            texts << guideShownName(box->title());
        else if (auto* menu = qobject_cast<QMenu*>(widget))
            texts << guideShownName(menu->title());
        else if (auto* list = qobject_cast<QAbstractItemView*>(widget))
            addGuideItemTexts(texts, list->model());
        // Edition B's settings frames paint their titles themselves.
        if (auto* frame = dynamic_cast<CNSUnlineFrameView*>(widget))
            texts << guideShownName(frame->boxTitle());
    }
    for (QAction* action : window->findChildren<QAction*>())
        texts << guideShownName(action->text()) << guideShownName(action->toolTip());
    texts.remove(QString());
    return texts;
}

struct HelpGuideCase {
    HelpProgram program;
    const char* name;
    const char* guide;
};

class HelpGuideTest : public ::testing::TestWithParam<HelpGuideCase> {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        Bundle::setMain(std::make_shared<Bundle>(QStringLiteral(CM_HELP_BUNDLE_DIR)));
    }
    void TearDown() override
    {
        Bundle::setMain(nullptr);
        BundleImage::clearCache();
    }
};

TEST_P(HelpGuideTest, EveryScreenNameOfTheGuideIsShownByTheProgramsWindow)
{
    const HelpGuideCase& c = GetParam();
    const QString guide = readHelpGuide(QString::fromLatin1(c.guide));
    ASSERT_FALSE(guide.isEmpty()) << c.guide << " cannot be read";
    EXPECT_TRUE(guide.contains(QStringLiteral("](main-window.png)"))) << "the guide shows the main window";
    const QStringList names = guideScreenNames(guide);
    ASSERT_FALSE(names.isEmpty()) << "the guide marks the names it uses in bold";

    HelpWindow window(c.program);
    const QSet<QString> texts = guideWindowTexts(window.window());
    for (const QString& name : names)
        EXPECT_TRUE(texts.contains(name)) << c.name << "'s guide names \"" << qPrintable(name)
                                          << "\", which its window does not show";
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpGuideTest,
                         ::testing::Values(HelpGuideCase { HelpProgram::Quorvail, "Quorvail", "HelpGuide.md" },
                                           HelpGuideCase { HelpProgram::Brennic, "Brennic", "HelpGuide.md" },
                                           HelpGuideCase { HelpProgram::Zelmora, "Zelmora", "HelpGuideZelmora.md" }),
                         [](const auto& info) { return std::string(info.param.name); });

// The names are read as written, paths split, marks and colons dropped; other text is not a name.
TEST(HelpGuideNames, BoldSpansArePathsOfShownNames)
{
    EXPECT_EQ(guideScreenNames(QStringLiteral("Open **Settings > Connection profiles...** and press **Connect**; "
                                           "the *status* line says \"No device\". **Profile name:**")),
              (QStringList { "Settings", "Connection profiles", "Connect", "Profile name" }));
    EXPECT_EQ(guideShownName(QStringLiteral("<p style='white-space:pre'>Statistics</p>")), QStringLiteral("Statistics"));
    EXPECT_EQ(guideShownName(QStringLiteral("&Quit")), QStringLiteral("Quit"));
}

} // namespace
