/*
 * Runs the contact picker from opening to handover. showMeFor resets the ticks and store, moves
 * the dialog onto the editor's window and opens it; OK or Cancel then closes the sheet and goHome
 * gives it back to its owner. The model holds the store on show and the ticks, and the Profile
 * decides whether a store switch clears them. An observer on the shared lists keeps the table
 * current, and it must be removed before the window or its lists pointer goes.
 */
#include "Module/PB/PhoneBookSelectWindow.h"

#include "GUIUtility/CNSTableView.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookPickerLayout.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>

PhoneBookSelectWindow::Profile PhoneBookSelectWindow::profileFor(Edition edition)
{
    Profile profile;
    if (edition == Edition::C) {
        profile.objectName = QStringLiteral("zPhoneBookSelectWindow");
        profile.layoutPrefix = QStringLiteral("zPb");
        // The order matters: an item's position in the pop-up is used as the store number, here 0
        // to 2.
        profile.storeItems = { QStringLiteral("SIM"), QStringLiteral("ME"), QStringLiteral("MAC") };
        profile.storeKeys = { QStringLiteral("IDS_COMMON_MEMORY_SIM"), QStringLiteral("IDS_COMMON_MEMORY_ME"),
                              QStringLiteral("IDS_PAGE_CONTACT_BTN_PC") };
        profile.titleKey = QStringLiteral("IDS_SMSSELDLG_TITLE");
        profile.okKey = QStringLiteral("IDS_COMMON_OK");
        profile.cancelKey = QStringLiteral("IDS_COMMON_CANCEL");
        profile.nameHeaderKey = QStringLiteral("IDS_CONTACTMODIFYDLG_NAME");
        profile.numberHeaderKey = QStringLiteral("IDS_CONTACTMODIFYDLG_NUMBER");
        // Opens on item 1, and the last store is 2, so setCurrentStorage refuses the all list (3)
        // for this edition.
        profile.firstStore = PBRecord::kStoreMe;
        profile.lastStore = PBRecord::kStoreLocal;
        profile.ticksPerStore = true;
        return profile;
    }
    profile.objectName = QStringLiteral("PhoneBookSelectWindow");
    profile.layoutPrefix = QStringLiteral("pb");
    profile.storeItems = { QStringLiteral("ID_SIM"), QStringLiteral("ID_MODEM"), QStringLiteral("ID_PC"),
                           QStringLiteral("All") };
    profile.storeKeys = { QStringLiteral("IDS_SIM"), QStringLiteral("IDS_MODEM"), QStringLiteral("IDS_PC"),
                          QStringLiteral("All") };
    profile.titleKey = QStringLiteral("IDS_SELECT_CONTACTS");
    profile.okKey = QStringLiteral("IDS_OK");
    profile.cancelKey = QStringLiteral("IDS_CANCEL");
    // The remaining fields keep their defaults: the model's own header keys, SIM first, the all
    // list allowed, and ticks kept across stores.
    return profile;
}

PhoneBookSelectWindow::PhoneBookSelectWindow(NotificationCenter& center, QWidget* home)
    : PhoneBookSelectWindow(center, profileFor(Edition::A), home)
{
}

// m_hasHome is stored apart from m_home because the QPointer turns null when the owner is deleted.
// Together they tell a picker that never had an owner from one whose owner has gone.
PhoneBookSelectWindow::PhoneBookSelectWindow(NotificationCenter& center, Profile profile, QWidget* home)
    : SheetDialog(home)
    , m_center(center)
    , m_profile(std::move(profile))
    , m_home(home)
    , m_hasHome(home != nullptr)
    , m_model(new PhoneBookSelectModel(this))
{
    setObjectName(m_profile.objectName);
    setWindowFlag(Qt::Dialog);
    if (m_profile.ticksPerStore)
        m_model->setMode(PhoneBookSelectModel::kModeCheck);
    if (!m_profile.nameHeaderKey.isEmpty())
        m_model->setHeaderKeys(m_profile.nameHeaderKey, m_profile.numberHeaderKey);
    const PhoneBookPickerLayout::Controls controls =
        PhoneBookPickerLayout::build(this, m_model, m_profile.layoutPrefix, m_profile.storeItems);
    m_lblSelectContacts = controls.title;
    m_popupBtnStore = controls.stores;
    m_tableView = controls.table;
    m_btnOK = controls.ok;
    m_btnCancel = controls.cancel;

    // activated fires on a user's choice, also of the item already shown, but not on
    // setCurrentIndex. showMeFor therefore sets the store itself.
    connect(m_popupBtnStore, &QComboBox::activated, this, [this] { actionStoreSelected(); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { actionOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { actionCancel(); });
    setRejectHandler([this] { actionCancel(); });
    // A click anywhere in the tick cell, or Space on the current row, flips the tick.
    connect(m_tableView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // In mode 0 column 0 is the name; such a click does reach the model, which ignores it.
        if (index.column() == 0)
            checkCellChecked(index.row());
    });
    m_tableView->installEventFilter(this);
    // Connected after build has put the model on the table, so the table handles a reset first and
    // the header already has its new columns when the widths are applied.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumnWidths(); });
    connect(this, &QDialog::finished, this, [this] { goHome(); });

    localLizedUIComponent();
    // The mode set above changed the model before the reset was connected, so the first widths are
    // applied by hand.
    applyColumnWidths();
}

// The lists are shared and may outlive this window, while the observer captures this.
PhoneBookSelectWindow::~PhoneBookSelectWindow()
{
    if (m_lists)
        m_lists->removeObserver(m_listsObserver);
}

bool PhoneBookSelectWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tableView && event->type() == QEvent::KeyPress
        && m_model->mode() == PhoneBookSelectModel::kModeCheck && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
        && m_tableView->currentIndex().isValid()) {
        checkCellChecked(m_tableView->currentIndex().row());
        // Consuming the key keeps the table from also acting on Space.
        return true;
    }
    return SheetDialog::eventFilter(watched, event);
}

// Can be run again after a language change, as setItemText leaves the chosen item alone. The
// column headers are not set here; the model looks their texts up when the view asks.
void PhoneBookSelectWindow::localLizedUIComponent()
{
    setWindowTitle(localizedText(m_profile.titleKey));
    m_lblSelectContacts->setText(localizedText(m_profile.titleKey));
    for (int i = 0; i < m_popupBtnStore->count() && i < m_profile.storeKeys.size(); ++i)
        m_popupBtnStore->setItemText(i, localizedText(m_profile.storeKeys.at(i)));
    m_btnOK->setText(localizedText(m_profile.okKey));
    m_btnCancel->setText(localizedText(m_profile.cancelKey));
}

// The observer number belongs to the old lists, so it is removed there before the pointer is
// replaced. Null lists are accepted: the table empties and the ticks go.
void PhoneBookSelectWindow::setSimList(std::shared_ptr<PhoneBookLists> lists)
{
    if (m_lists)
        m_lists->removeObserver(m_listsObserver);
    m_lists = std::move(lists);
    m_listsObserver = m_lists ? m_lists->addObserver([this] { listsChanged(); }) : 0;
    m_model->setLists(m_lists);
}

void PhoneBookSelectWindow::listsChanged()
{
    m_model->reload();
}

// A refused call changes nothing, so an earlier callback stays in place. Otherwise the new
// callback replaces it, and ticks left from the last showing are cleared.
void PhoneBookSelectWindow::showMeFor(QWidget* window, SelectedCallback onSelected)
{
    if (!m_lists || !window) {
        CNSLOG(CNSLog::Error, "contact picker not shown: %s", m_lists ? "no window" : "no contacts yet");
        return;
    }
    m_onSelected = std::move(onSelected);
    m_model->setMode(PhoneBookSelectModel::kModeCheck);
    m_model->clearTicks();
    m_popupBtnStore->setCurrentIndex(m_profile.firstStore);
    m_btnOK->setEnabled(true);
    setCurrentStorage(m_profile.firstStore);

    QWidget* host = window->window();
    // The flags are passed along because setParent with a parent alone would turn the dialog into
    // an embedded child widget.
    if (parentWidget() != host)
        setParent(host, windowFlags());
    // The picker outlives the editor it was shown on: it goes back home before the editor's
    // children are deleted.
    disconnect(m_windowGone);
    // The previous host's connection is cut first; otherwise its deletion would pull the picker
    // away from the window it is now shown on.
    m_windowGone = connect(host, &QObject::destroyed, this, [this] { goHome(); });
    openAsSheet();
}

// May run more than once for one closing, from finished and from finishSheet. A later call finds
// the parent already right and leaves it.
void PhoneBookSelectWindow::goHome()
{
    disconnect(m_windowGone);
    if (m_hasHome && !m_home) {
        // Its owner went while it was shown elsewhere: nobody would delete it.
        setParent(nullptr, windowFlags());
        deleteLater();
        return;
    }
    // For a picker made without an owner this sets a null parent, so its creator remains
    // responsible for deleting it.
    if (parentWidget() != m_home.data())
        setParent(m_home, windowFlags());
}

// Also refuses -1, the index of a pop-up without a choice. The pop-up itself is not moved, so a
// caller that switches stores in code sets its index too.
void PhoneBookSelectWindow::setCurrentStorage(int store)
{
    if (store < PBRecord::kStoreSim || store > m_profile.lastStore)
        return;
    if (m_profile.ticksPerStore)
        m_model->clearTicks();
    m_model->setStore(store);
    m_tableView->clearSelection();
}

void PhoneBookSelectWindow::actionStoreSelected()
{
    const int store = m_popupBtnStore->currentIndex();
    // Choosing the store on show again drops its ticks where ticks belong to the store.
    if (store != m_model->store() || m_profile.ticksPerStore)
        setCurrentStorage(store);
}

const PBRecordList* PhoneBookSelectWindow::getCurrentSelectList() const
{
    return m_model->currentList();
}

void PhoneBookSelectWindow::checkCellChecked(int row)
{
    m_model->toggle(row);
}

// Copies the fields into maps, so the receiver's data does not change when a record is edited
// later. Unticked and null records are skipped.
void PhoneBookSelectWindow::updateSelected(QVariantList& result, const PBRecordList& records) const
{
    for (const PBRecordPtr& record : records) {
        if (record && m_model->isTicked(record.get()))
            result.append(record->toMap());
    }
}

// The choice is gathered first because finishSheet may clear the ticks. In check mode OK without a
// tick still hands over an empty list, whereas in mode 0 OK without a row counts as Cancel.
void PhoneBookSelectWindow::actionOK()
{
    QVariantList chosen;
    if (m_model->mode() == PhoneBookSelectModel::kModeCheck) {
        if (m_profile.ticksPerStore) {
            if (const PBRecordList* records = m_model->currentList())
                updateSelected(chosen, *records);
        } else if (m_lists) {
            // Goes store by store, not through the all list, so a record is handed over once. With
            // one tick in SIM and one on the computer, both are sent whichever store is on show,
            // SIM first.
            for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store)
                updateSelected(chosen, m_lists->byStore(store));
        }
        m_model->clearTicks();
    } else {
        const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
        const PBRecordPtr record = rows.isEmpty() ? nullptr : m_model->recordAt(rows.first().row());
        if (!record) {
            actionCancel();
            return;
        }
        chosen.append(record->toMap());
    }
    // The callback is taken out before closing, so one that shows the picker again can store its
    // successor without losing it. The member is then emptied explicitly, since a moved-from
    // function has no specified content.
    SelectedCallback onSelected = std::move(m_onSelected);
    m_onSelected = {};
    finishSheet();
    // goHome may have called deleteLater, but that waits for the event loop, so the members can
    // still be used. The notification goes out before the callback, with the same records.
    m_center.post(PhoneBookNotification::PHONEBOOK_SELECTED,
                  { { PhoneBookNotification::KEY_VALUE_OBJECT, chosen } });
    if (onSelected)
        onSelected(chosen);
}

// Dropping the callback ensures that a later OK cannot reach the caller who was cancelled.
void PhoneBookSelectWindow::actionCancel()
{
    m_onSelected = {};
    finishSheet();
}

void PhoneBookSelectWindow::closeForReset()
{
    m_onSelected = {};
    if (m_profile.ticksPerStore)
        m_model->clearTicks();
    // A hidden picker is not closed again, but it still goes back to its owner.
    if (isVisible())
        closeSheet();
    goHome();
}

// Closes before going home, because changing the parent hides a widget and the sheet should end
// while it is still on its host.
void PhoneBookSelectWindow::finishSheet()
{
    if (m_profile.ticksPerStore)
        m_model->clearTicks();
    closeSheet();
    goHome();
}

// Unknown modes are ignored by the model, and showMeFor switches to check boxes regardless of what
// was set here.
void PhoneBookSelectWindow::setMode(int mode)
{
    m_model->setMode(mode);
}

// Runs on each model reset, since a mode change shifts the name and number columns by one.
void PhoneBookSelectWindow::applyColumnWidths()
{
    PhoneBookPickerLayout::applyColumnWidths(m_tableView, m_model);
}
