/*
 * Checks NetworkOperator and the ModemOperator inside it against a fake network service: which
 * service is chosen, what a dial hands over, the result codes, the proxy tool, traffic counting
 * and the cause of a failed dial. Dialer joins the operator to a FakeNetworkService, whose entries
 * the tests edit directly, and to a ManualScheduler that serves as uptime. initModem comes first,
 * since dialling without a found service is answered with 3. Reads have effects here: the status
 * calls switch counting on and off, a statistics read can become the base of the next rate, and a
 * dial failure is told once, so the order of calls in a test matters.
 */
#include "Core/NetworkOperator.h"

#include "Platform/ManualScheduler.h"
#include "Platform/NetworkService.h"
#include "Platform/ProcessRunner.h"
#include "support/FakeNetworkService.h"

#include <gtest/gtest.h>

namespace K = NetworkServiceKeys;

namespace {

const QString kDevice = QStringLiteral("TarvikVoziriConnector1-11");

struct Dialer {
    std::shared_ptr<FakeNetworkService> network = std::make_shared<FakeNetworkService>();
    ManualScheduler clock;  // virtual uptime: seconds = now() / 1000
    std::unique_ptr<NetworkOperator> op;

    explicit Dialer(Edition edition, const QString& device = QStringLiteral("cu.") + kDevice)
    {
        ModemOperator::Services services;
        services.network = network;
        // The uptime function points back at this Dialer's clock, so a Dialer has to stay where it
        // was built while the operator exists.
        op = std::make_unique<NetworkOperator>(services, device, edition,
                                               [this] { return clock.now() / 1000; });
    }
    void advanceSeconds(int s) { clock.advance(std::int64_t(s) * 1000); }
    FakeNetworkService::Service& service() { return network->registry.first(); }
};

BLConnectDialinfo profile()
{
    BLConnectDialinfo info;
    info.strDialNumber = QStringLiteral("*99#");
    info.strAccountName = QStringLiteral("web");
    info.strPassword = QStringLiteral("s3cret");
    info.strAPN = QStringLiteral("internet");
    return info;
}

} // namespace

TEST(ModemOperatorInit, FindsTheEnabledPppServiceOfTheDevicePerEdition)
{
    struct Case {
        const char* what;
        Edition edition;
        QString device;
        std::function<void(FakeNetworkService&)> setup;
        // initModem's codes: 8 without a device name, 1 when no service belongs to the interface,
        // 2 when the interface has services but none is usable, and 0 when one was found.
        int expected;
        QString service;
    };
    const QString other = QStringLiteral("TarvikDeviceInterface1-13");
    const std::vector<Case> cases = {
        { "no device name", Edition::A, QString(), [](auto&) {}, 8, {} },
        { "no interface with that name", Edition::A, kDevice,
          [&](auto& n) { n.add("Other", other); }, 1, {} },
        { "only a disabled or non-PPP service", Edition::A, kDevice,
          [](auto& n) { n.add("Off", kDevice, false); n.add("Eth", kDevice, true, "Ethernet"); }, 2, {} },
        { "first enabled PPP service wins", Edition::B, QStringLiteral("cu.") + kDevice,
          [](auto& n) { n.add("Off", kDevice, false); n.add("Modem", kDevice); n.add("Later", kDevice); },
          0, QStringLiteral("Modem") },
        { "edition C wants its own service name", Edition::C, kDevice,
          [](auto& n) { n.add("Modem", kDevice); }, 2, {} },
        { "edition C takes the RODADEDIDIZ service", Edition::C, kDevice,
          [](auto& n) { n.add("Modem", kDevice); n.add("RODADEDIDIZ3", kDevice); }, 0,
          QStringLiteral("RODADEDIDIZ3") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialer d(c.edition, c.device);
        c.setup(*d.network);
        EXPECT_EQ(d.op->initModem(), c.expected);
        // isConnected tells that a service was found, not that a link is up: nothing has been
        // dialled here.
        EXPECT_EQ(d.op->isConnected(), c.expected == 0);
        EXPECT_EQ(d.op->modemOperator().connection().value_or(QString()), c.service);
    }
}

TEST(ModemOperatorDial, OptionsFollowTheProfileAndEdition)
{
    // With just the second DNS server set, the list must hold that one address and no empty entry
    // for the first.
    BLConnectDialinfo onlyDns2 = profile();
    onlyDns2.strDNS2 = QStringLiteral("10.0.0.2");
    onlyDns2.authType = 2;
    const QVariantMap a = ModemOperator::dialOptions(onlyDns2, Edition::A);
    const QVariantMap ppp = a.value(K::PPP).toMap();
    EXPECT_EQ(ppp.value(K::AuthName).toString(), "web");
    EXPECT_EQ(ppp.value(K::AuthPassword).toString(), "s3cret");
    EXPECT_EQ(ppp.value(K::CommRemoteAddress).toString(), "*99#");
    EXPECT_EQ(ppp.value(K::DisconnectOnIdle).toInt(), 0);
    EXPECT_EQ(ppp.value(K::DisconnectOnIdleTimer).toInt(), 5400);
    EXPECT_EQ(ppp.value(K::LCPEchoInterval).toInt(), 20);
    EXPECT_EQ(ppp.value(K::LCPEchoFailure).toInt(), 15);
    EXPECT_EQ(ppp.value(K::AuthProtocol).toList(), QVariantList{ "CHAP" });
    EXPECT_EQ(a.value(K::Modem).toMap().value(K::ConnectionScript).toString(), "Tarvik_HSPA_Modem");
    EXPECT_EQ(a.value(K::DNS).toMap().value(K::ServerAddresses).toList(), QVariantList{ "10.0.0.2" });

    // The protocol is CHAP for authType 2 above and PAP for 1; 0 and 3 leave the key out, so
    // value() gives an invalid QVariant, equal to {}. Edition C gets no DNS entry although dns1 is
    // set, and neither echo interval nor idle timer, which the one lcp flag covers.
    struct Case { Edition edition; int authType; QString dns1; QVariant protocol; bool dns; bool lcp; };
    for (const Case& c : std::vector<Case>{
             { Edition::A, 0, {}, {}, false, true },
             { Edition::A, 1, "1.1.1.1", QVariantList{ "PAP" }, true, true },
             { Edition::B, 3, "1.1.1.1", {}, true, true },
             { Edition::C, 1, "1.1.1.1", QVariantList{ "PAP" }, false, false },
         }) {
        SCOPED_TRACE(c.authType);
        BLConnectDialinfo info = profile();
        info.authType = c.authType;
        info.strDNS1 = c.dns1;
        const QVariantMap options = ModemOperator::dialOptions(info, c.edition);
        const QVariantMap p = options.value(K::PPP).toMap();
        EXPECT_EQ(p.value(K::AuthProtocol), c.protocol);
        EXPECT_EQ(options.contains(K::DNS), c.dns);
        EXPECT_EQ(p.contains(K::LCPEchoInterval), c.lcp);
        EXPECT_EQ(p.contains(K::DisconnectOnIdleTimer), c.lcp);
        EXPECT_TRUE(options.contains(K::Modem));
    }
}

TEST(ModemOperatorDial, ResultCodesOfDialAndDisconnect)
{
    Dialer d(Edition::A);
    EXPECT_EQ(d.op->dialByDialInfo(profile()), 3);
    EXPECT_EQ(d.op->disconnectNetwork(), 3);
    EXPECT_EQ(d.op->dialByNumber("*99#", "a", "b", 0), 3);

    d.network->add("Modem", kDevice);
    ASSERT_EQ(d.op->initModem(), 0);
    EXPECT_EQ(d.op->dialByDialInfo(profile()), 0);
    ASSERT_EQ(d.network->startedOptions.size(), 1);
    // The service gets the password; only log text is masked.
    EXPECT_EQ(d.network->startedOptions[0].value(K::PPP).toMap().value(K::AuthPassword).toString(), "s3cret");

    // A refused start gives 4 and a refused stop 5, so a caller can tell them from the 3 of a
    // missing service.
    d.network->refuseStart = true;
    EXPECT_EQ(d.op->dialByDialInfo(profile()), 4);

    // A refused stop is passed on, not answered as success.
    d.network->refuseStop = true;
    EXPECT_EQ(d.op->disconnectNetwork(), 5);
    d.network->refuseStop = false;
    EXPECT_EQ(d.op->disconnectNetwork(), 0);
    EXPECT_EQ(d.network->stopped, QStringList{ "Modem" });
}

TEST(ModemOperatorDial, EditionCDialsByNumberWithoutDnsOrEchoOptions)
{
    Dialer d(Edition::C);
    d.network->add("RODADEDIDIZ1", kDevice);
    ASSERT_EQ(d.op->initModem(), 0);
    EXPECT_EQ(d.op->dialByNumber("*99***1#", "user", "pw", 1), 0);
    const QVariantMap options = d.network->startedOptions.value(0);
    EXPECT_EQ(options.value(K::PPP).toMap().value(K::CommRemoteAddress).toString(), "*99***1#");
    EXPECT_FALSE(options.contains(K::DNS));
    EXPECT_FALSE(options.value(K::PPP).toMap().contains(K::LCPEchoFailure));
}

TEST(NetworkServiceOptions, LogTextMasksEveryPassword)
{
    BLConnectDialinfo info = profile();
    info.strDNS1 = QStringLiteral("8.8.8.8");
    QVariantMap options = ModemOperator::dialOptions(info, Edition::A);
    // A map inside a list, under a key other than AuthPassword, so the masking has to go down into
    // nested values and cannot rest on that one key name.
    options.insert(QStringLiteral("Other"), QVariantList{ QVariantMap{ { "Password", "nested" } } });
    const QString text = networkOptionsText(options);
    EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
    EXPECT_FALSE(text.contains("nested")) << text.toStdString();
    EXPECT_TRUE(text.contains("AuthPassword: ********")) << text.toStdString();
    EXPECT_TRUE(text.contains("*99#"));
    EXPECT_TRUE(text.contains("8.8.8.8"));
    // The options themselves are untouched.
    EXPECT_EQ(options.value(K::PPP).toMap().value(K::AuthPassword).toString(), "s3cret");
}

TEST(ModemOperatorProxy, RunsTheToolWithAnArgumentVectorInEditionAOnly)
{
    struct Runner : ProcessRunner {
        QList<QStringList> runs;
        int run(const QString&, const QStringList& args, int) override { runs.append(args); return 0; }
        bool startDetached(const QString&, const QStringList&) override { return true; }
    };
    for (Edition edition : { Edition::A, Edition::B }) {
        auto network = std::make_shared<FakeNetworkService>();
        // The name holds characters a shell would act on. As a single element of the argument list
        // it reaches the tool unchanged, semicolon and blanks included.
        network->add("Modem; rm -rf", kDevice);
        auto runner = std::make_shared<Runner>();
        ModemOperator op({ network, {}, {}, "/bundle/SetNetworkConfig", runner }, kDevice, edition);
        op.setProxy(0, "1.2.3.4", "8080");  // not initialised: no service name yet
        ASSERT_EQ(op.initModem(), 0);
        op.setProxy(0, "1.2.3.4", "8080");
        // Type 2 passes on the service name and the type without address and port; type 1 runs
        // nothing. With the call before initModem ignored as well, edition A ends with two runs
        // for four calls.
        op.setProxy(2, "x", "y");
        op.setProxy(1, "x", "y");
        if (edition == Edition::A)
            EXPECT_EQ(runner->runs, (QList<QStringList>{ { "Modem; rm -rf", "0", "1.2.3.4", "8080" },
                                                         { "Modem; rm -rf", "2" } }));
        else
            EXPECT_TRUE(runner->runs.isEmpty());
    }
}

TEST(NetworkOperatorStatus, StatusReadsDriveCounting)
{
    Dialer d(Edition::A);
    EXPECT_EQ(d.op->connectStatus(), -1);  // no service found
    EXPECT_EQ(d.op->pppStatus(), -1);
    d.network->add("Modem", kDevice);
    ASSERT_EQ(d.op->initModem(), 0);

    EXPECT_EQ(d.op->connectStatus(), 0);
    EXPECT_EQ(d.op->pppStatus(), -1);  // no "PPP" entry
    d.service().extended = { { K::PPP, QVariantMap{} } };
    EXPECT_EQ(d.op->pppStatus(), -1);  // no "Status"
    EXPECT_FALSE(d.op->isCounting());

    // Counting starts when a status read sees the link up, here the 8 from pppStatus; changing the
    // fake's entry does nothing until then.
    d.service().extended = { { K::PPP, QVariantMap{ { K::Status, 8 } } } };
    EXPECT_EQ(d.op->pppStatus(), 8);
    EXPECT_TRUE(d.op->isCounting());

    // Disconnecting keeps the counting on; it takes a read of Disconnected to stop it, and a read
    // of Connected starts it again.
    d.service().status = NetworkService::Disconnecting;
    EXPECT_EQ(d.op->connectStatus(), 3);
    EXPECT_TRUE(d.op->isCounting());
    d.service().status = NetworkService::Disconnected;
    EXPECT_EQ(d.op->connectStatus(), 0);
    EXPECT_FALSE(d.op->isCounting());
    d.service().status = NetworkService::Connected;
    EXPECT_EQ(d.op->connectStatus(), 2);
    EXPECT_TRUE(d.op->isCounting());
}

TEST(NetworkOperatorStatistics, RatesOverVirtualSecondsAndZerosWithinOneSecond)
{
    Dialer d(Edition::A);
    d.network->add("Modem", kDevice);
    ASSERT_EQ(d.op->initModem(), 0);
    BLConnectStatistics s;
    // Preset to show that the call overwrites the caller's old value with zero while it still
    // returns 0.
    s.nSentBytes = 7;
    EXPECT_EQ(d.op->getConnectStaticstics(s), 0);
    EXPECT_EQ(s.nSentBytes, 0u);  // not counting: the zero sample

    d.advanceSeconds(100);
    // The link's start is given as uptime 90 and the clock stands at 100, hence a duration of 10.
    d.network->bringUp("Modem", 90);  // the link came up 10 s ago
    ASSERT_EQ(d.op->connectStatus(), 2);
    d.service().bytesIn = 1000;
    d.service().bytesOut = 500;
    d.op->getConnectStaticstics(s);
    EXPECT_EQ(s.nDurationSeconds, 10u);
    EXPECT_EQ(s.nReceivedBytes, 1000u);
    EXPECT_EQ(s.nSentBytes, 500u);
    EXPECT_EQ(s.nReceivedBPS, 0u);  // first read: no previous sample
    EXPECT_EQ(s.nSentBPS, 0u);

    // Two seconds after the first sample: (5000 - 1000) / 2 = 2000 in and (900 - 500) / 2 = 200
    // out.
    d.advanceSeconds(2);
    d.service().bytesIn = 5000;
    d.service().bytesOut = 900;
    d.op->getConnectStaticstics(s);
    EXPECT_EQ(s.nDurationSeconds, 12u);
    EXPECT_EQ(s.nReceivedBPS, 2000u);
    EXPECT_EQ(s.nSentBPS, 200u);
    EXPECT_EQ(s.nMaxReceivedPBS, 2000u);

    // No second has passed, so there is no time to divide by and a zero sample comes back,
    // duration included.
    d.service().bytesIn = 9000;
    d.op->getConnectStaticstics(s);  // same second
    EXPECT_EQ(s.nReceivedBytes, 0u);
    EXPECT_EQ(s.nDurationSeconds, 0u);

    // The base is still 5000 from one second ago, as the zero read stored nothing: 9500 - 5000 =
    // 4500. Had 9000 been stored, the rate would be 500.
    d.advanceSeconds(1);
    d.service().bytesIn = 9500;
    d.op->getConnectStaticstics(s);
    EXPECT_EQ(s.nReceivedBPS, 4500u);
    EXPECT_EQ(s.nMaxReceivedPBS, 4500u);
    d.advanceSeconds(1);
    d.service().bytesIn = 9600;
    d.op->getConnectStaticstics(s);
    EXPECT_EQ(s.nReceivedBPS, 100u);
    EXPECT_EQ(s.nMaxReceivedPBS, 4500u);  // the maximum stays

    d.service().statisticsReadable = false;
    d.advanceSeconds(1);
    d.op->getConnectStaticstics(s);
    EXPECT_EQ(s.nReceivedBytes, 0u);
}

TEST(NetworkOperatorStatistics, CountsPast4GiBAndNeverWrapsARate)
{
    struct Case { Edition edition; bool maxRates; };
    for (const Case& c : { Case{ Edition::A, true }, Case{ Edition::B, true }, Case{ Edition::C, false } }) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        Dialer d(c.edition);
        d.network->add(c.edition == Edition::C ? "RODADEDIDIZ1" : "Modem", kDevice);
        ASSERT_EQ(d.op->initModem(), 0);
        d.network->bringUp(d.service().info.name);  // no ConnectTime: counting starts now
        d.advanceSeconds(5);
        // This read starts the count at uptime 5; the samples follow at 6 and 8, so the last
        // duration is 3 and not 8.
        ASSERT_EQ(d.op->pppStatus(), 8);
        const std::uint64_t fourGiB = 1ull << 32;
        // From 1000 below 2^32 to 3000 above it is 4000 bytes in 2 s, a rate of 2000; a 32-bit
        // counter would have wrapped in between and shown 3000.
        d.service().bytesIn = fourGiB - 1000;
        BLConnectStatistics s;
        d.advanceSeconds(1);
        d.op->getConnectStaticstics(s);
        d.service().bytesIn = fourGiB + 3000;  // passes 4 GiB within the next 2 s
        d.advanceSeconds(2);
        d.op->getConnectStaticstics(s);
        EXPECT_EQ(s.nReceivedBytes, fourGiB + 3000);
        EXPECT_EQ(s.nReceivedBPS, 2000u);
        EXPECT_EQ(s.nDurationSeconds, 3u);
        EXPECT_EQ(s.nMaxReceivedPBS, c.maxRates ? 2000u : 0u);

        // A counter that went back (a new link under the same service) reads as rate 0.
        d.service().bytesIn = 10;
        // In unsigned arithmetic, 10 minus the earlier count would wrap to a huge number, so a
        // falling counter needs its own case; the byte total follows the new counter.
        d.advanceSeconds(1);
        d.op->getConnectStaticstics(s);
        EXPECT_EQ(s.nReceivedBPS, 0u);
        EXPECT_EQ(s.nReceivedBytes, 10u);
    }
}

TEST(NetworkOperatorDialFailure, TellsTheLinksLastCauseOnceAfterADial)
{
    Dialer d(Edition::A);
    d.network->add("USB Modem 1", kDevice);
    ASSERT_EQ(d.op->initModem(), 0);
    d.service().extended = { { K::PPP, QVariantMap { { K::Status, 0 }, { K::LastCause, 4 } } } };
    // A cause from before this dialer's first dial is not this user's failure.
    EXPECT_EQ(d.op->takeDialFailure(), 0);

    // An accepted dial arms the failure report. Asking while the link is still connecting returns
    // 0 without using it up, so the cause 4 is still there once the link is down.
    ASSERT_EQ(d.op->dialByDialInfo(profile()), 0);
    d.service().status = NetworkService::Connecting;
    EXPECT_EQ(d.op->takeDialFailure(), 0) << "told only once the link is down";
    d.service().status = NetworkService::Disconnected;
    EXPECT_EQ(d.op->takeDialFailure(), 4);
    EXPECT_EQ(d.op->takeDialFailure(), 0) << "told once";

    // The next dial that fails is told again; one that ends without a cause tells nothing.
    ASSERT_EQ(d.op->dialByNumber("*99#", {}, {}, 0), 0);
    // dialByNumber arms the report just as dialByDialInfo does, so the same cause 4 is told again
    // after the new dial.
    d.service().status = NetworkService::Disconnected;
    EXPECT_EQ(d.op->takeDialFailure(), 4);
    // With no LastCause entry the result is 0; the 4 told for the dial before must not come back.
    d.service().extended = { { K::PPP, QVariantMap { { K::Status, 0 } } } };
    ASSERT_EQ(d.op->dialByDialInfo(profile()), 0);
    d.service().status = NetworkService::Disconnected;
    EXPECT_EQ(d.op->takeDialFailure(), 0);
}
