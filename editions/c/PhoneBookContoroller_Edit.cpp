// The record operations of edition C's contacts page: the edit sheet (add, edit), deleting and
// copying.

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
    QString text = localizedText(key);
    const qsizetype at = text.indexOf(QLatin1String("%@"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}

bool zPbEditIsTelNumber(const QString& number)
{
    // The leading :: picks the class in the global namespace; without it the name would mean this
    // namespace's own PhoneBookContoroller.
    return ::PhoneBookContoroller::PBIsTelNumber(number);
}

int zPbEditStore(int store)
{
    // Stores 0 to 2 pass through; 5 or -1 is logged and becomes 2. Callers then test for the
    // computer store, so a bad number ends in the local branch and is not put into a work request.
    if (store >= PBRecord::kStoreSim && store <= PBRecord::kStoreLocal)
        return store;
    CNSLOG(CNSLog::Error, "Store area error stroe = %d", store);
    return PBRecord::kStoreLocal;
}

} // namespace

bool PhoneBookContoroller::refuseWhileBusy(const char* what) const
{
    // Callers ask this before they change anything. In particular fillSelection must wait for it,
    // because a running delete or copy still works through m_selectedRecords between its replies.
    if (!m_inFlight)
        return false;
    // A new run would take the outstanding reply for its own.
    CNSLOG(CNSLog::Warnning, "contacts: %s refused, a request is still unanswered", what);
    return true;
}

// ---- The edit sheet -----------------------------------------------------------------------------

void PhoneBookContoroller::actionNew()
{
    // The fields are set before showEditWindow, which refreshes OK on the way to opening. With
    // m_openForAdd on and no edited record, OK adds to the store shown when it is pressed.
    m_sheet._txtName->setText(QString());
    m_sheet._txtNumber->setText(QString());
    m_openForAdd = true;
    m_editRecord.reset();
    showEditWindow();
}

void PhoneBookContoroller::actionEdit()
{
    const QList<int> rows = selectedRows();
    const PBRecordPtr record = rows.isEmpty() ? nullptr : m_model->recordAt(rows.first());
    if (!record)
        return;
    m_editRecord = record;
    m_sheet._txtName->setText(record->name());
    m_sheet._txtNumber->setText(record->number());
    m_openForAdd = false;
    showEditWindow();
}

void PhoneBookContoroller::showEditWindow()
{
    m_sheet.endRequest();
    callBackTxtNameOrNumberChanged();
    m_sheet.open(mainWindow());
    m_sheet._txtName->setFocus();
}

void PhoneBookContoroller::callBackTxtNameOrNumberChanged()
{
    m_sheet.updateOK();
}

void PhoneBookContoroller::actionEditOK()
{
    // refuseWhileBusy comes last, so it logs only when the sheet itself would have gone ahead; a
    // delete or copy may be waiting for its reply while the sheet is open.
    if (m_sheet.isBusy() || !m_sheet._btnOK->isEnabled() || refuseWhileBusy("the sheet's OK"))
        return;
    m_sheet.beginRequest();
    const QString name = m_sheet._txtName->text();
    const QString number = m_sheet._txtNumber->text();
    if (m_openForAdd)
        addPhoneBookRecordByName(name, number, m_currentStore);
    else
        updatePhoneBookRecordByName(name, number, m_editRecord ? m_editRecord->store() : m_currentStore);
}

void PhoneBookContoroller::actionEditCancel()
{
    closeEditWindow();
}

void PhoneBookContoroller::closeEditWindow()
{
    m_sheet.closeIdle();
}

void PhoneBookContoroller::finishSheetFailure()
{
    m_sheet.requestFailed();
}

// ---- Adding -------------------------------------------------------------------------------------

int PhoneBookContoroller::addPhoneBookRecordByName(const QString& name, const QString& number, int store)
{
    // For the computer store the result is final. For SIM and modem it tells only whether the
    // request went out; success or failure on the device is handled in handleAddItem, which reads
    // m_copying to tell a single add from a copy step.
    store = zPbEditStore(store);
    if (store == kStoreLocal)
        return addLocalPBRecordByName(name, number);
    m_copying = false;
    sendAdd(store, name, number);
    return m_inFlight ? ResultOK : ResultFailed;
}

void PhoneBookContoroller::sendAdd(int store, const QString& name, const QString& number)
{
    m_inFlight = m_channel.send(ZPbEditWM::PB_ADD_ITEM, QVariant::fromValue(BLPBNewItem { store, name, number }));
    // A request that was sent is finished by handleAddItem. One that was not gets no reply, so the
    // sheet and the run are ended here.
    if (m_inFlight)
        return;
    finishSheetFailure();
    endRun();
}

int PhoneBookContoroller::addLocalPBRecordByName(const QString& name, const QString& number)
{
    int result = ResultFailed;
    if (zPbEditIsTelNumber(number)) {
        const PBRecordPtr record = PBRecord::create(name, number, kStoreLocal);
        m_lists->local.append(record);
        result = saveLocalPhoneBook();
        // The list stays what the file holds, so trying again adds the contact once.
        if (result != ResultOK)
            m_lists->local.removeAll(record);
    }
    m_sheet.showSpinner(false);
    if (result == ResultOK) {
        closeEditWindow();
        m_model->reload();
        // The record was appended, so last() is the new one, and the reload comes first so that
        // the model has its row. With another tab on show no row is selected.
        if (m_currentStore == kStoreLocal)
            selectRecord(m_lists->local.last());
    } else {
        if (m_sheet.isVisible())
            alert(zPbEditFilled("IDC_CONTACT_PROGRESS_ADD_FAILURE", name), m_sheet.window());
        finishSheetFailure();
    }
    updateRecordIndication();
    m_lists->notifyChanged();
    return result;
}

void PhoneBookContoroller::handleAddItem(const QVariantMap& reply)
{
    m_inFlight = false;
    m_sheet.showSpinner(false);
    const std::optional<BLPBNewItem> echo = PhoneBookRecordOps::echoOf<BLPBNewItem>(reply);
    const int error = WorkNotification::GetErrorCode(reply);
    // An echoed store other than SIM or modem counts as a failure even with error 0, because the
    // list lookup and the counters below depend on it.
    if (error != 0 || !echo || echo->nStoreIn < kStoreSim || echo->nStoreIn > kStoreMe) {
        CNSLOG(CNSLog::Error, "contact add failed: %d", error);
        QString names;
        if (m_copying) {
            QStringList waiting;
            for (const PBRecordPtr& record : std::as_const(m_selectedRecords))
                waiting << record->name();
            names = waiting.join(QLatin1Char(';'));
        } else {
            names = echo ? echo->strName : m_sheet._txtName->text();
        }
        // The window is chosen and the names are collected before endRun, which stops the progress
        // sheet and empties the selection. After a failed copy step the contacts not yet sent are
        // dropped, not retried.
        QWidget* over = sheetOrMainWindow();
        endRun();
        alert(zPbEditFilled("IDC_CONTACT_PROGRESS_ADD_FAILURE", names), over);
        finishSheetFailure();
        return;
    }
    bool hasIndex = false;
    const int index = WorkNotification::GetValueObject(reply).toInt(&hasIndex);
    const PBRecordPtr record =
        PBRecord::create(echo->strName, echo->strNumber, echo->nStoreIn, hasIndex ? std::optional<int>(index) : std::nullopt);
    if (m_copying) {
        if (m_progress && !m_progress->isStoped())
            m_progress->AddOneUnitValue();
        if (!m_selectedRecords.isEmpty())
            m_selectedRecords.removeLast();
        // Cancel stops the chain, not the request already answered. If two of five contacts are
        // done when it is seen, those two stay on the device and in the list, and the other three
        // are not sent.
        const bool canceled = m_progress && m_progress->isCanceled();
        if (!m_selectedRecords.isEmpty() && !canceled)
            copyToDeviceNext();
        else
            endRun();
        m_lists->byStore(echo->nStoreIn).prepend(record);
        changeUsed(echo->nStoreIn, 1);
        if (echo->nStoreIn == m_currentStore)
            m_model->reload();
    } else {
        closeEditWindow();
        // Device contacts go to the front of their list, while a new computer contact goes to the
        // end.
        m_lists->byStore(echo->nStoreIn).prepend(record);
        changeUsed(echo->nStoreIn, 1);
        if (echo->nStoreIn == m_currentStore) {
            m_model->reload();
            selectRecord(record);
        }
    }
    m_lists->notifyChanged();
}

void PhoneBookContoroller::changeUsed(int store, int delta)
{
    if (store == kStoreSim)
        m_sizes.nSimUsed = std::max(0, m_sizes.nSimUsed + delta);
    else if (store == kStoreMe)
        m_sizes.nMeUsed = std::max(0, m_sizes.nMeUsed + delta);
    updateRecordIndication();
}

// ---- Editing ------------------------------------------------------------------------------------

int PhoneBookContoroller::updatePhoneBookRecordByName(const QString& name, const QString& number, int store)
{
    store = zPbEditStore(store);
    if (store == kStoreLocal)
        return updateLocalPBRecordByName(name, number);
    // Without an index the device contact cannot be addressed, so the edit fails here and nothing
    // is sent. Both tests must come before the index is read below.
    if (!m_editRecord || !m_editRecord->index()) {
        alert(localizedText(QStringLiteral("IDC_CONTACT_MODIFY_EDIT_FAILURE")), m_sheet.window());
        finishSheetFailure();
        return ResultFailed;
    }
    m_inFlight = m_channel.send(ZPbEditWM::PB_UPDATE_ITEM,
                                QVariant::fromValue(BLPbItem { store, name, number, *m_editRecord->index() }));
    if (!m_inFlight) {
        finishSheetFailure();
        return ResultFailed;
    }
    return ResultOK;
}

int PhoneBookContoroller::updateLocalPBRecordByName(const QString& name, const QString& number)
{
    m_sheet.showSpinner(false);
    const PBRecordPtr record = m_editRecord;
    // The contact may have left the list while the sheet was open. Changing it then would write a
    // file without it and still report success, so the sheet closes and the result is
    // ResultFailed.
    if (!record || !m_lists->local.contains(record)) {
        CNSLOG(CNSLog::Error, "the edited computer contact is no longer listed: nothing written");
        closeEditWindow();
        return ResultFailed;
    }
    int result = ResultFailed;
    if (zPbEditIsTelNumber(number)) {
        const QString oldName = record->name();
        const QString oldNumber = record->number();
        // Changes the object the list already holds, because the save takes its values from the
        // list. The old pair is kept to undo this when the save fails.
        record->setName(name);
        record->setNumber(number);
        result = saveLocalPhoneBook();
        if (result != ResultOK) {
            record->setName(oldName);
            record->setNumber(oldNumber);
        }
    }
    if (result == ResultOK) {
        closeEditWindow();
        m_model->reload();
        m_lists->notifyChanged();
    } else {
        alert(localizedText(QStringLiteral("IDC_CONTACT_MODIFY_EDIT_FAILURE")), m_sheet.window());
        finishSheetFailure();
    }
    return result;
}

void PhoneBookContoroller::handleUpdateItem(const QVariantMap& reply)
{
    m_inFlight = false;
    // Runs for success too, before the reply is judged; a good reply then closes the sheet just
    // below.
    finishSheetFailure();
    const int error = WorkNotification::GetErrorCode(reply);
    const std::optional<BLPbItem> echo = PhoneBookRecordOps::echoOf<BLPbItem>(reply);
    if (error != 0 || !echo) {
        CNSLOG(CNSLog::Error, "contact update failed: %d", error);
        alert(localizedText(QStringLiteral("IDC_CONTACT_MODIFY_EDIT_FAILURE")), sheetOrMainWindow());
        return;
    }
    closeEditWindow();
    const PBRecordList* list =
        echo->nStore == kStoreSim || echo->nStore == kStoreMe ? &m_lists->byStore(echo->nStore) : nullptr;
    // The device has already made the change. If the contact has left the list meanwhile, there is
    // no row to alter, so table and listeners are left alone.
    if (!PhoneBookRecordOps::applyUpdate(list, *echo)) {
        CNSLOG(CNSLog::Error, "updated contact %d/%d is no longer listed: nothing written", echo->nStore, echo->nIndex);
        return;
    }
    m_model->reload();
    m_lists->notifyChanged();
}

// ---- Deleting -----------------------------------------------------------------------------------

void PhoneBookContoroller::actionDelete()
{
    if (refuseWhileBusy("delete"))
        return;
    QPointer<PhoneBookContoroller> self(this);
    messageOKCancelWithSelector(
        localizedText(QStringLiteral("IDS_PAGE_CONTACT_SUREDEL")), mainWindow(),
        [self](int returnCode, const QVariant&) {
            if (self && returnCode == APPShell::AlertDefaultReturn)
                self->deleteSelectedPhoneBookRecord();
        },
        QVariant());
}

void PhoneBookContoroller::deleteSelectedPhoneBookRecord()
{
    if (refuseWhileBusy("delete"))
        return;
    // Reads the selection after the confirmation, not when the question was put. An empty one
    // shows no progress sheet on the device path and is logged and ended by
    // deleteNextDeviceRecord.
    fillSelection();
    const int store = zPbEditStore(m_currentStore);
    if (store == kStoreLocal) {
        deleteLocalRecords();
        return;
    }
    if (m_progress && !m_selectedRecords.isEmpty()) {
        m_progress->setTitle(localizedText(QStringLiteral("IDS_SMSPROGRESSDLG_DELETING")));
        m_progress->setMaxValue(static_cast<int>(m_selectedRecords.size()));
        m_progress->setCurrentValue(0);
        m_progress->setModalWindow(mainWindow());
        m_progress->show();
    }
    // Tells handleDeleteItem to send the next record after a good reply; endRun turns it off.
    m_deleting = true;
    deleteNextDeviceRecord();
}

void PhoneBookContoroller::deleteNextDeviceRecord()
{
    if (m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of delete list is 0");
        endRun();
        return;
    }
    // Sends one record and returns; the reply continues the chain. Three contacts A, B and C go
    // out as C, B, A, each leaving m_selectedRecords only when its own reply has come.
    const PBRecord& record = *m_selectedRecords.last();
    m_inFlight = m_channel.send(ZPbEditWM::PB_DELETE_ITEM,
                                QVariant::fromValue(BLPBDeleteItem { record.store(), record.index().value_or(0) }));
    if (!m_inFlight)
        endRun();
}

void PhoneBookContoroller::handleDeleteItem(const QVariantMap& reply)
{
    m_inFlight = false;
    const int error = WorkNotification::GetErrorCode(reply);
    const std::optional<BLPBDeleteItem> echo = PhoneBookRecordOps::echoOf<BLPBDeleteItem>(reply);
    // One failure ends the whole run: contacts deleted before it stay deleted, the rest are not
    // tried. endRun comes before the alert so that the progress is stopped first.
    if (error != 0 || !echo || echo->nStoreIn < kStoreSim || echo->nStoreIn > kStoreMe) {
        CNSLOG(CNSLog::Error, "contact delete failed: %d", error);
        endRun();
        alert(localizedText(QStringLiteral("IDC_CONTACT_PROGRESS_DELETE_FAILURE")), mainWindow());
        return;
    }
    if (m_progress && !m_progress->isStoped())
        m_progress->AddOneUnitValue();
    // The echoed contact, wherever it is now; the modem's count went down either way.
    PhoneBookRecordOps::removeRecord(m_lists->byStore(echo->nStoreIn), echo->nStoreIn, echo->nIndex);
    PhoneBookRecordOps::removeRecord(m_selectedRecords, echo->nStoreIn, echo->nIndex);
    changeUsed(echo->nStoreIn, -1);
    if (echo->nStoreIn == m_currentStore)
        m_model->reload();
    m_lists->notifyChanged();
    const bool canceled = m_progress && m_progress->isCanceled();
    if (m_deleting && !m_selectedRecords.isEmpty() && !canceled)
        deleteNextDeviceRecord();
    else
        endRun();
}

void PhoneBookContoroller::deleteLocalRecords()
{
    if (m_selectedRecords.isEmpty()) {
        CNSLOG(CNSLog::Error, "the count of delete list is 0");
        endRun();
        return;
    }
    // Saved before the loop so that a failed save can bring back the contacts in their old order,
    // not just append them again.
    const PBRecordList before = m_lists->local;
    for (const PBRecordPtr& record : std::as_const(m_selectedRecords))
        m_lists->local.removeAll(record);
    m_selectedRecords.clear();
    if (saveLocalPhoneBook() != ResultOK) {
        m_lists->local = before;
        alert(localizedText(QStringLiteral("IDC_CONTACT_PROGRESS_DELETE_FAILURE")), mainWindow());
    }
    updateRecordIndication();
    m_model->reload();
    m_lists->notifyChanged();
}

// ---- Copying ------------------------------------------------------------------------------------

int PhoneBookContoroller::copyToStore(int store)
{
    // A result of 0 does not prove that anything was copied: it also covers an empty selection and
    // a target equal to the shown store, and a device copy has only begun. 1 means refused.
    if (refuseWhileBusy("copy"))
        return 1;
    fillSelection();
    if (m_selectedRecords.isEmpty() || store == m_currentStore || store < kStoreSim || store > kStoreLocal) {
        CNSLOG(CNSLog::Error, "the count of select list is 0");
        endRun();
        return 0;
    }
    const int selected = static_cast<int>(m_selectedRecords.size());
    // Room, not fullness: the whole selection must fit.
    const char* tooMany = nullptr;
    // The test is on the number of free places: with 100 in total and 97 used, three contacts fit
    // exactly and four are refused as a whole.
    if (store == kStoreSim && selected > m_sizes.nSimTotal - m_sizes.nSimUsed)
        tooMany = "IDS_PAGE_CONTACT_SIMMAXSTOR";
    else if (store == kStoreMe && selected > m_sizes.nMeTotal - m_sizes.nMeUsed)
        tooMany = "IDS_PAGE_CONTACT_PHONEMAXSTOR";
    if (tooMany) {
        endRun();
        alert(localizedText(tooMany), mainWindow());
        return 1;
    }
    // Later steps read the target from here, so a tab change between two replies does not send the
    // rest elsewhere.
    m_copyTo = store;
    if (store == kStoreLocal) {
        copyToLocal();
        return 0;
    }
    if (m_progress) {
        m_progress->setTitle(localizedText(QStringLiteral("IDS_PROGRESS_COPYING")));
        m_progress->setMaxValue(selected);
        m_progress->setCurrentValue(0);
        m_progress->setModalWindow(mainWindow());
        m_progress->show();
    }
    copyToDeviceNext();
    return 0;
}

void PhoneBookContoroller::copyToDeviceNext()
{
    if (m_selectedRecords.isEmpty()) {
        endRun();
        return;
    }
    // Must be on before sendAdd, whose failure path turns it off again through endRun.
    m_copying = true;
    // SIM names go uncut: the modem answers a name too long for it with an error.
    const PBRecord& record = *m_selectedRecords.last();
    sendAdd(m_copyTo, record.name(), record.number());
}

void PhoneBookContoroller::copyToLocal()
{
    // Every selected record, no capacity check; numbers the computer store refuses are named.
    PBRecordList added;
    QStringList refused;
    for (const PBRecordPtr& source : std::as_const(m_selectedRecords)) {
        if (zPbEditIsTelNumber(source->number()))
            added.append(PBRecord::create(source->name(), source->number(), kStoreLocal));
        else
            refused << source->name();
    }
    // Placed after the loop because it empties the m_selectedRecords the loop reads.
    endRun();
    m_lists->local += added;
    // Nothing is written when every number was refused. After a failed save the added records
    // leave the list and their names join the refused ones, so a single alert covers both causes.
    if (!added.isEmpty() && saveLocalPhoneBook() != ResultOK) {
        for (const PBRecordPtr& record : std::as_const(added)) {
            m_lists->local.removeAll(record);
            refused << record->name();
        }
    }
    if (!refused.isEmpty())
        alert(zPbEditFilled("IDC_CONTACT_PROGRESS_ADD_FAILURE", refused.join(QLatin1Char(';'))), mainWindow());
    updateRecordIndication();
    if (m_currentStore == kStoreLocal)
        m_model->reload();
    m_lists->notifyChanged();
}

void PhoneBookContoroller::endRun()
{
    // Ends a run however it came about: done, cancelled, failed or empty. m_inFlight is not part
    // of it, since it describes a request rather than a run.
    m_copying = false;
    m_deleting = false;
    m_selectedRecords.clear();
    stopProgress();
}

void PhoneBookContoroller::stopProgress()
{
    if (m_progress && !m_progress->isStoped())
        m_progress->stop();
}

// ---- The computer file --------------------------------------------------------------------------

int PhoneBookContoroller::saveLocalPhoneBook()
{
    // Takes the whole local list, so callers change it first and restore it on ResultFailed. That
    // holds for adding, editing, deleting and copying alike.
    if (!LocalPhoneBookFile::saveIfLoaded(m_userDataFolder, m_lists->local, m_localWritable))
        return ResultFailed;
    return ResultOK;
}

} // namespace zelmora
