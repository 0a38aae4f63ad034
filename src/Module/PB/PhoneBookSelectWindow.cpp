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

PhoneBookSelectWindow::PhoneBookSelectWindow(NotificationCenter& center, QWidget* home)
    : SheetDialog(home)
    , m_center(center)
    , m_home(home)
    , m_hasHome(home != nullptr)
    , m_model(new PhoneBookSelectModel(this))
{
    setObjectName(QStringLiteral("PhoneBookSelectWindow"));
    setWindowFlag(Qt::Dialog);
    const PhoneBookPickerLayout::Controls controls = PhoneBookPickerLayout::build(
        this, m_model, QStringLiteral("pb"), { QStringLiteral("ID_SIM"), QStringLiteral("ID_MODEM"), QStringLiteral("ID_PC"), QStringLiteral("All") });
    m_lblSelectContacts = controls.title;
    m_popupBtnStore = controls.stores;
    m_tableView = controls.table;
    m_btnOK = controls.ok;
    m_btnCancel = controls.cancel;

    connect(m_popupBtnStore, &QComboBox::activated, this, [this] { actionStoreSelected(); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { actionOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { actionCancel(); });
    setRejectHandler([this] { actionCancel(); });
    connect(m_tableView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            checkCellChecked(index.row());
    });
    m_tableView->installEventFilter(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumnWidths(); });
    connect(this, &QDialog::finished, this, [this] { goHome(); });

    localLizedUIComponent();
    applyColumnWidths();
}

PhoneBookSelectWindow::~PhoneBookSelectWindow()
{
    if (m_lists)
        m_lists->removeObserver(m_listsObserver);
}

bool PhoneBookSelectWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Space ticks the current row, as a click on its box does.
    if (watched == m_tableView && event->type() == QEvent::KeyPress
        && m_model->mode() == PhoneBookSelectModel::kModeCheck && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && m_tableView->currentIndex().isValid()) {
        checkCellChecked(m_tableView->currentIndex().row());
        return true;
    }
    return SheetDialog::eventFilter(watched, event);
}

void PhoneBookSelectWindow::localLizedUIComponent()
{
    setWindowTitle(localizedText(QStringLiteral("IDS_SELECT_CONTACTS")));
    m_lblSelectContacts->setText(localizedText(QStringLiteral("IDS_SELECT_CONTACTS")));
    const char* keys[] = { "IDS_SIM", "IDS_MODEM", "IDS_PC", "All" };
    for (int i = 0; i < m_popupBtnStore->count() && i < 4; ++i)
        m_popupBtnStore->setItemText(i, localizedText(QString::fromLatin1(keys[i])));
    m_btnOK->setText(localizedText(QStringLiteral("IDS_OK")));
    m_btnCancel->setText(localizedText(QStringLiteral("IDS_CANCEL")));
}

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

void PhoneBookSelectWindow::showMeFor(QWidget* window)
{
    if (!m_lists || !window) {
        CNSLOG(CNSLog::Error, "contact picker not shown: %s", m_lists ? "no window" : "no contacts yet");
        return;
    }
    m_model->setMode(PhoneBookSelectModel::kModeCheck);
    m_model->clearTicks();
    m_popupBtnStore->setCurrentIndex(PBRecord::kStoreSim);
    m_btnOK->setEnabled(true);
    setCurrentStorage(PBRecord::kStoreSim);

    QWidget* host = window->window();
    if (parentWidget() != host)
        setParent(host, windowFlags());
    // The picker outlives the editor it was shown on: it goes back home before the editor's
    // children are deleted.
    disconnect(m_windowGone);
    m_windowGone = connect(host, &QObject::destroyed, this, [this] { goHome(); });
    openAsSheet();
}

void PhoneBookSelectWindow::goHome()
{
    disconnect(m_windowGone);
    if (m_hasHome && !m_home) {
        // Its owner went while it was shown elsewhere: nobody would delete it.
        setParent(nullptr, windowFlags());
        deleteLater();
        return;
    }
    if (parentWidget() != m_home.data())
        setParent(m_home, windowFlags());
}

void PhoneBookSelectWindow::setCurrentStorage(int store)
{
    if (store < PBRecord::kStoreSim || store > PhoneBookLists::kStoreAll)
        return;
    m_model->setStore(store);
    m_tableView->clearSelection();
}

void PhoneBookSelectWindow::actionStoreSelected()
{
    const int store = m_popupBtnStore->currentIndex();
    if (store != m_model->store())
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

void PhoneBookSelectWindow::updateSelected(QVariantList& result, const PBRecordList& records) const
{
    for (const PBRecordPtr& record : records) {
        if (m_model->isTicked(record.get()))
            result.append(record->toMap());
    }
}

void PhoneBookSelectWindow::actionOK()
{
    QVariantList chosen;
    if (m_model->mode() == PhoneBookSelectModel::kModeCheck) {
        if (m_lists) {
            for (int store = PBRecord::kStoreSim; store <= PBRecord::kStoreLocal; ++store)
                updateSelected(chosen, m_lists->byStore(store));
        }
        m_model->clearTicks();
    } else {
        const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
        const PBRecordPtr record = rows.isEmpty() ? nullptr : m_model->recordAt(rows.first().row());
        if (!record) {
            finishSheet();
            return;
        }
        chosen.append(record->toMap());
    }
    finishSheet();
    m_center.post(PhoneBookNotification::PHONEBOOK_SELECTED,
                  { { PhoneBookNotification::KEY_VALUE_OBJECT, chosen } });
}

void PhoneBookSelectWindow::actionCancel()
{
    finishSheet();
}

void PhoneBookSelectWindow::finishSheet()
{
    closeSheet();
}

void PhoneBookSelectWindow::setMode(int mode)
{
    m_model->setMode(mode);
}

void PhoneBookSelectWindow::applyColumnWidths()
{
    PhoneBookPickerLayout::applyColumnWidths(m_tableView, m_model);
}
