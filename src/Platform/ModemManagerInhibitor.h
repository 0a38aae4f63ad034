#pragma once

#include <QString>

// ModemManager probes every USB modem and keeps polling its AT ports. Asked through its
// InhibitDevice call, it lets go of one modem until released, or until the asking program leaves
// the bus. Each call waits a bounded time for the answer; none runs on the main thread.
class ModemManagerInhibitor {
public:
    struct Result {
        enum Kind {
            NoDaemon,   // ModemManager is not running (the usual case): nothing was asked
            NotManaged, // it runs but has no modem on that USB device
            Inhibited,  // it let go of the modem; `uid` releases it
            Refused,    // its authorisation policy said no; `error` is its answer
            Failed,     // another error or no answer in time; `error` says which
        };
        Kind kind = NoDaemon;
        // The modem's "Device" as ModemManager publishes it, when it is to be released later:
        // Inhibited, or Failed because the answer did not come in time (it may still take effect).
        QString uid;
        QString error; // "<D-Bus error name>: <message>"
    };

    virtual ~ModemManagerInhibitor() = default;

    // Finds ModemManager's modem on the USB device at that sysfs path and asks it to let go.
    virtual Result inhibit(const QString& usbDevicePath) = 0;
    // Ends an inhibition; an empty error when it went through.
    virtual QString release(const QString& uid) = 0;
};
