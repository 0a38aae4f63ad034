#pragma once

#include <QList>
#include <QString>

// One line of /proc/<pid>/mountinfo.
struct MountEntry {
    QString majorMinor;   // "8:17"
    QString mountPoint;   // decoded: "\040" is a blank
    QString source;       // "/dev/sdb1"
};

namespace MountInfo {

// Parses mountinfo text; malformed lines are skipped.
QList<MountEntry> parse(const QByteArray& text);
// Undoes the kernel's octal escapes ("\040", "\011", "\012", "\134").
QString unescape(const QByteArray& field);
// Reads and parses the file; empty when it cannot be read.
QList<MountEntry> read(const QString& path);

} // namespace MountInfo
