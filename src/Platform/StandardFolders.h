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
// Makes path a folder only the user can enter: created 0700 when missing, and so is each missing
// parent; when it exists and is this user's, group and other access are taken away. Parents that
// exist are left as they are. false (and why in error) when it cannot.
bool ensureFolder(const QString& path, QString* error = nullptr);

} // namespace StandardFolders
