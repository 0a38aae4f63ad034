/*
 * Checks the parts of the pppd backend that need no running pppd: how dial options become
 * arguments, exit statuses become failures, an output line yields the interface and sysfs files
 * yield counters. Where they can, the argument tests start from a profile and pass it through
 * ModemOperator::dialOptions() to PppdArguments::build(), so a change in either step shows here.
 * The last tests build WorkerServices with different options and look at which network backend it
 * chose.
 */
#include "Platform/PppdNetworkService.h"

#include "Core/DialFailureText.h"
#include "Core/ModemOperator.h"
#include "Core/WorkerServices.h"
#include "Core/ModemPortNetworkService.h"
#include "Platform/PppdArguments.h"
#include "Platform/SysfsScanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The account name holds a space and the password a space and a quote, so wrong splitting or
// quoting would show in the arguments.
BLConnectDialinfo fullProfile()
{
    BLConnectDialinfo info;
    info.strDialNumber = QStringLiteral("*99***1#");
    info.strAccountName = QStringLiteral("web user");
    info.strPassword = QStringLiteral("pa ss'word");
    info.strDNS1 = QStringLiteral("10.0.0.53");
    info.authType = 1;
    return info;
}

// Leaves chatPath at its default, which the connect script test expects to be /usr/sbin/chat.
PppdArguments::Setup setup()
{
    PppdArguments::Setup s;
    s.devicePath = QStringLiteral("/dev/ttyUSB2");
    s.optionArgs = { QStringLiteral("call"), QStringLiteral("peer") };
    return s;
}

// The words that follow `option` in args (empty when absent).
QString valueOf(const QStringList& args, const QString& option)
{
    // Finds the first occurrence only. An option standing last has no value and gives the same
    // empty string as an absent one.
    const qsizetype at = args.indexOf(option);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

// Creates missing parent folders first. It returns void because ASSERT needs that, and a failed
// ASSERT leaves only this helper.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(PppdArguments, EditionAProfileBecomesPppdsOptionsWithoutThePassword)
{
    const QVariantMap options = ModemOperator::dialOptions(fullProfile(), Edition::A);
    const auto args = PppdArguments::build(options, setup());
    ASSERT_TRUE(args);
    // The privileged options' source first, then the port and its speed.
    EXPECT_EQ(args->mid(0, 5), (QStringList { "call", "peer", "/dev/ttyUSB2", "115200", "nodetach" }));
    // The whole script is one argument, which pppd hands to a shell, so words with spaces or
    // special characters carry quotes: *99***1# becomes 'ATD*99***1#'.
    EXPECT_EQ(valueOf(*args, "connect"),
              "/usr/sbin/chat -t 60 ABORT BUSY ABORT 'NO CARRIER' ABORT ERROR ABORT 'NO DIALTONE' "
              "ABORT 'NO ANSWER' '' AT OK 'ATD*99***1#' CONNECT '\\c'");
    // Passed as one word with its space and without quotes, since no shell reads this argument.
    EXPECT_EQ(valueOf(*args, "user"), "web user");
    // Only the descriptor's number is on the command line; pppd reads the password itself from
    // descriptor 3.
    EXPECT_EQ(valueOf(*args, "passwordfd"), "3");
    EXPECT_EQ(valueOf(*args, "lcp-echo-interval"), "20");
    EXPECT_EQ(valueOf(*args, "lcp-echo-failure"), "15");
    // For authType 1 every method but PAP is refused, which leaves pppd just that one to agree to.
    for (const char* flag : { "refuse-chap", "refuse-mschap", "refuse-mschap-v2", "refuse-eap", "noipdefault",
                              "defaultroute", "usepeerdns" })
        EXPECT_TRUE(args->contains(flag)) << flag;
    EXPECT_FALSE(args->contains("refuse-pap"));
    // The profile never idles out (DisconnectOnIdle 0).
    EXPECT_FALSE(args->contains("idle"));
    // Looks for the part behind the space, so a password split into two words would be found too.
    for (const QString& arg : *args)
        EXPECT_FALSE(arg.contains("ss'word")) << arg.toStdString();
}

TEST(PppdArguments, AuthenticationIdleAndEditionDifferences)
{
    BLConnectDialinfo chap = fullProfile();
    // The reverse of the profile above: PAP is refused and CHAP stays allowed.
    chap.authType = 2;
    const auto chapArgs = PppdArguments::build(ModemOperator::dialOptions(chap, Edition::B), setup());
    ASSERT_TRUE(chapArgs);
    EXPECT_TRUE(chapArgs->contains("refuse-pap"));
    EXPECT_FALSE(chapArgs->contains("refuse-chap"));

    BLConnectDialinfo none = fullProfile();
    none.authType = 0;
    // Without an account name there must be no user option at all, not one with an empty value.
    none.strAccountName.clear();
    const auto c = PppdArguments::build(ModemOperator::dialOptions(none, Edition::C), setup());
    ASSERT_TRUE(c);
    for (const char* absent : { "refuse-pap", "refuse-chap", "user", "lcp-echo-interval", "idle" })
        EXPECT_FALSE(c->contains(absent)) << absent;
    EXPECT_EQ(valueOf(*c, "passwordfd"), "3") << "an empty password still comes through the descriptor";

    QVariantMap idle = ModemOperator::dialOptions(fullProfile(), Edition::A);
    // toMap() gives a copy, so the changed map has to be put back under "PPP" to count.
    QVariantMap ppp = idle.value("PPP").toMap();
    ppp.insert("DisconnectOnIdle", 1);
    idle.insert("PPP", ppp);
    EXPECT_EQ(valueOf(*PppdArguments::build(idle, setup()), "idle"), "5400");
}

TEST(PppdArguments, RefusesWhatCouldChangeTheConnectScript)
{
    struct Case {
        const char* number;
        const char* chat;
    };
    // A number with quotes, spaces or shell characters could add words or commands to the script.
    // The empty one and the one of 41 digits are refused as well, though the latter has only
    // allowed characters. The chat program must be an absolute path without spaces or shell
    // characters.
    const Case refused[] = {
        { "*99#'; rm -rf ~; '", "/usr/sbin/chat" },
        { "*99#$(reboot)", "/usr/sbin/chat" },
        { "*99# ABORT", "/usr/sbin/chat" },
        { "", "/usr/sbin/chat" },
        { "12345678901234567890123456789012345678901", "/usr/sbin/chat" },
        { "*99#", "chat" },
        { "*99#", "/usr/sbin/chat;reboot" },
        { "*99#", "/opt/my chat" },
    };
    for (const Case& c : refused) {
        PppdArguments::Setup s = setup();
        s.chatPath = QString::fromUtf8(c.chat);
        // Built by hand with nothing but the number, so the refusal comes from build() and not
        // from an earlier step.
        QVariantMap options { { "PPP", QVariantMap { { "CommRemoteAddress", QString::fromUtf8(c.number) } } } };
        QString error;
        EXPECT_FALSE(PppdArguments::build(options, s, &error)) << c.number << " " << c.chat;
        EXPECT_FALSE(error.isEmpty());
    }
    PppdArguments::Setup noPort = setup();
    noPort.devicePath.clear();
    EXPECT_FALSE(PppdArguments::build(ModemOperator::dialOptions(fullProfile(), Edition::A), noPort));
    // Plus, comma, letters and the hash sign are allowed in a number, and it stands in the script
    // once, inside its quotes.
    EXPECT_EQ(PppdArguments::connectScript("/usr/sbin/chat", "+4930,123pW#")->count("'ATD+4930,123pW#'"), 1);
}

TEST(PppdExit, StatusesBecomeFailuresWithATextForEach)
{
    struct Case {
        int exitStatus;
        int failure;
    };
    // pppd ends with 5 when a signal stops it, which is how a requested stop ends, so 5 counts as
    // success like 0. Statuses without a cause of their own, here 1, 10 and 15, become DialFailed.
    const Case cases[] = {
        { 0, NetworkService::DialOk }, { 5, NetworkService::DialOk },
        { 2, NetworkService::DialOptionError }, { 4, NetworkService::DialNoKernelSupport },
        { 8, NetworkService::DialScriptFailed }, { 16, NetworkService::DialHangup },
        { 19, NetworkService::DialAuthFailed }, { 1, NetworkService::DialFailed },
        { 10, NetworkService::DialFailed }, { 15, NetworkService::DialFailed },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PppdNetworkService::failureOfExitStatus(c.exitStatus), c.failure) << c.exitStatus;

    // Every failure's text key stands in the bundle's string table.
    QFile strings(QStringLiteral(CM_RESOURCES_SOURCE_DIR "/Localizable.strings"));
    ASSERT_TRUE(strings.open(QIODevice::ReadOnly));
    const QString table = QString::fromUtf8(strings.readAll());
    EXPECT_TRUE(dialFailureTextKey(NetworkService::DialOk).isEmpty());
    // Counts through the integers between the two constants, so a failure numbered outside this
    // range is not checked.
    for (int failure = NetworkService::DialNoKernelSupport; failure <= NetworkService::DialNotStarted; ++failure) {
        const QString key = dialFailureTextKey(failure);
        ASSERT_FALSE(key.isEmpty()) << failure;
        // Searches with the closing quote and the equals sign, so a longer key that merely begins
        // alike does not match.
        EXPECT_TRUE(table.contains(QLatin1Char('"') + key + QStringLiteral("\" = "))) << key.toStdString();
    }
}

TEST(PppdOutput, TheInterfaceComesFromPppdsOwnNotice)
{
    EXPECT_EQ(PppdNetworkService::interfaceOfLine("Using interface ppp0"), "ppp0");
    // A carriage return at the end of the line is not part of the name.
    EXPECT_EQ(PppdNetworkService::interfaceOfLine("Using interface ppp12\r"), "ppp12");
    // Mentions ppp0 as well, but only the "Using interface" notice counts.
    EXPECT_EQ(PppdNetworkService::interfaceOfLine("Connect: ppp0 <--> /dev/ttyUSB2"), "");
    EXPECT_EQ(PppdNetworkService::interfaceOfLine("local  IP address 10.1.2.3"), "");
}

TEST(SysfsNetInterface, ReadsUpFlagAndSixtyFourBitCounters)
{
    QTemporaryDir root;
    const QString net = root.path() + "/class/net/";
    // This value and ppp1's 0x1090 differ only in the lowest bit, the kernel's flag for an
    // interface that is up.
    writeFile(net + "ppp0/flags", "0x1091\n");
    // Larger than 4294967295, so a counter cut to 32 bits would fail below.
    writeFile(net + "ppp0/statistics/rx_bytes", "5000000000\n");
    writeFile(net + "ppp0/statistics/tx_bytes", "12\n");
    writeFile(net + "ppp1/flags", "0x1090\n");
    // Makes "../../secret" lead from class/net to a flags file that does exist, so the missing
    // answer must come from refusing the name.
    writeFile(root.path() + "/secret/flags", "0x1\n");
    const SysfsScanner scanner(root.path());

    const auto up = scanner.netInterface("ppp0");
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->up);
    EXPECT_EQ(up->rxBytes, 5000000000ull);
    EXPECT_EQ(up->txBytes, 12u);
    const auto down = scanner.netInterface("ppp1");
    ASSERT_TRUE(down);
    EXPECT_FALSE(down->up);
    EXPECT_EQ(down->rxBytes, 0u) << "missing counters read 0";
    for (const char* name : { "ppp9", "", "../../secret", ".." })
        EXPECT_FALSE(scanner.netInterface(name)) << name;
}

// With only the edition set, the worker gets the pppd backend with its default program, peer name
// and sysfs root.
TEST(WorkerServicesBackend, RealHardwareGetsPppd)
{
    WorkerServices::Options options(Edition::A);
    WorkerServices services(options);
    EXPECT_TRUE(services.usesPppd());
    auto* pppd = dynamic_cast<PppdNetworkService*>(&services.network());
    ASSERT_NE(pppd, nullptr);
    EXPECT_EQ(pppd->settings().pppdPath, "/usr/sbin/pppd");
    EXPECT_EQ(pppd->settings().optionArgs, (QStringList { "call", PppdSettings::kPeerName }));
    EXPECT_EQ(pppd->settings().sysfsRoot, "/sys");
}

TEST(WorkerServicesBackend, SimulatedDeviceFolderGetsTheModemPortBackend)
{
    QTemporaryDir dir;
    WorkerServices::Options options(Edition::C);
    options.simulatedDeviceDir = dir.path();
    WorkerServices services(options);
    EXPECT_FALSE(services.usesPppd());
    EXPECT_NE(dynamic_cast<ModemPortNetworkService*>(&services.network()), nullptr);

    // Told to, a simulated device folder runs pppd too (the tests' hardware path).
    options.pppd = PppdSettings {};
    options.pppd->pppdPath = "/opt/fake/pppd";
    WorkerServices told(options);
    auto* pppd = dynamic_cast<PppdNetworkService*>(&told.network());
    ASSERT_NE(pppd, nullptr);
    EXPECT_EQ(pppd->settings().pppdPath, "/opt/fake/pppd");
}
