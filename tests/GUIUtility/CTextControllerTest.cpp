#include "GUIUtility/CTextController.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Controller {
    QApplication& app = ensureTestApplication(); // before any widget
    explicit Controller(int inputType) : field(scheduler)
    {
        target.show();
        field.setCallBack([this](const QString& character) { characters << character; }, &target);
        field.setInputType(inputType);
        field.show();
        observer = NotificationCenter::defaultCenter().addObserver(
            "TEXT_INPUTTING", [this](const QString&, const QVariantMap&, const void*) { ++inputting; });
    }
    ~Controller() { NotificationCenter::defaultCenter().removeObserver(observer); }

    void press(Qt::Key key, const QString& text) { QTest::sendKeyEvent(QTest::Press, &field, key, text, Qt::NoModifier); }
    void release(Qt::Key key, const QString& text) { QTest::sendKeyEvent(QTest::Release, &field, key, text, Qt::NoModifier); }
    void click(Qt::Key key, const QString& text)
    {
        press(key, text);
        release(key, text);
    }

    ManualScheduler scheduler;
    QWidget target;
    CTextController field;
    QStringList characters;
    int inputting = 0;
    NotificationCenter::ObserverId observer = 0;
};

TEST(CTextController, ANewPressAppendsOnceAndHandsTheCharacterOver)
{
    for (int inputType : {0, 1}) {
        Controller c(inputType);
        c.click(Qt::Key_1, "1");
        c.click(Qt::Key_Plus, "+");
        c.click(Qt::Key_A, "a"); // not a dial character
        c.click(Qt::Key_P, "p");
        EXPECT_EQ(c.field.charContent(), "1+p");
        EXPECT_EQ(c.field.text(), "1+p");
        EXPECT_EQ(c.characters, QStringList({"1", "+", "p"}));
        EXPECT_EQ(c.inputting, 1) << "posted for the first input only";

        // Backspace removes the last character; it hands nothing over.
        c.click(Qt::Key_Backspace, "\b");
        EXPECT_EQ(c.field.charContent(), "1+");
        EXPECT_EQ(c.characters.size(), 3);
        c.scheduler.advance(1000);
        EXPECT_EQ(c.field.charContent(), "1+");
    }
}

TEST(CTextController, AHeldKeyRepeatsEveryFourthTickInTheRepeatTypeOnly)
{
    Controller c(0);
    c.press(Qt::Key_5, "5");
    // The system's own auto-repeat does not count.
    QTest::sendKeyEvent(QTest::Press, &c.field, Qt::Key_5, "5", Qt::NoModifier);
    QKeyEvent autoRepeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5", true);
    QApplication::sendEvent(&c.field, &autoRepeat);
    EXPECT_EQ(c.field.charContent(), "55") << "a second press without a release is a new press";

    c.scheduler.advance(3 * CTextController::kTickMs);
    EXPECT_EQ(c.field.charContent(), "55");
    c.scheduler.advance(CTextController::kTickMs);
    EXPECT_EQ(c.field.charContent(), "555");
    c.scheduler.advance(4 * CTextController::kTickMs);
    EXPECT_EQ(c.field.charContent(), "5555");
    EXPECT_EQ(c.characters, QStringList({"5", "5"})) << "repeats hand nothing over";
    c.release(Qt::Key_5, "5");
    c.scheduler.advance(1000);
    EXPECT_EQ(c.field.charContent(), "5555");
    EXPECT_FALSE(c.field.repeatTimerRunning());

    c.press(Qt::Key_Backspace, "\b");
    c.scheduler.advance(8 * CTextController::kTickMs);
    EXPECT_EQ(c.field.charContent(), "5") << "one press and two repeats";
    c.release(Qt::Key_Backspace, "\b");

    Controller once(1);
    once.press(Qt::Key_7, "7");
    once.scheduler.advance(1000);
    EXPECT_EQ(once.field.charContent(), "7");
    EXPECT_EQ(once.scheduler.pendingCount(), 0u);
}

TEST(CTextController, StopsAt51Characters)
{
    Controller c(0);
    for (int i = 0; i < 60; ++i)
        c.click(Qt::Key_9, "9");
    EXPECT_EQ(c.field.charContent(), QByteArray(51, '9'));
    EXPECT_EQ(c.characters.size(), 51);
    c.press(Qt::Key_9, "9");
    c.scheduler.advance(1000);
    EXPECT_EQ(c.field.charContent().size(), 51);
}

TEST(CTextController, SilentWhileTheTargetIsHiddenOrBeforeAnInputType)
{
    Controller c(0);
    c.target.hide();
    c.press(Qt::Key_1, "1");
    c.scheduler.advance(1000);
    c.release(Qt::Key_1, "1");
    EXPECT_EQ(c.field.charContent(), "");
    EXPECT_EQ(c.inputting, 0);
    c.target.show();
    c.click(Qt::Key_1, "1");
    EXPECT_EQ(c.field.charContent(), "1");

    ManualScheduler scheduler;
    CTextController untyped(scheduler);
    QTest::sendKeyEvent(QTest::Click, &untyped, Qt::Key_1, "1", Qt::NoModifier);
    EXPECT_EQ(untyped.charContent(), "");
    EXPECT_EQ(untyped.text(), "");
}

TEST(CTextController, SetCharContentHandsOverItsLastCharacterWhenThereIsOne)
{
    Controller c(1);
    c.field.setCharContent("");
    EXPECT_TRUE(c.characters.isEmpty());
    c.field.setCharContent("0123");
    EXPECT_EQ(c.characters, QStringList({"3"}));
    EXPECT_EQ(c.field.text(), "0123");
    c.field.setCharContent(QByteArray(60, '8'));
    EXPECT_EQ(c.field.charContent(), QByteArray(52, '8'));

    c.field.clear();
    EXPECT_EQ(c.field.charContent(), "");
    EXPECT_TRUE(c.field.ifCleared());
}

TEST(CTextController, ReleasingTheControllerStopsItsTimer)
{
    ensureTestApplication();
    ManualScheduler scheduler;
    {
        CTextController field(scheduler);
        field.setInputType(0);
        QTest::sendKeyEvent(QTest::Press, &field, Qt::Key_1, "1", Qt::NoModifier);
        EXPECT_EQ(scheduler.pendingCount(), 1u);
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(1000);
}

} // namespace
