#pragma once

// The record operations of a contacts page (the edit sheet, adding, editing, deleting, copying,
// the computer file), as the page hands them over. Each edition's page owns one editor of its own
// kind; the page base forwards the operations every edition has.

#include <QString>

class PhoneBookRecordEditor {
public:
    virtual ~PhoneBookRecordEditor() = default;
    PhoneBookRecordEditor(const PhoneBookRecordEditor&) = delete;
    PhoneBookRecordEditor& operator=(const PhoneBookRecordEditor&) = delete;

    virtual void actionNew() = 0;
    virtual void actionEdit() = 0;
    virtual void actionEditOK() = 0;
    virtual void actionDelete() = 0;
    // 0 started (or nothing to copy), 1 refused.
    virtual int copyToStore(int store) = 0;
    virtual int addPhoneBookRecordByName(const QString& name, const QString& number, int store) = 0;
    virtual int addLocalPBRecordByName(const QString& name, const QString& number) = 0;
    virtual int updatePhoneBookRecordByName(const QString& name, const QString& number, int store) = 0;
    virtual int updateLocalPBRecordByName(const QString& name, const QString& number) = 0;
    // 0 when saved, 1 when the file was not written.
    virtual int saveLocalPhoneBook() = 0;
    virtual bool copyRunning() const = 0;
    // The page was reset or started again: no run, nothing awaited.
    virtual void resetRuns() = 0;

protected:
    PhoneBookRecordEditor() = default;
};
