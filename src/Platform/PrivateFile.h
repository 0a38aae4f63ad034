#pragma once

// Files that only the user may read: settings, profiles keyed by IMSI, messages, contacts, logs.
// Every store writes through here, so none of them is ever readable by others, not even for the
// moment between creating a file and filling it. Folders: StandardFolders::ensureFolder.

#include <QByteArray>
#include <QString>

namespace PrivateFile {

// Replaces the file at path with bytes, atomically: a temporary file is created 0600 beside it,
// written, synced and renamed over path. The result is 0600 whatever the umask or the old file's
// mode. A symbolic link at path is followed. false (and why in error) when anything fails; path is
// then as it was.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A descriptor for appending to path, which is created 0600 when missing; an existing file of this
// user's loses group and other access. -1 (and why in error) when it cannot be opened.
int openForAppend(const QString& path, QString* error = nullptr);

} // namespace PrivateFile
