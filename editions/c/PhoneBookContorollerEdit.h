#pragma once

// The record operations of edition C's contacts page, owned by the page: the edit sheet (add,
// edit), adding, editing, deleting and copying, and the replies of those requests. One work
// request at a time: while one is unanswered, new adds, deletes and copies are refused. It works
// on the page's lists, sheet and counters; the page's operations of the same names hand over to it.

#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookRecordEditor.h"

#include <QString>
#include <QVariantMap>

namespace zelmora {

class PhoneBookContoroller;

class PhoneBookContorollerEdit : public PhoneBookRecordEditor {
public:
    explicit PhoneBookContorollerEdit(PhoneBookContoroller& owner);

    void actionNew() override;
    void actionEdit() override;
    void showEditWindow();
    // Opens the sheet on the page's edited record.
    void showEditWindowToEdit();
    void actionEditOK() override;
    void callBackTxtNameOrNumberChanged();
    int addPhoneBookRecordByName(const QString& name, const QString& number, int store) override;
    int addLocalPBRecordByName(const QString& name, const QString& number) override;
    int updatePhoneBookRecordByName(const QString& name, const QString& number, int store) override;
    int updateLocalPBRecordByName(const QString& name, const QString& number) override;
    void actionDelete() override;
    void deleteSelectedPhoneBookRecord();
    int copyToStore(int store) override;
    int saveLocalPhoneBook() override;

    void handleAddItem(const QVariantMap& reply);
    void handleUpdateItem(const QVariantMap& reply);
    void handleDeleteItem(const QVariantMap& reply);

    bool requestInFlight() const { return m_inFlight; }
    bool copyRunning() const override { return m_copying; }
    // The page was reset or started again: nothing in flight, no run.
    void resetRuns() override;

private:
    bool refuseWhileBusy(const char* what) const;
    void sendAdd(int store, const QString& name, const QString& number);
    void copyToDeviceNext();
    void copyToLocal();
    void deleteNextDeviceRecord();
    void deleteLocalRecords();
    void changeUsed(int store, int delta);
    void endRun();

    PhoneBookContoroller& m_owner;
    bool m_openForAdd = false;
    // An add, update or delete request is unanswered.
    bool m_inFlight = false;
    bool m_copying = false;
    bool m_deleting = false;
    int m_copyTo = 0;
};

} // namespace zelmora
