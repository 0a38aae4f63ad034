/*
 * Hands out the build's CM_VERSION, which must be a string literal.
 */
#include "Shell/ProgramVersion.h"

QString programVersion()
{
    return QStringLiteral(CM_VERSION);
}
