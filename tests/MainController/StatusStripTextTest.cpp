/*
 * Checks the two steps that produce the strip's text, each with a table of cases. One step turns
 * the operator name, the SPN and a display mask into a verdict and a text; the other picks the
 * final text from the device state, the SIM state and such a text. Both tables keep null and empty
 * strings apart, because the two can lead to different results.
 */
#include "MainController/StatusStripText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using S = StatusStripText;
using V = StatusStripText::OperatorVerdict;

// Stands in for the text lookup passed to statusText, so a looked-up text such as "<IDS_NO_SIM>"
// can't be mistaken for an argument passed through.
QString key(const QString& k)
{
    return QLatin1Char('<') + k + QLatin1Char('>');
}

struct StatusCase {
    int device;
    int sim;
    QString argument;
    QString editionA; // empty choices show "no service"
    QString editionB; // shown as chosen
};

TEST(StatusStripText, StatusTextByDeviceThenSimStateInEditionsAAndB)
{
    const QString none; // null
    // The device state decides first: none and initialising hide the SIM state, and ready shows
    // the argument even with a locked SIM. Only after a reset do the locked and absent SIM states
    // show their own texts.
    const StatusCase cases[] = {
        { S::DeviceReady, S::SimLocked, "Operator", "Operator", "Operator" },
        { S::DeviceReady, S::SimReady, "", key("IDS_NO_SERVICE"), "" },
        { S::DeviceReady, S::SimReady, none, key("IDS_NO_SERVICE"), "" },
        { S::DeviceNone, S::SimReady, "Operator", key("IDS_NO_DEVICE"), key("IDS_NO_DEVICE") },
        { S::DeviceInitialising, S::SimAbsent, "Operator", key("IDS_INITIALIZING"), key("IDS_INITIALIZING") },
        { S::DeviceReset, S::SimLocked, "Operator", key("IDS_SIM_LOCKED"), key("IDS_SIM_LOCKED") },
        { S::DeviceReset, S::SimAbsent, "Operator", key("IDS_NO_SIM"), key("IDS_NO_SIM") },
        { S::DeviceReset, S::SimUnknown, "Operator", "Operator", "Operator" },
        { S::DeviceReset, S::SimReady, "", key("IDS_NO_SERVICE"), "" },
        { 7, S::SimUnknown, "Operator", "Operator", "Operator" },
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device << " sim " << c.sim << " argument "
                                        << (c.argument.isNull() ? "null" : c.argument.toStdString()));
        EXPECT_EQ(S::statusText(c.device, c.sim, c.argument, false, key), c.editionA);
        const QString b = S::statusText(c.device, c.sim, c.argument, true, key);
        EXPECT_EQ(b, c.editionB);
        // QString compares null and empty as equal, so the check above would let a null result
        // pass.
        EXPECT_FALSE(b.isNull());
    }
}

struct OperatorCase {
    const char* what;
    // An absent value means the key is missing, which differs from an empty name: with mask 0 and
    // SPN "Y", absent gives Show with a null text, while empty gives Keep.
    std::optional<QString> operatorName;
    std::optional<QString> spn;
    int mask;
    V verdict;
    QString text;
};

TEST(StatusStripText, OperatorTextByDisplayMask)
{
    const std::optional<QString> absent;
    // Mask bit 1 asks for the operator and bit 2 for the SPN, so 3 joins them as "Y - X". A name
    // that is missing or empty drops out together with the separator.
    const OperatorCase cases[] = {
        { "mask 3: SPN - operator", QString("X"), QString("Y"), 3, V::Show, "Y - X" },
        { "mask 3 without SPN: never '(null) - X'", QString("X"), absent, 3, V::Show, "X" },
        { "mask 3 with an empty SPN: never ' - X'", QString("X"), QString(""), 3, V::Show, "X" },
        { "mask 3 with an empty operator", QString(""), QString("Y"), 3, V::Show, "Y" },
        { "mask 3 with SPN only", absent, QString("Y"), 3, V::Show, "Y" },
        { "mask 1: the operator", QString("X"), QString("Y"), 1, V::Show, "X" },
        { "mask 2: the SPN", QString("X"), QString("Y"), 2, V::Show, "Y" },
        { "mask 2 with an empty SPN: the operator", QString("X"), QString(""), 2, V::Show, "X" },
        { "mask 2 without SPN: the operator", QString("X"), absent, 2, V::Show, "X" },
        { "mask 0: the operator", QString("X"), QString("Y"), 0, V::Show, "X" },
        { "no operator: none (no service)", absent, QString("Y"), 0, V::Show, QString() },
        { "an empty operator keeps the status", QString(""), QString("Y"), 0, V::Keep, QString() },
        { "both empty", QString(""), QString(""), 3, V::Blank, QString() },
        { "neither key", absent, absent, 3, V::NoOperator, QString() },
    };
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = S::operatorText(c.operatorName, c.spn, c.mask);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.text.isNull(), c.text.isNull());
    }
}

} // namespace
