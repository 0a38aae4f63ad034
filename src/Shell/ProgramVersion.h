#pragma once

#include <QString>

// The programs' version as the build names it (the project's version).
QString programVersion();
