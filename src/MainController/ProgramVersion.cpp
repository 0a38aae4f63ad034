/*
 * Wraps the CM_VERSION string literal in a QString without a run-time conversion.
 */
#include "MainController/ProgramVersion.h"

QString programVersion()
{
    return QStringLiteral(CM_VERSION);
}
