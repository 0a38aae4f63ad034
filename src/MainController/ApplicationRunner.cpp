#include "MainController/ApplicationRunner.h"

#include "MainController/MainController.h"
#include "MainController/MainWindowProgram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QtDebug>

namespace {

// The main window of editions A and B as the runner drives it.
class MainWindowRun : public RunningProgram {
public:
    explicit MainWindowRun(ProgramStart start)
        : m_program(start.edition, std::move(start.workerOptions), start.com)
    {
        // Quitting from the menu, Ctrl+Q or the window's close button is confirmed by the controller.
        QApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(&m_program.controller(), &MainController::quitRequested, qApp,
                         [] { QCoreApplication::exit(0); });
    }
    void show() override { m_program.show(); }
    void stop() override { m_program.stop(); }

private:
    MainWindowProgram m_program;
};

} // namespace

int runApplication(Edition edition, int argc, char** argv)
{
    if (edition == Edition::C) {
        qCritical("edition C runs zelmora::runApplication");
        return 2;
    }
    return runProgram(edition, argc, argv,
                      [](ProgramStart start) { return std::make_unique<MainWindowRun>(std::move(start)); });
}
