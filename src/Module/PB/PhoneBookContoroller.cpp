/*
 * Runs the contact page: one table that shows the SIM, modem or computer list, or the results of a
 * search in them. Start-up is a chain of worker messages: initModule registers the reply handlers
 * and starts a delayed list request, the list reply asks for storage info, that reply asks for the
 * constraint, and the constraint reply enables the New button. The record lists live in m_lists,
 * which the select window and the PhoneBookService are given too, so a change to them is followed
 * by rebuildAll and its notification. Adding, editing, deleting and copying are handed to m_edit.
 */
#include "Module/PB/PhoneBookContoroller.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSSwitchButtons.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/SelectList.h"
#include "GUIUtility/SheetDialog.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookCapacity.h"
#include "Module/PB/PhoneBookContorollerEdit.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookPageControls.h"
#include "Module/PB/PhoneBookRecordOps.h"
#include "Module/PB/PhoneBookSelectWindow.h"
#include "Module/PB/PhoneBookService.h"
#include "Module/PB/PhoneBookSort.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Module/PB/PhoneBookTextRules.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

namespace WM = WorkMessage;
namespace PN = PhoneBookNotification;

// The replies that initModule registers handlers for. dropChannel walks this list to unregister
// them, so a message added in one place must be added in the other.
const QStringList& pbPageReplyNames()
{
    static const QStringList names = { WM::PB_INIT_LIST, WM::PB_GET_STORAGE_INFO, WM::PB_GET_CONSTRAINT,
                                       WM::PB_ADD_ITEM,  WM::PB_UPDATE_ITEM,      WM::PB_DELETE_ITEM };
    return names;
}

// The search field's open state is one for the process.
bool g_pbPageSearchBarOpen = false;

// Starting limits for the edit sheet's fields. The number limit gives way to the device's own once
// a constraint reply brings one.
constexpr int kPbPageNameMax = 40;
constexpr int kPbPageNumberMax = 21;

} // namespace

PhoneBookContoroller::PhoneBookContoroller(const ModuleContext& context, QString userDataFolder)
    : PhoneBookPageFlow(context, std::move(userDataFolder)),
      m_edit(std::make_unique<PhoneBookContorollerEdit>(*this))
{
    // A second, non-owning pointer to the object m_edit owns, set before the page is wired up in
    // awakeFromNib.
    m_recordEditor = m_edit.get();
    // Registered with this as owner, which is what removeObserversOf uses in the destructor. It
    // belongs to the page and not to the work channel, so reset and dropChannel leave it in place.
    m_context.center.addObserver(
        PN::PB_SAVE, [this](const QString&, const QVariantMap& info, const void*) { handleNotifyPhonebookSave(info); },
        this);
    awakeFromNib();
}

PhoneBookContoroller::~PhoneBookContoroller()
{
    // Stops the timers and reply handlers first, since their callbacks use this page.
    dropChannel();
    m_context.center.removeObserversOf(this);
}

void PhoneBookContoroller::awakeFromNib()
{
    _winSelect = new PhoneBookSelectWindow(m_context.center, m_page._view);
    m_switchButtons = new CNSSwitchButtons(this);
    m_switchButtons->addButton(m_page._btnSIM, kStoreSim);
    m_switchButtons->addButton(m_page._btnME, kStoreMe);
    m_switchButtons->addButton(m_page._btnLOCAL, kStoreLocal);
    m_switchButtons->setActionStateChangeSelector([this] { actionButtonStateChanged(); });
    m_switchButtons->setState(1, kStoreSim);

    const QPixmap localImage = BundleImage::named(QStringLiteral("PAGE_Contact_PC.ico"));
    const QPixmap simImage = BundleImage::named(QStringLiteral("PAGE_Contact_SIM.ico"));
    const QPixmap meImage = BundleImage::named(QStringLiteral("PAGE_Contact_ME.ico"));
    m_model->setStoreImages(simImage, meImage, localImage);
    m_page._imgSim->setImage(simImage);
    m_page._imgMe->setImage(meImage);
    m_page._imgLocal->setImage(localImage);

    SelectList* stores = m_page._listStorage;
    // The rows must be added in store number order: actionStorageSelectChanged uses the row index
    // as the store number without any mapping.
    stores->setListStly(1);
    stores->configTable();
    stores->addListItem(localizedText(QStringLiteral("IDS_SIM")), simImage);
    stores->addListItem(localizedText(QStringLiteral("IDS_MODEM")), meImage);
    stores->addListItem(localizedText(QStringLiteral("IDS_PC")), localImage);
    stores->selectItemByIndex(0);
    stores->setTarget(this);
    // Set after row 0 has been chosen, so that first choice does not run selectStoreAreaTab while
    // the page is still being built.
    stores->setActionItemSelectedChanged([this](SelectList*) { actionStorageSelectChanged(); });

    QComboBox* popup = m_sheet._popupStorage;
    popup->addItem(localizedText(QStringLiteral("IDS_SIM")));
    popup->addItem(localizedText(QStringLiteral("IDS_MODEM")));
    popup->addItem(localizedText(QStringLiteral("IDS_PC")));

    PhoneBookPageControls::setUpTable(m_page, m_model, this,
                                      { [this] { actionTableViewDoubleClick(); },
                                        [this] { tableViewSelectionDidChange(); },
                                        [this] { return initRightClickMenu(); } });
    connect(m_page._tableView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { tableViewDidClickTableColumn(column); });

    // These limits hold until the device reports its own; see handleNotifyPhonebookGetConstraint
    // for the number field.
    m_sheet._txtName->setTextLimitMax(kPbPageNameMax);
    m_sheet._txtName->setTextFormatType(0);
    m_sheet._txtNumber->setTextFormatType(1);
    m_sheet._txtNumber->setTextLimitMax(kPbPageNumberMax);
    m_sheet._txtName->setTextChangeCallback([this] { callBackTxtNameChanged(); }, this);
    m_sheet._txtNumber->setTextChangeCallback([this] { callBackTxtNumberChanged(); }, this);
    wireRecordActions();
    connect(m_page._btnSearch, &QPushButton::clicked, this, [this] { actionOpenSearchBar(); });
    connect(m_page._txtSearch, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });

    // New stays disabled until the start-up chain has reached the constraint reply.
    enablePhoneBookUI(false);
    if (g_pbPageSearchBarOpen) {
        // Another page opened the bar in this process: show this one open too.
        m_page._txtSearch->show();
        // Takes 24 + 2 = 26 off the table's height and leaves its other three values as they are,
        // the same frame actionOpenSearchBar sets when it opens the bar.
        CommonFunction::setBottomLeftFrame(m_page._tableView,
                                           PhoneBookPageView::kTableFrame.adjusted(0, 0, 0, -(24 + 2)));
    }
    const QPixmap header = BundleImage::named(QStringLiteral("Profile_Adv_Edit_Title.PNG"));
    // Without the picture the page simply goes without its header image.
    if (!header.isNull()) {
        CommonFunction::addImage(header, m_page._view, PhoneBookPageView::kHeaderOrigin, CommonFunction::Order::Below,
                                 m_page._viewHeader);
    }
    localLizedUIComponent();
    tableViewSelectionDidChange();
    updateRecordIndication();
}

void PhoneBookContoroller::localLizedUIComponent()
{
    // Lets the calls below pass plain literals; the keys are ASCII, so fromLatin1 loses nothing.
    const auto text = [](const char* key) { return localizedText(QString::fromLatin1(key)); };
    m_page._menuNew->setText(text("IDS_NEW_CONTACT"));
    m_page._menuEdit->setText(text("IDS_EDIT"));
    m_page._menuSendSMS->setText(text("IDS_SEND_SMS"));
    m_page._menuDelete->setText(text("IDS_DELETE"));
    m_page._btnSIM->setText(text("IDS_SIM"));
    m_page._btnME->setText(text("IDS_MODEM"));
    m_page._btnLOCAL->setText(text("IDS_PC"));
    m_page._btnNew->setText(text("IDS_NEW_CONTACT"));
    m_page._btnEdit->setText(text("IDS_EDIT"));
    m_page._btnDelete->setText(text("IDS_DELETE"));
    m_page._btnSendSMS->setText(text("IDS_SEND_SMS"));
    // Qt shows a tooltip as rich text when it looks like markup, so the translated strings are
    // escaped here; button texts are set unescaped.
    m_page._btnNew->setToolTip(text("IDS_NEW_CONTACT").toHtmlEscaped());
    m_page._btnEdit->setToolTip(text("IDS_EDIT").toHtmlEscaped());
    m_page._btnDelete->setToolTip(text("IDS_DELETE").toHtmlEscaped());
    m_page._btnSendSMS->setToolTip(text("IDS_SEND_SMS").toHtmlEscaped());
    m_page._btnSearch->setText(text("IDS_SEARCH"));
    m_page._btnSearch->setToolTip(text("IDS_SEARCH").toHtmlEscaped());
    m_model->setHeaders({ QString(), text("IDS_NAME"), text("IDS_VOZIRI_NUMBER") });
    m_sheet._lblTitle->setText(text("IDS_EDIT_CONTACT"));
    m_sheet._lblName->setText(text("IDS_NAME"));
    m_sheet._lblNumber->setText(text("IDS_VOZIRI_NUMBER"));
    m_sheet._btnOK->setText(text("IDS_OK"));
    m_sheet._btnCancel->setText(text("IDS_CANCEL"));
    m_page._menuCopy->setTitle(text("IDS_COPY_TO"));
    m_page._menuCopySIM->setText(text("IDS_SIM"));
    m_page._menuCopyME->setText(text("IDS_MODEM"));
    m_page._menuCopyLOCAL->setText(text("IDS_PC"));
    m_page._imgSim->setToolTip(text("IDS_CONTACT_MEMORY_TIPS_SIM").toHtmlEscaped());
    m_page._imgMe->setToolTip(text("IDS_CONTACT_MEMORY_TIPS_ME").toHtmlEscaped());
    m_page._imgLocal->setToolTip(text("IDS_CONTACT_MEMORY_TIPS_PC").toHtmlEscaped());
}

ImageTabItemAgent* PhoneBookContoroller::imageTabItemAgent()
{
    // Built on the first call and kept for later ones. The page owns it, so the caller must not
    // delete the returned pointer.
    if (!_imageTabItemAgent)
        _imageTabItemAgent = std::make_unique<ImageTabItemAgent>(
            m_page._view, BundleImage::named(QStringLiteral("Main_BTN_Contact.PNG")), moduleIdentifier(),
            localizedText(QStringLiteral("IDS_CONTACTS")));
    return _imageTabItemAgent.get();
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void PhoneBookContoroller::initModule()
{
    CNSLOG(CNSLog::ForTest, "initModule");
    // Makes a repeated initModule start clean: pending timers are stopped and the old handlers
    // unregistered before a new channel replaces them.
    dropChannel();
    _cnsProgressBar = std::make_unique<CNSProgressBar>(m_context.edition, mainWindow());
    _cnsProgressBar->setDisableCancel(true);
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    // Ties a message name to a member function of this page. The handlers must be members for
    // this, which is why the add, update and delete handlers exist here although they only pass
    // the reply on.
    const auto on = [this](const QString& name, void (PhoneBookContoroller::*handler)(const QVariantMap&)) {
        _workNotification->regeditNotifyMember(name, this, handler);
    };
    on(WM::PB_INIT_LIST, &PhoneBookContoroller::handleNotifyPhonebookInit);
    on(WM::PB_GET_STORAGE_INFO, &PhoneBookContoroller::handleNotifyPhonebookGetStorageInfo);
    on(WM::PB_GET_CONSTRAINT, &PhoneBookContoroller::handleNotifyPhonebookGetConstraint);
    on(WM::PB_ADD_ITEM, &PhoneBookContoroller::handleNotifyPhonebookAddItem);
    on(WM::PB_UPDATE_ITEM, &PhoneBookContoroller::handleNotifyPhonebookUpdateItem);
    on(WM::PB_DELETE_ITEM, &PhoneBookContoroller::handleNotifyPhonebookDeleteItem);
    // Started after the handlers are registered, so the reply to the list request finds its
    // handler.
    startListTimer();

    // The computer's contacts come from a file and not from the worker, so they can be shown
    // before the first list reply arrives.
    loadLocalList();
    rebuildAll();
    refreshTable();
    updateRecordIndication();
}

void PhoneBookContoroller::reset()
{
    stopTimers();
    // The lists are emptied in place and m_lists itself is kept, because the select window and the
    // service were handed it.
    m_lists->local.clear();
    m_lists->sim.clear();
    m_lists->me.clear();
    m_lists->search.clear();
    m_lists->rebuildAll();
    // From here localCounterText shows 0 until the computer's contacts are loaded again.
    m_localLoaded = false;
    m_selectedRecords.clear();
    m_editRecord.reset();
    closeEditWindow();
    stopProgress();
    m_edit->resetRuns();
    // Goes back to the SIM store through the usual path. If a search was on, selectStoreAreaTab
    // calls startSearch, which can arm the search timer again after stopTimers; dropChannel
    // further down cancels it.
    actionTabSelect(m_page._btnSIM);
    _blSearchListMode = false;
    m_sizes = {};
    m_limits = {};
    // Releases this page's hold on the service. With the pointer empty, the next successful list
    // reply builds a new one and posts PB_INIT_COMPLETE again.
    _pbService.reset();
    refreshTable();
    enablePhoneBookUI(false);
    updateRecordIndication();
    dropChannel();
    // Sent last, so listeners that look at the lists find them empty and the page already settled.
    m_lists->notifyChanged();
}

void PhoneBookContoroller::stopTimers()
{
    // Covers the list request, the delayed search and the two retries of the start-up chain. It
    // can be called repeatedly, as reset does directly and again through dropChannel.
    CommonFunction::releaseTimer(m_context.scheduler, _timerInitList);
    CommonFunction::releaseTimer(m_context.scheduler, _timerSearchPB);
    m_storageRetry.reset();
    m_constraintRetry.reset();
}

void PhoneBookContoroller::dropChannel()
{
    // Done before the check below, so the timers stop even when there is no channel, for example
    // before the first initModule.
    stopTimers();
    if (!_workNotification)
        return;
    for (const QString& name : pbPageReplyNames())
        _workNotification->unregeditNotifySelector(name);
    // From here send does nothing until initModule makes a new channel.
    _workNotification.reset();
}

void PhoneBookContoroller::send(const QString& name, const QVariant& value)
{
    // Without a channel the request is dropped silently: the caller is not told, and no reply will
    // follow.
    if (_workNotification)
        _workNotification->sendValue(name, value);
}

QWidget* PhoneBookContoroller::mainWindow() const
{
    return APPShell::getMainWindow();
}

void PhoneBookContoroller::alert(const char* key, QWidget* window)
{
    alertOn(localizedText(QString::fromLatin1(key)), window);
}

void PhoneBookContoroller::alertText(const QString& text)
{
    alertOn(text, mainWindow());
}

void PhoneBookContoroller::alertOn(const QString& text, QWidget* window)
{
    // With no shell there is nowhere to show the message, and it is skipped.
    if (APPShell* shell = g_APPShell())
        shell->messageOK(text, window);
}

void PhoneBookContoroller::rebuildAll()
{
    // Rebuild first, notify second, so listeners do not read the joined list in its old state.
    // Call this after changing or reordering a store's list.
    m_lists->rebuildAll();
    m_lists->notifyChanged();
}

// ---- Start-up chain -----------------------------------------------------------------------------

void PhoneBookContoroller::startListTimer()
{
    // Releasing the earlier timer keeps at most one list request waiting, also when a failed reply
    // starts the wait again.
    CommonFunction::releaseTimer(m_context.scheduler, _timerInitList);
    _timerInitList = m_context.scheduler.postAfter(kListDelayMs, [this] {
        // The timer has fired, so its handle is cleared before the request goes out.
        _timerInitList.reset();
        send(WM::PB_INIT_LIST);
    });
}

void PhoneBookContoroller::handleNotifyPhonebookInit(const QVariantMap& reply)
{
    // Zero means success. Any other code leaves the current lists untouched and goes back to
    // startListTimer.
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != 0) {
        // "PB_INIT_COMPLETE" and the SMS page wait on the list: retried every 3 s without bound.
        CNSLOG(CNSLog::Error, "contact list read failed: %d", error);
        startListTimer();
        return;
    }
    CNSLOG(CNSLog::ForTest, "----- Record begin: --------");
    PhoneBookRecordOps::DeviceLists read =
        PhoneBookRecordOps::fromListReply(WorkNotification::GetValueObject(reply).toList());
    // Both device lists are replaced whole, so reading them again does not pile up duplicates. The
    // computer's list is not touched.
    m_lists->sim = std::move(read.sim);
    m_lists->me = std::move(read.me);
    const int dropped = read.dropped;
    // Contacts are the user's: the log counts them.
    CNSLOG(CNSLog::ForTest, "SIM %d, modem %d, dropped %d", static_cast<int>(m_lists->sim.size()),
           static_cast<int>(m_lists->me.size()), dropped);
    // The results found so far point to records of the replaced lists, so the search is run again.
    // Until its timer fires the table keeps the old results, which stay alive through their shared
    // pointers.
    if (_blSearchListMode)
        startSearch();
    refreshTable();
    CNSLOG(CNSLog::ForTest, "----- Record end: --------");
    m_storageRetry.reset();
    // Next link of the chain: the reply arrives in handleNotifyPhonebookGetStorageInfo.
    send(WM::PB_GET_STORAGE_INFO);
    rebuildAll();
    if (_winSelect)
        _winSelect->setSimList(m_lists);
    // Built on the first good list reply after start or reset; later replies keep the same service
    // and do not post again. It gets the lists and the select window before the post, so receivers
    // of PB_INIT_COMPLETE find it ready.
    if (!_pbService) {
        _pbService = std::make_shared<PhoneBookService>(m_context.edition);
        _pbService->setSimList(m_lists);
        _pbService->setSelectWindow(_winSelect);
        m_context.center.post(PN::PB_INIT_COMPLETE, { { PN::PB_SERVICE, QVariant::fromValue(_pbService) } });
    }
}

void PhoneBookContoroller::handleNotifyPhonebookGetStorageInfo(const QVariantMap& reply)
{
    // When the reply is not accepted, this handler neither selects the SIM store nor asks for the
    // constraint, so the chain waits at this step.
    if (!acceptStorageInfo(reply))
        return;
    m_switchButtons->setSelectionByIntID(kStoreSim);
    updateRecordIndication();
    requestConstraint();
}

void PhoneBookContoroller::handleNotifyPhonebookGetConstraint(const QVariantMap& reply)
{
    if (!acceptConstraint(reply))
        return;
    // Zero or less means no usable limit and leaves the field as it is: with 20 the field takes
    // 20, with 0 it keeps the limit it had, at first 21.
    if (m_limits.nSimMaxNumberLen > 0)
        m_sheet._txtNumber->setTextLimitMax(m_limits.nSimMaxNumberLen);
    // End of the start-up chain: contacts can be added now.
    enablePhoneBookUI(true);
}

// ---- Stores and the table -----------------------------------------------------------------------

void PhoneBookContoroller::actionTabSelect(QAbstractButton* sender)
{
    // Stays -1 for a sender that is none of the three store buttons, and the call then does
    // nothing.
    int store = -1;
    if (sender == m_page._btnSIM)
        store = kStoreSim;
    else if (sender == m_page._btnME)
        store = kStoreMe;
    else if (sender == m_page._btnLOCAL)
        store = kStoreLocal;
    if (store < 0)
        return;
    selectStoreAreaTab(store);
}

void PhoneBookContoroller::actionButtonStateChanged()
{
    // A negative id means no store button is selected, so the current store is kept.
    const int store = m_switchButtons->currentSelectButtonID();
    if (store < 0) {
        CNSLOG(CNSLog::Normal, "Error id");
        return;
    }
    selectStoreAreaTab(store);
}

void PhoneBookContoroller::actionStorageSelectChanged()
{
    // The row index is the store number, thanks to the order in which awakeFromNib adds the rows.
    // A negative index means no row is selected.
    const int store = m_page._listStorage->selectionIndex();
    if (store < 0)
        return;
    selectStoreAreaTab(store);
}

void PhoneBookContoroller::selectStoreAreaTab(int store)
{
    // kStoreAll is accepted as well. It has no button or list row, so the two controls then keep
    // showing the last single store.
    if (store < 0 || store > kStoreAll) {
        CNSLOG(CNSLog::Error, "Error tab state %d", store);
        return;
    }
    // Called before the store changes, yet it searches the new one: searchNow runs later from a
    // timer and reads _nCurrentStoreSelected at that time.
    if (_blSearchListMode)
        startSearch();
    _nCurrentStoreSelected = store;
    // Keep the other two controls showing the same store, without their callbacks.
    if (store <= kStoreLocal) {
        if (m_switchButtons->currentSelectButtonID() != store)
            m_switchButtons->setState(1, store);
        if (m_page._listStorage->selectionIndex() != store) {
            // The callback is taken off while the row is set, since it would lead through
            // actionStorageSelectChanged back into this method.
            m_page._listStorage->setActionItemSelectedChanged({});
            m_page._listStorage->selectItemByIndex(store);
            m_page._listStorage->setActionItemSelectedChanged([this](SelectList*) { actionStorageSelectChanged(); });
        }
    }
    m_model->setRecords(getCurrentPhoneBookList());
    // Selected rows are positions in the list shown before and would point at other contacts now.
    m_page._tableView->clearSelection();
}

const PBRecordList& PhoneBookContoroller::getCurrentPhoneBookList() const
{
    // Search results take precedence over the selected store. Table rows are positions in the list
    // returned here, so code that turns a row into a record must use this same list.
    if (_blSearchListMode)
        return m_lists->search;
    return m_lists->byStore(_nCurrentStoreSelected);
}

const PBRecordList* PhoneBookContoroller::getPhoneBookListByStore(int store) const
{
    // Callers must check for nullptr, which is what a store number out of range gives. kStoreAll
    // is allowed for reading.
    if (store < kStoreSim || store > kStoreAll) {
        CNSLOG(CNSLog::Error, "Select error store area");
        return nullptr;
    }
    return &m_lists->byStore(store);
}

PBRecordList* PhoneBookContoroller::mutableListByStore(int store)
{
    // Stops at kStoreLocal, while getPhoneBookListByStore also takes kStoreAll: just the three
    // single stores are handed out for changing. Follow a change with rebuildAll.
    if (store < kStoreSim || store > kStoreLocal)
        return nullptr;
    return &m_lists->byStore(store);
}

void PhoneBookContoroller::selectRow(int row)
{
    // The old selection goes in any case, so a row out of range, such as -1, just clears it.
    m_page._tableView->clearSelection();
    if (row >= 0 && row < m_model->rowCount())
        m_page._tableView->selectRow(row);
}

void PhoneBookContoroller::fillCurrentSelectIndex()
{
    fillSelection();
}

std::optional<BLPbItem> PhoneBookContoroller::createPBItemByRow(int row) const
{
    const PBRecordList& shown = getCurrentPhoneBookList();
    // The row may be stale or -1 for no selection; both end in nullopt and a log line.
    if (row < 0 || row >= shown.size()) {
        CNSLOG(CNSLog::Error, "over range of select row");
        return std::nullopt;
    }
    const PBRecord& record = *shown.at(row);
    // A copy of the record's values, so later edits do not reach it. A missing index becomes 0,
    // which the receiver cannot tell from a real index 0.
    return BLPbItem { record.store(), record.name(), record.number(), record.index().value_or(0) };
}

std::optional<BLPbItem> PhoneBookContoroller::createCurrentSelectSingleItem() const
{
    const QList<int> rows = selectedRows();
    // No selection is passed on as row -1, which createPBItemByRow turns into nullopt. With
    // several rows selected, the first in selectedRows counts.
    return createPBItemByRow(rows.isEmpty() ? -1 : rows.first());
}

void PhoneBookContoroller::updateTableView()
{
    refreshTable();
    m_page._tableView->clearSelection();
}

void PhoneBookContoroller::actionTableViewDoubleClick()
{
    const QList<int> rows = selectedRows();
    // Together with the check below, editing starts when exactly one row is selected.
    if (rows.size() > 1)
        return;
    const int clicked = m_page._tableView->currentIndex().row();
    CNSLOG(CNSLog::ForTest, "click row=%d", clicked);
    if (clicked < 0 || rows.isEmpty())
        return;
    actionEdit();
}

int PhoneBookContoroller::initRightClickMenu()
{
    return applyRightClickMenu(_nCurrentStoreSelected, m_sheet.isVisible());
}

QString PhoneBookContoroller::localCounterText() const
{
    // With 12 contacts loaded this gives "12/1500", and "0/1500" before the load. A larger file is
    // shown as it is, for example "1600/1500".
    return QStringLiteral("%1/%2")
        .arg(m_localLoaded ? static_cast<int>(m_lists->local.size()) : 0)
        .arg(PhoneBookCapacity::kLocalCapacity);
}

void PhoneBookContoroller::enablePhoneBookUI(bool flag)
{
    m_page._btnNew->setEnabled(flag);
}

// ---- Search and sorting -------------------------------------------------------------------------

bool PhoneBookContoroller::searchBarOpen()
{
    return g_pbPageSearchBarOpen;
}

void PhoneBookContoroller::controlTextDidChange()
{
    CNSLOG(CNSLog::Normal, "textChanged...");
    startSearch();
}

void PhoneBookContoroller::startSearch()
{
    // Every call restarts the wait, so a word typed quickly leads to one search and not one per
    // letter.
    CommonFunction::releaseTimer(m_context.scheduler, _timerSearchPB);
    if (m_page._txtSearch->text().isEmpty()) {
        // An empty field ends the search at once, without the delay, and the table goes back to
        // the selected store's list.
        _blSearchListMode = false;
        m_lists->search.clear();
        refreshTable();
        return;
    }
    _timerSearchPB = m_context.scheduler.postAfter(kSearchDelayMs, [this] {
        _timerSearchPB.reset();
        searchNow();
    });
}

bool PhoneBookContoroller::matchesSearch(const PBRecord& record) const
{
    const QString text = m_page._txtSearch->text();
    // The text may be anywhere in the name or the number, but case counts: "bob" does not find
    // "Bob". Empty text matches nothing.
    return !text.isEmpty()
           && (record.name().contains(text, Qt::CaseSensitive) || record.number().contains(text, Qt::CaseSensitive));
}

void PhoneBookContoroller::searchNow()
{
    // The results hold the same shared records as the store's list, not copies, so an edit shows
    // in both.
    PBRecordList results;
    for (const PBRecordPtr& record : m_lists->byStore(_nCurrentStoreSelected))
        if (matchesSearch(*record))
            results.append(record);
    m_lists->search = results;
    // Set even when nothing was found, so the table is then empty and does not fall back to the
    // whole store.
    _blSearchListMode = true;
    m_model->setRecords(getCurrentPhoneBookList());
}

void PhoneBookContoroller::actionOpenSearchBar()
{
    g_pbPageSearchBarOpen = !g_pbPageSearchBarOpen;
    m_page._btnSearch->setChecked(g_pbPageSearchBarOpen);
    // QLineEdit sends textEdited for typing but not for clear(), so controlTextDidChange does not
    // run here.
    m_page._txtSearch->clear();
    if (g_pbPageSearchBarOpen) {
        CommonFunction::setBottomLeftFrame(m_page._tableView,
                                           PhoneBookPageView::kTableFrame.adjusted(0, 0, 0, -(24 + 2)));
        m_page._txtSearch->show();
        m_page._txtSearch->setFocus();
    } else {
        CommonFunction::setBottomLeftFrame(m_page._tableView, PhoneBookPageView::kTableFrame);
        // Needed because clear() did not trigger it: with the field empty, startSearch leaves
        // search mode and brings back the store's list.
        startSearch();
        m_page._txtSearch->hide();
    }
}

void PhoneBookContoroller::tableViewDidClickTableColumn(int column)
{
    // A reference to the live list, so sorting reorders the store itself and not just the view.
    PBRecordList& shown = _blSearchListMode ? m_lists->search : m_lists->byStore(_nCurrentStoreSelected);
    if (shown.isEmpty())
        return;
    QHeaderView* header = m_page._tableView->horizontalHeader();
    // Points to the order field of the clicked column. Name and number keep separate ones, so
    // sorting by one does not change where the other goes on.
    int* flag = nullptr;
    PhoneBookSort::Key key = PhoneBookSort::Key::Name;
    if (column == PhoneBookTableModel::ColumnName) {
        flag = &_nPBNameOrder;
    } else if (column == PhoneBookTableModel::ColumnNumber) {
        flag = &_nPBNumberOrder;
        key = PhoneBookSort::Key::Number;
    } else {
        // Columns other than name and number do not sort and leave the flags and the sort
        // indicator as they were.
        return;
    }
    *flag = *flag ? 0 : 1;
    // The flag has just been flipped: a first click takes it from 0 to 1 and passes true, the next
    // takes it back to 0 and passes false.
    PhoneBookSort::sortRecords(shown, key, *flag == 1);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, *flag == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    _nLastFoucsColumns = column;
    // A store's list has a new order that the joined list must follow. Search results are a list
    // of their own, so sorting them needs no rebuild.
    if (!_blSearchListMode)
        rebuildAll();
    m_model->setRecords(getCurrentPhoneBookList());
}

// ---- Record operations: the editor does them -------------------------------------------------

bool PhoneBookContoroller::PBIsTelNumber(const QString& number)
{
    return PhoneBookTextRules::isTelNumber(number);
}



void PhoneBookContoroller::handleNotifyPhonebookSave(const QVariantMap& userInfo)
{
    // Reached through the PB_SAVE observer from the constructor, so it can run without a work
    // channel, before initModule or after reset.
    m_edit->handleNotifyPhonebookSave(userInfo);
}

void PhoneBookContoroller::showEditWindow(int store)
{
    m_edit->showEditWindow(store);
}


void PhoneBookContoroller::callBackTxtNameChanged()
{
    // Runs through the callback that awakeFromNib sets on the sheet's name field; the editor does
    // the checking.
    m_edit->callBackTxtNameChanged();
}

void PhoneBookContoroller::callBackTxtNumberChanged()
{
    m_edit->callBackTxtNumberChanged();
}

void PhoneBookContoroller::enablePopupStorageCheck(bool flag)
{
    m_edit->enablePopupStorageCheck(flag);
}


int PhoneBookContoroller::addDevicePBRecordByName(const QString& name, const QString& number, int store)
{
    // The result is the editor's own and is passed back unchanged; this page adds no check.
    return m_edit->addDevicePBRecordByName(name, number, store);
}



int PhoneBookContoroller::updateDevicePBRecordByName(const QString& name, const QString& number, int store)
{
    return m_edit->updateDevicePBRecordByName(name, number, store);
}



void PhoneBookContoroller::deleteSheetDidEnd(int returnCode)
{
    m_edit->deleteSheetDidEnd(returnCode);
}

int PhoneBookContoroller::deleteSelectedPhoneBookRecord()
{
    return m_edit->deleteSelectedPhoneBookRecord();
}

void PhoneBookContoroller::deleteNextDevicePBRecord()
{
    m_edit->deleteNextDevicePBRecord();
}

int PhoneBookContoroller::deleteLocalPBRecord()
{
    return m_edit->deleteLocalPBRecord();
}

int PhoneBookContoroller::checkCopyTo(int store)
{
    return m_edit->checkCopyTo(store);
}


int PhoneBookContoroller::copyToDeviceNext()
{
    return m_edit->copyToDeviceNext();
}

void PhoneBookContoroller::copyToLocal()
{
    m_edit->copyToLocal();
}


void PhoneBookContoroller::handleNotifyPhonebookAddItem(const QVariantMap& reply)
{
    // Like the update and delete handlers below, this is called by the work channel and stops
    // being called once dropChannel unregisters it. The editor handles the reply, errors included.
    m_edit->handleNotifyPhonebookAddItem(reply);
}

void PhoneBookContoroller::handleNotifyPhonebookUpdateItem(const QVariantMap& reply)
{
    m_edit->handleNotifyPhonebookUpdateItem(reply);
}

void PhoneBookContoroller::handleNotifyPhonebookDeleteItem(const QVariantMap& reply)
{
    m_edit->handleNotifyPhonebookDeleteItem(reply);
}

