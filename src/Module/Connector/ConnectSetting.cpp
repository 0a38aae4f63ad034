/*
 * Runs the settings page for dial-up profiles: a list of operator and user profiles, and an editor
 * on a second tab page. The store from the shell's configuration holds the data; the table model
 * is a copy that reloadTable rebuilds after changes. Rows put the operator's profiles first and
 * the user's after them, while the store uses its own indices, so rows are translated before the
 * store is asked to change anything. Selection changes drive the buttons, and each change of the
 * profiles is followed by a notice that carries the whole list to other modules.
 */
#include "Module/Connector/ConnectSetting.h"

#include "Core/ConnectionState.h"
#include "GUIUtility/CNSButton.h"
#include "GUIUtility/CNSSecureTextField.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Shell/APPShell.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/AppConfig.h"
#include "SystemUtility/CNSLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace CN = ConnectorNotification;


// Turns the edition into switches once, so later code such as deleteAllowed asks the profile and
// not the edition.
ConnectSetting::Profile ConnectSetting::profileFor(Edition edition)
{
    return Profile { edition == Edition::B };
}

ConnectSetting::ConnectSetting(const ModuleContext& context)
    : m_context(context), m_profile(profileFor(context.edition)),
      m_view(std::make_unique<ConnectSettingView>(context.edition))
{
    // The model goes in before the controls are connected: setModel gives the table a new
    // selection model, and a connection made to an earlier one would never report a selection.
    m_view->tableView->setModel(&m_model);
    connectControls();
    localizedUIComponent();

    m_context.center.addObserver(
        CN::CONNECTOR_READY, [this](const QString&, const QVariantMap&, const void*) { handleConnectionReady(); }, this);
    m_context.center.addObserver(
        ModuleNotification::CONNECT_STATE,
        [this](const QString&, const QVariantMap& info, const void*) { handleConnectState(info); }, this);
    m_context.center.addObserver(
        CN::SELECTED_PROFILE_INDEX,
        [this](const QString&, const QVariantMap& info, const void*) { handleSelectedProfileIndex(info); }, this);

    m_view->imgBtnEdit->setEnabled(false);
    m_view->imgBtnDelete->setEnabled(false);
    m_view->imgBtnSetDef->setEnabled(false);
    showAPNSetting();
}

ConnectSetting::~ConnectSetting()
{
    // The observers' lambdas hold this object, so they are removed before anything is taken down.
    m_context.center.removeObserversOf(this);
    if (m_deleteSheet)
        m_deleteSheet->close();
    // The table must not outlive its model (it may be placed in a window that stays).
    if (m_view->tableView)
        m_view->tableView->setModel(nullptr);
}

QWidget* ConnectSetting::view() const
{
    return m_view->tabViewFrame->view();
}

void ConnectSetting::connectControls()
{
    ConnectSettingView& v = *m_view;
    connect(v.imgBtnAdd, &QAbstractButton::clicked, this, &ConnectSetting::actionForAddProfile);
    connect(v.imgBtnEdit, &QAbstractButton::clicked, this, &ConnectSetting::actionForEditProfile);
    connect(v.imgBtnDelete, &QAbstractButton::clicked, this, &ConnectSetting::actionForDelProfile);
    connect(v.imgBtnSetDef, &QAbstractButton::clicked, this, &ConnectSetting::actionForSetDefaultProfile);
    connect(v.imgBtnCancel, &QAbstractButton::clicked, this, &ConnectSetting::actionForCancelProfile);
    connect(v.imgBtnSave, &QAbstractButton::clicked, this, &ConnectSetting::actionForSaveProfile);
    connect(v.imgBtnAdvanced, &QAbstractButton::clicked, this, &ConnectSetting::actionForAdvancedInterface);
    connect(v.tableView, &QAbstractItemView::doubleClicked, this, &ConnectSetting::actionForDoubleClickTableView);
    connect(v.tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ConnectSetting::tableViewSelectionDidChange);
    // Every change, the owner's setText included: Save follows what the fields hold.
    connect(v.txtAccount, &QLineEdit::textChanged, this, &ConnectSetting::editTextChanged);
    connect(v.txtNumber, &QLineEdit::textChanged, this, &ConnectSetting::editTextChanged);
}

void ConnectSetting::localizedUIComponent()
{
    ConnectSettingView& v = *m_view;
    // The item order is the stored nAuthType: 0 none, 1 PAP, 2 CHAP. Saving writes the current
    // index and the editor reads it back, so reordering the items would change the meaning of
    // saved profiles.
    v.authenProtocol->setItemText(0, localizedText(QStringLiteral("IDS_NONE")));
    v.authenProtocol->setItemText(1, localizedText(QStringLiteral("IDS_PAP")));
    v.authenProtocol->setItemText(2, localizedText(QStringLiteral("IDS_CHAP")));
    setButtonTitle(v.imgBtnAdd, "IDS_ADD");
    setButtonTitle(v.imgBtnEdit, "IDS_EDIT");
    setButtonTitle(v.imgBtnDelete, "IDS_DELETE");
    setButtonTitle(v.imgBtnSetDef, "IDS_SET_DEFAULT");
    setButtonTitle(v.imgBtnCancel, "IDS_CANCEL");
    setButtonTitle(v.imgBtnSave, "IDS_SAVE");
    setButtonTitle(v.imgBtnAdvanced, "IDS_ADVANCED");
    v.lblAPN->setText(QStringLiteral("APN"));
    v.lblAccount->setText(localizedText(QStringLiteral("IDS_PROFILE_NAME")));
    v.lblAuth->setText(localizedText(QStringLiteral("IDS_AUTH_TYPE")));
    v.lblNumber->setText(localizedText(QStringLiteral("IDS_NUMBER")));
    v.lblName->setText(localizedText(QStringLiteral("IDS_USER_NAME")));
    v.lblPassword->setText(localizedText(QStringLiteral("IDS_PASSWORD")));
    v.frameViewDown->addLabel(localizedText(QStringLiteral("IDS_DEFAULT_PROFILE")));
    QFont headerFont = v.tableView->horizontalHeader()->font();
    headerFont.setBold(true);
    headerFont.setPixelSize(13);
    v.tableView->horizontalHeader()->setFont(headerFont);
    m_model.setHeaderText(localizedText(QStringLiteral("IDS_PROFILE_LIST")));
}

// A null widget or one that is not a button is passed over without a change.
void ConnectSetting::setButtonTitle(QWidget* button, const char* key)
{
    if (auto* b = qobject_cast<QAbstractButton*>(button))
        b->setText(localizedText(QString::fromLatin1(key)));
}

// Fetched anew at each use and may be null, so callers test it before they touch a profile.
std::shared_ptr<AppConfig> ConnectSetting::config() const
{
    return APPShell::getAppConfig();
}

// This and hasOperatorDefault are never both true; both are false without a store or without a
// default.
bool ConnectSetting::hasUserDefault() const
{
    const auto store = config();
    return store && store->isSetDefaultUserApn() && !store->isFromIMSI();
}

bool ConnectSetting::hasOperatorDefault() const
{
    const auto store = config();
    return store && store->isSetDefaultUserApn() && store->isFromIMSI();
}

// ---- the list ----

void ConnectSetting::gotoListInterface()
{
    m_view->tabViewFrame->switchTab(QString::fromLatin1(ConnectSettingView::kPageMain));
}

// Leaves the array without a value when there is no store, no usable device or no matching
// operator. Other methods take that as "no operator list", which differs from a list that is
// merely empty.
void ConnectSetting::initOperatorName()
{
    _strOperatorArray.reset();
    const auto store = config();
    const DeviceInfo device = m_context.facts.getDeviceInfo();
    if (!store || !device.blOK)
        return;
    QList<APNInfo> operators = store->getFixApnByIMSI(device.strImsi, m_context.facts.getSPN());
    if (!operators.isEmpty())
        _strOperatorArray = std::move(operators);
}

// Brings the list page to the front and rebuilds it. The operator list is looked up before the
// table is filled, because reloadTable refreshes that list only when there is one.
void ConnectSetting::showList()
{
    gotoListInterface();
    deselectAll();
    initOperatorName();
    reloadTable();
    const auto store = config();
    if (!store)
        return;
    // A user default is shown as it is. An operator default is shown here only if the present
    // operator's list has a profile of that name, since the stored one may belong to another SIM.
    const std::optional<APNInfo> def = store->getDefaultUserAPNItem();
    if (hasUserDefault() && def) {
        m_view->txtDefaultAPN->setText(def->strAccount);
    } else if (hasOperatorDefault() && def && _strOperatorArray) {
        for (const APNInfo& profile : *_strOperatorArray) {
            if (profile.strAccount == def->strAccount) {
                m_view->txtDefaultAPN->setText(def->strAccount);
                break;
            }
        }
    }
}

void ConnectSetting::showAPNSetting()
{
    // The list is refreshed first, because the notice is put together from the operator array that
    // showList has just filled.
    showList();
    sendUpdatApnInfoMessage();
}

void ConnectSetting::reloadTable()
{
    const auto store = config();
    // The store's own copy of the operator list, where it has one, replaces the looked-up
    // profiles. Without an operator list it is not consulted, so a reset table stays free of
    // operator rows.
    if (_strOperatorArray && store && store->getUserIMSIApnList())
        _strOperatorArray = *store->getUserIMSIApnList();
    // With 2 operator and 3 user profiles, rows 0 and 1 are the operator's and rows 2 to 4 the
    // user's, where row 2 is store index 0.
    m_model.setProfiles(_strOperatorArray, store ? store->getUserApnList() : QList<APNInfo>());
    deselectAll();
}

// Also empties the editor, as the selection handler calls newApnInterface when no row is selected.
// It must not run while typed text is still needed.
void ConnectSetting::deselectAll()
{
    m_view->tableView->clearSelection();
    m_view->tableView->selectionModel()->clearCurrentIndex();
    // A model reset clears the selection without a change signal.
    tableViewSelectionDidChange();
}

// Without a default the caption is left alone; callers that drop the default clear the caption
// themselves.
void ConnectSetting::updateDefaultCaption()
{
    const auto store = config();
    const std::optional<APNInfo> def = store ? store->getDefaultUserAPNItem() : std::nullopt;
    if (def)
        m_view->txtDefaultAPN->setText(def->strAccount);
}

void ConnectSetting::sendUpdatApnInfoMessage()
{
    // Operator profiles first, then the user's, as in the table. The dialled index that comes back
    // is compared with table rows, so both orders must stay the same.
    QList<APNInfo> profiles = _strOperatorArray.value_or(QList<APNInfo>());
    if (const auto store = config())
        profiles += store->getUserApnList();
    m_context.center.post(CN::CONNECTION_UPDATE_PROFILE,
                          { { CN::KEY_FOR_UPDATE_PROFILE, QVariant::fromValue(profiles) } });
}

// ---- notifications ----

void ConnectSetting::handleConnectionReady()
{
    _isReset = false;
    showList();
    const auto store = config();
    // With no default yet, the first operator profile becomes it; an existing choice is not
    // overruled. The table is then rebuilt, and the caption and the notice follow with the new
    // default.
    if (store && !store->isSetDefaultUserApn() && m_model.operatorCount() > 0) {
        store->setDefaultUserApnItemsByIndex(AppConfig::kIMSIListBase);
        reloadTable();
    }
    updateDefaultCaption();
    sendUpdatApnInfoMessage();
}

void ConnectSetting::handleConnectState(const QVariantMap& userInfo)
{
    // A missing key gives an invalid variant. It is caught here because toInt would turn it into 0
    // and pass that on as a state.
    const QVariant state = userInfo.value(ModuleNotification::KEY_VALUE_OBJECT);
    if (!state.isValid()) {
        CNSLOG(CNSLog::Error, "Connect state is NULL");
        return;
    }
    // A connection ended: the connect module refills its pop-up.
    if (ConnectionStateWire::fromModuleState(state.toInt()) == ConnectionState::Disconnected)
        sendUpdatApnInfoMessage();
}

void ConnectSetting::handleSelectedProfileIndex(const QVariantMap& userInfo)
{
    // Without an index the value is -1, which equals no row, so nothing is held back from
    // deletion.
    _nDialingProfileIndex = userInfo.value(CN::KEY_FOR_PROFILE_INDEX, -1).toInt();
    // The row may have been selected before dialling began, so its Delete button is judged again.
    const int row = selectedRow();
    if (row >= 0)
        m_view->imgBtnDelete->setEnabled(deleteAllowed(row));
}

// ---- selection ----

int ConnectSetting::selectedRow() const
{
    const QModelIndexList rows = m_view->tableView->selectionModel()->selectedRows();
    // Two or more selected rows count as none, which turns the row buttons off.
    return rows.size() == 1 ? rows.first().row() : -1;
}

void ConnectSetting::selectRow(int row)
{
    // A row outside the table clears the selection; a valid one updates the buttons through the
    // selection signal.
    if (row < 0 || row >= m_model.rowCount()) {
        deselectAll();
        return;
    }
    m_view->tableView->selectRow(row);
}

bool ConnectSetting::deleteAllowed(int row) const
{
    // Operator rows are never deletable. With 2 operator rows and a user default, row 2 is that
    // default and goes only if the edition's profile allows it; any other user row goes unless it
    // is the one being dialled.
    if (row < 0 || row >= m_model.rowCount() || m_model.isOperatorRow(row))
        return false;
    if (row == m_model.operatorCount() && hasUserDefault() && !m_profile.defaultUserRowDeletable)
        return false;
    return row != _nDialingProfileIndex;
}

void ConnectSetting::tableViewSelectionDidChange()
{
    ConnectSettingView& v = *m_view;
    const int row = selectedRow();
    if (row < 0) {
        v.imgBtnSetDef->setEnabled(false);
        v.imgBtnDelete->setEnabled(false);
        v.imgBtnEdit->setEnabled(false);
        // With nothing selected the editor's fields are emptied too.
        newApnInterface();
        return;
    }
    v.imgBtnSetDef->setEnabled(true);
    v.imgBtnEdit->setEnabled(true);
    // The title is set back first, as an earlier operator row may have left "IDS_VIEW" on the
    // button.
    setButtonTitle(v.imgBtnEdit, "IDS_EDIT");
    v.imgBtnDelete->setEnabled(deleteAllowed(row));
    if (m_model.isOperatorRow(row)) {
        setButtonTitle(v.imgBtnEdit, "IDS_VIEW");
        // The default is taken to be the first row of its group. That row needs no "set default",
        // here for the operator's and below for the user's profiles.
        if (row == 0 && hasOperatorDefault())
            v.imgBtnSetDef->setEnabled(false);
        return;
    }
    if (row == m_model.operatorCount() && hasUserDefault())
        v.imgBtnSetDef->setEnabled(false);
}

// ---- the editor ----

void ConnectSetting::newApnInterface()
{
    // Puts the editor back to empty and writable, also after a read-only view. The enabled state
    // of authenProtocol is not touched; saving and cancelling restore that.
    ConnectSettingView& v = *m_view;
    for (QLineEdit* field : std::initializer_list<QLineEdit*> { v.txtAccount, v.txtAPN, v.txtNumber, v.txtName,
                                                                 v.txtPassward }) {
        field->setReadOnly(false);
        field->clear();
    }
    v.btnChap->setEnabled(true);
    v.btnPap->setEnabled(true);
    // Comes after the clearing, whose change signals also set this button.
    v.imgBtnSave->setEnabled(false);
    v.txtAccount->setFocus();
    v.authenProtocol->setCurrentIndex(0);
}

void ConnectSetting::editTextChanged()
{
    ConnectSettingView& v = *m_view;
    // Profile name and number are required, the other fields are not. Blanks alone count as empty,
    // but trimming serves this test only: the text is saved as typed.
    v.imgBtnSave->setEnabled(!v.txtAccount->text().trimmed().isEmpty() && !v.txtNumber->text().trimmed().isEmpty());
}

void ConnectSetting::actionForAddProfile()
{
    m_view->tabViewFrame->switchTab(QString::fromLatin1(ConnectSettingView::kPageAdd));
    // Makes Save add a profile instead of overwriting the one edited last.
    _blEditForAddNew = true;
    newApnInterface();
}

void ConnectSetting::openEditor(int row, bool readOnly)
{
    ConnectSettingView& v = *m_view;
    // Null when no row is selected; the editor then stays closed.
    const APNInfo* profile = m_model.profileAt(row);
    if (!profile)
        return;
    const APNInfo shown = *profile; // the editor's fields may reset the model through their signals
    v.tabViewFrame->switchTab(QString::fromLatin1(ConnectSettingView::kPageAdd));
    _blEditForAddNew = false;
    // Clears the fields, so it must come before they are filled and before Save is enabled.
    newApnInterface();
    if (readOnly) {
        v.authenProtocol->setEnabled(false);
    } else {
        v.imgBtnSave->setEnabled(true);
        // Kept as a store index, because the list selection may be gone by the time Save is
        // pressed.
        _nLastModifyIndex = m_model.storeIndexOfRow(row);
    }
    v.txtAccount->setText(shown.strAccount);
    v.txtAPN->setText(shown.strApn);
    // A stored type outside 0 to 2, such as 7, is shown as item 0.
    v.authenProtocol->setCurrentIndex(shown.nAuthType >= 0 && shown.nAuthType <= 2 ? shown.nAuthType : 0);
    v.txtNumber->setText(shown.strDialNum);
    v.txtName->setText(shown.strUserName);
    v.txtPassward->setText(shown.strPassword);
    if (readOnly) {
        for (QLineEdit* field : std::initializer_list<QLineEdit*> { v.txtAccount, v.txtAPN, v.txtNumber, v.txtName,
                                                                     v.txtPassward })
            field->setReadOnly(true);
        v.btnChap->setEnabled(false);
        v.btnPap->setEnabled(false);
        // Filling the name and number has just enabled Save through editTextChanged, so for a
        // read-only profile it is turned off here, at the end.
        v.imgBtnSave->setEnabled(false);
    }
}

void ConnectSetting::actionForEditProfile()
{
    setButtonTitle(m_view->imgBtnEdit, "IDS_EDIT");
    const int row = selectedRow();
    // An operator's profile opens for viewing only, a user's for editing.
    openEditor(row, m_model.isOperatorRow(row));
}

void ConnectSetting::actionForDoubleClickTableView()
{
    const int row = selectedRow();
    openEditor(row, m_model.isOperatorRow(row));
}

void ConnectSetting::actionForSaveProfile()
{
    ConnectSettingView& v = *m_view;
    const auto store = config();
    // Starts as a failure, so a missing store or an index that no longer exists is reported like a
    // failed write. The store answers 0 for success.
    int result = 1;
    if (store) {
        const auto fill = [&v](APNInfo& profile) {
            profile.strAccount = v.txtAccount->text();
            profile.strDialNum = v.txtNumber->text();
            profile.strApn = v.txtAPN->text();
            profile.strUserName = v.txtName->text();
            profile.strPassword = v.txtPassward->text();
            profile.nAuthType = v.authenProtocol->currentIndex();
        };
        if (_blEditForAddNew) {
            APNInfo profile;
            fill(profile);
            result = store->addUserAPNItem(profile);
        } else if (_nLastModifyIndex >= 0 && _nLastModifyIndex < store->getUserApnList().size()) {
            // Starts from the stored profile, so whatever the editor has no field for is kept.
            APNInfo profile = store->getUserApnList().at(_nLastModifyIndex);
            fill(profile);
            result = store->saveUserAPNItem(_nLastModifyIndex, profile);
        }
    }
    // The typed password is not kept in the field once it went to the store.
    v.txtPassward->clear();
    if (result != 0) {
        // The keyring is named only when the file was written and the password was what failed.
        const bool fileWritten = store && store->lastProfileSave().fileWritten;
        const QString message = localizedText(fileWritten ? QStringLiteral("IDS_PROFILE_NOT_SAVED")
                                                          : QStringLiteral("IDS_PROFILE_FILE_NOT_SAVED"));
        if (APPShell* shell = g_APPShell())
            shell->messageOK(message, APPShell::getModalWindow());
        else
            APPShell::beginAlertSheet(QCoreApplication::applicationName(), message,
                                      localizedText(QStringLiteral("IDS_OK")), QString(), {}, {}, QVariant(),
                                      APPShell::getModalWindow());
    }
    // Undoes the lock of a read-only view. The list then comes back whether or not the save
    // succeeded, and shows what the store holds.
    v.authenProtocol->setEnabled(true);
    showAPNSetting();
}

void ConnectSetting::actionForCancelProfile()
{
    // Viewing an operator profile disables this box, and the next editor would otherwise open with
    // it locked. Nothing was stored, so no notice is sent.
    m_view->authenProtocol->setEnabled(true);
    m_view->txtPassward->clear();
    gotoListInterface();
    deselectAll();
}

void ConnectSetting::actionForAdvancedInterface()
{
    // No advanced page exists: the switch finds none and nothing changes.
    m_view->tabViewFrame->switchTab(QStringLiteral("TAB_ITEM_ADVANCED"));
}

// Null unchecks both boxes. Checking one unchecks the other; unchecking one leaves the other as it
// is.
void ConnectSetting::setCheckBox(QCheckBox* box, bool on)
{
    ConnectSettingView& v = *m_view;
    if (!box) {
        v.btnChap->setChecked(false);
        v.btnPap->setChecked(false);
        return;
    }
    box->setChecked(on);
    if (on)
        (box == v.btnChap ? v.btnPap : v.btnChap)->setChecked(false);
}

// ---- delete and default ----

void ConnectSetting::actionForDelProfile()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The answer comes later, perhaps after this object is gone; the guarded pointer then turns it
    // into nothing.
    QPointer<ConnectSetting> self(this);
    APPShell::AlertAction end = [self](int code, const QVariant& context) {
        if (!self || code != APPShell::AlertDefaultReturn)
            return;
        self->deleteAPN(context.toInt());
        self->showAPNSetting();
    };
    const QString message = localizedText(QStringLiteral("IDS_DELETE_ITEM_PROMPT"));
    // The row travels with the sheet as its context, so the answer applies to the row that was
    // selected when asked. The sheet is remembered for the destructor to close.
    if (APPShell* shell = g_APPShell())
        m_deleteSheet = shell->messageOKCancelWithSelector(message, APPShell::getMainWindow(), std::move(end), row);
    else
        m_deleteSheet = APPShell::beginAlertSheet(QCoreApplication::applicationName(), message,
                                                  localizedText(QStringLiteral("IDS_OK")),
                                                  localizedText(QStringLiteral("IDS_CANCEL")), std::move(end), {}, row,
                                                  APPShell::getMainWindow());
}

void ConnectSetting::deleteAPN(int row)
{
    const auto store = config();
    // Operator rows and the row being dialled stay, whatever asked.
    if (!store || row < 0 || m_model.isOperatorRow(row) || row >= m_model.rowCount() || row == _nDialingProfileIndex)
        return;
    const int index = m_model.storeIndexOfRow(row);
    // Store index 0 is the user default when there is one. Before it goes, the first operator
    // profile takes over as default, except after a reset, when no operator's profile may be
    // chosen until the connector is ready again.
    if (index == 0 && hasUserDefault()) {
        m_view->txtDefaultAPN->clear();
        if (!_isReset && m_model.operatorCount() > 0)
            store->setDefaultUserApnItemsByIndex(AppConfig::kIMSIListBase);
    }
    // A failure is only logged; the rebuilt table shows what the store still holds.
    if (store->deleteSingleUserApnItem(index) != 0)
        CNSLOG(CNSLog::Error, "profile %d not deleted", index);
    reloadTable();
}

void ConnectSetting::actionForSetDefaultProfile()
{
    const auto store = config();
    // Without a selected row the index is negative and nothing happens.
    const int index = m_model.storeIndexOfRow(selectedRow());
    if (!store || index < 0)
        return;
    if (index == AppConfig::kIMSIListBase) {
        // Choosing the group's first profile while that group already has the default works as a
        // switch and removes the default; otherwise the profile becomes the default.
        if (hasOperatorDefault()) {
            store->removeDefaultApnItems();
            m_view->txtDefaultAPN->clear();
        } else {
            store->setDefaultUserApnItemsByIndex(index);
        }
    } else if (index == 0) {
        if (hasUserDefault()) {
            store->removeDefaultApnItems();
            m_view->txtDefaultAPN->clear();
            setButtonTitle(m_view->imgBtnSetDef, "IDS_SET_DEFAULT");
        } else {
            store->setDefaultUserApnItemsByIndex(index);
        }
    } else {
        // Any other index cannot be the present default, so it is simply set.
        store->setDefaultUserApnItemsByIndex(index);
    }
    // After a removal the caption was cleared above and must stay empty.
    if (store->isSetDefaultUserApn())
        updateDefaultCaption();
    // Rebuilt before the notice, which takes its operator profiles from the array refreshed here.
    reloadTable();
    sendUpdatApnInfoMessage();
}

// ---- reset ----

void ConnectSetting::reset()
{
    ConnectSettingView& v = *m_view;
    // Holds until the next CONNECTOR_READY and keeps deleteAPN from making an operator profile the
    // default meanwhile.
    _isReset = true;
    _nDialingProfileIndex = -1;
    setButtonTitle(v.imgBtnEdit, "IDS_EDIT");
    v.imgBtnDelete->setEnabled(false);
    v.imgBtnEdit->setEnabled(false);
    v.imgBtnSetDef->setEnabled(false);
    // Dropped before the table is rebuilt, so the table and the notice carry the user's profiles
    // alone.
    _strOperatorArray.reset();
    newApnInterface();
    // A user default does not depend on the SIM and stays in the caption; an operator's is taken
    // out of it, though the store keeps it.
    if (hasUserDefault())
        updateDefaultCaption();
    else
        v.txtDefaultAPN->clear();
    reloadTable();
    sendUpdatApnInfoMessage();
}
