/*
 * Turns the computer's contacts into shared records and back, through one property list. load
 * reads the array with PropertyList and wraps dictionary entries in PBRecord objects; save gathers
 * the records' whole dictionaries and writes them to the same path. saveIfLoaded takes the outcome
 * of the load as a flag and refuses to write when that load failed.
 */
#include "Module/PB/LocalPhoneBookFile.h"

#include "Platform/PropertyList.h"
#include "SystemUtility/CNSLog.h"

#include <QDir>
#include <QVariantList>

QString LocalPhoneBookFile::fileName()
{
    return QStringLiteral("LocalPhoneBook.plist");
}

QString LocalPhoneBookFile::pathIn(const QString& folder)
{
    return QDir(folder).filePath(fileName());
}

std::optional<PBRecordList> LocalPhoneBookFile::load(const QString& folder, std::optional<LoadProblem>* problem)
{
    const QString path = pathIn(folder);
    const auto read = PropertyList::readFile(path, QMetaType::QVariantList);
    if (problem) {
        // Cleared first, so a caller that reuses the variable sees no problem left over from an
        // earlier load.
        problem->reset();
        if (read.status == PropertyList::ReadResult::Status::Unreadable)
            *problem = LoadProblem { read.error, !read.writable() };
    }
    // Tested before ok(): returning an empty list here would let a later save replace a file whose
    // contacts were not read.
    if (!read.writable()) {
        CNSLOG(CNSLog::Error, "%s cannot be read (%s): kept, contacts not loaded", qPrintable(path),
               qPrintable(read.error));
        return std::nullopt;
    }
    PBRecordList records;
    if (!read.ok())
        return records; // missing, or set aside by PropertyList
    const QVariantList entries = read.value.toList();
    records.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QVariant& entry = entries.at(i);
        if (entry.typeId() != QMetaType::QVariantMap) {
            CNSLOG(CNSLog::Error, "%s: entry %lld is not a contact, skipped", qPrintable(path),
                   static_cast<long long>(i));
            continue;
        }
        records.append(std::make_shared<PBRecord>(entry.toMap()));
    }
    return records;
}

bool LocalPhoneBookFile::save(const QString& folder, const PBRecordList& local)
{
    QVariantList entries;
    entries.reserve(local.size());
    for (const PBRecordPtr& record : local) {
        // A null pointer is passed over, so the file can hold fewer entries than the list.
        if (record)
            entries.append(record->fields());
    }
    QString error;
    const QString path = pathIn(folder);
    if (!PropertyList::writeFile(path, entries, &error)) {
        CNSLOG(CNSLog::Error, "%s not written: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

bool LocalPhoneBookFile::saveIfLoaded(const QString& folder, const PBRecordList& local, bool loaded)
{
    if (!loaded) {
        CNSLOG(CNSLog::Error, "file write error!!! (the file could not be read, so it is not written over)");
        return false;
    }
    if (!save(folder, local)) {
        CNSLOG(CNSLog::Error, "file write error!!!");
        return false;
    }
    return true;
}
