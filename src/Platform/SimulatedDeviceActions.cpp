/*
 * Carries out device actions by exchanging files with modemsim. The action methods pass a command
 * line to request(), which writes it to a request file, polls for the status file of the same key
 * and turns its content into a number; an action succeeds only on 0. USB events and tty properties
 * involve no request and come from other parts of the same folder. request() blocks its caller
 * until the answer or the time limit.
 */
#include "Platform/SimulatedDeviceActions.h"

#include "Platform/InotifyUsbSource.h"
#include "Platform/UdevProperties.h"

#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <thread>
#include <unistd.h>

SimulatedDeviceActions::SimulatedDeviceActions(QString deviceDir, std::chrono::milliseconds answerLimit)
    : m_dir(std::move(deviceDir)), m_answerLimit(answerLimit)
{
}

int SimulatedDeviceActions::request(const QString& line)
{
    // A request file holds one line, so a mount point with a newline in it would add a second.
    if (line.contains(QLatin1Char('\n')))
        return -1;
    static std::atomic<int> counter { 0 };
    // The process id keeps programs sharing the folder apart, and the counter, shared by all
    // instances, keeps calls apart: the first request of process 812 gets the key "812-1".
    const QString key = QStringLiteral("%1/requests/%2-%3").arg(m_dir).arg(::getpid()).arg(++counter);
    {
        // Appears whole: modemsim never reads half a request.
        QSaveFile req(key + QStringLiteral(".req"));
        if (!req.open(QIODevice::WriteOnly))
            return -1;
        req.write(line.toUtf8() + '\n');
        if (!req.commit())
            return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + m_answerLimit;
    QFile status(key + QStringLiteral(".status"));
    while (!status.exists()) {
        if (std::chrono::steady_clock::now() > deadline) {
            // Withdrawn, so that a request still waiting is not carried out after the caller was
            // told it failed.
            QFile::remove(key + QStringLiteral(".req"));
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    int result = -1;
    if (status.open(QIODevice::ReadOnly)) {
        bool ok = false;
        // "0\n" gives 0; an empty or non-numeric status leaves ok false and the result at -1.
        const int value = status.readAll().trimmed().toInt(&ok);
        if (ok)
            result = value;
        status.close();
    }
    status.remove();
    return result;
}

bool SimulatedDeviceActions::switchToModemMode(const SysfsScanner::UsbDevice& device)
{
    return request(QStringLiteral("modeswitch ") + device.id) == 0;
}

bool SimulatedDeviceActions::unmount(const QString& mountPoint)
{
    return request(QStringLiteral("unmount ") + mountPoint) == 0;
}

bool SimulatedDeviceActions::ejectMedium(const QString& mountPoint, const QString&)
{
    return request(QStringLiteral("eject ") + mountPoint) == 0;
}

std::unique_ptr<UsbEventSource> SimulatedDeviceActions::openUsbEvents()
{
    return InotifyUsbSource::open(m_dir + QStringLiteral("/sys/bus/usb/devices"));
}

QString SimulatedDeviceActions::ttyProperty(const QString& ttyName, const QString& key) const
{
    // A slash would turn the name into a path leading out of the udev folder.
    if (ttyName.isEmpty() || ttyName.contains(QLatin1Char('/')))
        return {};
    QFile file(m_dir + QStringLiteral("/udev/") + ttyName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return UdevProperties::fromDatabase(QString::fromUtf8(file.readAll()), key);
}
