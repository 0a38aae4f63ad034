/*
 * Runs child programs through QProcess, either blocking until they end or leaving them to run on.
 * The two blocking calls share one helper that folds a failed start, a crash and a timeout into
 * -1, and differ in which output channels they forward. The watched start leaves its QProcess on
 * the heap, owned by its own signal handlers, so its reports depend on the calling thread's event
 * loop running.
 */
#include "Platform/ProcessRunner.h"

#include <QProcess>

#include <memory>

namespace {

// Each wait gets the whole of timeoutMs: with 5000, a program may take up to 5 s to start and then
// 5 s more to end.
int finish(QProcess& process, int timeoutMs)
{
    if (!process.waitForStarted(timeoutMs))
        return -1;
    if (!process.waitForFinished(timeoutMs)) {
        // The short second wait lets the killed child be reaped before the caller destroys the
        // QProcess.
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    // After a crash exitCode() means nothing, so the kind of exit is checked first.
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
    // Only the error channel is passed through; standard output stays buffered in the QProcess to
    // be read below.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    const int status = finish(process, timeoutMs);
    // Partial output of a failed run is dropped, so output is filled only when there is a status
    // to go with it.
    output = status == -1 ? QByteArray() : process.readAllStandardOutput();
    return status;
}

bool QtProcessRunner::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool QtProcessRunner::startWatched(const QString& program, const QStringList& arguments, Failed failed)
{
    // It has no parent and must outlive this call; the handlers below delete it.
    auto* process = new QProcess;
    // What it writes to its output goes nowhere, so a chatty child never blocks on a full pipe;
    // the end of its error output tells why it failed.
    process->setStandardOutputFile(QProcess::nullDevice());
    auto errors = std::make_shared<QByteArray>();
    auto reported = std::make_shared<bool>(false);
    // Both handlers hold copies of this lambda, which share one flag, so failed is called at most
    // once.
    const auto report = [failed, reported](const QString& why) {
        if (*reported)
            return;
        *reported = true;
        if (failed)
            failed(why);
    };
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, errors] {
        constexpr qsizetype kKept = 1024;
        errors->append(process->readAllStandardError());
        // Keeping the last 1024 bytes bounds the memory a long-running child can use.
        if (errors->size() > kKept)
            *errors = errors->right(kKept);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, program, report](QProcess::ProcessError error) {
        // A program that never started emits no finished signal, so it is reported and deleted
        // here. A crash also arrives here, but is left to the finished handler.
        if (error != QProcess::FailedToStart)
            return;
        report(QStringLiteral("%1 did not start: %2").arg(program, process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, program, errors, report](int code, QProcess::ExitStatus status) {
                         // The last line after trimming: "a\nb\n" gives "b".
                         const QString said = QString::fromLocal8Bit(*errors).trimmed().section(QLatin1Char('\n'), -1);
                         if (status != QProcess::NormalExit)
                             report(QStringLiteral("%1 stopped abnormally").arg(program));
                         else if (code != 0)
                             report(QStringLiteral("%1 ended with status %2%3")
                                        .arg(program)
                                        .arg(code)
                                        .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
                         process->deleteLater();
                     });
    // Started only after the handlers are connected, so that no early signal is missed.
    process->start(program, arguments);
    return true;
}
