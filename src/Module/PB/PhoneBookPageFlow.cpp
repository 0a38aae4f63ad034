/*
 * Carries the steps the contact pages share: loading and saving the local list, turning selected
 * rows into records, closing the edit sheet, and taking in size and limit replies with retries.
 * The derived page supplies the list on show, the sending of requests and the alerts through
 * virtual methods, and must set m_recordEditor before a record action runs. Row numbers are
 * positions in getCurrentPhoneBookList(), so refreshTable() has to follow a change of that list
 * before a selection is read.
 */
#include "Module/PB/PhoneBookPageFlow.h"

#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookPageControls.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Platform/NotificationCenter.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/LocalizedText.h"
#include "SystemUtility/CNSLog.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <utility>

PhoneBookPageFlow::PhoneBookPageFlow(const ModuleContext& context, QString userDataFolder)
    : m_context(context),
      m_userDataFolder(std::move(userDataFolder)),
      m_sheet(context.edition),
      m_lists(std::make_shared<PhoneBookLists>()),
      m_storageRetry(context.scheduler, QStringLiteral("contact store sizes")),
      m_constraintRetry(context.scheduler, QStringLiteral("contact limits"))
{
    // The table is the model's parent and deletes it, so the model must not be deleted separately.
    m_model = new PhoneBookTableModel(m_page._tableView);
    m_page._tableView->setModel(m_model);
    // The filter is how the page learns that its view came on show, which a waiting load problem
    // depends on.
    m_page._view->installEventFilter(this);
}

// Defined here, where CNSProgressBar is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
PhoneBookPageFlow::~PhoneBookPageFlow() = default;

void PhoneBookPageFlow::wireRecordActions()
{
    // Escape and the close box take the same way out as Cancel, so the busy state is cleared for
    // them too.
    m_sheet.window()->setRejectHandler([this] { actionEditCancel(); });
    connect(m_sheet._btnOK, &QPushButton::clicked, this, [this] { actionEditOK(); });
    connect(m_sheet._btnCancel, &QPushButton::clicked, this, [this] { actionEditCancel(); });
    // The lambdas fill Actions by position. Its fields have one type, so the compiler would not
    // notice two swapped entries; keep the order of the struct.
    PhoneBookPageControls::connectActions(m_page, this,
                                          { [this] { actionNew(); }, [this] { actionEdit(); },
                                            [this] { actionDelete(); }, [this] { actionSendSMS(); },
                                            [this] { actionCopyToSIM(); }, [this] { actionCopyToME(); },
                                            [this] { actionCopyToLOCAL(); } });
}

QList<int> PhoneBookPageFlow::selectedRows() const
{
    return PhoneBookPageControls::selectedRows(m_page._tableView);
}

void PhoneBookPageFlow::fillSelection()
{
    // The run gets the records themselves instead of row numbers, so rows that shift while it
    // deletes do not matter. With rows 1 and 3 selected, the record of row 3 is last and is
    // consumed first.
    m_selectedRecords.clear();
    const PBRecordList& shown = getCurrentPhoneBookList();
    for (int row : selectedRows())
        if (row >= 0 && row < shown.size())
            m_selectedRecords.append(shown.at(row));
}

void PhoneBookPageFlow::refreshTable()
{
    m_model->sync(getCurrentPhoneBookList());
}

void PhoneBookPageFlow::tableViewSelectionDidChange()
{
    PhoneBookPageControls::applySelection(m_page, selectedRows().size());
}

void PhoneBookPageFlow::actionSendSMS()
{
    // The records go out as map copies; with nothing selected the notification is still posted,
    // with an empty list.
    const QVariantList records = PhoneBookPageControls::recordMaps(getCurrentPhoneBookList(), selectedRows());
    m_context.center.post(PhoneBookNotification::SMS_SEND, { { PhoneBookNotification::KEY_VALUE_OBJECT, records } });
}

void PhoneBookPageFlow::updateRecordIndication()
{
    m_page._lblSim->setText(counterText(kStoreSim));
    m_page._lblMe->setText(counterText(kStoreMe));
    m_page._lblLocal->setText(counterText(kStoreLocal));
}

void PhoneBookPageFlow::loadLocalList()
{
    // A load without a result leaves an empty list on show and clears m_localWritable, so that
    // this empty list cannot replace the contacts in the file. m_localLoaded is set in both cases:
    // it says the attempt was made.
    const std::optional<PBRecordList> local = LocalPhoneBookFile::load(m_userDataFolder, &m_pendingLoadProblem);
    m_lists->local = local.value_or(PBRecordList());
    m_localWritable = local.has_value();
    m_localLoaded = true;
    showLoadProblemWhenVisible();
}

void PhoneBookPageFlow::showLoadProblemWhenVisible()
{
    // While the view is hidden the problem stays stored, and the next Show event brings control
    // back here.
    if (!m_pendingLoadProblem || !m_page._view->isVisible())
        return;
    // Taken out before the alert opens, so another Show event in the meantime finds nothing and
    // the user is told once.
    const LocalPhoneBookFile::LoadProblem problem = *std::exchange(m_pendingLoadProblem, std::nullopt);
    CNSLOG(CNSLog::Error, "the saved contacts could not be read: %s", qPrintable(problem.why));
    alertText(localizedText(problem.readOnly ? QStringLiteral("IDS_CONTACTS_LOAD_READONLY")
                                             : QStringLiteral("IDS_CONTACTS_LOAD_KO")));
}

bool PhoneBookPageFlow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page._view && event->type() == QEvent::Show && m_pendingLoadProblem) {
        // After the show has finished: the alert is a sheet of the window the page is in.
        m_context.scheduler.postAfter(0, [self = QPointer<PhoneBookPageFlow>(this)] {
            if (self)
                self->showLoadProblemWhenVisible();
        });
    }
    // The Show event is only observed; passing it on lets the view handle it as usual.
    return QObject::eventFilter(watched, event);
}

bool PhoneBookPageFlow::writeLocalList()
{
    // The flag from loadLocalList() goes along, so a file that could not be read is refused here
    // and the caller gets false.
    return LocalPhoneBookFile::saveIfLoaded(m_userDataFolder, m_lists->local, m_localWritable);
}

void PhoneBookPageFlow::actionEditCancel()
{
    closeEditWindow();
}

void PhoneBookPageFlow::closeEditWindow()
{
    m_sheet.closeIdle();
}

void PhoneBookPageFlow::finishSheetFailure()
{
    m_sheet.requestFailed();
}

void PhoneBookPageFlow::stopProgress()
{
    if (_cnsProgressBar && !_cnsProgressBar->isStoped())
        _cnsProgressBar->stop();
}

QString PhoneBookPageFlow::counterText(int store) const
{
    switch (store) {
    case kStoreSim:
    case kStoreMe:
        return PhoneBookPageControls::deviceCounterText(m_sizes, store);
    case kStoreLocal:
        return localCounterText();
    default:
        return QString();
    }
}

int PhoneBookPageFlow::applyRightClickMenu(int currentStore, bool blockedBySheet)
{
    const bool progressRunning = _cnsProgressBar && !_cnsProgressBar->isStoped();
    // A disabled New button blocks the whole menu, because applyMenu() turns the menu's New item
    // on unconditionally.
    if (progressRunning || !m_page._btnNew->isEnabled() || blockedBySheet)
        return 1;
    PhoneBookPageControls::applyMenu(m_page, selectedRows().size(), currentStore);
    return 0;
}

// A size or limit reply of type T into `kept`; a failure is asked again through `retry`.
template <typename T>
bool PhoneBookPageFlow::acceptReply(const QVariantMap& reply, BoundedRetry& retry, const QString& request,
                                    const char* what, T& kept)
{
    const int error = WorkNotification::GetErrorCode(reply);
    const QVariant value = WorkNotification::GetValueObject(reply);
    // A reply with error 0 but another payload type is a failure too: value() would turn it into a
    // default T and overwrite the figures already kept. On failure `kept` is untouched.
    if (error != 0 || value.metaType() != QMetaType::fromType<T>()) {
        CNSLOG(CNSLog::Error, "%s read failed: %d", what, error);
        // The retry may run after this call has returned, so the request name is copied. `what` is
        // captured as a bare pointer and must outlive the retry, as the string literals passed
        // below do.
        retry.failed([this, request] { send(request); },
                     [what] { CNSLOG(CNSLog::Error, "%s: gave up, the page stays not ready", what); });
        return false;
    }
    retry.succeeded();
    kept = value.value<T>();
    return true;
}

bool PhoneBookPageFlow::acceptStorageInfo(const QVariantMap& reply)
{
    // T follows from the type of m_sizes, so the payload must be exactly a BLPBStorageInfo.
    return acceptReply(reply, m_storageRetry, WorkMessage::PB_GET_STORAGE_INFO, "contact store sizes", m_sizes);
}

void PhoneBookPageFlow::requestConstraint()
{
    // Reset comes before sending, so this request starts with a full set of attempts even if an
    // earlier run gave up.
    m_constraintRetry.reset();
    send(WorkMessage::PB_GET_CONSTRAINT);
}

bool PhoneBookPageFlow::acceptConstraint(const QVariantMap& reply)
{
    return acceptReply(reply, m_constraintRetry, WorkMessage::PB_GET_CONSTRAINT, "contact limits", m_limits);
}
