/*
 * Lets the user tick contacts of one store in a table and hands the ticked records to whoever
 * opened the sheet. showMeFor needs lists from setSimList first; it keeps the caller's callback,
 * starts at the modem store and moves the sheet onto the caller's top-level window. Ticks live in
 * the model, which the store popup, clicks and the Space key change. OK and cancel both end in
 * finish, which clears the ticks, closes the sheet and moves it back to its home parent.
 */
#include "editions/c/PhoneBookSelectWindow.h"

#include "GUIUtility/CNSTableView.h"
#include "Shell/LocalizedText.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookPickerLayout.h"
#include "Module/PB/PhoneBookSelectModel.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace zelmora {

PhoneBookSelectWindow::PhoneBookSelectWindow(NotificationCenter& center, QWidget* parent)
    : SheetDialog(parent)
    , m_center(center)
    , m_home(parent)
    , m_model(new PhoneBookSelectModel(this))
{
    setObjectName(QStringLiteral("zPhoneBookSelectWindow"));
    setWindowFlag(Qt::Dialog);
    m_model->setMode(PhoneBookSelectModel::kModeCheck);
    m_model->setHeaderKeys(QStringLiteral("IDS_CONTACTMODIFYDLG_NAME"), QStringLiteral("IDS_CONTACTMODIFYDLG_NUMBER"));

    // The three names stand in the order of the store codes, because the popup's index is later
    // used as the store code without a lookup.
    const PhoneBookPickerLayout::Controls controls = PhoneBookPickerLayout::build(
        this, m_model, QStringLiteral("zPb"), { QStringLiteral("SIM"), QStringLiteral("ME"), QStringLiteral("MAC") });
    m_lblSelectContacts = controls.title;
    m_popupBtnStore = controls.stores;
    m_tableView = controls.table;
    m_btnOK = controls.ok;
    m_btnCancel = controls.cancel;

    connect(m_popupBtnStore, &QComboBox::activated, this, [this] { actionStoreSelected(); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { actionOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { actionCancel(); });
    setRejectHandler([this] { actionCancel(); });
    // A click anywhere in the tick cell, or Space on the current row, flips the tick.
    connect(m_tableView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            checkCellChecked(index.row());
    });
    m_tableView->installEventFilter(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumnWidths(); });

    localLizedUIComponent();
    applyColumnWidths();
}

PhoneBookSelectWindow::~PhoneBookSelectWindow()
{
    // The observer captures this window, and the shared lists can outlive it, so it has to be
    // withdrawn here.
    if (m_lists)
        m_lists->removeObserver(m_listsObserver);
}

bool PhoneBookSelectWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tableView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && m_tableView->currentIndex().isValid()) {
        checkCellChecked(m_tableView->currentIndex().row());
        return true;
    }
    return SheetDialog::eventFilter(watched, event);
}

void PhoneBookSelectWindow::localLizedUIComponent()
{
    setWindowTitle(localizedText(QStringLiteral("IDS_SMSSELDLG_TITLE")));
    m_lblSelectContacts->setText(localizedText(QStringLiteral("IDS_SMSSELDLG_TITLE")));
    const char* keys[] = { "IDS_COMMON_MEMORY_SIM", "IDS_COMMON_MEMORY_ME", "IDS_PAGE_CONTACT_BTN_PC" };
    for (int i = 0; i < 3; ++i)
        m_popupBtnStore->setItemText(i, localizedText(keys[i]));
    m_btnOK->setText(localizedText(QStringLiteral("IDS_COMMON_OK")));
    m_btnCancel->setText(localizedText(QStringLiteral("IDS_COMMON_CANCEL")));
}

void PhoneBookSelectWindow::setSimList(std::shared_ptr<PhoneBookLists> lists)
{
    // The id in m_listsObserver belongs to the old lists, so it is withdrawn before the pointer is
    // replaced. Null lists are accepted and leave id 0.
    if (m_lists)
        m_lists->removeObserver(m_listsObserver);
    m_lists = std::move(lists);
    m_listsObserver = m_lists ? m_lists->addObserver([this] { m_model->reload(); }) : 0;
    m_model->setLists(m_lists);
}

void PhoneBookSelectWindow::showMeFor(QWidget* window, SelectedCallback onSelected)
{
    if (!m_lists || !window) {
        CNSLOG(CNSLog::Error, "contact picker not shown: %s", m_lists ? "no window" : "no contacts yet");
        return;
    }
    m_onSelected = std::move(onSelected);
    // setCurrentIndex does not emit activated, so the store has to be switched by the separate
    // call that follows.
    m_popupBtnStore->setCurrentIndex(PBRecord::kStoreMe);
    setCurrentStorage(PBRecord::kStoreMe);

    // Passing the flags along keeps this a dialog window, as setParent with a parent alone resets
    // them. The move is skipped when the host is already the parent.
    QWidget* host = window->window();
    if (parentWidget() != host)
        setParent(host, windowFlags());
    // Back home before the editor's children are deleted.
    disconnect(m_windowGone);
    m_windowGone = connect(host, &QObject::destroyed, this, [this] {
        if (parentWidget() != m_home.data())
            setParent(m_home, windowFlags());
    });
    openAsSheet();
}

void PhoneBookSelectWindow::setCurrentStorage(int store)
{
    // An index of -1, as an empty popup gives, falls out here with ticks and store untouched.
    if (store < PBRecord::kStoreSim || store > PBRecord::kStoreLocal)
        return;
    m_model->clearTicks();
    m_model->setStore(store);
    m_tableView->clearSelection();
}

void PhoneBookSelectWindow::actionStoreSelected()
{
    setCurrentStorage(m_popupBtnStore->currentIndex());
}

int PhoneBookSelectWindow::currentStorage() const
{
    return m_model->store();
}

const PBRecordList* PhoneBookSelectWindow::getCurrentSelectList() const
{
    return m_model->currentList();
}

void PhoneBookSelectWindow::checkCellChecked(int row)
{
    m_model->toggle(row);
}

void PhoneBookSelectWindow::actionOK()
{
    // Collected before finish, which clears the ticks. Walking the list rather than the ticks
    // gives list order: ticking the third record and then the first yields first, third.
    QVariantList chosen;
    if (const PBRecordList* records = m_model->currentList()) {
        for (const PBRecordPtr& record : *records) {
            if (record && m_model->isTicked(record.get()))
                chosen.append(record->toMap());
        }
    }
    // Taken out of the member first, so a callback that opens the picker again can store a new one
    // there. The notification goes out before the callback, and an empty choice is reported like
    // any other.
    SelectedCallback onSelected = std::move(m_onSelected);
    finish();
    m_center.post(PhoneBookNotification::PHONEBOOK_SELECTED, { { PhoneBookNotification::KEY_VALUE_OBJECT, chosen } });
    if (onSelected)
        onSelected(chosen);
}

void PhoneBookSelectWindow::actionCancel()
{
    // The caller is not told of a cancel: its callback is dropped and nothing is posted.
    m_onSelected = {};
    finish();
}

void PhoneBookSelectWindow::closeForReset()
{
    m_onSelected = {};
    finish();
}

void PhoneBookSelectWindow::finish()
{
    m_model->clearTicks();
    if (isVisible())
        closeSheet();
    disconnect(m_windowGone);
    if (parentWidget() != m_home.data())
        setParent(m_home, windowFlags());
}

void PhoneBookSelectWindow::applyColumnWidths()
{
    PhoneBookPickerLayout::applyColumnWidths(m_tableView, m_model);
}

} // namespace zelmora
