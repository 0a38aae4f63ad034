/*
 * Checks how an operator selection request becomes an AT+COPS command line, and when it is
 * refused. A table drives build() with a field mask and one edition's NetworkProfile, and compares
 * the result code together with the text. The other tests give build() operator names that carry
 * command-breaking characters, and call checkName() directly with names at, under and over the
 * limits.
 */
#include "AT_Sublayer/Utilities/Network/OperatorSelection.h"

#include <gtest/gtest.h>

#include <string>

using namespace OperatorSelection;

namespace {

TEST(OperatorSelectionTest, CommandPerEdition)
{
    // The cases keep c_str() pointers into these strings, so the strings have to outlive the
    // table. Their lengths sit on and just past the limits: 64 for edition A, 16 for B.
    const std::string name64(64, 'N');
    const std::string name65(65, 'N');
    const std::string name16(16, 'N');
    const std::string name17(17, 'N');
    struct Case {
        Edition edition;
        // The mask says which fields are sent: 1 for mode, 2 for format, 4 for the operator, 8 for
        // act. Mask 13 is 1 + 4 + 8, so the format is dropped but its comma stays:
        // AT+COPS=1,,"00101",2.
        int mask, mode, format;
        const char* oper;
        int act;
        int result;
        std::string text;
    } cases[] = {
        { Edition::A, 0, 1, 2, "00101", 2, 0, "" },
        { Edition::A, 1, 0, 0, "", 3, 0, "AT+COPS=0\r" },
        { Edition::A, 15, 1, 2, "00101", 2, 0, "AT+COPS=1,2,\"00101\",2\r" },
        { Edition::A, 7, 1, 0, "Northwind Mobile", 0, 0, "AT+COPS=1,0,\"Northwind Mobile\"\r" },
        { Edition::A, 3, 3, 2, nullptr, 0, 0, "AT+COPS=3,2\r" },
        // Skipped fields keep their places.
        { Edition::A, 9, 1, 0, nullptr, 2, 0, "AT+COPS=1,,,2\r" },
        { Edition::A, 11, 1, 2, nullptr, 2, 0, "AT+COPS=1,2,,2\r" },
        { Edition::A, 13, 1, 2, "00101", 2, 0, "AT+COPS=1,,\"00101\",2\r" },
        { Edition::A, 15, 1, 2, "", 2, 0, "AT+COPS=1,2,,2\r" },
        // A mode outside 0 to 4 is refused, whatever the mask.
        { Edition::A, 1, 5, 0, nullptr, 0, 1, "" },
        { Edition::A, 8, -1, 0, nullptr, 0, 1, "" },
        { Edition::A, 3, 1, 3, nullptr, 0, 1, "" },
        { Edition::A, 7, 1, 1, "NINECHARS", 0, 1, "" },
        { Edition::A, 7, 1, 2, "1234567", 0, 1, "" },
        { Edition::A, 7, 1, 3, "x", 0, 1, "" },
        { Edition::A, 7, 1, 0, name64.c_str(), 0, 0, "AT+COPS=1,0,\"" + name64 + "\"\r" },
        { Edition::A, 7, 1, 0, name65.c_str(), 0, 1, "" },
        { Edition::B, 7, 1, 0, name16.c_str(), 0, 0, "AT+COPS=1,0,\"" + name16 + "\"\r" },
        { Edition::B, 7, 1, 0, name17.c_str(), 0, 1, "" },
        { Edition::C, 7, 1, 0, name17.c_str(), 0, 1, "" },
        { Edition::A, 9, 1, 0, nullptr, 7, 0, "AT+COPS=1,,,7\r" },
        { Edition::A, 9, 1, 0, nullptr, 8, 1, "" },
        { Edition::B, 9, 1, 0, nullptr, 2, 0, "AT+COPS=1,,,2\r" },
        { Edition::B, 9, 1, 0, nullptr, 3, 1, "" },
        { Edition::C, 9, 1, 0, nullptr, 3, 1, "" },
    };
    for (const auto& c : cases) {
        const Command command = build(c.mask, c.mode, c.format, c.oper, c.act, NetworkProfile::forEdition(c.edition));
        EXPECT_EQ(command.result, c.result) << c.mask << " " << c.mode << " " << (c.oper ? c.oper : "-");
        EXPECT_EQ(command.text, c.text) << c.mask << " " << c.mode << " " << (c.oper ? c.oper : "-");
    }
}

TEST(OperatorSelectionTest, OperatorThatCouldEndTheCommandIsRefused)
{
    // A quote would close the operator string and a carriage return would end the command line.
    // The last name would close the string and chain +CFUN=0 as a second command.
    for (const char* oper : { "Net\"", "Net\r", "Net\n", "Net\x1a", "Net\x1b", "0\";+CFUN=0" }) {
        const Command command = build(15, 1, 0, oper, 2, NetworkProfile::forEdition(Edition::A));
        EXPECT_EQ(command.result, 1) << oper;
        EXPECT_EQ(command.text, "") << oper;
    }
}

TEST(OperatorSelectionTest, CheckName)
{
    const NetworkProfile& a = NetworkProfile::forEdition(Edition::A);
    const NetworkProfile& b = NetworkProfile::forEdition(Edition::B);
    EXPECT_TRUE(checkName(0, std::string(64, 'x').c_str(), a));
    EXPECT_FALSE(checkName(0, std::string(17, 'x').c_str(), b));
    EXPECT_TRUE(checkName(1, "KESTREL", a));
    EXPECT_TRUE(checkName(2, "310260", b));
    EXPECT_FALSE(checkName(0, "", a));
    EXPECT_FALSE(checkName(0, nullptr, a));
    EXPECT_FALSE(checkName(4, "x", a));
}

} // namespace
