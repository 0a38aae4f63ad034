#pragma once

#include <QString>

// Where the program keeps its files. Each folder can be moved by an environment variable, so
// tests run in a temporary place.
namespace StandardFolders {

// CM_DOCUMENTS_DIR, else the user's Documents folder.
QString documentsFolder();
// The user-data folder "RORU Didir User Data" under Documents (settings, profiles, SMS, contacts).
QString userDataFolder();
// CM_LOGS_DIR, else "logs" under the application's state folder.
QString logsFolder();
// Creates the folder (and its parents) when missing; false when it cannot.
bool ensureFolder(const QString& path);

} // namespace StandardFolders
