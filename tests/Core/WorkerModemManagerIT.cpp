// ModemManager's inhibit call on a private bus: a fake ModemManager (one modem object, the shape
// the real daemon lists) answers the real QtDBus client, alone and under the worker on modemsim.
#include "AT_Sublayer/Port/ComOperation.h"
#include "Core/GUIThreadAgent.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Core/WorkerServices.h"
#include "Platform/DBusModemManagerInhibitor.h"
#include "Platform/QtScheduler.h"
#include "support/Eventually.h"
#include "support/PrivateDBus.h"
#include "support/SimulatedDeviceWorker.h"
#include "support/TestApplication.h"

#include "modemsim/DeviceDirectory.h"
#include "modemsim/ModemSim.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace std::chrono_literals;
namespace WM = WorkMessage;

// Named, not anonymous: the test program compiles its files in batches.
namespace modemManagerIT {

using Result = ModemManagerInhibitor::Result;

// A modem's port as ModemManager lists it: (name, type).
struct FakeModemPort {
    QString name;
    uint type = 0;
};

// Writes a port as one D-Bus structure of a string and an unsigned integer. QtDBus works out the
// type's wire signature by running this operator, so the order of the fields here is the format
// that goes over the bus.
QDBusArgument& operator<<(QDBusArgument& argument, const FakeModemPort& port)
{
    argument.beginStructure();
    argument << port.name << port.type;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order in which the operator above writes them; the two have to change
// together. qDBusRegisterMetaType needs both directions, although the fake itself only sends
// ports.
const QDBusArgument& operator>>(const QDBusArgument& argument, FakeModemPort& port)
{
    argument.beginStructure();
    argument >> port.name >> port.type;
    argument.endStructure();
    return argument;
}

} // namespace modemManagerIT

// The macro specialises a Qt template and has to stand at global scope, so the namespace is closed
// before it and opened again after it.
Q_DECLARE_METATYPE(modemManagerIT::FakeModemPort)

namespace modemManagerIT {

// Serves both as the bus name the fake claims and as the interface of InhibitDevice; the
// interfaces of the listed objects are built from it too, such as kService + ".Modem".
const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kRoot = QStringLiteral("/org/freedesktop/ModemManager1");
// The one error name the tests expect to come back as Refused. Another error name from the daemon
// counts as Failed.
const QString kUnauthorized = QStringLiteral("org.freedesktop.ModemManager1.Error.Core.Unauthorized");

using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;

// ModemManager as its clients see it: the object list and InhibitDevice. Lives on its own thread,
// so it answers while the test's thread or the worker waits.
class FakeModemManager : public QDBusVirtualObject {
public:
    // One entry of the object list: path is the D-Bus object path, device the value of its
    // "Device" property. The tests expect that same device string as the first argument of
    // InhibitDevice.
    struct Modem {
        QString path;
        QString device;
    };

    // Puts the fake back to prompt, successful answers and an empty call log. m_errorText may keep
    // its old value, because it is used only while m_errorName is not empty.
    void reset(QList<Modem> modems)
    {
        std::lock_guard lock(m_mutex);
        m_modems = std::move(modems);
        m_calls.clear();
        m_errorName.clear();
        m_answerDelayMs = 0;
        m_silent = false;
        onInhibit = nullptr;
    }
    // Stays in force until reset(). It applies to InhibitDevice with true and with false alike,
    // while GetManagedObjects goes on answering normally.
    void refuseWith(const QString& errorName, const QString& text)
    {
        std::lock_guard lock(m_mutex);
        m_errorName = errorName;
        m_errorText = text;
    }
    // The wait is a sleep on the service's thread, so other requests to the fake queue up behind
    // it as well.
    void answerAfter(int ms)
    {
        std::lock_guard lock(m_mutex);
        m_answerDelayMs = ms;
    }
    // An InhibitDevice call is still logged and still reported as "arrived", but no reply is sent,
    // so the caller has to run into its own timeout.
    void stayQuiet()
    {
        std::lock_guard lock(m_mutex);
        m_silent = true;
    }
    // Returns a copy in order of arrival. An inhibit call is logged before its delay or silence
    // takes effect, so a call that never got an answer is listed too.
    QStringList calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Runs on the service's thread: as an InhibitDevice(true) arrives ("arrived"), and just before
    // its answer goes ("answering").
    std::function<void(const char* when)> onInhibit;

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells QtDBus that the message was dealt with; false leaves it unhandled. The
    // path is compared because the object is registered with SubPath and so also receives messages
    // for paths below kRoot.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.path() == kRoot && message.member() == QLatin1String("GetManagedObjects")
            && message.interface() == QLatin1String("org.freedesktop.DBus.ObjectManager")) {
            connection.send(message.createReply(QVariant::fromValue(managedObjects())));
            return true;
        }
        // The signature check admits just a string followed by a boolean, which is what lets
        // answerInhibit read arguments 0 and 1 without checking how many there are.
        if (message.path() == kRoot && message.member() == QLatin1String("InhibitDevice")
            && message.interface() == kService && message.signature() == QLatin1String("sb")) {
            answerInhibit(message, connection);
            return true;
        }
        return false;
    }

private:
    // Logs the request and builds the reply from m_modems under one lock, so the list always
    // belongs to a single reset().
    ManagedObjects managedObjects()
    {
        std::lock_guard lock(m_mutex);
        m_calls << QStringLiteral("GetManagedObjects");
        ManagedObjects objects;
        // A SIM object beside the modems, as the daemon lists them.
        objects[QDBusObjectPath(kRoot + "/SIM/0")][kService + ".Sim"] = { { "Imsi", "001010123456789" } };
        // The modems differ only in object path and "Device"; ports, state and IMEI are the same.
        // A client that picks the right one must therefore have compared the device.
        for (const Modem& modem : m_modems) {
            const QList<FakeModemPort> ports { { "ttyUSB0", 3 }, { "ttyUSB2", 3 } };
            InterfaceProperties& interfaces = objects[QDBusObjectPath(modem.path)];
            interfaces[kService + ".Modem"] = { { "Device", modem.device },
                                                { "Manufacturer", "Tarvik" },
                                                { "Ports", QVariant::fromValue(ports) },
                                                { "State", 3 } };
            interfaces[kService + ".Modem.Modem3gpp"] = { { "Imei", "490154203237518" } };
            interfaces[kService + ".Modem.Simple"] = {};
        }
        return objects;
    }

    // Copies the settings under the lock and lets go of it before the callbacks, the sleep and the
    // reply. Otherwise calls() on the test's thread would block for the whole delay.
    void answerInhibit(const QDBusMessage& message, const QDBusConnection& connection)
    {
        const QString uid = message.arguments().at(0).toString();
        const bool inhibit = message.arguments().at(1).toBool();
        int delay = 0;
        bool silent = false;
        QString errorName, errorText;
        {
            std::lock_guard lock(m_mutex);
            m_calls << QStringLiteral("InhibitDevice %1 %2").arg(uid, inhibit ? "true" : "false");
            delay = m_answerDelayMs;
            silent = m_silent;
            errorName = m_errorName;
            errorText = m_errorText;
        }
        // Called without m_mutex held, so a callback may use the fake's own methods. It has to be
        // set before the request is made, and a release (inhibit false) does not run it.
        if (inhibit && onInhibit)
            onInhibit("arrived");
        if (silent)
            return;
        // The daemon closes the modem's ports before it answers; the caller must wait for that.
        if (delay > 0)
            QThread::msleep(static_cast<unsigned long>(delay));
        // Comes after the delay, so what the callback sees here includes everything the caller did
        // while it should have been waiting.
        if (inhibit && onInhibit)
            onInhibit("answering");
        // An empty error name means success, answered with a reply that carries no values.
        connection.send(errorName.isEmpty() ? message.createReply() : message.createErrorReply(errorName, errorText));
    }

    // Guards the fields below, which the test's thread sets and the service's thread reads while
    // answering. It is mutable so that the const calls() can lock it.
    mutable std::mutex m_mutex;
    QList<Modem> m_modems;
    QStringList m_calls;
    QString m_errorName;
    QString m_errorText;
    int m_answerDelayMs = 0;
    bool m_silent = false;
};

// One bus and one fake daemon for the suite.
class WorkerModemManagerIT : public ::testing::Test {
protected:
    // The application object comes first because QtDBus relies on it. If the bus has no address,
    // the thread and the fake stay null and SetUp() then fails each test with a message.
    static void SetUpTestSuite()
    {
        ensureTestApplication();
        // QtDBus can marshal these types only once they are registered. They make up the
        // GetManagedObjects reply: objects by path, each with its interfaces, each interface with
        // its properties.
        qDBusRegisterMetaType<FakeModemPort>();
        qDBusRegisterMetaType<QList<FakeModemPort>>();
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        s_bus = new PrivateDBus;
        if (s_bus->address().isEmpty())
            return;
        s_serviceThread = new QThread;
        s_serviceThread->start();
        s_fake = new FakeModemManager;
        // The connection is kept under this name; the teardown and the test without a daemon reach
        // it again through QDBusConnection with the same name.
        QDBusConnection service = s_bus->connect(QStringLiteral("fake-modem-manager"));
        service.registerVirtualObject(kRoot, s_fake, QDBusConnection::SubPath);
        // Moved once registered, with what the registration hung on it.
        s_fake->moveToThread(s_serviceThread);
        // The name is claimed last, so a client that sees the daemon on the bus finds an object
        // that can already answer.
        service.registerService(kService);
    }
    // Unregisters the object first so that no new message is routed to it, then ends the thread,
    // and only then deletes the fake that lived on it. Without a started bus, s_serviceThread is
    // null and the deletes of null pointers do nothing.
    static void TearDownTestSuite()
    {
        if (s_serviceThread) {
            QDBusConnection(QStringLiteral("fake-modem-manager")).unregisterObject(kRoot, QDBusConnection::UnregisterTree);
            s_serviceThread->quit();
            s_serviceThread->wait();
        }
        delete s_fake;
        delete s_serviceThread;
        delete s_bus;
        s_fake = nullptr;
        s_serviceThread = nullptr;
        s_bus = nullptr;
    }

    // Our modem is the second of the two, so a client that simply took the first one listed would
    // be caught. Tests also call this directly to clear the fake between cases.
    void SetUp() override
    {
        ASSERT_FALSE(s_bus->address().isEmpty()) << "dbus-daemon did not start";
        s_fake->reset({ { kRoot + "/Modem/0", kOtherDevice }, { kRoot + "/Modem/1", kOurDevice } });
    }

    // A client on its own connection, as the program has on the system bus.
    static std::shared_ptr<DBusModemManagerInhibitor> client(
        DBusModemManagerInhibitor::Timeouts timeouts = DBusModemManagerInhibitor::kTimeouts)
    {
        return std::make_shared<DBusModemManagerInhibitor>(s_bus->connect(QStringLiteral("program")), timeouts);
    }

    const QString kOurDevice = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2");
    const QString kOtherDevice = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-4");

    static PrivateDBus* s_bus;
    static QThread* s_serviceThread;
    static FakeModemManager* s_fake;
};

PrivateDBus* WorkerModemManagerIT::s_bus = nullptr;
QThread* WorkerModemManagerIT::s_serviceThread = nullptr;
FakeModemManager* WorkerModemManagerIT::s_fake = nullptr;

TEST_F(WorkerModemManagerIT, TheClientFindsOurModemAndReportsWhatTheDaemonAnswers)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString device;
        Result::Kind kind;
        QString error;
        QStringList calls;
    };
    // The log line an inhibit request leaves behind, in the format answerInhibit writes: method,
    // device, then "true" or "false".
    const QString ask = "InhibitDevice " + kOurDevice + " true";
    const Case cases[] = {
        { "lets go", [] {}, kOurDevice, Result::Inhibited, {}, { "GetManagedObjects", ask } },
        { "not its modem", [] {}, "/sys/devices/pci0000:00/0000:00:1d.0/usb2/2-1", Result::NotManaged, {},
          { "GetManagedObjects" } },
        { "its policy refuses", [] { s_fake->refuseWith(kUnauthorized, "Not authorized to control the device"); },
          kOurDevice, Result::Refused, kUnauthorized + ": Not authorized to control the device",
          { "GetManagedObjects", ask } },
        { "another error",
          [] { s_fake->refuseWith("org.freedesktop.ModemManager1.Error.Core.InProgress", "busy"); }, kOurDevice,
          Result::Failed, "org.freedesktop.ModemManager1.Error.Core.InProgress: busy", { "GetManagedObjects", ask } },
    };
    // SetUp() runs again for each case because refuseWith() lasts until a reset, and the call log
    // has to hold this case's requests alone. For a device that is not listed, the log must end
    // after GetManagedObjects.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange();
        const Result result = client()->inhibit(c.device);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.error, c.error);
        // Only a hold is to be released.
        EXPECT_EQ(result.uid, c.kind == Result::Inhibited ? kOurDevice : QString());
        EXPECT_EQ(s_fake->calls(), c.calls);
    }

    // The release, and a release nobody can take.
    SetUp();
    // release() returns the error text, so an empty string means success. It needs no listing
    // first: the log holds just the one InhibitDevice call.
    EXPECT_EQ(client()->release(kOurDevice), QString());
    EXPECT_EQ(s_fake->calls(), QStringList { "InhibitDevice " + kOurDevice + " false" });
    // No connection was ever made under this name, so QtDBus gives back a disconnected one and the
    // release has to report an error.
    DBusModemManagerInhibitor offTheBus(QDBusConnection(QStringLiteral("never-connected")));
    EXPECT_FALSE(offTheBus.release(kOurDevice).isEmpty());
}

TEST_F(WorkerModemManagerIT, TheClientWaitsForTheAnswerButNotBeyondItsBound)
{
    s_fake->answerAfter(300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(client()->inhibit(kOurDevice).kind, Result::Inhibited);
    EXPECT_GE(clock.elapsed(), 300);

    // Ends the 300 ms delay of the first half, leaving silence as the only reason for the next
    // call to fail.
    SetUp();
    s_fake->stayQuiet();
    auto timeouts = DBusModemManagerInhibitor::kTimeouts;
    timeouts.inhibitMs = 300;
    clock.restart();
    const Result result = client(timeouts)->inhibit(kOurDevice);
    EXPECT_EQ(result.kind, Result::Failed);
    // NoReply is the error QtDBus itself creates when a call times out; the fake sent nothing.
    EXPECT_TRUE(result.error.startsWith("org.freedesktop.DBus.Error.NoReply")) << qPrintable(result.error);
    // The daemon may still act on it: released later like a hold.
    EXPECT_EQ(result.uid, kOurDevice);
    // Finishing sooner than the default bound shows that the 300 ms passed to the client was the
    // one applied.
    EXPECT_LT(clock.elapsed(), DBusModemManagerInhibitor::kTimeouts.inhibitMs);
}

TEST_F(WorkerModemManagerIT, WithoutTheDaemonOnTheBusNothingIsAsked)
{
    QDBusConnection service(QStringLiteral("fake-modem-manager"));
    // Only the bus name goes away; the object stays registered. The name is taken back before the
    // results are checked, so later tests find the daemon again even if an expectation here fails.
    ASSERT_TRUE(service.unregisterService(kService));
    const Result onBus = client()->inhibit(kOurDevice);
    ASSERT_TRUE(service.registerService(kService));
    EXPECT_EQ(onBus.kind, Result::NoDaemon);
    EXPECT_TRUE(s_fake->calls().isEmpty());

    DBusModemManagerInhibitor offTheBus(QDBusConnection(QStringLiteral("never-connected")));
    EXPECT_EQ(offTheBus.inhibit(kOurDevice).kind, Result::NoDaemon);
}

// Runs the whole chain: the worker starts on a simulated device, asks the fake daemon for the
// modem, and opens the port only after the answer. The order is proven by counting the commands
// the simulator has received at two moments of the inhibit call.
TEST_F(WorkerModemManagerIT, TheWorkerHoldsTheModemFromBeforeItsPortOpensUntilTheProgramQuits)
{
    QTemporaryDir dir;
    modemsim::ModemSim sim;
    modemsim::DeviceDirectory::Options deviceOptions;
    deviceOptions.dir = (dir.path() + "/device").toStdString();
    modemsim::DeviceDirectory devices(sim, deviceOptions);
    // Symbolic links are resolved because the device is compared as text with what the worker asks
    // for. canonicalFilePath() gives an empty string for a path that does not exist, which the
    // next line catches.
    const QString usbDevice = QFileInfo(dir.path() + "/device/sys/devices/usb1/1-1").canonicalFilePath();
    ASSERT_FALSE(usbDevice.isEmpty());
    s_fake->reset({ { kRoot + "/Modem/0", kOtherDevice }, { kRoot + "/Modem/1", usbDevice } });

    // What the modem had been sent when the daemon was asked, and when it answered a moment later.
    std::atomic<int> commandsAsked { -1 };
    // Starting at -1 tells "the callback never ran" apart from "it ran and the modem had received
    // nothing", which is 0. Atomic, since the callback writes on the service's thread and the test
    // reads on its own.
    std::atomic<int> commandsAnswered { -1 };
    // Holds the answer back for 200 ms. A worker that opened the port without waiting would have
    // time to send commands, and the second count would rise above 0.
    s_fake->answerAfter(200);
    s_fake->onInhibit = [&](const char* when) {
        const int n = static_cast<int>(sim.commandLog().size());
        (std::string(when) == "arrived" ? commandsAsked : commandsAnswered) = n;
    };

    SimulatedDeviceWorker worker(dir.path() + "/device", client());
    ASSERT_TRUE(worker.start());
    WorkNotification* channel = worker.channel;
    std::vector<QString> replies;
    // Stays empty until the reply to INIT_WORK_THREAD arrives, so an error code of 0 is not
    // mistaken for no reply yet.
    std::optional<int> startUp;
    for (const QString& name : { WM::INIT_WORK_THREAD, WM::MODEM_MANAGER_REFUSED })
        channel->regeditNotifySelector(name, [&](const QString& n, const QVariantMap& reply, const void*) {
            replies.push_back(n);
            if (n == WM::INIT_WORK_THREAD)
                startUp = WorkNotification::GetErrorCode(reply);
        });

    ASSERT_EQ(channel->sendASyncWorkMessage(WM::INIT_WORK_THREAD, {}), 0);
    ASSERT_TRUE(pumpUntil([&] { return startUp.has_value(); }));
    EXPECT_EQ(*startUp, 0);
    EXPECT_EQ(s_fake->calls(), (QStringList { "GetManagedObjects", "InhibitDevice " + usbDevice + " true" }));
    EXPECT_EQ(commandsAsked.load(), 0);
    EXPECT_EQ(commandsAnswered.load(), 0);
    // Start-up did talk to the modem in the end, so the two zeros above mean "not yet" and not
    // "never".
    EXPECT_FALSE(sim.commandLog().empty());
    // MODEM_MANAGER_REFUSED is watched as well, so this also shows that no refusal was reported.
    EXPECT_EQ(replies, std::vector<QString> { WM::INIT_WORK_THREAD });

    // Quitting hands the modem back before the worker thread ends.
    worker.agent.stopWorkThread();
    // Read straight after stopWorkThread() returns, without further waiting, so the release must
    // have reached the daemon by then. value(2) gives an empty string if there is no third call,
    // which fails the comparison instead of reading past the end.
    EXPECT_EQ(s_fake->calls().value(2), "InhibitDevice " + usbDevice + " false");
    EXPECT_EQ(s_fake->calls().size(), 3);
}

} // namespace modemManagerIT
