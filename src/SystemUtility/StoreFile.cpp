/*
 * Reads and writes one property-list file and remembers whether writing is allowed. Each read sets
 * that permission anew, and write asks mayWrite before it touches the file. Before the first read
 * writing is allowed.
 */
#include "SystemUtility/StoreFile.h"

#include "Platform/PropertyList.h"
#include "SystemUtility/CNSLog.h"

std::optional<QVariant> StoreFile::read(QMetaType::Type expectedRoot)
{
    const PropertyList::ReadResult result = PropertyList::readFile(m_path, expectedRoot);
    // Both flags come from this read alone, so a later successful read lifts an earlier block.
    m_writable = result.writable();
    m_readFailed = result.status == PropertyList::ReadResult::Status::Unreadable;
    if (!m_writable)
        CNSLOG(CNSLog::Error, "%s cannot be read (%s): kept, and not written until it can", qPrintable(m_path),
               qPrintable(result.error));
    // A file can be writable and still give no value, so this test is separate from the one above.
    if (!result.ok())
        return std::nullopt;
    return result.value;
}

bool StoreFile::mayWrite() const
{
    if (!m_writable)
        CNSLOG(CNSLog::Error, "%s not written: it could not be read, so it may hold what a write would lose",
               qPrintable(m_path));
    return m_writable;
}

bool StoreFile::write(const QVariant& value, const char* failureText)
{
    if (!mayWrite())
        return false;
    QString error;
    if (!PropertyList::writeFile(m_path, value, &error)) {
        CNSLOG(CNSLog::Error, "%s (%s: %s)", failureText, qPrintable(m_path), qPrintable(error));
        return false;
    }
    return true;
}
