#pragma once

#include <QString>

// The desktop's openers: a web or mail address in the user's browser or mail program, a file in its
// default application, an application, the default web browser itself. Implemented with `xdg-open` and the desktop entry of the
// default browser, each run with an argument vector, never through a shell.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    virtual bool openUrl(const QString& url) = 0;
    virtual bool openFile(const QString& path) = 0;
    // Starts the user's default web browser with no page; false when none is known or it fails.
    virtual bool launchDefaultBrowser() = 0;
    // Starts an application the user picked: a desktop entry ("*.desktop") as the desktop starts
    // it, any other executable file without arguments. false when it is neither or does not start;
    // an opener that cannot start applications (a stand-in) answers false.
    virtual bool openApplication(const QString& path)
    {
        (void)path;
        return false;
    }
};
