/*
 * Checks how a network reply becomes the values sent to the user interface, and how settings rows
 * translate to network mode codes. The name tests feed the previous reply, the name shown for it
 * and a counting lookup, so they fix both the resulting text and how often the store is asked. A
 * name resolved this way is what userInfo takes beside the reply.
 */
#include "Shell/ModuleNotificationNames.h"
#include "Module/Netwrok/NetworkInfoReport.h"
#include "Module/Netwrok/NetworkModePreference.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace MN = ModuleNotification;

BLNetworkInfo info(const char* op)
{
    BLNetworkInfo i;
    i.strOperator = QString::fromUtf8(op);
    return i;
}

TEST(NetworkInfoReport, OperatorNameFollowsTheStoreUnlessTheOperatorIsUnchanged)
{
    struct Case {
        const char* label;
        std::optional<BLNetworkInfo> previous;
        const char* previousName;
        const char* current;
        const char* expected;
        // How often the store must be asked: 0 shows that the old name is reused without a lookup.
        int lookups;
    };
    const Case cases[] = {
        { "first reply, known id", std::nullopt, "", "46001", "Unicom", 1 },
        { "unknown id shown as it is", std::nullopt, "", "99999", "99999", 1 },
        { "long name shown as it is", std::nullopt, "", "Operator X", "Operator X", 1 },
        { "same operator keeps the name broadcast", info("46001"), "Renamed", "46001", "Renamed", 0 },
        { "another operator is looked up", info("46002"), "Mobile", "46001", "Unicom", 1 },
        { "an empty operator is never the same", info(""), "Stale", "", "", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int lookups = 0;
        // An unknown id gives a null string here, and operatorName then falls back to the operator
        // text itself, so "99999" stays "99999".
        const auto store = [&](const QString& numeric) {
            ++lookups;
            return numeric == QStringLiteral("46001") ? QStringLiteral("Unicom") : QString();
        };
        EXPECT_EQ(NetworkInfoReport::operatorName(c.previous, QString::fromUtf8(c.previousName), info(c.current), store),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(lookups, c.lookups);
    }
}

TEST(NetworkInfoReport, UserInfoCarriesTheReplyUnchangedAndAnEmptyAbsentSpn)
{
    BLNetworkInfo i;
    i.nMode = 1;
    i.strOperator = QStringLiteral("46001");
    i.nDisplayMask = 3;
    i.nRssi = 6;
    i.nRoamState = 2;
    i.nBearer = -1;
    i.nGprsState = 1;
    const QVariantMap expected {
        { MN::RSSI, 6 }, { MN::BEARER, -1 }, { MN::ROAMSTATE, 2 }, { MN::OPERATOR, QStringLiteral("Unicom") },
        { MN::SPNNAME, QStringLiteral("") }, { MN::DISPLAYMASK, 3 }, { MN::SELMODE, 1 }, { MN::GPRSSTATE, 1 },
    };
    const QVariantMap report = NetworkInfoReport::userInfo(i, QStringLiteral("Unicom"));
    EXPECT_EQ(report, expected);
    EXPECT_EQ(report.value(MN::SPNNAME).metaType(), QMetaType::fromType<QString>());
    // A null QString compares equal to an empty one, so the map comparison above cannot tell them
    // apart. strSpName is still unset at this point.
    EXPECT_FALSE(report.value(MN::SPNNAME).toString().isNull());

    i.strSpName = QStringLiteral("BrandX");
    EXPECT_EQ(NetworkInfoReport::userInfo(i, QStringLiteral("Unicom")).value(MN::SPNNAME), QStringLiteral("BrandX"));
}

TEST(NetworkModePreference, RowsAndCodesMapBothWaysAndAnythingElseIsUnknown)
{
    // Row and code part ways at the third row: row 2 is code 3, while code 2 has no row and gives
    // -1 below. One can therefore never be used in place of the other.
    const std::pair<int, int> rowCode[] = { { 0, 0 }, { 1, 1 }, { 2, 3 } };
    for (const auto& [row, code] : rowCode) {
        EXPECT_EQ(NetworkModePreference::codeForRow(row), code);
        EXPECT_EQ(NetworkModePreference::rowForCode(code), row);
    }
    for (int code : { -1, 2, 4, 255 })
        EXPECT_EQ(NetworkModePreference::rowForCode(code), -1) << code;
    for (int row : { -1, 3 })
        EXPECT_EQ(NetworkModePreference::codeForRow(row), -1) << row;
}

} // namespace
