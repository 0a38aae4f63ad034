// The record operations of the contacts page: the edit sheet (add, edit), deleting and copying.

#include "Module/PB/PhoneBookContoroller.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CommonFunction.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookCapacity.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookRecordOps.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Module/PB/PhoneBookTextRules.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

namespace PbEditWM = WorkMessage;
namespace PbEditPN = PhoneBookNotification;

} // namespace

bool PhoneBookContoroller::PBIsTelNumber(const QString& number)
{
    return PhoneBookTextRules::isTelNumber(number);
}

// ---- The edit sheet -----------------------------------------------------------------------------

void PhoneBookContoroller::actionNew()
{
    m_sheet._lblTitle->setText(localizedText(QStringLiteral("IDS_NEW_CONTACT")));
    m_sheet._txtName->setText(QString());
    m_sheet._txtNumber->setText(QString());
    enablePopupStorageCheck(true);
    _blOpenEditForAddNew = true;
    m_editRecord.reset();
    showEditWindow(_nCurrentStoreSelected);
}

void PhoneBookContoroller::actionEdit()
{
    m_sheet._lblTitle->setText(localizedText(QStringLiteral("IDS_EDIT_CONTACT")));
    const QList<int> rows = selectedRows();
    m_editRecord = rows.isEmpty() ? nullptr : m_model->recordAt(rows.first());
    m_sheet._txtName->setText(m_editRecord ? m_editRecord->name() : QString());
    m_sheet._txtNumber->setText(m_editRecord ? m_editRecord->number() : QString());
    enablePopupStorageCheck(false);
    _blOpenEditForAddNew = false;
    showEditWindow(_nCurrentStoreSelected);
}

void PhoneBookContoroller::handleNotifyPhonebookSave(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty())
        return;
    const QVariantMap record = userInfo.value(PbEditPN::VALUE_OBJECT).toMap();
    m_sheet._lblTitle->setText(localizedText(QStringLiteral("IDS_NEW_CONTACT")));
    m_sheet._txtNumber->setText(record.value(QStringLiteral("PB_NUMBER")).toString());
    m_sheet._txtName->setText(record.value(QStringLiteral("PB_NAME")).toString());
    enablePopupStorageCheck(true);
    _blOpenEditForAddNew = true;
    m_editRecord.reset();
    bool isNumber = false;
    int store = record.value(QStringLiteral("PB_STORE")).toInt(&isNumber);
    if (!isNumber || store < 0 || store > kStoreAll)
        store = kStoreSim;
    showEditWindow(store);
}

void PhoneBookContoroller::showEditWindow(int store)
{
    QComboBox* popup = m_sheet._popupStorage;
    const bool hasItem = store >= 0 && store < popup->count();
    if (hasItem)
        popup->setCurrentIndex(store);
    m_sheet.endRequest();
    callBackTxtNameChanged();
    CNSLOG(CNSLog::Normal, "_nSimMaxNameLen = %d,_nMeMaxNameLen =%d", m_limits.nSimMaxNameLen, m_limits.nMeMaxNameLen);
    if (!hasItem)
        return;
    m_sheet.open(mainWindow());
    m_sheet._txtName->setFocus();
}

int PhoneBookContoroller::nameLimitForPopup(int index) const
{
    return index == kStoreSim ? m_limits.nSimMaxNameLen : m_limits.nMeMaxNameLen;
}

void PhoneBookContoroller::callBackTxtNameChanged()
{
    const QString name = m_sheet._txtName->text();
    const QString cut = PhoneBookTextRules::cutName(name, nameLimitForPopup(m_sheet._popupStorage->currentIndex()));
    if (cut != name)
        m_sheet._txtName->setText(cut);
    callBackTxtNumberChanged();
}

void PhoneBookContoroller::callBackTxtNumberChanged()
{
    // While a request from the sheet is out, OK stays off whatever is typed.
    m_sheet.updateOK();
}

void PhoneBookContoroller::enablePopupStorageCheck(bool flag)
{
    CommonFunction::setEnablePopupButton(m_sheet._popupStorage, flag);
}

void PhoneBookContoroller::finishSheetFailure()
{
    m_sheet.requestFailed();
}

void PhoneBookContoroller::actionEditOK()
{
    // One request per press in every edition: OK is off until this one is answered.
    if (m_sheet.isBusy() || !m_sheet._btnOK->isEnabled())
        return;
    m_sheet.beginRequest();
    const QString name = m_sheet._txtName->text();
    const QString number = m_sheet._txtNumber->text();
    const int popupStore = m_sheet._popupStorage->currentIndex();
    if (!PhoneBookTextRules::nameFits(name, nameLimitForPopup(popupStore))) {
        alert("IDS_INVALID_INPUT", m_sheet.window());
        finishSheetFailure();
        return;
    }
    if (_blOpenEditForAddNew) {
        const int result = addPhoneBookRecordByName(name, number, popupStore);
        if (result == ResultFull) {
            finishSheetFailure();
            alert("IDS_STORAGE_IS_FULL", m_sheet.window());
        } else if (result == ResultBadStore) {
            finishSheetFailure();
        }
        return;
    }
    const int result = updatePhoneBookRecordByName(name, number, _nCurrentStoreSelected);
    if (result == ResultBadStore)
        finishSheetFailure();
}

void PhoneBookContoroller::actionEditCancel()
{
    closeEditWindow();
}

void PhoneBookContoroller::closeEditWindow()
{
    m_sheet.closeIdle();
}

// ---- Adding -------------------------------------------------------------------------------------

int PhoneBookContoroller::addPhoneBookRecordByName(const QString& name, const QString& number, int store)
{
    int result = ResultBadStore;
    if (store == kStoreSim || store == kStoreMe) {
        _blAddNewCopy = false;
        result = addDevicePBRecordByName(name, number, store);
    } else if (store == kStoreLocal) {
        result = addLocalPBRecordByName(name, number);
    } else {
        CNSLOG(CNSLog::Error, "Store area error stroe = %d", store);
    }
    rebuildAll();
    return result;
}

int PhoneBookContoroller::addDevicePBRecordByName(const QString& name, const QString& number, int store)
{
    const bool full = store == kStoreSim ? PhoneBookCapacity::deviceFull(m_sizes.nSimUsed, m_sizes.nSimTotal)
                                         : PhoneBookCapacity::deviceFull(m_sizes.nMeUsed, m_sizes.nMeTotal);
    if (full) {
        stopProgress();
        alert("IDS_STORAGE_IS_FULL", mainWindow());
        return ResultFull;
    }
    send(PbEditWM::PB_ADD_ITEM, QVariant::fromValue(BLPBNewItem { store, name, number }));
    return ResultOK;
}

int PhoneBookContoroller::addLocalPBRecordByName(const QString& name, const QString& number)
{
    PBRecordList& local = m_lists->local;
    if (PhoneBookCapacity::localFull(static_cast<int>(local.size())))
        return ResultFull;
    int result = ResultFailed;
    if (PBIsTelNumber(number)) {
        const PBRecordPtr record = PBRecord::create(name, number, kStoreLocal);
        local.append(record);
        result = saveLocalPhoneBook();
        if (result != ResultOK) {
            // The list stays what the file holds, so trying again adds the contact once.
            local.removeAll(record);
        } else if (_blSearchListMode && _nCurrentStoreSelected == kStoreLocal && matchesSearch(*record)) {
            m_lists->search.append(record);
        }
    }
    m_sheet.showSpinner(false);
    if (result == ResultOK) {
        m_sheet.endRequest();
        updateRecordIndication();
        closeEditWindow();
        m_model->reload();
    } else {
        if (m_sheet.isVisible())
            alert("IDS_FAIL_TO_ADD_CONTACT", m_sheet.window());
        finishSheetFailure();
    }
    rebuildAll();
    return result;
}

void PhoneBookContoroller::handleNotifyPhonebookAddItem(const QVariantMap& reply)
{
    CNSLOG(CNSLog::ForTest, "handleNotifyPhonebookAddItem");
    m_sheet.showSpinner(false);
    const std::optional<BLPBNewItem> echo = PhoneBookRecordOps::echoOf<BLPBNewItem>(reply);
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != 0 || !echo) {
        CNSLOG(CNSLog::Error, "contact add failed: %d", error);
        stopProgress();
        alert("IDS_FAIL_TO_ADD_CONTACT", m_sheet.isVisible() ? static_cast<QWidget*>(m_sheet.window()) : mainWindow());
        finishSheetFailure();
        endCopy();
        return;
    }
    bool hasIndex = false;
    const int index = WorkNotification::GetValueObject(reply).toInt(&hasIndex);
    const BLPbItem item { echo->nStoreIn, echo->strName, echo->strNumber, hasIndex ? index : 0 };
    if (_blAddNewCopy) {
        if (_cnsProgressBar && !_cnsProgressBar->isStoped())
            _cnsProgressBar->AddOneUnitValue();
        if (!m_selectedRecords.isEmpty()) {
            m_selectedRecords.removeLast();
            _arrayCurrentSelectIndex.removeLast();
        }
        addPBItemToStoreList(item, item.nStore);
        if (item.nStore == _nCurrentStoreSelected)
            m_model->reload();
        const bool canceled = _cnsProgressBar && _cnsProgressBar->isCanceled();
        if (!m_selectedRecords.isEmpty() && !canceled)
            copyToDeviceNext();
        else
            endCopy();
    } else {
        closeEditWindow();
        addPBItemToStoreList(item, item.nStore);
        if (item.nStore == _nCurrentStoreSelected) {
            m_model->reload();
            const PBRecordList& shown = getCurrentPhoneBookList();
            const PBRecordList& storeList = m_lists->byStore(item.nStore);
            // The new record is at the top of its list (and of the results when it matches).
            if (!storeList.isEmpty())
                selectRow(static_cast<int>(shown.indexOf(storeList.first())));
        }
    }
    m_context.center.post(PbEditPN::PHONEBOOK_UPDATE);
}

int PhoneBookContoroller::addPBItemToStoreList(const BLPbItem& item, int store)
{
    PBRecordList* list = mutableListByStore(store);
    if (!list)
        return -1;
    const PBRecordPtr record = PBRecord::create(item.strName, item.strNumber, store, item.nIndex);
    list->prepend(record);
    if (_blSearchListMode && store == _nCurrentStoreSelected && matchesSearch(*record))
        m_lists->search.prepend(record);
    if (store == kStoreSim)
        ++m_sizes.nSimUsed;
    else if (store == kStoreMe)
        ++m_sizes.nMeUsed;
    updateRecordIndication();
    rebuildAll();
    return 0;
}

// ---- Editing ------------------------------------------------------------------------------------

int PhoneBookContoroller::updatePhoneBookRecordByName(const QString& name, const QString& number, int store)
{
    int result = ResultBadStore;
    if (store == kStoreSim || store == kStoreMe)
        result = updateDevicePBRecordByName(name, number, store);
    else if (store == kStoreLocal)
        result = updateLocalPBRecordByName(name, number);
    else
        CNSLOG(CNSLog::Error, "Store area error stroe = %d", store);
    rebuildAll();
    return result;
}

int PhoneBookContoroller::updateDevicePBRecordByName(const QString& name, const QString& number, int store)
{
    if (!m_editRecord || !m_editRecord->index()) {
        alert("IDS_FAIL_TO_SAVE_CONTACT", m_sheet.window());
        finishSheetFailure();
        return ResultFailed;
    }
    // The record the sheet opened with, whatever row it is on now.
    const int recordStore = m_editRecord->store() >= 0 ? m_editRecord->store() : store;
    send(PbEditWM::PB_UPDATE_ITEM, QVariant::fromValue(BLPbItem { recordStore, name, number, *m_editRecord->index() }));
    return ResultOK;
}

int PhoneBookContoroller::updateLocalPBRecordByName(const QString& name, const QString& number)
{
    int result = ResultFailed;
    if (m_editRecord && PBIsTelNumber(number)) {
        m_editRecord->setName(name);
        m_editRecord->setNumber(number);
        result = saveLocalPhoneBook();
    }
    m_sheet.showSpinner(false);
    if (result == ResultOK) {
        closeEditWindow();
        m_model->reload();
        m_lists->notifyChanged();
    } else {
        alert("IDS_FAIL_TO_SAVE_CONTACT", mainWindow());
        finishSheetFailure();
    }
    return result;
}

void PhoneBookContoroller::handleNotifyPhonebookUpdateItem(const QVariantMap& reply)
{
    CNSLOG(CNSLog::ForTest, "handleNotifyPhonebookUpdateItem");
    finishSheetFailure();
    const int error = WorkNotification::GetErrorCode(reply);
    const std::optional<BLPbItem> echo = PhoneBookRecordOps::echoOf<BLPbItem>(reply);
    if (error != 0 || !echo) {
        CNSLOG(CNSLog::Error, "contact update failed: %d", error);
        alert("IDS_FAIL_TO_SAVE_CONTACT", m_sheet.isVisible() ? static_cast<QWidget*>(m_sheet.window()) : mainWindow());
        return;
    }
    closeEditWindow();
    if (!PhoneBookRecordOps::applyUpdate(mutableListByStore(echo->nStore), *echo)) {
        CNSLOG(CNSLog::Error, "updated contact %d/%d is no longer listed", echo->nStore, echo->nIndex);
        return;
    }
    m_model->reload();
    m_lists->notifyChanged();
}

// ---- Deleting -----------------------------------------------------------------------------------

void PhoneBookContoroller::actionDelete()
{
    APPShell* shell = g_APPShell();
    if (!shell)
        return;
    QPointer<PhoneBookContoroller> self(this);
    shell->messageOKCancelWithSelector(
        localizedText(QStringLiteral("IDS_CONTACT_DELETE_REQUEST")), mainWindow(),
        [self](int returnCode, const QVariant&) {
            if (self)
                self->deleteSheetDidEnd(returnCode);
        },
        QVariant());
}

void PhoneBookContoroller::deleteSheetDidEnd(int returnCode)
{
    if (returnCode == APPShell::AlertDefaultReturn)
        deleteSelectedPhoneBookRecord();
}

int PhoneBookContoroller::deleteSelectedPhoneBookRecord()
{
    fillCurrentSelectIndex();
    int result = ResultOK;
    if (_nCurrentStoreSelected == kStoreSim || _nCurrentStoreSelected == kStoreMe) {
        if (_cnsProgressBar) {
            _cnsProgressBar->setMaxValue(static_cast<int>(m_selectedRecords.size()));
            _cnsProgressBar->setTitle(localizedText(QStringLiteral("IDS_DELETING")));
            _cnsProgressBar->setModalWindow(mainWindow());
            if (!m_selectedRecords.isEmpty())
                _cnsProgressBar->show();
        }
        m_deleting = true;
        deleteNextDevicePBRecord();
    } else if (_nCurrentStoreSelected == kStoreLocal) {
        result = deleteLocalPBRecord();
    } else {
        CNSLOG(CNSLog::Error, "Store area error stroe = %d", _nCurrentStoreSelected);
        result = ResultBadStore;
    }
    rebuildAll();
    return result;
}

void PhoneBookContoroller::deleteNextDevicePBRecord()
{
    if (m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of delete list is 0");
        // Nothing in flight: no sheet may stay up waiting for a reply.
        endDelete();
        return;
    }
    const PBRecord& record = *m_selectedRecords.last();
    send(PbEditWM::PB_DELETE_ITEM, QVariant::fromValue(BLPBDeleteItem { record.store(), record.index().value_or(0) }));
}

void PhoneBookContoroller::handleNotifyPhonebookDeleteItem(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    const std::optional<BLPBDeleteItem> echo = PhoneBookRecordOps::echoOf<BLPBDeleteItem>(reply);
    if (error != 0 || !echo) {
        CNSLOG(CNSLog::Error, "contact delete failed: %d", error);
        stopProgress();
        alert("IDS_CONTACTS_DELETE_KO", mainWindow());
        endDelete();
        return;
    }
    if (_cnsProgressBar && !_cnsProgressBar->isStoped())
        _cnsProgressBar->AddOneUnitValue();
    const BLPbItem deleted { echo->nStoreIn, QString(), QString(), echo->nIndex };
    if (PBRecordList* list = mutableListByStore(echo->nStoreIn)) {
        removePBItem(deleted, *list);
        removePBItem(deleted, m_lists->search);
        if (echo->nStoreIn == kStoreSim)
            m_sizes.nSimUsed = std::max(0, m_sizes.nSimUsed - 1);
        else if (echo->nStoreIn == kStoreMe)
            m_sizes.nMeUsed = std::max(0, m_sizes.nMeUsed - 1);
        updateRecordIndication();
    }
    m_model->reload();
    if (!m_selectedRecords.isEmpty()) {
        m_selectedRecords.removeLast();
        _arrayCurrentSelectIndex.removeLast();
    }
    const bool canceled = _cnsProgressBar && _cnsProgressBar->isCanceled();
    if (m_deleting && !m_selectedRecords.isEmpty() && !canceled)
        deleteNextDevicePBRecord();
    else
        endDelete();
    rebuildAll();
}

int PhoneBookContoroller::removePBItem(const BLPbItem& item, PBRecordList& list)
{
    return PhoneBookRecordOps::removeRecord(list, item.nStore, item.nIndex);
}

int PhoneBookContoroller::deleteLocalPBRecord()
{
    if (m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of delete list is 0");
        return ResultFailed;
    }
    for (qsizetype i = m_selectedRecords.size() - 1; i >= 0; --i) {
        const PBRecordPtr& record = m_selectedRecords.at(i);
        m_lists->local.removeAll(record);
        m_lists->search.removeAll(record);
    }
    m_selectedRecords.clear();
    _arrayCurrentSelectIndex.clear();
    if (saveLocalPhoneBook() == ResultOK) {
        updateRecordIndication();
        updateTableView();
    } else {
        updateRecordIndication();
        m_model->reload();
        alert("IDS_CONTACTS_DELETE_KO", mainWindow());
    }
    return ResultOK;
}

void PhoneBookContoroller::endDelete()
{
    m_deleting = false;
    m_selectedRecords.clear();
    _arrayCurrentSelectIndex.clear();
    stopProgress();
}

// ---- Copying ------------------------------------------------------------------------------------

int PhoneBookContoroller::checkCopyTo(int store)
{
    bool full = false;
    if (store == kStoreSim)
        full = PhoneBookCapacity::deviceFull(m_sizes.nSimUsed, m_sizes.nSimTotal);
    else if (store == kStoreMe)
        full = PhoneBookCapacity::deviceFull(m_sizes.nMeUsed, m_sizes.nMeTotal);
    else if (store == kStoreLocal)
        full = PhoneBookCapacity::localFull(static_cast<int>(m_lists->local.size()));
    if (!full)
        return 0;
    alert("IDS_STORAGE_IS_FULL", mainWindow());
    return 1;
}

int PhoneBookContoroller::copyToStore(int store)
{
    fillCurrentSelectIndex();
    if (checkCopyTo(store) != 0) {
        m_selectedRecords.clear();
        _arrayCurrentSelectIndex.clear();
        return 1;
    }
    _nCopyToStore = store;
    const int source = _nCurrentStoreSelected;
    const bool sourceDevice = source == kStoreSim || source == kStoreMe;
    const bool targetDevice = store == kStoreSim || store == kStoreMe;
    if (sourceDevice && store == kStoreLocal) {
        copyToLocal();
    } else if (targetDevice && source >= kStoreSim && source <= kStoreLocal && source != store) {
        if (_cnsProgressBar && !m_selectedRecords.isEmpty()) {
            _cnsProgressBar->setTitle(localizedText(QStringLiteral("Copying...")));
            _cnsProgressBar->setMaxValue(static_cast<int>(m_selectedRecords.size()));
            _cnsProgressBar->setCurrentValue(0);
            _cnsProgressBar->setModalWindow(mainWindow());
            _cnsProgressBar->show();
        }
        copyToDeviceNext();
    } else {
        m_selectedRecords.clear();
        _arrayCurrentSelectIndex.clear();
    }
    rebuildAll();
    return 0;
}

int PhoneBookContoroller::copyToDeviceNext()
{
    if (m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of select list is 0");
        endCopy();
        return 1;
    }
    _blAddNewCopy = true;
    const PBRecord& record = *m_selectedRecords.last();
    const QString name =
        _nCopyToStore == kStoreSim ? PhoneBookTextRules::cutName(record.name(), m_limits.nSimMaxNameLen) : record.name();
    const int result = addDevicePBRecordByName(name, record.number(), _nCopyToStore);
    if (result != ResultOK)
        endCopy();
    return result;
}

void PhoneBookContoroller::copyToLocal()
{
    const int selected = static_cast<int>(m_selectedRecords.size());
    const int count = PhoneBookCapacity::localCopyCount(selected, static_cast<int>(m_lists->local.size()));
    const PBRecordList records = m_selectedRecords;
    m_selectedRecords.clear();
    _arrayCurrentSelectIndex.clear();
    for (int i = 0; i < count; ++i)
        addLocalPBRecordByName(records.at(i)->name(), records.at(i)->number());
    updateRecordIndication();
    if (count < selected)
        alert("IDS_STORAGE_IS_FULL", mainWindow());
}

void PhoneBookContoroller::endCopy()
{
    _blAddNewCopy = false;
    m_selectedRecords.clear();
    _arrayCurrentSelectIndex.clear();
    stopProgress();
}

void PhoneBookContoroller::stopProgress()
{
    if (_cnsProgressBar && !_cnsProgressBar->isStoped())
        _cnsProgressBar->stop();
}

// ---- The computer file --------------------------------------------------------------------------

int PhoneBookContoroller::saveLocalPhoneBook()
{
    if (!LocalPhoneBookFile::saveIfLoaded(m_userDataFolder, m_lists->local, m_localWritable))
        return ResultFailed;
    m_context.center.post(PbEditPN::PHONEBOOK_UPDATE);
    return ResultOK;
}
