#pragma once

#include "Module/PB/PBRecord.h"

#include <QString>

#include <optional>

// The computer's contacts: "LocalPhoneBook.plist" in a given folder (the user data folder in the
// program), a root array of record dictionaries.
class LocalPhoneBookFile {
public:
    static QString fileName();                     // "LocalPhoneBook.plist"
    static QString pathIn(const QString& folder);

    // The records of the file. Missing: an empty list. Unparsable (or not an array): set aside by
    // PropertyList, logged, an empty list. An entry that is not a dictionary is skipped and logged.
    // nullopt only when the file is still in place but could not be read: a save would lose it.
    // problem (when given) is set when the file was there but could not be used: why, and whether
    // it is still in place (readOnly: this session saves no contacts) or was set aside.
    struct LoadProblem {
        QString why;
        bool readOnly = false;
    };
    static std::optional<PBRecordList> load(const QString& folder, std::optional<LoadProblem>* problem = nullptr);

    // Writes every record's fields, atomically. false (logged) when the write failed.
    static bool save(const QString& folder, const PBRecordList& local);
    // save, unless the load found a file it could not read (loaded false): that file is never
    // written over. false (logged) when nothing was written.
    static bool saveIfLoaded(const QString& folder, const PBRecordList& local, bool loaded);
};
