#pragma once

// The record operations of the contacts page of editions A and B, owned by the page: the edit
// sheet (add, edit, the "PB_SAVE" pre-fill), adding, editing, deleting and copying, the replies of
// those requests and the computer store's file. It works on the page's lists, sheet and counters;
// the page's operations of the same names hand over to it.

#include "Core/BusinessMessageParam.h"
#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookRecordEditor.h"

#include <QString>
#include <QVariantMap>

class PhoneBookContoroller;

class PhoneBookContorollerEdit : public PhoneBookRecordEditor {
public:
    explicit PhoneBookContorollerEdit(PhoneBookContoroller& owner);

    // "PB_SAVE": the sheet opens to add the record it carries.
    void handleNotifyPhonebookSave(const QVariantMap& userInfo);
    void actionNew() override;
    void actionEdit() override;
    void showEditWindow(int store);
    void actionEditOK() override;
    void callBackTxtNameChanged();
    void callBackTxtNumberChanged();
    void enablePopupStorageCheck(bool flag);
    int addPhoneBookRecordByName(const QString& name, const QString& number, int store) override;
    int addDevicePBRecordByName(const QString& name, const QString& number, int store);
    int addLocalPBRecordByName(const QString& name, const QString& number) override;
    int updatePhoneBookRecordByName(const QString& name, const QString& number, int store) override;
    int updateDevicePBRecordByName(const QString& name, const QString& number, int store);
    int updateLocalPBRecordByName(const QString& name, const QString& number) override;
    void actionDelete() override;
    void deleteSheetDidEnd(int returnCode);
    int deleteSelectedPhoneBookRecord();
    void deleteNextDevicePBRecord();
    int deleteLocalPBRecord();
    int checkCopyTo(int store);
    int copyToStore(int store) override;
    int copyToDeviceNext();
    void copyToLocal();
    int saveLocalPhoneBook() override;

    void handleNotifyPhonebookAddItem(const QVariantMap& reply);
    void handleNotifyPhonebookUpdateItem(const QVariantMap& reply);
    void handleNotifyPhonebookDeleteItem(const QVariantMap& reply);

    bool copyRunning() const override { return _blAddNewCopy; }
    // The page was reset: no copy or delete run, no sheet mode.
    void resetRuns() override;

private:
    // Inserts a new record at the top of the store's list (and of the results when it matches
    // the search); answers its row in the store's list.
    int addPBItemToStoreList(const BLPbItem& item, int store);
    // Removes the first record of the list with that store and location; its row, or -1.
    static int removePBItem(const BLPbItem& item, PBRecordList& list);
    int nameLimitForPopup(int index) const;
    void endCopy();
    void endDelete();

    PhoneBookContoroller& m_owner;
    bool _blOpenEditForAddNew = false;
    bool _blAddNewCopy = false;
    bool m_deleting = false;
    int _nCopyToStore = 0;
};
