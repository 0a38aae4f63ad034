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

    QStringList urls;
    QStringList files;
    int browserLaunches = 0;
    bool urlResult = true;
    bool fileResult = true;
    bool browserResult = true;
};
