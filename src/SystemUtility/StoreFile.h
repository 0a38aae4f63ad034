#pragma once

// One property-list file of a configuration store, written atomically. A file that exists but
// cannot be opened or read may hold everything the user had: the store is then read-only (writes
// answer false and touch nothing, logged) until a later read of it succeeds. A file that does not
// parse is set aside by PropertyList and the store starts empty.
//
// Main thread only.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

class StoreFile {
public:
    StoreFile() = default;
    explicit StoreFile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // The file's value; nullopt when it is missing or was not read (logged).
    std::optional<QVariant> read(QMetaType::Type expectedRoot);
    bool writable() const { return m_writable; }
    // Whether the last read found the file but could not use it (set aside, or kept unread).
    bool readFailed() const { return m_readFailed; }
    // Whether a write may go ahead; logs when it may not.
    bool mayWrite() const;
    // Writes value atomically. false, logged with failureText, when read-only or not written.
    bool write(const QVariant& value, const char* failureText);

private:
    QString m_path;
    bool m_writable = true;
    bool m_readFailed = false;
};
