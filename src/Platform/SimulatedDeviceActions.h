#pragma once

#include "Platform/DeviceActions.h"

#include <chrono>

// modemsim's device folder: actions are request files that modemsim answers with a status file,
// arrivals and removals are entries of its "sys/bus/usb/devices" folder.
//
//   <dir>/requests/<key>.req      "modeswitch <usb id>", "unmount <mount point>" or
//                                 "eject <mount point>" (one line)
//   <dir>/requests/<key>.status   "0" done, anything else refused; written by modemsim
//   <dir>/udev/<tty name>         the tty's udev properties, "E:KEY=VALUE" lines as in udev's
//                                 database; absent when it has none
class SimulatedDeviceActions : public DeviceActions {
public:
    explicit SimulatedDeviceActions(QString deviceDir,
                                    std::chrono::milliseconds answerLimit = std::chrono::milliseconds(5000));

    bool switchToModemMode(const SysfsScanner::UsbDevice& device) override;
    bool unmount(const QString& mountPoint) override;
    bool ejectMedium(const QString& mountPoint, const QString& deviceNode) override;
    std::unique_ptr<UsbEventSource> openUsbEvents() override;
    QString ttyProperty(const QString& ttyName, const QString& key) const override;

    // Writes the request and waits (bounded) for modemsim's status; -1 without an answer.
    int request(const QString& line);

private:
    QString m_dir;
    std::chrono::milliseconds m_answerLimit;
};
