// The record operations of the contacts page: the edit sheet (add, edit), deleting and copying.

#include "Module/PB/PhoneBookContorollerEdit.h"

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
#include "Platform/PropertyList.h"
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

// Carries out the contact operations in two ways: SIM and modem changes go out as work messages
// and reach the lists only when the reply arrives, while computer contacts are changed in the list
// at once and then written to the file. Replies are applied from the request they echo, not from
// what the page shows by then. Bulk delete and device copy treat m_selectedRecords as a stack: the
// last record is sent, its reply removes it, and the next one goes out until the stack is empty, a
// step fails or the user cancels. The run flags tell a reply whether to continue. Lists, counters,
// limits and sheet all belong to the page.
PhoneBookContorollerEdit::PhoneBookContorollerEdit(PhoneBookContoroller& owner) : m_owner(owner) {}

// ---- The edit sheet -----------------------------------------------------------------------------

void PhoneBookContorollerEdit::actionNew()
{
    m_owner.m_sheet._lblTitle->setText(localizedText(QStringLiteral("IDS_NEW_CONTACT")));
    m_owner.m_sheet._txtName->setText(QString());
    m_owner.m_sheet._txtNumber->setText(QString());
    // A new contact may go to a store other than the one on show, so the store popup is open to
    // choice here; actionEdit locks it because an edit stays in its store.
    enablePopupStorageCheck(true);
    _blOpenEditForAddNew = true;
    m_owner.m_editRecord.reset();
    // The fields must be filled before this call, because it cuts the name to the limit of the
    // store it selects.
    showEditWindow(m_owner._nCurrentStoreSelected);
}

// Edits the first selected row only. The shared record itself is kept, not its row, so sorting or
// searching while the sheet is open does not change the target. With no selection the record is
// null, the fields are empty, and a later save ends in the failure alert.
void PhoneBookContorollerEdit::actionEdit()
{
    m_owner.m_sheet._lblTitle->setText(localizedText(QStringLiteral("IDS_EDIT_CONTACT")));
    const QList<int> rows = m_owner.selectedRows();
    m_owner.m_editRecord = rows.isEmpty() ? nullptr : m_owner.m_model->recordAt(rows.first());
    m_owner.m_sheet._txtName->setText(m_owner.m_editRecord ? m_owner.m_editRecord->name() : QString());
    m_owner.m_sheet._txtNumber->setText(m_owner.m_editRecord ? m_owner.m_editRecord->number() : QString());
    enablePopupStorageCheck(false);
    _blOpenEditForAddNew = false;
    showEditWindow(m_owner._nCurrentStoreSelected);
}

void PhoneBookContorollerEdit::handleNotifyPhonebookSave(const QVariantMap& userInfo)
{
    // A notification without data is dropped before the sheet is touched, so whatever the user is
    // typing stays.
    if (userInfo.isEmpty())
        return;
    const QVariantMap record = userInfo.value(PbEditPN::VALUE_OBJECT).toMap();
    m_owner.m_sheet._lblTitle->setText(localizedText(QStringLiteral("IDS_NEW_CONTACT")));
    m_owner.m_sheet._txtNumber->setText(PropertyList::storableString(record.value(QStringLiteral("PB_NUMBER"))));
    m_owner.m_sheet._txtName->setText(PropertyList::storableString(record.value(QStringLiteral("PB_NAME"))));
    enablePopupStorageCheck(true);
    _blOpenEditForAddNew = true;
    m_owner.m_editRecord.reset();
    bool isNumber = false;
    int store = record.value(QStringLiteral("PB_STORE")).toInt(&isNumber);
    // A store that is missing, not a number or outside 0 to 3 falls back to the SIM: 2 stays 2,
    // while 7 or "abc" becomes 0.
    if (!isNumber || store < 0 || store > PhoneBookContoroller::kStoreAll)
        store = PhoneBookContoroller::kStoreSim;
    showEditWindow(store);
}

void PhoneBookContorollerEdit::showEditWindow(int store)
{
    QComboBox* popup = m_owner.m_sheet._popupStorage;
    // Popup positions double as store numbers, so a store without an entry cannot be shown. The
    // fields are still prepared in that case, but the sheet is not opened.
    const bool hasItem = store >= 0 && store < popup->count();
    if (hasItem)
        popup->setCurrentIndex(store);
    m_owner.m_sheet.endRequest();
    // Has to follow the popup change above, since the name limit is read from the popup's current
    // entry. It also brings the OK button up to date through callBackTxtNumberChanged.
    callBackTxtNameChanged();
    CNSLOG(CNSLog::Normal, "_nSimMaxNameLen = %d,_nMeMaxNameLen =%d", m_owner.m_limits.nSimMaxNameLen, m_owner.m_limits.nMeMaxNameLen);
    if (!hasItem)
        return;
    m_owner.m_sheet.open(m_owner.mainWindow());
    m_owner.m_sheet._txtName->setFocus();
}

int PhoneBookContorollerEdit::nameLimitForPopup(int index) const
{
    // Only the SIM has a limit of its own here. Any other index, the computer store and -1 for no
    // entry included, gets the modem limit.
    return index == PhoneBookContoroller::kStoreSim ? m_owner.m_limits.nSimMaxNameLen : m_owner.m_limits.nMeMaxNameLen;
}

void PhoneBookContorollerEdit::callBackTxtNameChanged()
{
    const QString name = m_owner.m_sheet._txtName->text();
    const QString cut = PhoneBookTextRules::cutName(name, nameLimitForPopup(m_owner.m_sheet._popupStorage->currentIndex()));
    // The text is put back only if it was cut, so a name within the limit is left alone while the
    // user types.
    if (cut != name)
        m_owner.m_sheet._txtName->setText(cut);
    callBackTxtNumberChanged();
}

void PhoneBookContorollerEdit::callBackTxtNumberChanged()
{
    // While a request from the sheet is out, OK stays off whatever is typed.
    m_owner.m_sheet.updateOK();
}

void PhoneBookContorollerEdit::enablePopupStorageCheck(bool flag)
{
    CommonFunction::setEnablePopupButton(m_owner.m_sheet._popupStorage, flag);
}

void PhoneBookContorollerEdit::actionEditOK()
{
    // One request per press in every edition: OK is off until this one is answered.
    if (m_owner.m_sheet.isBusy() || !m_owner.m_sheet._btnOK->isEnabled())
        return;
    // From here each way out must end the request, or OK stays off. Failures do it through
    // finishSheetFailure and a finished local change does it itself; a device request stays open
    // until its reply.
    m_owner.m_sheet.beginRequest();
    const QString name = m_owner.m_sheet._txtName->text();
    const QString number = m_owner.m_sheet._txtNumber->text();
    const int popupStore = m_owner.m_sheet._popupStorage->currentIndex();
    // The popup may now point to a store with a shorter limit than the one the name was cut for. A
    // name that is too long is refused here and left in the field for the user to shorten.
    if (!PhoneBookTextRules::nameFits(name, nameLimitForPopup(popupStore))) {
        m_owner.alert("IDS_INVALID_INPUT", m_owner.m_sheet.window());
        m_owner.finishSheetFailure();
        return;
    }
    if (_blOpenEditForAddNew) {
        const int result = addPhoneBookRecordByName(name, number, popupStore);
        // Only results that left the request open are dealt with here. ResultFailed comes from
        // addLocalPBRecordByName, which has already shown its alert and ended the request;
        // ResultOK for a device store means that the reply will do so.
        if (result == PhoneBookContoroller::ResultFull) {
            m_owner.finishSheetFailure();
            m_owner.alert("IDS_STORAGE_IS_FULL", m_owner.m_sheet.window());
        } else if (result == PhoneBookContoroller::ResultBadStore) {
            m_owner.finishSheetFailure();
        }
        return;
    }
    // An edit takes the page's current store rather than the popup; for device contacts the
    // record's own store takes precedence further down.
    const int result = updatePhoneBookRecordByName(name, number, m_owner._nCurrentStoreSelected);
    if (result == PhoneBookContoroller::ResultBadStore)
        m_owner.finishSheetFailure();
}

// ---- Adding -------------------------------------------------------------------------------------

int PhoneBookContorollerEdit::addPhoneBookRecordByName(const QString& name, const QString& number, int store)
{
    int result = PhoneBookContoroller::ResultBadStore;
    if (store == PhoneBookContoroller::kStoreSim || store == PhoneBookContoroller::kStoreMe) {
        // Marks this as a single add, so the reply closes the sheet and selects the new row
        // instead of going on with a copy run.
        _blAddNewCopy = false;
        result = addDevicePBRecordByName(name, number, store);
    } else if (store == PhoneBookContoroller::kStoreLocal) {
        result = addLocalPBRecordByName(name, number);
    } else {
        CNSLOG(CNSLog::Error, "Store area error stroe = %d", store);
    }
    m_owner.rebuildAll();
    return result;
}

int PhoneBookContorollerEdit::addDevicePBRecordByName(const QString& name, const QString& number, int store)
{
    // The counters rise with each successful add reply, so a copy run is checked afresh at every
    // step. With one free SIM place and three contacts to copy, the first is sent, its reply
    // raises nSimUsed to the total, and the second step ends the run with ResultFull.
    const bool full = store == PhoneBookContoroller::kStoreSim ? PhoneBookCapacity::deviceFull(m_owner.m_sizes.nSimUsed, m_owner.m_sizes.nSimTotal)
                                         : PhoneBookCapacity::deviceFull(m_owner.m_sizes.nMeUsed, m_owner.m_sizes.nMeTotal);
    if (full) {
        // The progress window is taken down first because it is modal to the same window the alert
        // appears on.
        m_owner.stopProgress();
        m_owner.alert("IDS_STORAGE_IS_FULL", m_owner.mainWindow());
        return PhoneBookContoroller::ResultFull;
    }
    // ResultOK means only that the request was sent. The contact enters the list when the reply
    // confirms it.
    m_owner.send(PbEditWM::PB_ADD_ITEM, QVariant::fromValue(BLPBNewItem { store, name, number }));
    return PhoneBookContoroller::ResultOK;
}

int PhoneBookContorollerEdit::addLocalPBRecordByName(const QString& name, const QString& number)
{
    PBRecordList& local = m_owner.m_lists->local;
    // Leaves without an alert and without ending the sheet's request: actionEditOK does both for
    // this result, and copyToLocal limits its count beforehand.
    if (PhoneBookCapacity::localFull(static_cast<int>(local.size())))
        return PhoneBookContoroller::ResultFull;
    int result = PhoneBookContoroller::ResultFailed;
    // A number that PBIsTelNumber rejects keeps ResultFailed, with neither the list nor the file
    // touched.
    if (m_owner.PBIsTelNumber(number)) {
        const PBRecordPtr record = PBRecord::create(name, number, PhoneBookContoroller::kStoreLocal);
        // The record has to be in the list before the save, because the save is given no record
        // and works from the page's own data.
        local.append(record);
        result = saveLocalPhoneBook();
        if (result != PhoneBookContoroller::ResultOK) {
            // The list stays what the file holds, so trying again adds the contact once.
            local.removeAll(record);
        } else if (m_owner._blSearchListMode && m_owner._nCurrentStoreSelected == PhoneBookContoroller::kStoreLocal && m_owner.matchesSearch(*record)) {
            m_owner.m_lists->search.append(record);
        }
    }
    m_owner.m_sheet.showSpinner(false);
    if (result == PhoneBookContoroller::ResultOK) {
        m_owner.m_sheet.endRequest();
        m_owner.updateRecordIndication();
        m_owner.closeEditWindow();
        m_owner.refreshTable();
    } else {
        // copyToLocal also comes through here, with no sheet on screen, so the alert depends on
        // the sheet being visible.
        if (m_owner.m_sheet.isVisible())
            m_owner.alert("IDS_FAIL_TO_ADD_CONTACT", m_owner.m_sheet.window());
        m_owner.finishSheetFailure();
    }
    m_owner.rebuildAll();
    return result;
}

void PhoneBookContorollerEdit::handleNotifyPhonebookAddItem(const QVariantMap& reply)
{
    CNSLOG(CNSLog::ForTest, "handleNotifyPhonebookAddItem");
    m_owner.m_sheet.showSpinner(false);
    const std::optional<BLPBNewItem> echo = PhoneBookRecordOps::echoOf<BLPBNewItem>(reply);
    const int error = WorkNotification::GetErrorCode(reply);
    // Without an echo the store, name and number of the new contact are unknown, so such a reply
    // counts as a failure even with error code 0. A failure also ends a running copy and drops the
    // contacts still waiting.
    if (error != 0 || !echo) {
        CNSLOG(CNSLog::Error, "contact add failed: %d", error);
        m_owner.stopProgress();
        m_owner.alert("IDS_FAIL_TO_ADD_CONTACT", m_owner.m_sheet.isVisible() ? static_cast<QWidget*>(m_owner.m_sheet.window()) : m_owner.mainWindow());
        m_owner.finishSheetFailure();
        endCopy();
        return;
    }
    bool hasIndex = false;
    const int index = WorkNotification::GetValueObject(reply).toInt(&hasIndex);
    // Store, name and number come from the echoed request and the location from the reply's value.
    // If that value is not a number, the location is 0.
    const BLPbItem item { echo->nStoreIn, echo->strName, echo->strNumber, hasIndex ? index : 0 };
    if (_blAddNewCopy) {
        if (m_owner._cnsProgressBar && !m_owner._cnsProgressBar->isStoped())
            m_owner._cnsProgressBar->AddOneUnitValue();
        // The last record is the one copyToDeviceNext sent, so it is the one this reply settles.
        if (!m_owner.m_selectedRecords.isEmpty())
            m_owner.m_selectedRecords.removeLast();
        addPBItemToStoreList(item, item.nStore);
        if (item.nStore == m_owner._nCurrentStoreSelected)
            m_owner.refreshTable();
        // Cancelling is looked at only between replies, so the contact already in flight is still
        // added before the run stops.
        const bool canceled = m_owner._cnsProgressBar && m_owner._cnsProgressBar->isCanceled();
        if (!m_owner.m_selectedRecords.isEmpty() && !canceled)
            copyToDeviceNext();
        else
            endCopy();
    } else {
        m_owner.closeEditWindow();
        addPBItemToStoreList(item, item.nStore);
        if (item.nStore == m_owner._nCurrentStoreSelected) {
            m_owner.refreshTable();
            // In search mode this is the result list, so a new contact that does not match the
            // search gives row -1.
            const PBRecordList& shown = m_owner.getCurrentPhoneBookList();
            const PBRecordList& storeList = m_owner.m_lists->byStore(item.nStore);
            // The new record is at the top of its list (and of the results when it matches).
            if (!storeList.isEmpty())
                m_owner.selectRow(static_cast<int>(shown.indexOf(storeList.first())));
        }
    }
    m_owner.m_context.center.post(PbEditPN::PHONEBOOK_UPDATE);
}

int PhoneBookContorollerEdit::addPBItemToStoreList(const BLPbItem& item, int store)
{
    PBRecordList* list = m_owner.mutableListByStore(store);
    // A store without a list answers -1 before any list or counter changes.
    if (!list)
        return -1;
    const PBRecordPtr record = PBRecord::create(item.strName, item.strNumber, store, item.nIndex);
    list->prepend(record);
    // The results cover the current store only, so a contact added to another store must stay out
    // of them even if its text matches.
    if (m_owner._blSearchListMode && store == m_owner._nCurrentStoreSelected && m_owner.matchesSearch(*record))
        m_owner.m_lists->search.prepend(record);
    // Only the device stores keep a used counter; the computer store's fill level is taken from
    // the size of its list.
    if (store == PhoneBookContoroller::kStoreSim)
        ++m_owner.m_sizes.nSimUsed;
    else if (store == PhoneBookContoroller::kStoreMe)
        ++m_owner.m_sizes.nMeUsed;
    m_owner.updateRecordIndication();
    m_owner.rebuildAll();
    return 0;
}

// ---- Editing ------------------------------------------------------------------------------------

int PhoneBookContorollerEdit::updatePhoneBookRecordByName(const QString& name, const QString& number, int store)
{
    int result = PhoneBookContoroller::ResultBadStore;
    if (store == PhoneBookContoroller::kStoreSim || store == PhoneBookContoroller::kStoreMe)
        result = updateDevicePBRecordByName(name, number, store);
    else if (store == PhoneBookContoroller::kStoreLocal)
        result = updateLocalPBRecordByName(name, number);
    else
        CNSLOG(CNSLog::Error, "Store area error stroe = %d", store);
    m_owner.rebuildAll();
    return result;
}

int PhoneBookContorollerEdit::updateDevicePBRecordByName(const QString& name, const QString& number, int store)
{
    // A device contact is addressed by its location, so a record without one cannot be updated.
    // This check is also what allows the location to be read without a test below.
    if (!m_owner.m_editRecord || !m_owner.m_editRecord->index()) {
        m_owner.alert("IDS_FAIL_TO_SAVE_CONTACT", m_owner.m_sheet.window());
        m_owner.finishSheetFailure();
        return PhoneBookContoroller::ResultFailed;
    }
    // The record the sheet opened with, whatever row it is on now.
    const int recordStore = m_owner.m_editRecord->store() >= 0 ? m_owner.m_editRecord->store() : store;
    // The listed record keeps its old name and number until the reply confirms the change, so a
    // refused update needs no undoing.
    m_owner.send(PbEditWM::PB_UPDATE_ITEM, QVariant::fromValue(BLPbItem { recordStore, name, number, *m_owner.m_editRecord->index() }));
    return PhoneBookContoroller::ResultOK;
}

int PhoneBookContorollerEdit::updateLocalPBRecordByName(const QString& name, const QString& number)
{
    int result = PhoneBookContoroller::ResultFailed;
    if (m_owner.m_editRecord && m_owner.PBIsTelNumber(number)) {
        // The record object is shared, so this one change shows in the store's list and in the
        // search results without replacing anything in either.
        m_owner.m_editRecord->setName(name);
        m_owner.m_editRecord->setNumber(number);
        result = saveLocalPhoneBook();
    }
    m_owner.m_sheet.showSpinner(false);
    if (result == PhoneBookContoroller::ResultOK) {
        m_owner.closeEditWindow();
        m_owner.refreshTable();
        m_owner.m_lists->notifyChanged();
    } else {
        m_owner.alert("IDS_FAIL_TO_SAVE_CONTACT", m_owner.mainWindow());
        m_owner.finishSheetFailure();
    }
    return result;
}

void PhoneBookContorollerEdit::handleNotifyPhonebookUpdateItem(const QVariantMap& reply)
{
    CNSLOG(CNSLog::ForTest, "handleNotifyPhonebookUpdateItem");
    // Called for success and failure alike, so the sheet's request is over before the outcome is
    // looked at; success then closes the sheet below.
    m_owner.finishSheetFailure();
    const int error = WorkNotification::GetErrorCode(reply);
    const std::optional<BLPbItem> echo = PhoneBookRecordOps::echoOf<BLPbItem>(reply);
    if (error != 0 || !echo) {
        CNSLOG(CNSLog::Error, "contact update failed: %d", error);
        m_owner.alert("IDS_FAIL_TO_SAVE_CONTACT", m_owner.m_sheet.isVisible() ? static_cast<QWidget*>(m_owner.m_sheet.window()) : m_owner.mainWindow());
        return;
    }
    m_owner.closeEditWindow();
    // The contact may have left the list while the request was out. That is only logged, since the
    // device did accept the change.
    if (!PhoneBookRecordOps::applyUpdate(m_owner.mutableListByStore(echo->nStore), *echo)) {
        CNSLOG(CNSLog::Error, "updated contact %d/%d is no longer listed", echo->nStore, echo->nIndex);
        return;
    }
    m_owner.refreshTable();
    m_owner.m_lists->notifyChanged();
}

// ---- Deleting -----------------------------------------------------------------------------------

void PhoneBookContorollerEdit::actionDelete()
{
    APPShell* shell = g_APPShell();
    if (!shell)
        return;
    // The answer comes later through a callback, when the page may already be gone. This object is
    // owned by the page, so watching the page covers both.
    QPointer<PhoneBookContoroller> self(&m_owner);
    shell->messageOKCancelWithSelector(
        localizedText(QStringLiteral("IDS_CONTACT_DELETE_REQUEST")), m_owner.mainWindow(),
        [self](int returnCode, const QVariant&) {
            if (self)
                self->deleteSheetDidEnd(returnCode);
        },
        QVariant());
}

void PhoneBookContorollerEdit::deleteSheetDidEnd(int returnCode)
{
    if (returnCode == APPShell::AlertDefaultReturn)
        deleteSelectedPhoneBookRecord();
}

int PhoneBookContorollerEdit::deleteSelectedPhoneBookRecord()
{
    // The selection is read after the user has confirmed, and from then on the run works on these
    // records, not on table rows.
    m_owner.fillCurrentSelectIndex();
    int result = PhoneBookContoroller::ResultOK;
    if (m_owner._nCurrentStoreSelected == PhoneBookContoroller::kStoreSim || m_owner._nCurrentStoreSelected == PhoneBookContoroller::kStoreMe) {
        if (m_owner._cnsProgressBar) {
            // One unit per contact: with three selected the maximum is 3, and each successful
            // reply adds 1.
            m_owner._cnsProgressBar->setMaxValue(static_cast<int>(m_owner.m_selectedRecords.size()));
            m_owner._cnsProgressBar->setTitle(localizedText(QStringLiteral("IDS_DELETING")));
            m_owner._cnsProgressBar->setModalWindow(m_owner.mainWindow());
            if (!m_owner.m_selectedRecords.isEmpty())
                m_owner._cnsProgressBar->show();
        }
        // Must be set before the first request goes out, because the reply handler sends the next
        // one only while it is true.
        m_deleting = true;
        deleteNextDevicePBRecord();
    } else if (m_owner._nCurrentStoreSelected == PhoneBookContoroller::kStoreLocal) {
        result = deleteLocalPBRecord();
    } else {
        CNSLOG(CNSLog::Error, "Store area error stroe = %d", m_owner._nCurrentStoreSelected);
        result = PhoneBookContoroller::ResultBadStore;
    }
    m_owner.rebuildAll();
    return result;
}

void PhoneBookContorollerEdit::deleteNextDevicePBRecord()
{
    if (m_owner.m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of delete list is 0");
        // Nothing in flight: no sheet may stay up waiting for a reply.
        endDelete();
        return;
    }
    // The record stays on the stack until its reply arrives; only then is it removed and the next
    // one taken.
    const PBRecord& record = *m_owner.m_selectedRecords.last();
    m_owner.send(PbEditWM::PB_DELETE_ITEM, QVariant::fromValue(BLPBDeleteItem { record.store(), record.index().value_or(0) }));
}

void PhoneBookContorollerEdit::handleNotifyPhonebookDeleteItem(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    const std::optional<BLPBDeleteItem> echo = PhoneBookRecordOps::echoOf<BLPBDeleteItem>(reply);
    // One failure stops the whole run. Contacts deleted by earlier replies stay deleted, and the
    // rest are left as they are.
    if (error != 0 || !echo) {
        CNSLOG(CNSLog::Error, "contact delete failed: %d", error);
        m_owner.stopProgress();
        m_owner.alert("IDS_CONTACTS_DELETE_KO", m_owner.mainWindow());
        endDelete();
        return;
    }
    if (m_owner._cnsProgressBar && !m_owner._cnsProgressBar->isStoped())
        m_owner._cnsProgressBar->AddOneUnitValue();
    const BLPbItem deleted { echo->nStoreIn, QString(), QString(), echo->nIndex };
    if (PBRecordList* list = m_owner.mutableListByStore(echo->nStoreIn)) {
        removePBItem(deleted, *list);
        // The results are a separate list, so the record has to be taken out of both. Otherwise a
        // search on show would still offer a contact that no longer exists.
        removePBItem(deleted, m_owner.m_lists->search);
        if (echo->nStoreIn == PhoneBookContoroller::kStoreSim)
            m_owner.m_sizes.nSimUsed = std::max(0, m_owner.m_sizes.nSimUsed - 1);
        else if (echo->nStoreIn == PhoneBookContoroller::kStoreMe)
            m_owner.m_sizes.nMeUsed = std::max(0, m_owner.m_sizes.nMeUsed - 1);
        m_owner.updateRecordIndication();
    }
    m_owner.refreshTable();
    if (!m_owner.m_selectedRecords.isEmpty())
        m_owner.m_selectedRecords.removeLast();
    const bool canceled = m_owner._cnsProgressBar && m_owner._cnsProgressBar->isCanceled();
    // After a reset m_deleting is false, so a late reply still updates the lists but does not
    // start another request.
    if (m_deleting && !m_owner.m_selectedRecords.isEmpty() && !canceled)
        deleteNextDevicePBRecord();
    else
        endDelete();
    m_owner.rebuildAll();
}

int PhoneBookContorollerEdit::removePBItem(const BLPbItem& item, PBRecordList& list)
{
    return PhoneBookRecordOps::removeRecord(list, item.nStore, item.nIndex);
}

int PhoneBookContorollerEdit::deleteLocalPBRecord()
{
    if (m_owner.m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of delete list is 0");
        return PhoneBookContoroller::ResultFailed;
    }
    for (qsizetype i = m_owner.m_selectedRecords.size() - 1; i >= 0; --i) {
        const PBRecordPtr& record = m_owner.m_selectedRecords.at(i);
        // Records are matched as objects, not by text, so a second contact with the same name and
        // number stays.
        m_owner.m_lists->local.removeAll(record);
        m_owner.m_lists->search.removeAll(record);
    }
    m_owner.m_selectedRecords.clear();
    // Saved once after the loop: deleting five contacts writes the file once, not five times.
    if (saveLocalPhoneBook() == PhoneBookContoroller::ResultOK) {
        m_owner.updateRecordIndication();
        m_owner.updateTableView();
    } else {
        m_owner.updateRecordIndication();
        m_owner.refreshTable();
        m_owner.alert("IDS_CONTACTS_DELETE_KO", m_owner.mainWindow());
    }
    return PhoneBookContoroller::ResultOK;
}

void PhoneBookContorollerEdit::endDelete()
{
    m_deleting = false;
    m_owner.m_selectedRecords.clear();
    m_owner.stopProgress();
}

// ---- Copying ------------------------------------------------------------------------------------

int PhoneBookContorollerEdit::checkCopyTo(int store)
{
    bool full = false;
    if (store == PhoneBookContoroller::kStoreSim)
        full = PhoneBookCapacity::deviceFull(m_owner.m_sizes.nSimUsed, m_owner.m_sizes.nSimTotal);
    else if (store == PhoneBookContoroller::kStoreMe)
        full = PhoneBookCapacity::deviceFull(m_owner.m_sizes.nMeUsed, m_owner.m_sizes.nMeTotal);
    else if (store == PhoneBookContoroller::kStoreLocal)
        full = PhoneBookCapacity::localFull(static_cast<int>(m_owner.m_lists->local.size()));
    // Asks only whether the target is full, not whether the whole selection fits, so copying five
    // contacts into one free place does start. A store number outside the three counts as having
    // room; copyToStore then does nothing with it.
    if (!full)
        return 0;
    m_owner.alert("IDS_STORAGE_IS_FULL", m_owner.mainWindow());
    return 1;
}

int PhoneBookContorollerEdit::copyToStore(int store)
{
    m_owner.fillCurrentSelectIndex();
    if (checkCopyTo(store) != 0) {
        m_owner.m_selectedRecords.clear();
        return 1;
    }
    _nCopyToStore = store;
    const int source = m_owner._nCurrentStoreSelected;
    const bool sourceDevice = source == PhoneBookContoroller::kStoreSim || source == PhoneBookContoroller::kStoreMe;
    const bool targetDevice = store == PhoneBookContoroller::kStoreSim || store == PhoneBookContoroller::kStoreMe;
    // SIM or modem to computer (0 to 2) is done at once. Any store to a different device store (0
    // to 1, 2 to 0) runs by messages. The same store or an unknown one only clears the selection,
    // and the answer is still 0.
    if (sourceDevice && store == PhoneBookContoroller::kStoreLocal) {
        copyToLocal();
    } else if (targetDevice && source >= PhoneBookContoroller::kStoreSim && source <= PhoneBookContoroller::kStoreLocal && source != store) {
        if (m_owner._cnsProgressBar && !m_owner.m_selectedRecords.isEmpty()) {
            m_owner._cnsProgressBar->setTitle(localizedText(QStringLiteral("Copying...")));
            m_owner._cnsProgressBar->setMaxValue(static_cast<int>(m_owner.m_selectedRecords.size()));
            m_owner._cnsProgressBar->setCurrentValue(0);
            m_owner._cnsProgressBar->setModalWindow(m_owner.mainWindow());
            m_owner._cnsProgressBar->show();
        }
        copyToDeviceNext();
    } else {
        m_owner.m_selectedRecords.clear();
    }
    m_owner.rebuildAll();
    return 0;
}

int PhoneBookContorollerEdit::copyToDeviceNext()
{
    if (m_owner.m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of select list is 0");
        endCopy();
        return 1;
    }
    // Set at every step, so the reply counts as part of the run and sends the next contact.
    _blAddNewCopy = true;
    const PBRecord& record = *m_owner.m_selectedRecords.last();
    // Names are shortened for the SIM only, so a long name is copied in cut form instead of being
    // refused; the source record keeps its full name.
    const QString name =
        _nCopyToStore == PhoneBookContoroller::kStoreSim ? PhoneBookTextRules::cutName(record.name(), m_owner.m_limits.nSimMaxNameLen) : record.name();
    const int result = addDevicePBRecordByName(name, record.number(), _nCopyToStore);
    // The full store has already been reported by the call above; what is left is to drop the
    // waiting contacts and end the run.
    if (result != PhoneBookContoroller::ResultOK)
        endCopy();
    return result;
}

void PhoneBookContorollerEdit::copyToLocal()
{
    const int selected = static_cast<int>(m_owner.m_selectedRecords.size());
    const int count = PhoneBookCapacity::localCopyCount(selected, static_cast<int>(m_owner.m_lists->local.size()));
    // The loop works on its own list, because the page's selection is cleared before the adds,
    // each of which saves the file and refreshes the table.
    const PBRecordList records = m_owner.m_selectedRecords;
    m_owner.m_selectedRecords.clear();
    for (int i = 0; i < count; ++i)
        addLocalPBRecordByName(records.at(i)->name(), records.at(i)->number());
    m_owner.updateRecordIndication();
    // If eight are selected and localCopyCount answers 5, the first five are copied and a single
    // alert follows at the end.
    if (count < selected)
        m_owner.alert("IDS_STORAGE_IS_FULL", m_owner.mainWindow());
}

void PhoneBookContorollerEdit::endCopy()
{
    _blAddNewCopy = false;
    m_owner.m_selectedRecords.clear();
    m_owner.stopProgress();
}

// ---- The computer file --------------------------------------------------------------------------

int PhoneBookContorollerEdit::saveLocalPhoneBook()
{
    if (!m_owner.writeLocalList())
        return PhoneBookContoroller::ResultFailed;
    // Listeners are told only after the file was written. On failure nothing is posted, and the
    // callers show their own alerts.
    m_owner.m_context.center.post(PbEditPN::PHONEBOOK_UPDATE);
    return PhoneBookContoroller::ResultOK;
}

void PhoneBookContorollerEdit::resetRuns()
{
    // With both flags down, a reply that arrives after the reset cannot send the next request of
    // an old run.
    _blAddNewCopy = false;
    m_deleting = false;
    _nCopyToStore = 0;
}
