#pragma once

#include <QString>

// The desktop's openers: a web address in the user's browser, a file in its default application,
// the default web browser itself. Implemented with `xdg-open` and the desktop entry of the
// default browser, each run with an argument vector, never through a shell.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    virtual bool openUrl(const QString& url) = 0;
    virtual bool openFile(const QString& path) = 0;
    // Starts the user's default web browser with no page; false when none is known or it fails.
    virtual bool launchDefaultBrowser() = 0;
};
