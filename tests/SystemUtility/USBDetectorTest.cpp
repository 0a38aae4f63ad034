/*
 * Drives USBDetector with a fake device layer and checks which devices it watches and that an
 * unplugged modem is reported once. The fixture's start() builds a detector and waits until its
 * watcher is armed; the test then attaches and detaches devices. Because the watcher runs on a
 * thread of its own, results of such events are polled with eventually() before the counts are
 * compared.
 */
#include "SystemUtility/USBDetector.h"

#include "support/Eventually.h"
#include "support/FakeDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

const ModemUsbIds kIds;

DeviceLayer::UsbDevice modem(const QString& id)
{
    return { id, kIds.vendorId, kIds.modemProductId };
}

class USBDetectorTest : public ::testing::Test {
protected:
    std::unique_ptr<USBDetector> start()
    {
        auto d = std::make_unique<USBDetector>(layer, kIds, [](const std::string&) {});
        // The lambda uses the fixture's counter, so the detector must not outlive the fixture.
        // Each test holds it in a local variable, which is destroyed first.
        d->setDeviceRemoveSEL([this] { ++callbacks; });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function must
        // return the detector.
        EXPECT_TRUE(d->waitUntilArmed(5s));
        return d;
    }
    FakeDeviceLayer layer;
    // Atomic because the callback can run on the watcher's thread while the test reads the count.
    std::atomic<int> callbacks { 0 };
};

TEST_F(USBDetectorTest, AModemAlreadyAttachedIsWatchedAndItsRemovalReportedOnce)
{
    // Attached before the detector exists, so it has to be found by looking at the present
    // devices.
    layer.attach(modem("1-1"));
    auto detector = start();
    EXPECT_EQ(detector->watchedDevices(), 1);
    EXPECT_FALSE(detector->unplugged());

    layer.detach("1-1");
    ASSERT_TRUE(eventually([&] { return detector->unplugged(); }));
    // A second removal report of the same device changes nothing.
    layer.pushEvent({ UsbEvent::Removed, "1-1" });
    // The same modem is watched again when it returns, but the unplugged state is never taken back
    // and its callback does not run a second time.
    layer.attach(modem("1-1"));
    ASSERT_TRUE(eventually([&] { return detector->watchedDevices() == 1; }));
    layer.detach("1-1");
    ASSERT_TRUE(eventually([&] { return detector->watchedDevices() == 0; }));
    EXPECT_EQ(callbacks.load(), 1);
    EXPECT_TRUE(detector->unplugged());
}

TEST_F(USBDetectorTest, OtherDevicesComeAndGoUnnoticed)
{
    auto detector = start();
    layer.attach({ "1-4", 0x046d, 0xc52b });                       // a mouse
    // The vendor matches and the product does not: both ids must fit for a device to be watched.
    layer.attach({ "1-5", kIds.vendorId, 0x1001 });                // a modem still in storage mode
    layer.detach("1-4");
    layer.detach("1-5");
    layer.attach(modem("1-6"));                                     // a modem arrives later
    // A count of exactly 1 also shows that neither of the earlier devices was taken for a modem.
    ASSERT_TRUE(eventually([&] { return detector->watchedDevices() == 1; }));
    EXPECT_FALSE(detector->unplugged());
    layer.detach("1-6");
    ASSERT_TRUE(eventually([&] { return detector->unplugged(); }));
    EXPECT_EQ(callbacks.load(), 1);
}

TEST_F(USBDetectorTest, ResetAndRestartLeaveOneWatcher)
{
    // The count covers the whole process, so the test compares with its value at the start and not
    // with zero.
    const int before = USBDetector::runningWatchers();
    auto detector = start();
    EXPECT_EQ(USBDetector::runningWatchers(), before + 1);
    detector.reset();   // joins the thread
    EXPECT_EQ(USBDetector::runningWatchers(), before);
    detector = start();
    EXPECT_EQ(USBDetector::runningWatchers(), before + 1);
    detector.reset();
    EXPECT_EQ(USBDetector::runningWatchers(), before);
}

TEST_F(USBDetectorTest, MarkingByHandCallsTheCallbackOnce)
{
    auto detector = start();
    // The count is read without polling, as the callback has run by the time the call returns.
    detector->markAsUnplugged();
    detector->markAsUnplugged();
    EXPECT_TRUE(detector->unplugged());
    EXPECT_EQ(callbacks.load(), 1);
}

class NoEventsLayer : public FakeDeviceLayer {
public:
    std::unique_ptr<UsbEventSource> openUsbEvents() override { return nullptr; }
};

TEST(USBDetectorNoEventsTest, WithoutEventsTheWatcherEndsAndIsNeverArmed)
{
    NoEventsLayer layer;
    USBDetector detector(layer, kIds, [](const std::string&) {});
    // The 5 seconds are only an upper limit. Having no event source is not taken for a removal, so
    // unplugged() stays false.
    EXPECT_FALSE(detector.waitUntilArmed(5s));
    EXPECT_FALSE(detector.unplugged());
}

} // namespace
