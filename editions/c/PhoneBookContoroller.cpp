/*
 * Runs the contacts page over three record lists (SIM, modem and local), of which the table shows
 * the one named by m_currentStore. initModule opens the channel and starts a timed chain: the
 * device lists are requested, their reply asks for storage information, and an accepted answer to
 * that enables the page and asks for the field limits. Header sorting and tab changes work on the
 * lists in m_lists and then hand the current one to the model again. Adding, updating and deleting
 * records go to m_edit, which also gets those replies. reset stops the chain and empties the
 * lists, so initModule can start it again.
 */
#include "editions/c/PhoneBookContoroller.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/SelectList.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookPageControls.h"
#include "Module/PB/PhoneBookRecordOps.h"
#include "Module/PB/PhoneBookSort.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/PhoneBookContorollerEdit.h"
#include "editions/c/PhoneBookSelectWindow.h"
#include "editions/c/PhoneBookService.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace zelmora {

namespace {

namespace ZPbWM = WorkMessage;
namespace ZPbPN = PhoneBookNotification;

QPixmap zPbImage(const char* name)
{
    return BundleImage::named(QString::fromLatin1(name), QStringLiteral("PNG"));
}

} // namespace

PhoneBookContoroller::PhoneBookContoroller(const ModuleContext& context, QString userDataFolder,
                                           std::function<QWidget*()> mainWindow)
    : PhoneBookPageFlow(context, std::move(userDataFolder)),
      m_mainWindow(std::move(mainWindow)),
      m_channel(m_context, this, className()),
      m_edit(std::make_unique<PhoneBookContorollerEdit>(*this))
{
    // m_recordEditor is a plain pointer to the object m_edit owns, so it is valid only while
    // m_edit keeps that object. It is set before awakeFromNib, which wires the page up.
    m_recordEditor = m_edit.get();
    awakeFromNib();
}

PhoneBookContoroller::~PhoneBookContoroller()
{
    // The list timer's callback captures this object, so it must be released before the members it
    // uses go away.
    stopTimers();
    m_context.center.removeObserversOf(this);
}

void PhoneBookContoroller::awakeFromNib()
{
    // Edition C chooses the store with the tabs alone: no store list, no search.
    m_page._listStorage->hide();
    m_page._btnSearch->hide();
    m_page._txtSearch->hide();

    m_winSelect = new PhoneBookSelectWindow(m_context.center, m_page._view);
    for (QPushButton* tab : { m_page._btnSIM, m_page._btnME, m_page._btnLOCAL }) {
        tab->setCheckable(true);
        // A click on a checkable button toggles it first; selectStoreAreaTab then sets the checked
        // state of all three tabs itself, so they always agree with the store shown.
        connect(tab, &QPushButton::clicked, this, [this, tab] { actionTabSelect(tab); });
    }

    const QPixmap localImage = zPbImage("Page_Contact_Pc");
    const QPixmap simImage = zPbImage("Page_Contact_Sim");
    const QPixmap meImage = zPbImage("Page_Contact_Me");
    m_model->setStoreImages(simImage, meImage, localImage);
    m_page._imgSim->setImage(simImage);
    m_page._imgMe->setImage(meImage);
    m_page._imgLocal->setImage(localImage);

    PhoneBookPageControls::setUpTable(m_page, m_model, this,
                                      { [this] { actionTableViewDoubleClick(); },
                                        [this] { tableViewSelectionDidChange(); },
                                        [this] { return initRightClickMenu(); } });
    // The order changes on the press, as the header is pushed down.
    connect(m_page._tableView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int column) { tableViewMouseDownInHeaderOfTableColumn(column); });

    m_sheet._popupStorage->hide();
    m_sheet._txtNumber->setTextFormatType(1);
    // These are starting limits for the name and number fields. handleConstraint replaces them
    // once the device has reported its own lengths.
    m_sheet._txtNumber->setTextLimitMax(kNumberMax);
    m_sheet._txtName->setTextFormatType(2);
    m_sheet._txtName->setTextLimitUnicodeMax(kNameUnicodeMax, kNameAsciiMax);
    m_sheet._txtName->setTextChangeCallback([this] { callBackTxtNameOrNumberChanged(); }, this);
    m_sheet._txtNumber->setTextChangeCallback([this] { callBackTxtNameOrNumberChanged(); }, this);
    wireRecordActions();

    localLizedUIComponent();
    // Choosing the SIM tab sets m_currentStore and gives the model its list. The next call turns
    // off New and all three tabs, which stay off until the storage information has been accepted.
    actionTabSelect(m_page._btnSIM);
    enablePhoneBookUI(false);
    tableViewSelectionDidChange();
    updateRecordIndication();
}

void PhoneBookContoroller::localLizedUIComponent()
{
    m_page._btnSIM->setText(localizedText("IDS_COMMON_MEMORY_SIM"));
    m_page._btnME->setText(localizedText("IDS_COMMON_MEMORY_ME"));
    m_page._btnLOCAL->setText(localizedText("IDS_PAGE_CONTACT_BTN_PC"));
    m_page._btnNew->setText(localizedText("IDS_PAGE_CONTACT_BTN_NEW"));
    m_page._btnEdit->setText(localizedText("IDS_PAGE_CONTACT_EDIT"));
    m_page._btnDelete->setText(localizedText("IDS_COMMON_DELETE"));
    m_page._btnSendSMS->setText(localizedText("IDS_PAGE_CONTACT_SEND_SMS"));
    // The headers go by column position; the first column has no title.
    m_model->setHeaders(
        { QString(), localizedText("IDS_PAGE_CONTACT_NAME"), localizedText("IDS_PAGE_CONTACT_NUMBER") });
    m_sheet._lblTitle->setText(localizedText("IDS_CONTACTMODIFYDLG_TITLE"));
    m_sheet._lblName->setText(localizedText("IDS_PAGE_CONTACT_NAME"));
    m_sheet._lblNumber->setText(localizedText("IDS_PAGE_CONTACT_NUMBER"));
    m_sheet._btnOK->setText(localizedText("IDS_COMMON_OK"));
    m_sheet._btnCancel->setText(localizedText("IDS_COMMON_CANCEL"));
    m_page._menuNew->setText(localizedText("IDS_PAGE_CONTACT_BTN_NEW"));
    m_page._menuEdit->setText(localizedText("IDS_CONTACTDLG_ID_MENU_EDIT"));
    m_page._menuSendSMS->setText(localizedText("IDS_CONTACTDLG_ID_MENU_SEND"));
    m_page._menuDelete->setText(localizedText("IDS_COMMON_DELETE"));
    m_page._menuCopy->setTitle(localizedText("IDS_CONTACTDLG_ID_MENU_STORETO"));
    m_page._menuCopyME->setText(localizedText("IDS_COMMON_MEMORY_ME"));
    m_page._menuCopySIM->setText(localizedText("IDS_COMMON_MEMORY_SIM"));
    m_page._menuCopyLOCAL->setText(localizedText("IDS_PAGE_CONTACT_BTN_PC"));
}

PhoneBookSelectWindow* PhoneBookContoroller::selectWindow() const
{
    return m_winSelect;
}

void PhoneBookContoroller::init()
{
    // Makes repeated calls harmless: the tab item is created once and kept, also across reset.
    if (m_tabAgent)
        return;
    m_tabAgent = std::make_unique<ImageTabItemAgent>(m_page._view, zPbImage("Main_BTN_Contact_01"),
                                                     zPbImage("Main_BTN_Contact_03"), moduleIdentifier(),
                                                     localizedText(QStringLiteral("IDS_MAINDLG_CONTACT")));
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void PhoneBookContoroller::initModule()
{
    CNSLOG(CNSLog::ForTest, "initModule");
    // A list timer or retry left from an earlier start is dropped first, so that two start-up
    // chains cannot run side by side.
    stopTimers();
    _cnsProgressBar = std::make_unique<CNSProgressBar>(Edition::C, mainWindow());
    m_channel.open();
    // Wraps a member function of this class as a channel handler. The replies to add, update and
    // delete are registered separately below because their handlers belong to m_edit.
    const auto on = [this](const QString& name, void (PhoneBookContoroller::*handler)(const QVariantMap&)) {
        m_channel.on(name, [this, handler](const QVariantMap& reply) { (this->*handler)(reply); });
    };
    on(ZPbWM::PB_INIT_LIST, &PhoneBookContoroller::handleInitList);
    on(ZPbWM::PB_GET_STORAGE_INFO, &PhoneBookContoroller::handleStorageInfo);
    on(ZPbWM::PB_GET_CONSTRAINT, &PhoneBookContoroller::handleConstraint);
    m_channel.on(ZPbWM::PB_ADD_ITEM, [this](const QVariantMap& reply) { m_edit->handleAddItem(reply); });
    m_channel.on(ZPbWM::PB_UPDATE_ITEM, [this](const QVariantMap& reply) { m_edit->handleUpdateItem(reply); });
    m_channel.on(ZPbWM::PB_DELETE_ITEM, [this](const QVariantMap& reply) { m_edit->handleDeleteItem(reply); });
    m_edit->resetRuns();
    startListTimer();

    // The local list does not depend on the device, so it is loaded and shown at once while the
    // list request still waits on its timer.
    loadLocalList();
    refreshTable();
    m_lists->notifyChanged();
    updateRecordIndication();
}

void PhoneBookContoroller::reset()
{
    // The sources of new work, timers and channel, are stopped before the lists and the edit state
    // are cleared, so nothing starts filling them again halfway.
    stopTimers();
    m_channel.close();
    m_edit->resetRuns();
    if (m_winSelect)
        m_winSelect->closeForReset();
    m_lists->clear();
    m_localLoaded = false;
    m_selectedRecords.clear();
    m_editRecord.reset();
    closeEditWindow();
    stopProgress();
    m_sizes = {};
    m_limits = {};
    // Drops this object's share of the service. With m_service empty, the next successful list
    // reply creates a new one and posts PB_INIT_COMPLETE again.
    m_service.reset();
    // The lists are already empty here, so this selection also empties the table.
    actionTabSelect(m_page._btnSIM);
    enablePhoneBookUI(false);
    updateRecordIndication();
    m_lists->notifyChanged();
}

void PhoneBookContoroller::stopTimers()
{
    CommonFunction::releaseTimer(m_context.scheduler, m_listTimer);
    m_storageRetry.reset();
    m_constraintRetry.reset();
}

void PhoneBookContoroller::send(const QString& name, const QVariant& value)
{
    m_channel.send(name, value);
}

QWidget* PhoneBookContoroller::mainWindow() const
{
    // The window is asked for on each call, not stored; the result is null if no function was
    // given.
    return m_mainWindow ? m_mainWindow() : nullptr;
}

QWidget* PhoneBookContoroller::sheetOrMainWindow() const
{
    // Picks the edit sheet while it is visible, so that whatever opens on the result lies above
    // the sheet and not behind it.
    return m_sheet.isVisible() ? static_cast<QWidget*>(m_sheet.window()) : mainWindow();
}

void PhoneBookContoroller::alert(const QString& text, QWidget* window)
{
    messageOK(text, window);
}

void PhoneBookContoroller::alertText(const QString& text)
{
    alert(text, mainWindow());
}

// ---- Start-up chain -----------------------------------------------------------------------------

void PhoneBookContoroller::startListTimer()
{
    // Releasing the earlier timer keeps at most one list request waiting, however often this is
    // called.
    CommonFunction::releaseTimer(m_context.scheduler, m_listTimer);
    m_listTimer = m_context.scheduler.postAfter(kListDelayMs, [this] {
        // The timer has fired, so its handle is cleared before the request goes out; a later
        // release then finds nothing to cancel.
        m_listTimer.reset();
        send(ZPbWM::PB_INIT_LIST);
    });
}

// On an error the lists stay as they are and the request is repeated after kListDelayMs, with no
// limit on the number of attempts here. On success the SIM and modem lists are replaced, while the
// local one is left alone.
void PhoneBookContoroller::handleInitList(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != 0) {
        CNSLOG(CNSLog::Error, "contact list read failed: %d", error);
        startListTimer();
        return;
    }
    PhoneBookRecordOps::DeviceLists read =
        PhoneBookRecordOps::fromListReply(WorkNotification::GetValueObject(reply).toList());
    m_lists->sim = std::move(read.sim);
    m_lists->me = std::move(read.me);
    // Contacts are the user's: the log counts them.
    CNSLOG(CNSLog::ForTest, "SIM %d, modem %d, dropped %d", static_cast<int>(m_lists->sim.size()),
           static_cast<int>(m_lists->me.size()), read.dropped);
    refreshTable();
    // A fresh list starts a fresh storage request, so the retry state of an earlier one must not
    // count against it.
    m_storageRetry.reset();
    send(ZPbWM::PB_GET_STORAGE_INFO);
    if (m_winSelect)
        m_winSelect->setSimList(m_lists);
    m_lists->notifyChanged();
    if (!m_service) {
        // Created on the first good reply after a start or reset; later list replies skip this
        // block and post nothing. The service gets its lists and selection window before the post,
        // so observers receive it ready for use.
        m_service = std::make_shared<PhoneBookService>();
        m_service->setSimList(m_lists);
        m_service->setSelectWindow(m_winSelect);
        m_context.center.post(ZPbPN::PB_INIT_COMPLETE, { { kPhoneBookServiceKey, QVariant::fromValue(m_service) } });
    }
}

void PhoneBookContoroller::handleStorageInfo(const QVariantMap& reply)
{
    // A reply that is not accepted ends here: the page stays as it was and the constraints are not
    // requested.
    if (!acceptStorageInfo(reply))
        return;
    enablePhoneBookUI(true);
    updateRecordIndication();
    requestConstraint();
}

void PhoneBookContoroller::handleConstraint(const QVariantMap& reply)
{
    if (!acceptConstraint(reply))
        return;
    // A SIM name of n bytes holds n 7-bit characters, or (n - 2) / 2 UCS-2 ones after the
    // coding byte and the length.
    if (m_limits.nSimMaxNameLen > 1) {
        // With 14 bytes this gives 14 / 2 - 1 = 6 UCS-2 characters, or 14 of 7 bits; 15 bytes also
        // give 6, since the division drops the odd byte. Lengths 0 and 1 would give -1, so they
        // leave the earlier limits in force.
        m_nameUnicodeMax = m_limits.nSimMaxNameLen / 2 - 1;
        m_nameAsciiMax = m_limits.nSimMaxNameLen;
        m_sheet._txtName->setTextLimitUnicodeMax(m_nameUnicodeMax, m_nameAsciiMax);
    }
    if (m_limits.nSimMaxNumberLen > 0) {
        m_numberMax = m_limits.nSimMaxNumberLen;
        m_sheet._txtNumber->setTextLimitMax(m_numberMax);
    }
}

// ---- Stores and the table -----------------------------------------------------------------------

void PhoneBookContoroller::actionTabSelect(QAbstractButton* sender)
{
    // A sender that is none of the three tabs changes nothing.
    if (sender == m_page._btnSIM)
        selectStoreAreaTab(kStoreSim);
    else if (sender == m_page._btnME)
        selectStoreAreaTab(kStoreMe);
    else if (sender == m_page._btnLOCAL)
        selectStoreAreaTab(kStoreLocal);
}

void PhoneBookContoroller::selectStoreAreaTab(int store)
{
    if (store < kStoreSim || store > kStoreLocal) {
        CNSLOG(CNSLog::Warnning, "Error tab state %d", store);
        return;
    }
    // The array is indexed by store number, so its order must match kStoreSim, kStoreMe and
    // kStoreLocal. enablePhoneBookUI relies on the same order.
    QPushButton* tabs[3] = { m_page._btnSIM, m_page._btnME, m_page._btnLOCAL };
    for (int i = 0; i < 3; ++i) {
        tabs[i]->setChecked(i == store);
        // The chosen tab cannot be pressed again; the others follow the page's state.
        tabs[i]->setEnabled(i != store && m_page._btnNew->isEnabled());
    }
    // Must be set before the next line, because getCurrentPhoneBookList looks the list up by it.
    m_currentStore = store;
    m_model->setRecords(getCurrentPhoneBookList());
    m_page._tableView->clearSelection();
}

void PhoneBookContoroller::enablePhoneBookUI(bool flag)
{
    // New's enabled state doubles as the page's state: selectStoreAreaTab reads it to decide
    // whether the other tabs can be pressed. With flag true and the SIM shown, the modem and local
    // tabs are enabled and the SIM tab is not.
    m_page._btnNew->setEnabled(flag);
    QPushButton* tabs[3] = { m_page._btnSIM, m_page._btnME, m_page._btnLOCAL };
    for (int i = 0; i < 3; ++i)
        tabs[i]->setEnabled(flag && i != m_currentStore);
}

const PBRecordList& PhoneBookContoroller::getCurrentPhoneBookList() const
{
    return m_lists->byStore(m_currentStore);
}

void PhoneBookContoroller::selectRecord(const PBRecordPtr& record)
{
    m_page._tableView->clearSelection();
    // The position in the current list is used as the table row, which holds because the model is
    // given that same list. A null record, or one from another store, leaves the table with no
    // selection.
    const qsizetype row = getCurrentPhoneBookList().indexOf(record);
    if (record && row >= 0)
        m_page._tableView->selectRow(static_cast<int>(row));
}

void PhoneBookContoroller::actionTableViewDoubleClick()
{
    // Several selected rows do not stop it: the row clicked is edited.
    const int clicked = m_page._tableView->currentIndex().row();
    // The row is -1 when the table has no current cell.
    if (clicked < 0 || !m_model->recordAt(clicked))
        return;
    // The record and both fields are set before the sheet opens, so it comes up showing the
    // contact that will be edited.
    m_editRecord = m_model->recordAt(clicked);
    m_sheet._txtName->setText(m_editRecord->name());
    m_sheet._txtNumber->setText(m_editRecord->number());
    m_edit->showEditWindowToEdit();
}

void PhoneBookContoroller::tableViewMouseDownInHeaderOfTableColumn(int column)
{
    // This is the stored list itself, not a copy, so the new order remains after switching tabs.
    PBRecordList& shown = m_lists->byStore(m_currentStore);
    int* order = nullptr;
    PhoneBookSort::Key key = PhoneBookSort::Key::Name;
    if (column == PhoneBookTableModel::ColumnName) {
        order = &m_nameOrder;
    } else if (column == PhoneBookTableModel::ColumnNumber) {
        order = &m_numberOrder;
        key = PhoneBookSort::Key::Number;
    } else {
        return;
    }
    *order = *order ? 0 : 1;
    // The order was just flipped: 0 becomes 1, which sorts with true and shows the descending
    // mark, and the next press goes back to 0. Name and number each keep their own order, shared
    // by all three stores, so a press on one tab also decides what the next press does on another.
    PhoneBookSort::sortRecords(shown, key, *order == 1, PhoneBookSort::Form::AsIs);
    QHeaderView* header = m_page._tableView->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, *order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The list was sorted in place, so the model is given it again to show the new order.
    m_model->setRecords(getCurrentPhoneBookList());
    m_lists->notifyChanged();
}

int PhoneBookContoroller::initRightClickMenu()
{
    return applyRightClickMenu(m_currentStore, false);
}

QString PhoneBookContoroller::localCounterText() const
{
    // Shows 0 until the local list has been loaded, and again after reset.
    return QString::number(m_localLoaded ? static_cast<int>(m_lists->local.size()) : 0);
}

// ---- Record operations: the editor does them -------------------------------------------------



void PhoneBookContoroller::showEditWindow()
{
    m_edit->showEditWindow();
}


void PhoneBookContoroller::callBackTxtNameOrNumberChanged()
{
    m_edit->callBackTxtNameOrNumberChanged();
}






void PhoneBookContoroller::deleteSelectedPhoneBookRecord()
{
    m_edit->deleteSelectedPhoneBookRecord();
}



bool PhoneBookContoroller::requestInFlight() const
{
    // The answer comes wholly from the editor, which sees the replies to add, update and delete.
    return m_edit->requestInFlight();
}


} // namespace zelmora
