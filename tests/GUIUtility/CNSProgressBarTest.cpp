/*
 * Checks a modal progress sheet that counts units up to a maximum and can be cancelled. A run
 * starts with setMaxValue and show, advances with AddOneUnitValue, and ends by reaching the
 * maximum, by stop or by a cancel. The tests follow two separate flags, stopped and canceled, and
 * ask APPShell which sheet is on top of the window. The edition decides the texts and whether a
 * disabled cancel keeps the sheet open.
 */
#include "GUIUtility/CNSProgressBar.h"

#include "Shell/APPShell.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CNSProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
    }

    static void click(QPushButton* button)
    {
        // ASSERT_NE returns from this helper alone: a null button is recorded as a failure and not
        // clicked, but the calling test goes on.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QApplication& app = ensureTestApplication(); // before the widgets below
    // The two cancel texts differ, so the edition test can tell which key the button took its text
    // from.
    TestStringTable strings { { "IDS_CANCEL", "Stop" },
                              { "IDS_COMMON_CANCEL", "Common cancel" },
                              { "IDS_CONTACTPROGRESSDLG_PROCESSING", "Processing contacts" } };
    QWidget window;
};

TEST_F(CNSProgressBarTest, CountsOneOfThreeAndTwoOfThreeThenClosesAtTheThird)
{
    CNSProgressBar bar(Edition::A, &window);
    EXPECT_TRUE(bar.isStoped());
    bar.setMaxValue(3);
    bar.show();

    QWidget* sheet = bar.progressWin();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &window);
    // getAttachedSheet answers the topmost sheet over the window, or the window itself when none
    // is shown, as the last check of this test expects.
    EXPECT_EQ(APPShell::getAttachedSheet(&window), sheet);
    EXPECT_FALSE(bar.isStoped());
    EXPECT_EQ(bar.titleLabel()->text(), "0 / 3");
    EXPECT_EQ(bar.progressIndicator()->maximum(), 3);

    bar.AddOneUnitValue();
    EXPECT_EQ(bar.titleLabel()->text(), "1 / 3");
    EXPECT_EQ(bar.progressIndicator()->value(), 1);
    bar.AddOneUnitValue();
    EXPECT_EQ(bar.titleLabel()->text(), "2 / 3");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(bar.isStoped());

    // The third unit reaches the maximum of 3: the sheet closes itself, the value returns to 0,
    // and the run counts as stopped but not as canceled.
    bar.AddOneUnitValue();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(bar.isStoped());
    EXPECT_FALSE(bar.isCanceled());
    EXPECT_EQ(bar.progressIndicator()->value(), 0);
    EXPECT_EQ(APPShell::getAttachedSheet(&window), &window);
}

TEST_F(CNSProgressBarTest, CancelWithDisableCancelRunsTheCallbackAndKeepsTheSheet)
{
    CNSProgressBar bar(Edition::A, &window);
    int cancels = 0;
    bar.setCancelAction([&] {
        ++cancels;
        EXPECT_FALSE(bar.isCanceled()) << "the flag is set after the action";
    });
    bar.setDisableCancel(true);
    bar.setMaxValue(5);
    bar.show();
    bar.AddOneUnitValue();

    // With cancel disabled the click runs the callback and sets the flag, but leaves the sheet up
    // and the run going until the owner calls stop.
    click(bar.cancelButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(bar.isCanceled());
    EXPECT_FALSE(bar.isStoped());
    EXPECT_TRUE(bar.progressWin()->isVisible());
    EXPECT_FALSE(bar.cancelButton()->isEnabled());
    // Escape is Cancel, and Cancel is disabled: the sheet stays.
    QTest::keyClick(bar.progressWin(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(bar.progressWin()->isVisible());

    // The owner ends the run after the reply in flight.
    bar.AddOneUnitValue();
    // Units still count after the cancel, so a reply that was already under way moves the label
    // from 1 to 2.
    EXPECT_EQ(bar.titleLabel()->text(), "2 / 5");
    bar.stop();
    EXPECT_FALSE(bar.progressWin()->isVisible());
    EXPECT_TRUE(bar.isCanceled()) << "kept until the next show";

    bar.show();
    EXPECT_FALSE(bar.isCanceled());
    EXPECT_TRUE(bar.cancelButton()->isEnabled());
    EXPECT_EQ(bar.titleLabel()->text(), "0 / 5");
}

TEST_F(CNSProgressBarTest, CancelWithoutDisableCancelStopsTheBar)
{
    CNSProgressBar bar(Edition::A, &window);
    int cancels = 0;
    bar.setCancelAction([&] { ++cancels; });
    bar.setMaxValue(3);
    bar.show();

    click(bar.cancelButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(bar.isCanceled());
    EXPECT_TRUE(bar.isStoped());
    EXPECT_FALSE(bar.progressWin()->isVisible());

    // Escape on a running sheet is Cancel as well.
    bar.show();
    QTest::keyClick(bar.progressWin(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(bar.isStoped());
}

TEST_F(CNSProgressBarTest, ACancelActionRunsOnlyWhileItsTargetExists)
{
    CNSProgressBar bar(Edition::A, &window);
    int cancels = 0;
    auto target = std::make_unique<QObject>();
    bar.setTarget(target.get());
    bar.setCancelAction([&] { ++cancels; });
    bar.setMaxValue(2);
    bar.show();
    // Deleting the target before the click silences the callback; the cancel itself still marks
    // and stops the bar.
    target.reset();

    click(bar.cancelButton());
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(bar.isCanceled());
    EXPECT_TRUE(bar.isStoped());
}

TEST_F(CNSProgressBarTest, ACancelActionMayDeleteTheBar)
{
    auto bar = std::make_unique<CNSProgressBar>(Edition::A, &window);
    // The callback destroys the bar while actionCancel is still running on it, so actionCancel
    // must not use its members after the callback without first checking that the bar still lives.
    bar->setCancelAction([&] { bar.reset(); });
    bar->setMaxValue(2);
    bar->show();
    bar->actionCancel();
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(APPShell::getAttachedSheet(&window), &window) << "the sheet went with the bar";
}

TEST_F(CNSProgressBarTest, EditionsDifferInTextsCancelAndShow)
{
    struct Column {
        Edition edition;
        const char* label;        // after show and one step of three
        const char* cancel;
        bool staysAfterDisabledCancel;
        // A and B start again from 0 on the second show, while C goes on from the 1 it had
        // reached.
        int valueAfterReshow;     // shown again after stopping at 1
        // The constructor's title survives in C and reads as empty in A and B.
        const char* keptTitle;
    };
    for (const Column c : {
             Column { Edition::A, "1 / 3", "Stop", true, 0, "" },
             Column { Edition::B, "1 / 3", "Stop", true, 0, "" },
             Column { Edition::C, "Processing contacts", "Common cancel", false, 1, "Copying" },
         }) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        CNSProgressBar bar(c.edition, QStringLiteral("Copying"), &window);
        EXPECT_EQ(bar.title(), c.keptTitle);
        bar.setMaxValue(3);
        bar.show();
        bar.AddOneUnitValue();
        EXPECT_EQ(bar.titleLabel()->text(), c.label);
        EXPECT_EQ(bar.cancelButton()->text(), c.cancel);
        EXPECT_EQ(bar.progressIndicator()->value(), 1);

        bar.stop();
        bar.show();
        EXPECT_EQ(bar.currentValue(), c.valueAfterReshow);

        bar.setDisableCancel(true);
        click(bar.cancelButton());
        EXPECT_TRUE(bar.isCanceled());
        EXPECT_EQ(bar.progressWin()->isVisible(), c.staysAfterDisabledCancel);
        EXPECT_EQ(bar.isStoped(), !c.staysAfterDisabledCancel);
    }
}

TEST_F(CNSProgressBarTest, AProgressSheetStacksOnASheetAlreadyShown)
{
    APPShell shell;
    QMessageBox* alert = shell.messageOK(QStringLiteral("Busy"), &window);
    ASSERT_EQ(APPShell::getAttachedSheet(&window), alert);

    // The parent is the sheet now on top, here the alert, and not the window; that makes the
    // progress sheet stack above the alert.
    CNSProgressBar bar(Edition::A, APPShell::getAttachedSheet(&window));
    int cancels = 0;
    bar.setCancelAction([&] { ++cancels; });
    bar.setMaxValue(4);
    bar.show();
    EXPECT_EQ(bar.progressWin()->parentWidget(), alert);
    EXPECT_EQ(APPShell::getAttachedSheet(&window), bar.progressWin());

    bar.AddOneUnitValue();
    EXPECT_EQ(bar.titleLabel()->text(), "1 / 4");
    click(bar.cancelButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(bar.progressWin()->isVisible());
    // Once the progress sheet is gone the alert is the topmost sheet again, still open.
    EXPECT_EQ(APPShell::getAttachedSheet(&window), alert);
    EXPECT_TRUE(alert->isVisible());
    alert->close();
}

} // namespace
