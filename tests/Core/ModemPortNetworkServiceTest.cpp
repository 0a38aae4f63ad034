/*
 * Checks what ModemPortNetworkService answers without a modem: the dial command it builds from a
 * number, and its replies for services that are unknown, disabled or given a number it refuses.
 */
#include "Core/ModemPortNetworkService.h"

#include <gtest/gtest.h>

TEST(ModemPortNetworkService, DialCommandOnlyFromDialCharacters)
{
    // An empty command means the number is refused. The carriage return would end the ATD line and
    // start a second command, and 41 digits are too long.
    struct Case { QString number; std::string command; };
    for (const Case& c : std::vector<Case>{
             { "*99#", "ATD*99#" },
             { "*99***1#", "ATD*99***1#" },
             { "+4912345", "ATD+4912345" },
             { "", "" },
             { "*99#\rAT+CFUN=0", "" },
             { "*99#;", "" },
             { "*99\"#", "" },
             { QString(41, '9'), "" },
         }) {
        SCOPED_TRACE(c.number.toStdString());
        EXPECT_EQ(ModemPortNetworkService::dialCommand(c.number), c.command);
    }
}

TEST(ModemPortNetworkService, RegistryAndRefusals)
{
    ModemPortNetworkService service;
    service.addService({ "Modem", "TarvikVoziriConnector1-11", true, "PPP" }, "/nonexistent/tty");
    service.addService({ "Off", "TarvikVoziriConnector1-11", false, "PPP" }, "/nonexistent/tty");
    ASSERT_EQ(service.services().size(), 2);
    EXPECT_EQ(service.status("Unknown"), NetworkService::Invalid);
    EXPECT_TRUE(service.extendedStatus("Unknown").isEmpty());
    EXPECT_FALSE(service.statistics("Unknown").has_value());
    EXPECT_FALSE(service.stop("Unknown"));

    const QVariantMap dial{ { "PPP", QVariantMap{ { "CommRemoteAddress", "*99#" } } } };
    EXPECT_FALSE(service.start("Unknown", dial));
    EXPECT_FALSE(service.start("Off", dial));
    EXPECT_FALSE(service.start("Modem", { { "PPP", QVariantMap{ { "CommRemoteAddress", "*99#\rATH" } } } }));
    EXPECT_EQ(service.status("Modem"), NetworkService::Disconnected);
    // A registered service has statistics even before its first link, with the counter at zero,
    // whereas the unknown one above gives none.
    EXPECT_EQ(service.statistics("Modem")->value("PPP").toMap().value("BytesIn").toULongLong(), 0u);
}
