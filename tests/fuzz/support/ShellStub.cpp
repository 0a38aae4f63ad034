// The shell's few functions that edition C's store names for the program's own services; the
// store fuzz target hands in its own and never calls these. Linking the whole window layer into a
// fuzz target would only slow its build.
#include "Shell/APPShell.h"

DeviceInfo APPShell::getDeviceInfo()
{
    return {};
}

QString APPShell::getSPN()
{
    return {};
}

void APPShell_Internal::setAppSettings(std::shared_ptr<AppSettings>)
{
}
