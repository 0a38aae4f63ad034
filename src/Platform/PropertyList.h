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

// Far above any settings file; a larger one is not read.
constexpr qsizetype kMaxFileBytes = qsizetype(16) * 1024 * 1024;
// Containers inside containers, at most. A settings file nests three or four deep; the library
// parses recursively, so a deeper file would only exhaust the stack.
constexpr int kMaxNesting = 256;

// The one rule for strings in a store: what a property list cannot hold (a NUL, a lone surrogate)
// becomes U+FFFD, and nothing after it is lost. The reader applies it to what a file holds, and
// texts from outside pass through it before they reach a record, so whatever was read or received
// can always be written. replaced (when given) counts the characters replaced.
QString storableString(const QString& text, int* replaced = nullptr);
// The same rule for a value read from a file, whatever its type there: its text (QVariant::toString:
// data as UTF-8, a number or date as text, a container or anything without text empty), so a
// record built from what was read can always be written again.
QString storableString(const QVariant& value);

// Bytes of an XML or binary property list. nullopt (and the reason in error) when they do not
// hold one, or hold one too large or nested too deep to read safely. Strings follow
// storableString (logged when a character was replaced), so what parses can be written back.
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
    // Whether a write may replace the file. Not while a file that was not read is still in place
    // (it could not be opened, or not be moved aside): it may hold everything the user had.
    bool writable() const { return status != Status::Unreadable || !movedTo.isEmpty(); }
};

// Reads a property-list file. A file that exists but does not parse (also one larger than
// kMaxFileBytes or nested deeper than kMaxNesting), or whose root is not of expectedRoot (when
// given), is moved aside as "<name>.unreadable-<time>" and logged, so that the next write cannot
// replace what the user had. One that cannot be opened or read stays where it is, logged, and the
// result is not writable().
ReadResult readFile(const QString& path, QMetaType::Type expectedRoot = QMetaType::UnknownType);

// Writes value as XML, atomically and readable by the user only (PrivateFile::write).
bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr);

// Renames path to "<path>.unreadable-<yyyyMMdd-HHmmss>" (with a counter when taken) and logs why.
// The new path, or an empty string when the rename failed.
QString moveAside(const QString& path, const QString& reason);

} // namespace PropertyList
