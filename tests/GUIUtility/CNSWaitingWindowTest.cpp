#include "GUIUtility/CNSWaitingWindow.h"

#include "Shell/APPShell.h"
#include "support/TestApplication.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class CNSWaitingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
    }

    // A wait sheet whose scan cancel is recorded instead of reaching the process's port.
    std::unique_ptr<CNSWaitingWindow> shownSheet()
    {
        auto sheet =
            CNSWaitingWindow::popupWaitingWindowWithTitle(QStringLiteral("Searching <b>networks</b>"), &window);
        sheet->setScanCancel([this] { calls.push_back("scan cancelled"); });
        return sheet;
    }

    QApplication& app = ensureTestApplication(); // before the widgets below
    QWidget window;
    std::vector<std::string> calls;
};

TEST_F(CNSWaitingWindowTest, PopsUpAsABusySheetWithItsTitleAsWritten)
{
    const auto sheet = shownSheet();
    ASSERT_TRUE(sheet->isShown());
    EXPECT_EQ(sheet->window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->window()->parentWidget(), &window);
    EXPECT_EQ(APPShell::getAttachedSheet(&window), sheet->window());
    EXPECT_EQ(sheet->titleLabel()->text(), "Searching <b>networks</b>");
    EXPECT_EQ(sheet->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->progressIndicator()->minimum(), 0);
    EXPECT_EQ(sheet->progressIndicator()->maximum(), 0) << "busy";

    // Kept and shown again for the next scan.
    sheet->closeMe();
    EXPECT_FALSE(sheet->isShown());
    sheet->showMe();
    EXPECT_TRUE(sheet->isShown());
}

TEST_F(CNSWaitingWindowTest, CancelWithoutTargetCancelsTheScanAndClosesItself)
{
    const auto sheet = shownSheet();
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(calls, std::vector<std::string> { "scan cancelled" });
    EXPECT_FALSE(sheet->isShown());
    EXPECT_EQ(APPShell::getAttachedSheet(&window), &window);
}

TEST_F(CNSWaitingWindowTest, CancelWithTargetCancelsTheScanFirstAndLeavesClosingToTheOwner)
{
    const auto sheet = shownSheet();
    QObject owner;
    sheet->setCancelActionSelector([this] { calls.push_back("owner"); }, &owner);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string> { "scan cancelled", "owner" }));
    EXPECT_TRUE(sheet->isShown()) << "the owner closes it";
    sheet->closeMe();
    EXPECT_FALSE(sheet->isShown());
}

TEST_F(CNSWaitingWindowTest, ATargetThatWentCountsAsNone)
{
    const auto sheet = shownSheet();
    auto owner = std::make_unique<QObject>();
    sheet->setCancelActionSelector([this] { calls.push_back("owner"); }, owner.get());
    owner.reset();
    // Escape is the Cancel button.
    QTest::keyClick(sheet->window(), Qt::Key_Escape);
    EXPECT_EQ(calls, std::vector<std::string> { "scan cancelled" });
    EXPECT_FALSE(sheet->isShown());
}

TEST_F(CNSWaitingWindowTest, WithCancelHiddenEscapeDoesNothing)
{
    const auto sheet = shownSheet();
    sheet->setHidenCancelButton(true);
    EXPECT_TRUE(sheet->cancelButton()->isHidden());
    QTest::keyClick(sheet->window(), Qt::Key_Escape);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sheet->isShown());
}

TEST_F(CNSWaitingWindowTest, ASheetWhoseWindowWentIsBuiltAgainOnTheNextShow)
{
    auto parent = std::make_unique<QWidget>();
    parent->show();
    CNSWaitingWindow sheet(QStringLiteral("Searching"), parent.get());
    sheet.setHidenCancelButton(true);
    sheet.showMe();
    parent.reset();
    EXPECT_EQ(sheet.window(), nullptr);
    sheet.closeMe();
    sheet.showMe();
    ASSERT_NE(sheet.window(), nullptr);
    EXPECT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.titleLabel()->text(), "Searching");
    EXPECT_TRUE(sheet.cancelButton()->isHidden());
    sheet.closeMe();
}

} // namespace
