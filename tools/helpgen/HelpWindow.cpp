/*
 * Builds a program's main window over silent services, lays it out without putting it on screen
 * and grabs it as an image. The constructor puts the settings in place, creates one of two kinds
 * of controller, runs the work waiting on the manual clock and then shows the window hidden. The
 * destructor takes the controller down before the settings. Which of the two controller pointers
 * is set decides the path in both the destructor and window().
 */
#include "HelpWindow.h"

#include "Core/DeviceWorkInterfaces.h"
#include "Shell/APPShell.h"
#include "MainController/MainController.h"
#include "Platform/CredentialStore.h"
#include "Platform/DesktopOpener.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Platform/SilentDesktop.h"
#include "Platform/SoundPlayer.h"
#include "editions/c/MainController.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

// The match is exact, so a name in other letter case finds nothing.
std::optional<HelpProgram> helpProgramNamed(const QString& name)
{
    if (name == QLatin1String("Quorvail"))
        return HelpProgram::Quorvail;
    if (name == QLatin1String("Brennic"))
        return HelpProgram::Brennic;
    if (name == QLatin1String("Zelmora"))
        return HelpProgram::Zelmora;
    return std::nullopt;
}

// The controllers stand last because members are destroyed in reverse order: they must go before
// the services they were built with. Just one of the two is set.
struct HelpWindow::Parts {
    // Settings and profiles go to a folder of their own, never the user's.
    QTemporaryDir data;
    ManualScheduler clock;
    NotificationCenter center;
    SilentSoundPlayer sounds;
    SilentDesktopOpener opener;
    std::unique_ptr<MainController> window; // editions A and B
    std::unique_ptr<zelmora::MainController> zelmora;
};

HelpWindow::HelpWindow(HelpProgram program)
    : m(std::make_unique<Parts>())
{
    const auto credentials = std::make_shared<MemoryCredentialStore>();
    if (program == HelpProgram::Zelmora) {
        zelmora::setAppConfig(std::make_shared<zelmora::AppConfig>(
            zelmora::AppConfig::Services { m->data.path(), nullptr, credentials }));
        // No worker start: the window stays as it is until a modem is found.
        m->zelmora = std::make_unique<zelmora::MainController>(
            zelmora::MainControllerServices { m->clock, m->center, m->sounds, {}, [] { return true; }, {}, &m->opener });
    } else {
        initAppShell(nullptr, AppConfig::Services { m->data.path(), nullptr, credentials });
        const Edition edition = program == HelpProgram::Quorvail ? Edition::A : Edition::B;
        m->window = std::make_unique<MainController>(
            MainControllerServices { edition, m->clock, m->center, m->sounds, m->opener, {} });
    }
    m->clock.runPending();
    QMainWindow* shown = window();
    // Must be set before show(), which then does the layout without a visible window; the events
    // that follow are handled before a picture is taken.
    shown->setAttribute(Qt::WA_DontShowOnScreen);
    shown->show();
    QApplication::processEvents();
}

HelpWindow::~HelpWindow()
{
    if (m->zelmora) {
        m->zelmora.reset();
        zelmora::setAppConfig(nullptr);
    } else {
        m->window.reset();
        releaseAppShell();
    }
}

QMainWindow* HelpWindow::window() const
{
    return m->zelmora ? m->zelmora->mainWindow() : m->window->mainWindow();
}

QImage HelpWindow::picture() const
{
    return window()->grab().toImage();
}
