/*
 * Drives a text field with synthetic key presses and records, through the callback given to
 * setSendFun, which button a Return passes on. The one test steps through no button, a disabled
 * button and an enabled one, each stage building on the state left by the one before.
 */
#include "GUIUtility/NSTextFieldKeyBoard.h"
#include "support/TestApplication.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(NSTextFieldKeyBoard, ReturnSendsWithAnEnabledSendButtonOnly)
{
    ensureTestApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new NSTextFieldKeyBoard;
    auto* send = new QPushButton("Send");
    layout->addWidget(field);
    layout->addWidget(send);
    window.show();
    QList<QWidget*> sent;
    field->setSendFun(&window, [&](QWidget* button) { sent << button; });

    field->setFocus();
    ASSERT_EQ(window.focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty()) << "no send button given";

    field->setParam(send);
    send->setEnabled(false);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty()) << "send button disabled";

    send->setEnabled(true);
    // An ordinary key must only type. Its "a" is still in the field after the send, so sending
    // does not clear the text.
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_TRUE(sent.isEmpty());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sent, QList<QWidget*>{send});
    EXPECT_EQ(window.focusWidget(), nullptr) << "the keyboard focus is cleared";
    EXPECT_EQ(field->text(), "a");
}

} // namespace
