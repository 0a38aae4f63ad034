#include "Platform/ProcessRunner.h"

#include <QProcess>

namespace {

int finish(QProcess& process, int timeoutMs)
{
    if (!process.waitForStarted(timeoutMs))
        return -1;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace

int QtProcessRunner::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return finish(process, timeoutMs);
}

int QtProcessRunner::runForOutput(const QString& program, const QStringList& arguments, int timeoutMs,
                                  QByteArray& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    const int status = finish(process, timeoutMs);
    output = status == -1 ? QByteArray() : process.readAllStandardOutput();
    return status;
}

bool QtProcessRunner::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
