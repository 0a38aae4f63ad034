/*
 * Opens real Qt message boxes through the zelmora alert functions, then reads their properties or
 * ends them with simulated input. The boxes return control at once, so a test acts on the returned
 * pointer, and the outcome arrives through an end action. The fixture's action collects return
 * codes and contexts in a list that a test clears before reusing it. Expected button texts are the
 * values of the fixture's string table, so a lookup under another key gives a different text.
 * Name, version and attached sheets are state outside the fixture.
 */
#include "editions/c/ZelmoraAlerts.h"

#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

class ZelmoraAlertsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The alerts are modal to this window, so it is put on screen before a test opens one on
        // it.
        window.show();
    }

    // Matches the exact text and gives null when no button has it. Tests pass the result straight
    // to a click, so a title has to be written as in the string table.
    static QPushButton* buttonTitled(QMessageBox* box, const QString& title)
    {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == title)
                return qobject_cast<QPushButton*>(button);
        return nullptr;
    }

    // Sorted, because the order of a message box's buttons depends on the platform. Expected lists
    // must be in the same code-unit order: "Common OK" stands before "Common cancel", since an
    // upper-case O sorts before a lower-case c.
    static QStringList titles(QMessageBox* box)
    {
        QStringList all;
        for (QAbstractButton* button : box->buttons())
            all << button->text();
        all.sort();
        return all;
    }

    QApplication& app = ensureTestApplication(); // before the widgets below
    // The shell's own "IDS_OK" and "IDS_CANCEL" differ, so a wrong key shows.
    TestStringTable strings { { "IDS_OK", "Shell OK" },
                              { "IDS_CANCEL", "Shell cancel" },
                              { "IDS_COMMON_OK", "Common OK" },
                              { "IDS_COMMON_CANCEL", "Common cancel" } };
    QWidget window;
    std::vector<std::pair<int, QVariant>> ended;
    // Captures the fixture, so it must not run after the test has ended.
    zelmora::AlertAction record = [this](int code, const QVariant& context) { ended.emplace_back(code, context); };
};

TEST_F(ZelmoraAlertsTest, EachAlertIsAWindowModalSheetWithItsButtons)
{
    // The wrapper in open hides the differing parameter lists, so one loop can check the four
    // kinds of alert.
    struct Case {
        const char* name;
        std::function<QMessageBox*(const QString&)> open;
        QStringList buttons;
    };
    const std::vector<Case> cases {
        { "messageOK", [&](const QString& m) { return zelmora::messageOK(m, &window); }, { "Common OK" } },
        { "messageOKWithSelector",
          [&](const QString& m) { return zelmora::messageOKWithSelector(m, &window, record, QVariant()); },
          { "Common OK" } },
        { "messageOKCancelWithSelector",
          [&](const QString& m) { return zelmora::messageOKCancelWithSelector(m, &window, record, QVariant()); },
          { "Common OK", "Common cancel" } },
        { "messageInformationalAlert",
          [&](const QString& m) {
              return zelmora::messageInformationalAlert(m, QStringLiteral("Yes"), QStringLiteral("No"), record, {},
                                                        QVariant(), &window);
          },
          { "No", "Yes" } },
    };
    // A percent sign, a %@ placeholder and markup in one text: used as a format string or shown as
    // rich text, it would not come out as written.
    const QString message = QStringLiteral("100% of <b>%@</b> used");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox* box = c.open(message);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_EQ(box->windowTitle(), zelmora::getAppName());
        EXPECT_EQ(box->text(), message);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(titles(box), c.buttons);
        box->close();
    }
    // The title check above would also pass with two empty strings, so the name is checked by
    // itself.
    EXPECT_FALSE(zelmora::getAppName().isEmpty());
}

TEST_F(ZelmoraAlertsTest, TheEndActionGetsTheReturnCodeAndTheContext)
{
    struct Case {
        const char* button;
        int code;
    };
    for (const Case c : { Case { "Common OK", APPShell::AlertDefaultReturn },
                          Case { "Common cancel", APPShell::AlertAlternateReturn } }) {
        SCOPED_TRACE(c.button);
        // Without this the second round would find two entries, and entry 0 would still be that of
        // the first button.
        ended.clear();
        QMessageBox* box =
            zelmora::messageOKCancelWithSelector(QStringLiteral("Delete?"), &window, record, QVariant(7));
        EXPECT_EQ(box->defaultButton(), buttonTitled(box, "Common OK"));
        QTest::mouseClick(buttonTitled(box, c.button), Qt::LeftButton);
        EXPECT_FALSE(box->isVisible());
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0], std::make_pair(c.code, QVariant(7)));
    }

    ended.clear();
    QMessageBox* box = zelmora::messageOKWithSelector(QStringLiteral("Done"), &window, record, QStringLiteral("ctx"));
    QTest::mouseClick(buttonTitled(box, "Common OK"), Qt::LeftButton);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], std::make_pair(APPShell::AlertDefaultReturn, QVariant(QStringLiteral("ctx"))));

    // Did-end, then did-dismiss; closing counts as the alternate button.
    std::vector<int> order;
    box = zelmora::messageInformationalAlert(
        QStringLiteral("Go on?"), QStringLiteral("Yes"), QStringLiteral("No"),
        [&](int code, const QVariant&) { order.push_back(10 + code); },
        [&](int code, const QVariant&) { order.push_back(20 + code); }, QVariant(), &window);
    // The key goes to the box and not to a button. The offsets 10 and 20 tell the two actions
    // apart while keeping the code: a code of 0 would give 10, then 20.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(order, (std::vector<int> { 10 + APPShell::AlertAlternateReturn, 20 + APPShell::AlertAlternateReturn }));
}

TEST_F(ZelmoraAlertsTest, NameAndVersionAreReadOnce)
{
    // Both values must be read before the renaming below, since the first read is the one that
    // counts.
    const QString name = zelmora::getAppName();
    const QString version = zelmora::getVersion();
    const QString appName = QCoreApplication::applicationName();
    const QString appVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationName(name + QStringLiteral(" renamed"));
    QCoreApplication::setApplicationVersion(version + QStringLiteral(".9"));
    EXPECT_EQ(zelmora::getAppName(), name);
    EXPECT_EQ(zelmora::getVersion(), version);
    QMessageBox* box = zelmora::messageOK(QStringLiteral("Hi"), &window);
    EXPECT_EQ(box->windowTitle(), name);
    box->close();
    // The application name and version are process-wide, so the saved values go back for later
    // tests.
    QCoreApplication::setApplicationName(appName);
    QCoreApplication::setApplicationVersion(appVersion);
}

TEST_F(ZelmoraAlertsTest, AlertsStackOnAnOpenSheet)
{
    // The first alert is the window's attached sheet, so the second gets it as parent. Ending the
    // second makes the first the attached sheet again. One entry is recorded, because the first
    // was opened without an action.
    QMessageBox* first = zelmora::messageOK(QStringLiteral("First"), &window);
    QMessageBox* second = zelmora::messageOKWithSelector(QStringLiteral("Second"), APPShell::getAttachedSheet(&window),
                                                         record, QVariant(2));
    EXPECT_EQ(second->parentWidget(), first);
    EXPECT_EQ(APPShell::getAttachedSheet(&window), second);
    QTest::mouseClick(buttonTitled(second, "Common OK"), Qt::LeftButton);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(APPShell::getAttachedSheet(&window), first);
    first->close();
}

} // namespace
