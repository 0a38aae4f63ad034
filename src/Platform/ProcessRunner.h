#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Runs outside programs with an argument vector, never through a shell.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // The exit status; -1 when the program did not start, crashed or ran past timeoutMs (it is
    // then killed).
    virtual int run(const QString& program, const QStringList& arguments, int timeoutMs) = 0;
    // Starts the program without waiting; false when it could not start.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Starts the program without waiting and watches it: when it does not start, crashes or ends
    // with a status other than 0, `failed` is called on this thread, later, with why. False when
    // it could not be started at all (then `failed` is not called). A runner that cannot watch
    // starts it detached.
    using Failed = std::function<void(const QString& why)>;
    virtual bool startWatched(const QString& program, const QStringList& arguments, Failed failed)
    {
        (void)failed;
        return startDetached(program, arguments);
    }
    // As run, keeping what the program writes to its standard output in `output`. A runner that
    // cannot read output answers -1, as for a program that did not start.
    virtual int runForOutput(const QString& program, const QStringList& arguments, int timeoutMs, QByteArray& output)
    {
        output.clear();
        return -1;
    }
};

// QProcess underneath.
class QtProcessRunner : public ProcessRunner {
public:
    int run(const QString& program, const QStringList& arguments, int timeoutMs) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool startWatched(const QString& program, const QStringList& arguments, Failed failed) override;
    int runForOutput(const QString& program, const QStringList& arguments, int timeoutMs, QByteArray& output) override;
};
