#pragma once

// What the program learns about the modem and its SIM while it runs: the device record, the SIM
// state, the PIN lock, the operator name and whether a modem is plugged in. The main window
// controller writes them as replies arrive; modules read them through their ModuleContext, and
// APPShell's getters show the same object.
//
// Main thread only, except the device-found flag, which the worker and the USB watcher also set.

#include <QString>

#include <atomic>

// The modem's identity as the main window last learnt it.
struct DeviceInfo {
    bool blOK = false;
    QString strManufacturer;
    QString strModel;
    QString strRevision;
    QString strSerialNumber;
    QString strImsi;
};

class SessionFacts {
public:
    SessionFacts() = default;
    SessionFacts(const SessionFacts&) = delete;
    SessionFacts& operator=(const SessionFacts&) = delete;

    // The program's one set: the one the main window controller keeps and every module's context
    // names unless a test hands in its own.
    static SessionFacts& process();

    int getSIMState() const { return m_simState; }
    int getPinEnable() const { return m_pinEnable; }
    QString getSPN() const { return m_spn; }
    // A copy of the device record.
    DeviceInfo getDeviceInfo() const { return m_deviceInfo; }
    // Any thread.
    bool getIfDeviceFoundOK() const { return m_deviceFoundOK.load(); }

    void setSimState(int state) { m_simState = state; }
    void setPinEnable(int enable) { m_pinEnable = enable; }
    void setSPN(const QString& spn) { m_spn = spn; }
    void setDeviceInfo(const DeviceInfo& info) { m_deviceInfo = info; }
    // Any thread.
    void setDeviceFoundOK(bool found) { m_deviceFoundOK = found; }

    // SIM state and PIN enable 0, device record cleared, operator name empty; the device-found
    // flag is the worker's and stays.
    void reset();
    // Everything, the device-found flag too.
    void clear();

private:
    DeviceInfo m_deviceInfo;
    int m_simState = 0;
    int m_pinEnable = 0;
    QString m_spn;
    std::atomic<bool> m_deviceFoundOK { false };
};
