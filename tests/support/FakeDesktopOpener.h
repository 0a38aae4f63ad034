#pragma once

// Records what the program asked the desktop to open; each answer is set by the test.

#include "Platform/DesktopOpener.h"

#include <QStringList>

class FakeDesktopOpener : public DesktopOpener {
public:
    bool openUrl(const QString& url) override
    {
        urls.append(url);
        return urlResult;
    }
    bool openFile(const QString& path) override
    {
        files.append(path);
        return fileResult;
    }
    bool launchDefaultBrowser() override
    {
        ++browserLaunches;
        return browserResult;
    }

    bool openApplication(const QString& path) override
    {
        applications.append(path);
        return applicationResult;
    }

    // What the desktop says later when no program took the target.
    void fail(const QString& target, const QString& why) { reportFailure(target, why); }

    QStringList urls;
    QStringList applications;
    QStringList files;
    int browserLaunches = 0;
    bool urlResult = true;
    bool fileResult = true;
    bool browserResult = true;
    bool applicationResult = true;
};
