/*
 * Writes facts through the shell's setters and the process-wide set, then reads them back through
 * a module context and the shell, to show that both reach one object. Because that object outlives
 * a single test, releaseAppShell() runs first to drop leftovers and again at the end to check the
 * reset values.
 */
#include "Shell/SessionFacts.h"

#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleContext.h"

#include <gtest/gtest.h>

namespace {

// The shell's getters and setters, the modules' contexts and the program share one set of facts.
TEST(SessionFactsTest, TheShellAndEveryDefaultContextSeeTheProcessSetAndReleaseClearsIt)
{
    releaseAppShell();
    ManualScheduler clock;
    NotificationCenter center;
    const ModuleContext context { Edition::A, clock, center, [] { return nullptr; } };
    SessionFacts& process = SessionFacts::process();
    // Comparing addresses rules out a context that merely holds an equal copy.
    EXPECT_EQ(&context.facts, &process);

    DeviceInfo device;
    device.blOK = true;
    device.strImsi = QStringLiteral("460010123456789");
    APPShell_Internal::setDeviceInfo(device);
    APPShell_Internal::setSimState(2);
    APPShell_Internal::setPinEnable(1);
    APPShell_Internal::setDeviceFoundOK(true);
    process.setSPN(QStringLiteral("Operator"));
    EXPECT_EQ(context.facts.getDeviceInfo().strImsi, QStringLiteral("460010123456789"));
    EXPECT_EQ(context.facts.getSIMState(), 2);
    EXPECT_EQ(context.facts.getPinEnable(), 1);
    EXPECT_TRUE(context.facts.getIfDeviceFoundOK());
    EXPECT_EQ(APPShell::getSPN(), QStringLiteral("Operator"));

    releaseAppShell();
    // The same reference is read after the release, so the set must be emptied in place and not
    // replaced.
    EXPECT_FALSE(process.getDeviceInfo().blOK);
    EXPECT_EQ(process.getSIMState(), 0);
    EXPECT_EQ(process.getPinEnable(), 0);
    EXPECT_TRUE(process.getSPN().isEmpty());
    EXPECT_FALSE(process.getIfDeviceFoundOK());
}

} // namespace
