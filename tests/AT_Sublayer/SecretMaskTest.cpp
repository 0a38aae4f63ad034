/*
 * Runs a table of command lines through maskSecrets and compares each result with the expected
 * text, where one star stands for each digit of a code, so a masked line keeps its length.
 */
#include "AT_Sublayer/SecretMask.h"

#include <gtest/gtest.h>

TEST(SecretMask, MasksCodesAndKeepsTheRest)
{
    // In the CLCK rows the third field is masked; the row ending at 2 has none and stays
    // unchanged.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        { "AT+CPIN=\"1234\"\r", "AT+CPIN=\"****\"\r" },
        { "AT+CPIN=\"12345678\",\"4321\"\r", "AT+CPIN=\"********\",\"****\"\r" },
        { "at+cpin=1234\r", "at+cpin=****\r" },
        { "AT+CLCK=\"SC\",1,\"1234\"\r", "AT+CLCK=\"SC\",1,\"****\"\r" },
        { "AT+CLCK=\"SC\",2\r", "AT+CLCK=\"SC\",2\r" },
        { "AT+CPWD=\"SC\",\"1111\",\"2222\"\r", "AT+CPWD=\"SC\",\"****\",\"****\"\r" },
        { "AT+CPIN?\r", "AT+CPIN?\r" },
        { "AT+CSQ\r", "AT+CSQ\r" },
        // The echo inside a reply is masked too, and the rest of the reply is left alone.
        { "AT+CPIN=\"1234\"\r\r\nOK\r\n", "AT+CPIN=\"****\"\r\r\nOK\r\n" },
        { "AT+CPIN=\"1234\";+CSQ\r", "AT+CPIN=\"****\";+CSQ\r" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;
}
