#pragma once

// What a module page needs to be measured shown: a shell over a temporary folder, an offscreen
// window of the main window's size, a data folder, virtual time, a notification centre and a
// recording worker, and the edition A context over them. The page itself belongs to the bench and
// must be gone before this host is (the shell is released last).

#include "Shell/APPShell.h"
#include "Shell/ModuleContext.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/RecordingWorkRequester.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

struct ShownPageHost {
    ShownPageHost()
    {
        initAppShell(&window, AppConfig::Services { shellDir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(700, 420);
        window.show();
    }
    ~ShownPageHost() { releaseAppShell(); }
    ShownPageHost(const ShownPageHost&) = delete;
    ShownPageHost& operator=(const ShownPageHost&) = delete;

    // Puts a page's view into the window and shows it.
    void showInWindow(QWidget* view)
    {
        view->setParent(&window);
        view->show();
    }

    QTemporaryDir shellDir;
    QTemporaryDir dataDir;
    QWidget window;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    ModuleContext context { Edition::A, clock, center, [this] { return &worker; } };
};
