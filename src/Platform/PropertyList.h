#pragma once

// Property-list files (XML and binary read, XML written) converted to and from QVariant:
// dictionaries (QVariantMap), arrays (QVariantList), strings, integers (qlonglong, or qulonglong
// above the signed range), reals, booleans, dates (QDateTime, UTC; XML keeps whole seconds) and
// data (QByteArray).

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace PropertyList {

// Bytes of an XML or binary property list. nullopt (and the reason in error) when they do not
// hold one.
std::optional<QVariant> parse(const QByteArray& bytes, QString* error = nullptr);

// XML text of value. Control characters in strings are written as character references, so the
// file reads back the same. nullopt with the reason for what a property list cannot hold: a type
// it has no element for, a NUL or lone surrogate in a string or key, a date outside the 32-bit
// seconds around 2001 that the library carries (about 1933 to 2069).
std::optional<QByteArray> toXml(const QVariant& value, QString* error = nullptr);

struct ReadResult {
    enum class Status { Ok, Missing, Unreadable };
    Status status = Status::Missing;
    QVariant value;   // when Ok
    QString error;    // when Unreadable
    QString movedTo;  // where an unparseable file was moved, when it was
    bool ok() const { return status == Status::Ok; }
};

// Reads a property-list file. A file that exists but does not parse, or whose root is not of
// expectedRoot (when given), is moved aside as "<name>.unreadable-<time>" and logged, so that the
// next write cannot replace what the user had.
ReadResult readFile(const QString& path, QMetaType::Type expectedRoot = QMetaType::UnknownType);

// Writes value as XML through a temporary file that is flushed and renamed over path.
bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr);

// Renames path to "<path>.unreadable-<yyyyMMdd-HHmmss>" (with a counter when taken) and logs why.
// The new path, or an empty string when the rename failed.
QString moveAside(const QString& path, const QString& reason);

} // namespace PropertyList
