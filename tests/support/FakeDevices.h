#pragma once

#include "Platform/DeviceLayer.h"
#include "Platform/ProcessRunner.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// USB events a test pushes; readable through a pipe like a udev monitor.
class FakeUsbEventSource : public UsbEventSource {
public:
    FakeUsbEventSource();
    ~FakeUsbEventSource() override;
    int fd() const override { return m_pipe[0]; }
    std::vector<UsbEvent> readEvents() override;
    void push(UsbEvent event);

private:
    int m_pipe[2] = { -1, -1 };
    std::mutex m_mutex;
    std::vector<UsbEvent> m_events;
};

// Records each program run and answers with a set exit status.
class FakeProcessRunner : public ProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    int run(const QString& program, const QStringList& arguments, int timeoutMs) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;

    std::vector<Call> calls;
    std::deque<int> results;   // exit status of the next runs; 0 when empty
};

// A device layer whose devices a test sets directly.
class FakeDeviceLayer : public DeviceLayer {
public:
    QList<SerialDevice> serialDevices() const override { return serial; }
    QList<UsbDevice> usbDevices() const override;
    bool storageServices(QList<StorageService>& out) const override;
    bool switchToModemMode(const StorageService& service) override;
    QList<Media> media() const override { return mediaList; }
    QString deviceNode(const QString& bsdName) const override { return "/dev/" + bsdName; }
    QString volumePathOf(const QString& node) const override;
    bool eject(const QString& volumePath) override;
    bool ejectMedium(const QString& volumePath) override;
    std::unique_ptr<UsbEventSource> openUsbEvents() override;

    // Pushes to the source the watcher opened last (it must be open).
    void pushEvent(UsbEvent event);
    void attach(const UsbDevice& device);
    void detach(const QString& id);

    QList<SerialDevice> serial;
    QList<StorageService> storage;
    bool listingFails = false;
    QList<Media> mediaList;
    QList<QPair<QString, QString>> mounts;   // node, volume path
    bool ejectSucceeds = true;
    bool switchSucceeds = true;
    QStringList ejected;        // unmounted only
    QStringList mediaEjected;   // unmounted and the medium ejected
    QStringList switched;

private:
    bool unmountFake(const QString& volumePath);

    mutable std::mutex m_mutex;
    QList<UsbDevice> m_usb;
    FakeUsbEventSource* m_source = nullptr;
};
