/*
 * Opens addresses, files and applications by starting the desktop's helper programs through the
 * ProcessRunner. Addresses pass webAddress and files an existence check, then both go to
 * startOpener, which watches xdg-open so that a late failure can still be reported. The default
 * browser takes a longer path: xdg-settings names a desktop ID, desktopEntryFile finds its file in
 * the application folders, and gio launches that file. Failures of openUrl and openFile are logged
 * and reported, those of the two launch methods only logged.
 */
#include "Platform/XdgDesktopOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QUrl>

Q_LOGGING_CATEGORY(lcDesktop, "cm.desktop")

XdgDesktopOpener::XdgDesktopOpener(std::unique_ptr<ProcessRunner> runner, ApplicationFolders applicationFolders)
    : m_runner(std::move(runner)), m_applicationFolders(std::move(applicationFolders))
{
}

QString XdgDesktopOpener::webAddress(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid())
        return QString();
    if (scheme == QLatin1String("mailto")) {
        // In a mailto address the recipient is the path, while header fields such as "?subject=x"
        // are the query; the form with "//" has an authority. Only a bare recipient passes.
        if (parsed.path().isEmpty() || parsed.hasQuery() || parsed.hasFragment() || !parsed.authority().isEmpty())
            return QString();
        return parsed.toString(QUrl::FullyEncoded);
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    // The result begins with its scheme, so xdg-open cannot take it for an option.
    return parsed.toString(QUrl::FullyEncoded);
}

bool XdgDesktopOpener::openUrl(const QString& url)
{
    const QString address = webAddress(url);
    if (address.isEmpty()) {
        qCWarning(lcDesktop, "not a web or plain mail address, not opened: %s", qPrintable(url));
        reportFailure(url, QStringLiteral("not a web or plain mail address"));
        return false;
    }
    return startOpener(address);
}

bool XdgDesktopOpener::openFile(const QString& path)
{
    const QFileInfo file(path);
    // isFile is false for a folder as well, so folders are refused like missing files.
    if (path.isEmpty() || !file.isFile()) {
        qCWarning(lcDesktop, "no such file to open: %s", qPrintable(path));
        reportFailure(path, QStringLiteral("no such file"));
        return false;
    }
    // Absolute, so the argument never begins with '-' and reads as an option.
    const QString absolute = file.absoluteFilePath();
    return startOpener(absolute);
}

bool XdgDesktopOpener::startOpener(const QString& target)
{
    // xdg-open answers only once it has handed the target on: a status other than 0 means no
    // program took it (none installed, or it failed), which the user has to hear of.
    const std::function<void(const QString&)> report = failureReporter(target);
    // Captures copies, because the runner may call this after startOpener has returned and its
    // locals are gone.
    const auto failed = [target, report](const QString& why) {
        qCWarning(lcDesktop, "%s was not opened: %s", qPrintable(target), qPrintable(why));
        report(why);
    };
    if (!m_runner->startWatched(QStringLiteral("xdg-open"), { target }, failed)) {
        failed(QStringLiteral("xdg-open did not start"));
        return false;
    }
    // True means only that xdg-open started; a later failure arrives through the callback.
    return true;
}

QStringList XdgDesktopOpener::desktopEntryPaths(const QString& desktopId)
{
    // The suffix ".desktop" is 8 characters long, so the size test demands a name in front of it.
    if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.size() <= 8
        || desktopId.contains(QLatin1Char('/')) || desktopId.startsWith(QLatin1Char('.'))
        || desktopId.startsWith(QLatin1Char('-')))
        return {};
    // An ID names its file relative to an applications folder, with '/' written as '-'.
    QStringList paths { desktopId };
    QString path = desktopId;
    // Turns one more dash into '/' per round, from the left, and keeps the earlier ones:
    // "a-b-c.desktop" adds "a/b-c.desktop" and then "a/b/c.desktop". The mix "a-b/c.desktop" is
    // not tried.
    for (int dash = path.indexOf(QLatin1Char('-')); dash > 0; dash = path.indexOf(QLatin1Char('-'), dash + 1)) {
        path[dash] = QLatin1Char('/');
        paths.append(path);
    }
    return paths;
}

QStringList XdgDesktopOpener::standardApplicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QString XdgDesktopOpener::desktopEntryFile(const QString& desktopId) const
{
    const QStringList folders = m_applicationFolders();
    // Folders form the outer loop, so a match in a more important folder wins even when a later
    // folder holds the ID's exact name.
    for (const QString& folder : folders) {
        for (const QString& relative : desktopEntryPaths(desktopId)) {
            const QFileInfo entry(QDir(folder).filePath(relative));
            if (entry.isFile())
                return entry.absoluteFilePath();
        }
    }
    return QString();
}

bool XdgDesktopOpener::launchDefaultBrowser()
{
    QByteArray output;
    const int status = m_runner->runForOutput(QStringLiteral("xdg-settings"),
                                              { QStringLiteral("get"), QStringLiteral("default-web-browser") },
                                              kSettingsTimeoutMs, output);
    const QString desktopId = QString::fromUtf8(output).section(QLatin1Char('\n'), 0, 0).trimmed();
    // An empty answer with status 0 also counts as having no default browser.
    if (status != 0 || desktopId.isEmpty()) {
        qCWarning(lcDesktop, "no default web browser known (xdg-settings answered %d)", status);
        return false;
    }
    // An ID that desktopEntryPaths refuses yields no paths to try, and so ends as not found.
    const QString entry = desktopEntryFile(desktopId);
    if (entry.isEmpty()) {
        qCWarning(lcDesktop, "the default web browser's desktop entry %s was not found", qPrintable(desktopId));
        return false;
    }
    if (!m_runner->startDetached(QStringLiteral("gio"), { QStringLiteral("launch"), entry })) {
        qCWarning(lcDesktop, "gio did not start for %s", qPrintable(entry));
        return false;
    }
    // gio was started; whether the browser came up is not known here.
    return true;
}

bool XdgDesktopOpener::openApplication(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        qCWarning(lcDesktop, "no such application to start: %s", qPrintable(path));
        return false;
    }
    // Absolute, so the argument never begins with '-' and a bare name is never looked up in PATH.
    const QString absolute = file.absoluteFilePath();
    // A desktop entry describes a program and cannot be run itself, so gio starts it. Any other
    // file needs execute permission and runs without arguments.
    const bool started = absolute.endsWith(QLatin1String(".desktop"))
        ? m_runner->startDetached(QStringLiteral("gio"), { QStringLiteral("launch"), absolute })
        : file.isExecutable() && m_runner->startDetached(absolute, {});
    if (!started)
        qCWarning(lcDesktop, "application not started: %s", qPrintable(absolute));
    return started;
}
