#pragma once

#include "SystemUtility/CNSLog.h"

#include <QDir>
#include <QFile>
#include <QString>

// Turns the process's logger on, writing under `folder`, when this is the first code of the process
// to log (as under CTest, one test per process). Answers the log file's path, or empty when the
// logger was set up before or the folder cannot be written, so only the console can be read.
inline QString openProcessLogIn(const QString& folder)
{
    const QString docs = folder + "/docs";
    QDir().mkpath(docs + "/RORU Didir User Data");
    QFile marker(docs + "/RORU Didir User Data/OPENLOG");
    if (!marker.open(QIODevice::WriteOnly))
        return {};
    qputenv("CM_DOCUMENTS_DIR", docs.toLocal8Bit());
    qputenv("CM_LOGS_DIR", (folder + "/logs").toLocal8Bit());
    CNSLog& log = CNSLog::instance();
    qunsetenv("CM_DOCUMENTS_DIR");
    qunsetenv("CM_LOGS_DIR");
    return log.enabled() && log.filePath().startsWith(folder) ? log.filePath() : QString();
}
