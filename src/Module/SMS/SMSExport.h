#pragma once

// The text file that "export" makes of messages: each message's detail text after a CR LF, a rule
// of 47 "=" and a CR LF, written as UTF-16 in the machine's byte order behind a byte-order mark.
// The file is replaced only once the whole text is on disk, so a failed export leaves any old file
// as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace SMSExport {

// The proposed file name of the save panel.
inline const QString kDefaultFileName = QStringLiteral("SMSBackup.txt");

// The whole text for the messages' detail texts, in the order given.
QString exportText(const QStringList& details);
// The file's bytes for a text.
QByteArray encode(const QString& text);
// Writes the bytes of `text` to `path`; false (old file untouched) when anything fails.
bool writeFile(const QString& path, const QString& text, QString* error = nullptr);

} // namespace SMSExport
