#include "support/TestApplication.h"

#include <QtGlobal>

QApplication& ensureTestApplication()
{
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        qFatal("a test created a QCoreApplication; use ensureTestApplication()");
    return *app;
}

// Fontconfig, which the widgets' font lookup loads, keeps caches it never frees; LeakSanitizer in
// the sanitizer build would report them at exit. The program's own leaks are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
