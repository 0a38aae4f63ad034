/*
 * Types into a password field and checks which characters it keeps and where it cuts them. The
 * format, the edition and the length limit act together on an edit, so a test sets a limit before
 * it types; with a limit of 0 the field comes out empty.
 */
#include "GUIUtility/CNSSecureTextField.h"
#include "support/TestApplication.h"
#include "support/TextInputDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(CNSSecureTextField, DigitsOnlyByDefaultAndAlwaysInEditionC)
{
    const struct {
        Edition edition;
        // What stays of 12a once the format is set to 0: C goes on dropping the letter.
        QString withType0;
    } columns[] = {{Edition::A, "12a"}, {Edition::B, "12a"}, {Edition::C, "12"}};
    for (const auto& column : columns) {
        ensureTestApplication();
        CNSSecureTextField field(column.edition);
        field.show();
        field.setTextLimitMax(8);
        EXPECT_EQ(field.echoMode(), QLineEdit::Password);
        EXPECT_EQ(field.textFormat(), 1);
        TextInput::type(&field, "12a");
        EXPECT_EQ(field.text(), "12") << editionProgramName(column.edition);

        field.setText("");
        field.setTextFormat(0);
        TextInput::type(&field, "12a");
        EXPECT_EQ(field.text(), column.withType0) << editionProgramName(column.edition);
    }
}

TEST(CNSSecureTextField, CutsToItsLimitWhichHasNoDefault)
{
    ensureTestApplication();
    CNSSecureTextField field(Edition::A);
    field.show();
    int calls = 0;
    field.setTextChangeCallback([&] { ++calls; }, &field);
    field.setTextLimitMax(4);
    TextInput::type(&field, "123456");
    EXPECT_EQ(field.text(), "1234");
    TextInput::paste(&field, "99");
    EXPECT_EQ(field.text(), "1234");
    // Four accepted digits give four calls; the refused 5 and 6 and the refused paste give none.
    EXPECT_EQ(calls, 4);

    // An owner that never set a limit gets an empty field after each edit.
    field.setTextLimitMax(0);
    TextInput::type(&field, "5");
    EXPECT_EQ(field.text(), "");
    TextInput::type(&field, "6");
    EXPECT_EQ(field.text(), "");
}

} // namespace
