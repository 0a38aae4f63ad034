#pragma once

#include "Platform/DesktopOpener.h"
#include "Platform/ProcessRunner.h"

#include <QStringList>

#include <functional>
#include <memory>

// The desktop's openers on a freedesktop system: `xdg-open` for addresses and files, and the
// default browser's desktop entry (from `xdg-settings`) started with `gio launch`. Each program
// runs with an argument vector and is not waited for, except `xdg-settings`, which answers at once.
//
// Only http and https addresses, and mailto addresses with a recipient and no header fields, are
// opened: the addresses come from settings the user or an operator file may have filled, and
// `xdg-open` would hand any other scheme (file:, a custom handler) to whatever claims it, and a
// mail program takes header fields such as "attach". Others are logged and refused.
class XdgDesktopOpener : public DesktopOpener {
public:
    // The folders searched for desktop entries, most important first.
    using ApplicationFolders = std::function<QStringList()>;

    explicit XdgDesktopOpener(std::unique_ptr<ProcessRunner> runner = std::make_unique<QtProcessRunner>(),
                              ApplicationFolders applicationFolders = standardApplicationFolders);

    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
    bool launchDefaultBrowser() override;
    bool openApplication(const QString& path) override;

    // The address as handed to `xdg-open` (fully encoded), or empty when it is not an http or
    // https address, nor a mailto address with a recipient and nothing after it.
    static QString webAddress(const QString& url);
    // Paths relative to an applications folder that the desktop file ID may stand for ("a-b.desktop"
    // is "a-b.desktop" or "a/b.desktop"); empty for an ID that is no desktop file name.
    static QStringList desktopEntryPaths(const QString& desktopId);
    static QStringList standardApplicationFolders();

    static constexpr int kSettingsTimeoutMs = 2000;

private:
    // xdg-open on the target, watched: a failure, now or later, is logged and reported.
    bool startOpener(const QString& target);
    QString desktopEntryFile(const QString& desktopId) const;

    std::unique_ptr<ProcessRunner> m_runner;
    ApplicationFolders m_applicationFolders;
};
