/*
 * Runs adding, editing, deleting and copying of contacts for the page it holds by reference.
 * Computer contacts change at once: the list changes, the file is saved, and a failed save puts
 * the list back. SIM and modem contacts need a round trip: a request sets m_inFlight, and the
 * matching handle method changes list and table when the reply comes. Deleting or copying several
 * is a chain in which a good reply takes one record off m_selectedRecords and sends the next.
 * endRun closes a chain and clears that selection, so names for a message must be read before it.
 */
#include "editions/c/PhoneBookContorollerEdit.h"

#include "editions/c/PhoneBookContoroller.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookRecordOps.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace zelmora {

namespace {

namespace ZPbEditWM = WorkMessage;

// The text of key with its "%@" replaced by argument once; the text is never used as a format.
QString zPbEditFilled(const char* key, const QString& argument)
{
    // A text without the placeholder comes back unchanged. The argument is not searched again:
    // with "Failed: %@" and the name "A%@B", the mark is found at 8 and the result is "Failed:
    // A%@B".
    QString text = localizedText(key);
    const qsizetype at = text.indexOf(QLatin1String("%@"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}

bool zPbEditIsTelNumber(const QString& number)
{
    return ::PhoneBookContoroller::PBIsTelNumber(number);
}

int zPbEditStore(int store)
{
    if (store >= PBRecord::kStoreSim && store <= PBRecord::kStoreLocal)
        return store;
    CNSLOG(CNSLog::Error, "Store area error stroe = %d", store);
    return PBRecord::kStoreLocal;
}

} // namespace

PhoneBookContorollerEdit::PhoneBookContorollerEdit(PhoneBookContoroller& owner) : m_owner(owner) {}

bool PhoneBookContorollerEdit::refuseWhileBusy(const char* what) const
{
    if (!m_inFlight)
        return false;
    // A new run would take the outstanding reply for its own.
    CNSLOG(CNSLog::Warnning, "contacts: %s refused, a request is still unanswered", what);
    return true;
}

// ---- The edit sheet -----------------------------------------------------------------------------

void PhoneBookContorollerEdit::actionNew()
{
    m_owner.m_sheet._txtName->setText(QString());
    m_owner.m_sheet._txtNumber->setText(QString());
    m_openForAdd = true;
    m_owner.m_editRecord.reset();
    showEditWindow();
}

void PhoneBookContorollerEdit::actionEdit()
{
    // Takes the first selected row; without a record for it nothing opens and the earlier edit
    // state stays. The record is kept, not its row, so a later sort or tab change does not
    // redirect the edit.
    const QList<int> rows = m_owner.selectedRows();
    const PBRecordPtr record = rows.isEmpty() ? nullptr : m_owner.m_model->recordAt(rows.first());
    if (!record)
        return;
    m_owner.m_editRecord = record;
    m_owner.m_sheet._txtName->setText(record->name());
    m_owner.m_sheet._txtNumber->setText(record->number());
    m_openForAdd = false;
    showEditWindow();
}

void PhoneBookContorollerEdit::showEditWindow()
{
    m_owner.m_sheet.endRequest();
    callBackTxtNameOrNumberChanged();
    m_owner.m_sheet.open(m_owner.mainWindow());
    m_owner.m_sheet._txtName->setFocus();
}

void PhoneBookContorollerEdit::callBackTxtNameOrNumberChanged()
{
    m_owner.m_sheet.updateOK();
}

void PhoneBookContorollerEdit::actionEditOK()
{
    if (m_owner.m_sheet.isBusy() || !m_owner.m_sheet._btnOK->isEnabled() || refuseWhileBusy("the sheet's OK"))
        return;
    m_owner.m_sheet.beginRequest();
    const QString name = m_owner.m_sheet._txtName->text();
    const QString number = m_owner.m_sheet._txtNumber->text();
    // A new contact goes to the store on show, an edit to the record's own store. A SIM contact
    // opened for editing is therefore still sent to store 0 after the user turns to the modem tab.
    if (m_openForAdd)
        addPhoneBookRecordByName(name, number, m_owner.m_currentStore);
    else
        updatePhoneBookRecordByName(name, number, m_owner.m_editRecord ? m_owner.m_editRecord->store() : m_owner.m_currentStore);
}

// ---- Adding -------------------------------------------------------------------------------------

int PhoneBookContorollerEdit::addPhoneBookRecordByName(const QString& name, const QString& number, int store)
{
    // ResultOK means saved for the computer store but only sent for SIM and modem, whose outcome
    // comes to handleAddItem. Turning m_copying off makes that handler treat the reply as a single
    // add.
    store = zPbEditStore(store);
    if (store == PhoneBookContoroller::kStoreLocal)
        return addLocalPBRecordByName(name, number);
    m_copying = false;
    sendAdd(store, name, number);
    return m_inFlight ? PhoneBookContoroller::ResultOK : PhoneBookContoroller::ResultFailed;
}

void PhoneBookContorollerEdit::sendAdd(int store, const QString& name, const QString& number)
{
    // Used by single adds and by each step of a copy. If sending fails no reply will do the
    // cleaning up, so the run is ended here, which also drops the rest of a copy.
    m_inFlight = m_owner.m_channel.send(ZPbEditWM::PB_ADD_ITEM, QVariant::fromValue(BLPBNewItem { store, name, number }));
    if (m_inFlight)
        return;
    m_owner.finishSheetFailure();
    endRun();
}

int PhoneBookContorollerEdit::addLocalPBRecordByName(const QString& name, const QString& number)
{
    int result = PhoneBookContoroller::ResultFailed;
    // The save writes the list as it stands, so the record must be in it before the call. A
    // refused number skips both steps and leaves ResultFailed. The later removeAll compares
    // pointers, so another contact with the same name and number is not taken out with it.
    if (zPbEditIsTelNumber(number)) {
        const PBRecordPtr record = PBRecord::create(name, number, PhoneBookContoroller::kStoreLocal);
        m_owner.m_lists->local.append(record);
        result = saveLocalPhoneBook();
        // The list stays what the file holds, so trying again adds the contact once.
        if (result != PhoneBookContoroller::ResultOK)
            m_owner.m_lists->local.removeAll(record);
    }
    m_owner.m_sheet.showSpinner(false);
    if (result == PhoneBookContoroller::ResultOK) {
        m_owner.closeEditWindow();
        m_owner.refreshTable();
        if (m_owner.m_currentStore == PhoneBookContoroller::kStoreLocal)
            m_owner.selectRecord(m_owner.m_lists->local.last());
    } else {
        if (m_owner.m_sheet.isVisible())
            m_owner.alert(zPbEditFilled("IDC_CONTACT_PROGRESS_ADD_FAILURE", name), m_owner.m_sheet.window());
        m_owner.finishSheetFailure();
    }
    m_owner.updateRecordIndication();
    m_owner.m_lists->notifyChanged();
    return result;
}

void PhoneBookContorollerEdit::handleAddItem(const QVariantMap& reply)
{
    // Cleared first, since the request is over whether it worked or not, and copyToDeviceNext
    // below sets it anew for the next contact.
    m_inFlight = false;
    m_owner.m_sheet.showSpinner(false);
    const std::optional<BLPBNewItem> echo = PhoneBookRecordOps::echoOf<BLPBNewItem>(reply);
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != 0 || !echo || echo->nStoreIn < PhoneBookContoroller::kStoreSim || echo->nStoreIn > PhoneBookContoroller::kStoreMe) {
        CNSLOG(CNSLog::Error, "contact add failed: %d", error);
        QString names;
        // A failed copy names the contacts still waiting, the failed one among them. Copying A, B
        // and C starts with C; if C works and B fails, the text names "A;B". The names are joined
        // here because endRun empties the list.
        if (m_copying) {
            QStringList waiting;
            for (const PBRecordPtr& record : std::as_const(m_owner.m_selectedRecords))
                waiting << record->name();
            names = waiting.join(QLatin1Char(';'));
        } else {
            names = echo ? echo->strName : m_owner.m_sheet._txtName->text();
        }
        QWidget* over = m_owner.sheetOrMainWindow();
        endRun();
        m_owner.alert(zPbEditFilled("IDC_CONTACT_PROGRESS_ADD_FAILURE", names), over);
        m_owner.finishSheetFailure();
        return;
    }
    // The reply's value becomes the new record's index. If it is not a number the contact is still
    // listed, but without an index, and updatePhoneBookRecordByName turns down a later edit of it.
    bool hasIndex = false;
    const int index = WorkNotification::GetValueObject(reply).toInt(&hasIndex);
    const PBRecordPtr record =
        PBRecord::create(echo->strName, echo->strNumber, echo->nStoreIn, hasIndex ? std::optional<int>(index) : std::nullopt);
    if (m_copying) {
        if (m_owner._cnsProgressBar && !m_owner._cnsProgressBar->isStoped())
            m_owner._cnsProgressBar->AddOneUnitValue();
        // The last record is the one copyToDeviceNext sent, so it is the one now done. Cancel is
        // looked at between requests: the contact already sent is still listed and counted below,
        // and no further one goes out.
        if (!m_owner.m_selectedRecords.isEmpty())
            m_owner.m_selectedRecords.removeLast();
        const bool canceled = m_owner._cnsProgressBar && m_owner._cnsProgressBar->isCanceled();
        if (!m_owner.m_selectedRecords.isEmpty() && !canceled)
            copyToDeviceNext();
        else
            endRun();
        m_owner.m_lists->byStore(echo->nStoreIn).prepend(record);
        changeUsed(echo->nStoreIn, 1);
        if (echo->nStoreIn == m_owner.m_currentStore)
            m_owner.refreshTable();
    } else {
        m_owner.closeEditWindow();
        m_owner.m_lists->byStore(echo->nStoreIn).prepend(record);
        changeUsed(echo->nStoreIn, 1);
        if (echo->nStoreIn == m_owner.m_currentStore) {
            m_owner.refreshTable();
            m_owner.selectRecord(record);
        }
    }
    m_owner.m_lists->notifyChanged();
}

void PhoneBookContorollerEdit::changeUsed(int store, int delta)
{
    // The clamp keeps a count at zero or above: used 0 with delta -1 stays 0. The computer store
    // matches neither branch; only the display is refreshed.
    if (store == PhoneBookContoroller::kStoreSim)
        m_owner.m_sizes.nSimUsed = std::max(0, m_owner.m_sizes.nSimUsed + delta);
    else if (store == PhoneBookContoroller::kStoreMe)
        m_owner.m_sizes.nMeUsed = std::max(0, m_owner.m_sizes.nMeUsed + delta);
    m_owner.updateRecordIndication();
}

// ---- Editing ------------------------------------------------------------------------------------

int PhoneBookContorollerEdit::updatePhoneBookRecordByName(const QString& name, const QString& number, int store)
{
    store = zPbEditStore(store);
    if (store == PhoneBookContoroller::kStoreLocal)
        return updateLocalPBRecordByName(name, number);
    // The update request needs the contact's index, so a record added without one cannot be sent.
    // The test also makes the dereference below valid. ResultOK means sent; handleUpdateItem gets
    // the outcome.
    if (!m_owner.m_editRecord || !m_owner.m_editRecord->index()) {
        m_owner.alert(localizedText(QStringLiteral("IDC_CONTACT_MODIFY_EDIT_FAILURE")), m_owner.m_sheet.window());
        m_owner.finishSheetFailure();
        return PhoneBookContoroller::ResultFailed;
    }
    m_inFlight = m_owner.m_channel.send(ZPbEditWM::PB_UPDATE_ITEM,
                                QVariant::fromValue(BLPbItem { store, name, number, *m_owner.m_editRecord->index() }));
    if (!m_inFlight) {
        m_owner.finishSheetFailure();
        return PhoneBookContoroller::ResultFailed;
    }
    return PhoneBookContoroller::ResultOK;
}

int PhoneBookContorollerEdit::updateLocalPBRecordByName(const QString& name, const QString& number)
{
    m_owner.m_sheet.showSpinner(false);
    const PBRecordPtr record = m_owner.m_editRecord;
    if (!record || !m_owner.m_lists->local.contains(record)) {
        CNSLOG(CNSLog::Error, "the edited computer contact is no longer listed: nothing written");
        m_owner.closeEditWindow();
        return PhoneBookContoroller::ResultFailed;
    }
    int result = PhoneBookContoroller::ResultFailed;
    if (zPbEditIsTelNumber(number)) {
        const QString oldName = record->name();
        const QString oldNumber = record->number();
        // The list holds this same object, so setting it is what brings the new values into the
        // save. If the save fails both old values go back, and a retry starts from the unchanged
        // contact.
        record->setName(name);
        record->setNumber(number);
        result = saveLocalPhoneBook();
        if (result != PhoneBookContoroller::ResultOK) {
            record->setName(oldName);
            record->setNumber(oldNumber);
        }
    }
    if (result == PhoneBookContoroller::ResultOK) {
        m_owner.closeEditWindow();
        m_owner.refreshTable();
        m_owner.m_lists->notifyChanged();
    } else {
        m_owner.alert(localizedText(QStringLiteral("IDC_CONTACT_MODIFY_EDIT_FAILURE")), m_owner.m_sheet.window());
        m_owner.finishSheetFailure();
    }
    return result;
}

void PhoneBookContorollerEdit::handleUpdateItem(const QVariantMap& reply)
{
    m_inFlight = false;
    m_owner.finishSheetFailure();
    const int error = WorkNotification::GetErrorCode(reply);
    const std::optional<BLPbItem> echo = PhoneBookRecordOps::echoOf<BLPbItem>(reply);
    if (error != 0 || !echo) {
        CNSLOG(CNSLog::Error, "contact update failed: %d", error);
        m_owner.alert(localizedText(QStringLiteral("IDC_CONTACT_MODIFY_EDIT_FAILURE")), m_owner.sheetOrMainWindow());
        return;
    }
    m_owner.closeEditWindow();
    // An echo of store 2 gives null instead of the computer list, which replies must not change.
    // The contact is looked up from the echo, not from m_editRecord, which may be another record
    // by now.
    const PBRecordList* list =
        echo->nStore == PhoneBookContoroller::kStoreSim || echo->nStore == PhoneBookContoroller::kStoreMe ? &m_owner.m_lists->byStore(echo->nStore) : nullptr;
    if (!PhoneBookRecordOps::applyUpdate(list, *echo)) {
        CNSLOG(CNSLog::Error, "updated contact %d/%d is no longer listed: nothing written", echo->nStore, echo->nIndex);
        return;
    }
    m_owner.refreshTable();
    m_owner.m_lists->notifyChanged();
}

// ---- Deleting -----------------------------------------------------------------------------------

void PhoneBookContorollerEdit::actionDelete()
{
    if (refuseWhileBusy("delete"))
        return;
    // The answer may come after the page is gone; QPointer is then null and nothing runs. The busy
    // test is repeated in deleteSelectedPhoneBookRecord, as a request can start while the question
    // is open.
    QPointer<PhoneBookContoroller> self(&m_owner);
    messageOKCancelWithSelector(
        localizedText(QStringLiteral("IDS_PAGE_CONTACT_SUREDEL")), m_owner.mainWindow(),
        [self](int returnCode, const QVariant&) {
            if (self && returnCode == APPShell::AlertDefaultReturn)
                self->deleteSelectedPhoneBookRecord();
        },
        QVariant());
}

void PhoneBookContorollerEdit::deleteSelectedPhoneBookRecord()
{
    if (refuseWhileBusy("delete"))
        return;
    // The selection is read after the question was answered. The computer store finishes inside
    // this call; the others begin a chain with one progress unit per contact, so three contacts
    // set a maximum of 3.
    m_owner.fillSelection();
    const int store = zPbEditStore(m_owner.m_currentStore);
    if (store == PhoneBookContoroller::kStoreLocal) {
        deleteLocalRecords();
        return;
    }
    if (m_owner._cnsProgressBar && !m_owner.m_selectedRecords.isEmpty()) {
        m_owner._cnsProgressBar->setTitle(localizedText(QStringLiteral("IDS_SMSPROGRESSDLG_DELETING")));
        m_owner._cnsProgressBar->setMaxValue(static_cast<int>(m_owner.m_selectedRecords.size()));
        m_owner._cnsProgressBar->setCurrentValue(0);
        m_owner._cnsProgressBar->setModalWindow(m_owner.mainWindow());
        m_owner._cnsProgressBar->show();
    }
    m_deleting = true;
    deleteNextDeviceRecord();
}

void PhoneBookContorollerEdit::deleteNextDeviceRecord()
{
    if (m_owner.m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of delete list is 0");
        endRun();
        return;
    }
    // Works from the end of the selection. The record stays in it until the reply, when
    // handleDeleteItem takes it out by store and index. If sending fails the run ends, and
    // contacts deleted earlier stay deleted.
    const PBRecord& record = *m_owner.m_selectedRecords.last();
    m_inFlight = m_owner.m_channel.send(ZPbEditWM::PB_DELETE_ITEM,
                                QVariant::fromValue(BLPBDeleteItem { record.store(), record.index().value_or(0) }));
    if (!m_inFlight)
        endRun();
}

void PhoneBookContorollerEdit::handleDeleteItem(const QVariantMap& reply)
{
    m_inFlight = false;
    const int error = WorkNotification::GetErrorCode(reply);
    const std::optional<BLPBDeleteItem> echo = PhoneBookRecordOps::echoOf<BLPBDeleteItem>(reply);
    if (error != 0 || !echo || echo->nStoreIn < PhoneBookContoroller::kStoreSim || echo->nStoreIn > PhoneBookContoroller::kStoreMe) {
        CNSLOG(CNSLog::Error, "contact delete failed: %d", error);
        endRun();
        m_owner.alert(localizedText(QStringLiteral("IDC_CONTACT_PROGRESS_DELETE_FAILURE")), m_owner.mainWindow());
        return;
    }
    if (m_owner._cnsProgressBar && !m_owner._cnsProgressBar->isStoped())
        m_owner._cnsProgressBar->AddOneUnitValue();
    // The echoed contact, wherever it is now; the modem's count went down either way.
    PhoneBookRecordOps::removeRecord(m_owner.m_lists->byStore(echo->nStoreIn), echo->nStoreIn, echo->nIndex);
    // Taking the record out of the selection moves the chain forward: with A and B selected, the
    // reply for B leaves A, and A is sent next.
    PhoneBookRecordOps::removeRecord(m_owner.m_selectedRecords, echo->nStoreIn, echo->nIndex);
    changeUsed(echo->nStoreIn, -1);
    if (echo->nStoreIn == m_owner.m_currentStore)
        m_owner.refreshTable();
    m_owner.m_lists->notifyChanged();
    const bool canceled = m_owner._cnsProgressBar && m_owner._cnsProgressBar->isCanceled();
    if (m_deleting && !m_owner.m_selectedRecords.isEmpty() && !canceled)
        deleteNextDeviceRecord();
    else
        endRun();
}

void PhoneBookContorollerEdit::deleteLocalRecords()
{
    if (m_owner.m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of delete list is 0");
        endRun();
        return;
    }
    // Keeps the list with its order. The deletion is all or nothing: if the save fails, this copy
    // comes back and the contacts stand where they were.
    const PBRecordList before = m_owner.m_lists->local;
    for (const PBRecordPtr& record : std::as_const(m_owner.m_selectedRecords))
        m_owner.m_lists->local.removeAll(record);
    m_owner.m_selectedRecords.clear();
    if (saveLocalPhoneBook() != PhoneBookContoroller::ResultOK) {
        m_owner.m_lists->local = before;
        m_owner.alert(localizedText(QStringLiteral("IDC_CONTACT_PROGRESS_DELETE_FAILURE")), m_owner.mainWindow());
    }
    m_owner.updateRecordIndication();
    m_owner.refreshTable();
    m_owner.m_lists->notifyChanged();
}

// ---- Copying ------------------------------------------------------------------------------------

int PhoneBookContorollerEdit::copyToStore(int store)
{
    // Returns 1 for a copy refused as busy or for lack of room, and 0 otherwise: nothing to do,
    // finished, or just begun. Copying onto the shown store counts as nothing to do.
    if (refuseWhileBusy("copy"))
        return 1;
    m_owner.fillSelection();
    if (m_owner.m_selectedRecords.isEmpty() || store == m_owner.m_currentStore || store < PhoneBookContoroller::kStoreSim || store > PhoneBookContoroller::kStoreLocal) {
        CNSLOG(CNSLog::Error, "the count of select list is 0");
        endRun();
        return 0;
    }
    const int selected = static_cast<int>(m_owner.m_selectedRecords.size());
    // Room, not fullness: the whole selection must fit.
    const char* tooMany = nullptr;
    // With 250 places and 248 used there is room for 2: two contacts pass, three are turned down
    // and none of them is copied.
    if (store == PhoneBookContoroller::kStoreSim && selected > m_owner.m_sizes.nSimTotal - m_owner.m_sizes.nSimUsed)
        tooMany = "IDS_PAGE_CONTACT_SIMMAXSTOR";
    else if (store == PhoneBookContoroller::kStoreMe && selected > m_owner.m_sizes.nMeTotal - m_owner.m_sizes.nMeUsed)
        tooMany = "IDS_PAGE_CONTACT_PHONEMAXSTOR";
    if (tooMany) {
        endRun();
        m_owner.alert(localizedText(tooMany), m_owner.mainWindow());
        return 1;
    }
    m_copyTo = store;
    if (store == PhoneBookContoroller::kStoreLocal) {
        copyToLocal();
        return 0;
    }
    if (m_owner._cnsProgressBar) {
        m_owner._cnsProgressBar->setTitle(localizedText(QStringLiteral("IDS_PROGRESS_COPYING")));
        m_owner._cnsProgressBar->setMaxValue(selected);
        m_owner._cnsProgressBar->setCurrentValue(0);
        m_owner._cnsProgressBar->setModalWindow(m_owner.mainWindow());
        m_owner._cnsProgressBar->show();
    }
    copyToDeviceNext();
    return 0;
}

void PhoneBookContorollerEdit::copyToDeviceNext()
{
    if (m_owner.m_selectedRecords.isEmpty()) {
        endRun();
        return;
    }
    // Set before sending: sendAdd clears it through endRun when sending fails, and setting it
    // afterwards would leave a copy marked as running.
    m_copying = true;
    // SIM names go uncut: the modem answers a name too long for it with an error.
    const PBRecord& record = *m_owner.m_selectedRecords.last();
    sendAdd(m_copyTo, record.name(), record.number());
}

void PhoneBookContorollerEdit::copyToLocal()
{
    // Every selected record, no capacity check; numbers the computer store refuses are named.
    PBRecordList added;
    QStringList refused;
    for (const PBRecordPtr& source : std::as_const(m_owner.m_selectedRecords)) {
        // Builds new records rather than sharing the pointers, so editing the computer contact
        // later leaves the SIM or modem one alone.
        if (zPbEditIsTelNumber(source->number()))
            added.append(PBRecord::create(source->name(), source->number(), PhoneBookContoroller::kStoreLocal));
        else
            refused << source->name();
    }
    endRun();
    m_owner.m_lists->local += added;
    // With three selected and one number refused, two are added and the alert names one; if the
    // save fails, both are taken out again and the alert names all three.
    if (!added.isEmpty() && saveLocalPhoneBook() != PhoneBookContoroller::ResultOK) {
        for (const PBRecordPtr& record : std::as_const(added)) {
            m_owner.m_lists->local.removeAll(record);
            refused << record->name();
        }
    }
    if (!refused.isEmpty())
        m_owner.alert(zPbEditFilled("IDC_CONTACT_PROGRESS_ADD_FAILURE", refused.join(QLatin1Char(';'))), m_owner.mainWindow());
    m_owner.updateRecordIndication();
    if (m_owner.m_currentStore == PhoneBookContoroller::kStoreLocal)
        m_owner.refreshTable();
    m_owner.m_lists->notifyChanged();
}

void PhoneBookContorollerEdit::endRun()
{
    // m_inFlight is left as it is: it follows the request, not the run, and is cleared by the
    // reply handlers or resetRuns.
    m_copying = false;
    m_deleting = false;
    m_owner.m_selectedRecords.clear();
    m_owner.stopProgress();
}

// ---- The computer file --------------------------------------------------------------------------

int PhoneBookContorollerEdit::saveLocalPhoneBook()
{
    if (!m_owner.writeLocalList())
        return PhoneBookContoroller::ResultFailed;
    return PhoneBookContoroller::ResultOK;
}

void PhoneBookContorollerEdit::resetRuns()
{
    // A reply that still comes after this does not carry a chain on: a copy's reply is handled as
    // a single add, and a delete's removes its one contact without sending another request.
    m_inFlight = false;
    m_copying = false;
    m_deleting = false;
}

void PhoneBookContorollerEdit::showEditWindowToEdit()
{
    // Fills in nothing: m_editRecord and both fields must be set before. Clearing m_openForAdd
    // makes OK update that record.
    m_openForAdd = false;
    showEditWindow();
}

} // namespace zelmora
