/*
 * Shows the SIM's operator profiles and the user's own profiles in one table and lets the user
 * view, add, change, delete or mark one as default. The operator profiles come first, and
 * selectedRow and getSelectAPNRowIndex turn a table row into an index in the user's list. showOn
 * fills the table from the store before opening; a successful save, a default change or an
 * answered deletion fills it again, which drops the selection. One child sheet serves adding,
 * modifying and viewing: _blEditForAddNew, _nLastModifyIndex and _blViewWindowShow tell
 * actionApply what OK means, so they must be set before that sheet opens.
 */
#include "editions/c/ConnectProfileWindow.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/SheetDialog.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/ProfileSheetModel.h"
#include "editions/c/ZelmoraAlerts.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmora {

namespace {

constexpr int kZProfDialNumberMax = 40;

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression.
template <typename W>
W* zProfNamed(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Builds the widgets and loads no profiles; those are read when showOn runs.
ConnectProfileWindow::ConnectProfileWindow(QWidget* parent, const SessionFacts& facts)
    : QDialog(parent), m_facts(facts)
{
    setWindowModality(Qt::WindowModal);
    awakeFromNib();
}

ConnectProfileWindow::~ConnectProfileWindow() = default;

void ConnectProfileWindow::awakeFromNib()
{
    setWindowTitle(localizedText("IDS_DIALUPSETDLG_TITLE"));
    _imageDefault = BundleImage::named(QStringLiteral("DLG_Dialup_Setting_Default"), QStringLiteral("PNG"));

    _labelTitle = zProfNamed(new QLabel(localizedText("IDS_DIALUPSETDLG_TITLE"), this), "_labelTitle");
    _tableView = zProfNamed(new QTableView(this), "_tableView");
    // The table is the model's parent and so deletes it.
    _model = new ProfileSheetModel(_tableView);
    _model->setDefaultImage(_imageDefault);
    // Must come before the header and selection wiring below: setModel installs a new selection
    // model, so an earlier connection would listen to the old one, and the header has no sections
    // to size until a model is set.
    _tableView->setModel(_model);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click opens the profile for viewing, so it must not start an editor in the cell.
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->setDragEnabled(false);
    _tableView->setShowGrid(false);
    _tableView->setWordWrap(false);
    _tableView->setTextElideMode(Qt::ElideRight);
    _tableView->verticalHeader()->hide();
    _tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = _tableView->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, 26);
    _tableView->setIconSize(QSize(16, 16));
    // The handler also clears the edit sheet's fields, so no selection may change before
    // buildEditSheet has created them.
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(_tableView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { actionDoubleClick(index.row()); });

    _btnDefault = zProfNamed(new QPushButton(localizedText("IDS_DIALUPSETDLG_ACTIVE"), this), "_btnDefault");
    _btnAdd = zProfNamed(new QPushButton(localizedText("IDS_DIALUPSETDLG_ID_BTN_ADD"), this), "_btnAdd");
    _btnDelete = zProfNamed(new QPushButton(localizedText("IDS_COMMON_DELETE"), this), "_btnDelete");
    _btnModify = zProfNamed(new QPushButton(localizedText("IDS_DIALUPSETDLG_ID_BTN_MODIFY"), this), "_btnModify");
    _btnExit = zProfNamed(new QPushButton(localizedText("IDS_COMMON_OK"), this), "_btnExit");
    for (QPushButton* button : { _btnDefault, _btnAdd, _btnDelete, _btnModify, _btnExit }) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        button->setAutoDefault(false);
        button->setMinimumWidth(110);
    }
    connect(_btnDefault, &QPushButton::clicked, this, [this] { actionDefault(); });
    connect(_btnAdd, &QPushButton::clicked, this, [this] { actionAdd(); });
    connect(_btnDelete, &QPushButton::clicked, this, [this] { actionDelete(); });
    connect(_btnModify, &QPushButton::clicked, this, [this] { actionModify(); });
    connect(_btnExit, &QPushButton::clicked, this, [this] { actionExit(); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(_btnDefault);
    buttons->addWidget(_btnAdd);
    buttons->addWidget(_btnDelete);
    buttons->addWidget(_btnModify);
    buttons->addStretch(1);
    buttons->addWidget(_btnExit);
    auto* body = new QHBoxLayout;
    body->addWidget(_tableView, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_labelTitle);
    layout->addLayout(body, 1);
    resize(460, 300);

    // closeAll, closeEditSheet and the selection handler use the edit sheet without a null check,
    // so it is built together with the window and not at first use.
    buildEditSheet();
}

// Creates the sheet once; actionAdd and actionModify refill the same fields each time. The
// connections to textChanged mean that even clearing or loading a field runs editTextChanged.
void ConnectProfileWindow::buildEditSheet()
{
    _windowEditProfile = zProfNamed(new SheetDialog(this), "_windowEditProfile");
    _windowEditProfile->setWindowTitle(localizedText("IDS_DIALUPSETDLG_TITLE"));
    // Escape and the close box: Cancel, or OK while viewing (Cancel is hidden then).
    _windowEditProfile->setRejectHandler([this] {
        if (_blViewWindowShow)
            actionApply();
        else
            actionExitProfile();
    });
    // However the sheet ends, the table is given back.
    connect(_windowEditProfile, &QDialog::finished, this, [this] {
        // Resets the mode flag but not the hidden Cancel button or the read-only fields;
        // closeEditSheet restores those through setPreViewStatus.
        _tableView->setEnabled(true);
        _blViewWindowShow = false;
    });

    _labelEditTitle = zProfNamed(new QLabel(localizedText("IDS_DIALUPSETDLG_TITLE"), _windowEditProfile),
                                 "_labelEditTitle");
    _txtAccount = zProfNamed(new CNSTextField(Edition::C, _windowEditProfile), "_txtAccount");
    _txtAccount->setTextFormatType(0);
    _txtDialNumber = zProfNamed(new CNSTextField(Edition::C, _windowEditProfile), "_txtDialNumber");
    _txtDialNumber->setTextFormatType(1);
    _txtDialNumber->setTextLimitMax(kZProfDialNumberMax);
    _txtAPN = zProfNamed(new CNSTextField(Edition::C, _windowEditProfile), "_txtAPN");
    _txtUserName = zProfNamed(new QLineEdit(_windowEditProfile), "_txtUserName");
    _txtPassword = zProfNamed(new QLineEdit(_windowEditProfile), "_txtPassword");
    _txtPassword->setEchoMode(QLineEdit::Password);
    _popupAuthType = zProfNamed(new QComboBox(_windowEditProfile), "_popupAuthType");
    // The position in this list is the stored nAuthType: 0 none, 1 PAP, 2 CHAP. profileFromFields
    // saves the index and setDataToEditBySelectIndex selects by it, so reordering the items would
    // change what saved profiles mean.
    _popupAuthType->addItems({ localizedText("IDS_DIALUP_AUTHTYPE_NONE"), localizedText("IDS_DIALUP_AUTHTYPE_PAP"),
                               localizedText("IDS_DIALUP_AUTHTYPE_CHAP") });
    // Every change of the name or number, typed or set, applies the OK rule.
    connect(_txtAccount, &QLineEdit::textChanged, this, [this] { editTextChanged(); });
    connect(_txtDialNumber, &QLineEdit::textChanged, this, [this] { editTextChanged(); });

    _btnApply = zProfNamed(new QPushButton(localizedText("IDS_COMMON_OK"), _windowEditProfile), "_btnApply");
    _btnExitProfile = zProfNamed(new QPushButton(localizedText("IDS_COMMON_CANCEL"), _windowEditProfile),
                                 "_btnExitProfile");
    _btnApply->setAutoDefault(false);
    _btnExitProfile->setAutoDefault(false);
    connect(_btnApply, &QPushButton::clicked, this, [this] { actionApply(); });
    connect(_btnExitProfile, &QPushButton::clicked, this, [this] { actionExitProfile(); });

    auto* form = new QGridLayout;
    // The array order is the order on screen. Each key serves twice, as the caption's text key and
    // as its object name.
    const std::pair<const char*, QWidget*> rows[] = {
        { "IDS_DIALUPSETDLG_ID_STATIC_DIALUPNAME", _txtAccount },
        { "IDS_DIALUPSETDLG_ID_STATIC_DIALUPNUM", _txtDialNumber },
        { "IDS_DIALUPSETDLG_ID_STATIC_APN", _txtAPN },
        { "IDS_DIALUPSETDLG_ID_STATIC_USER", _txtUserName },
        { "IDS_DIALUPSETDLG_ID_STATIC_PASSWORD", _txtPassword },
        { "IDS_DIALUPSETDLG_ID_STATIC_AUTHTYPE", _popupAuthType },
    };
    int line = 0;
    for (const auto& [key, field] : rows) {
        auto* caption = new QLabel(localizedText(key), _windowEditProfile);
        caption->setObjectName(QString::fromLatin1(key));
        caption->setBuddy(field);
        form->addWidget(caption, line, 0, Qt::AlignRight);
        form->addWidget(field, line, 1);
        ++line;
    }
    form->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_btnExitProfile);
    buttons->addWidget(_btnApply);
    auto* layout = new QVBoxLayout(_windowEditProfile);
    layout->addWidget(_labelEditTitle);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    _windowEditProfile->resize(400, 260);
}

// Fetches the operator profiles that match the SIM's IMSI and SPN. Without a store, without valid
// device information or with no match, the list stays unset rather than empty, so the next
// showInit asks again.
void ConnectProfileWindow::initOperatorName()
{
    const std::shared_ptr<AppConfig> store = getAppConfig();
    const DeviceInfo device = m_facts.getDeviceInfo();
    if (!store || !device.blOK)
        return;
    QList<APNInfo> operators = store->getFixApnByIMSI(device.strImsi, m_facts.getSPN());
    if (!operators.isEmpty())
        _strOperatorArrary = std::move(operators);
}

// Brings the window to its starting state: nothing selected, only adding possible, fields empty.
// Runs at each showOn and after a successful save. Operator profiles already held are kept, so a
// save does not look them up again.
void ConnectProfileWindow::showInit()
{
    if (!_strOperatorArrary)
        initOperatorName();
    _btnDefault->setEnabled(false);
    _btnAdd->setEnabled(true);
    _btnDelete->setEnabled(false);
    _btnModify->setEnabled(false);
    setEditFieldsEnabled(false);
    clearEditFields();
    _tableView->setEnabled(true);
    reloadTable();
}

// Rebuilds the rows from the store and ends with nothing selected. Without a store the operator
// profiles already held are still listed, with no default marked.
void ConnectProfileWindow::reloadTable()
{
    const std::shared_ptr<AppConfig> store = getAppConfig();
    QList<ProfileSheetModel::Row> rows;
    if (store) {
        // Worked out here, never while painting: the SIM's default may be recorded on first sight.
        const QString simDefault = store->isSetDefaultSIMApn() ? store->getDefaultUserSIMAPNName() : QString();
        rows = ProfileSheetModel::rowsFor(_strOperatorArrary.value_or(QList<APNInfo>()), store->getUserApnList(),
                                          simDefault, store->isSetDefaultUserApn());
    } else if (_strOperatorArrary) {
        rows = ProfileSheetModel::rowsFor(*_strOperatorArrary, {}, QString(), false);
    }
    _model->reload(std::move(rows));
    _tableView->clearSelection();
    _tableView->setCurrentIndex(QModelIndex());
    // A model reset drops the selection without telling the selection model's listeners.
    tableViewSelectionDidChange();
}

// Drops what belongs to the current SIM and closes everything that is open; the widgets stay for
// the next showOn.
void ConnectProfileWindow::reset()
{
    _strOperatorArrary.reset();
    closeAll();
}

// Opens the window as a sheet of the given window; a null window keeps the present parent. The
// table is filled before open, so the old rows do not appear first.
void ConnectProfileWindow::showOn(QWidget* window)
{
    // setParent with a widget alone would clear the window flags and embed the dialog in its new
    // parent, so the flags are passed along with Qt::Dialog.
    if (window && parentWidget() != window)
        setParent(window, windowFlags() | Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    showInit();
    open();
    raise();
}

// Closes the visible message boxes that are direct children of the sheet. Boxes on the edit sheet
// are not direct children of this window, which is why closeAll calls this once for each of the
// two.
void ConnectProfileWindow::closeStackedAlerts(QWidget* sheet)
{
    for (QMessageBox* box : sheet->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly)) {
        if (!box->isVisible())
            continue;
        // Closed by the view, not answered by the user: no end action.
        disconnect(box, &QDialog::finished, nullptr, nullptr);
        box->done(QDialog::Rejected);
    }
}

// Closes from the top down: alerts on the edit sheet, the edit sheet, alerts on this window, then
// the window itself. It also works while nothing is shown.
void ConnectProfileWindow::closeAll()
{
    // The next show asks for the SIM's operator profiles again: the SIM may change while closed.
    _strOperatorArrary.reset();
    closeStackedAlerts(_windowEditProfile);
    closeEditSheet();
    closeStackedAlerts(this);
    // Calls done and not reject, because reject is overridden here to run closeAll and would lead
    // straight back.
    if (isVisible())
        QDialog::done(QDialog::Rejected);
}

// Returns the table row, counted over operator and user profiles together, or -1 when nothing is
// selected.
int ConnectProfileWindow::selectedRow() const
{
    const QModelIndexList rows = _tableView->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

// Converts the selected row to an index in the user's list. With two operator profiles, rows 0 and
// 1 give -1, row 2 gives 0 and row 4 gives 2. No selection gives -1 as well, so a caller that must
// tell it from an operator row also checks selectedRow.
int ConnectProfileWindow::getSelectAPNRowIndex() const
{
    const int row = selectedRow();
    return row < 0 ? -1 : (row < operatorCount() ? -1 : row - operatorCount());
}

// True when the row is an operator profile whose name equals the SIM's recorded default. The range
// check must come before the list is accessed, since the list can be unset.
bool ConnectProfileWindow::isSelectedSIMDefault(int row)
{
    const std::shared_ptr<AppConfig> store = getAppConfig();
    if (!store || row < 0 || row >= operatorCount())
        return false;
    return store->isSetDefaultSIMApn() && store->getDefaultUserSIMAPNName() == _strOperatorArrary->at(row).strAccount;
}

// Sets the buttons for the selected row. Operator profiles can be made default but not changed or
// deleted. The edit fields are disabled here, so actionAdd and actionModify enable them again
// before opening the sheet.
void ConnectProfileWindow::tableViewSelectionDidChange()
{
    const int row = selectedRow();
    // The default button keeps its last caption here and is only disabled; the next selection sets
    // the caption.
    if (row < 0) {
        _btnDefault->setEnabled(false);
        _btnDelete->setEnabled(false);
        _btnModify->setEnabled(false);
        clearEditFields();
        return;
    }
    _btnAdd->setEnabled(true);
    _btnApply->setEnabled(false);
    setEditFieldsEnabled(false);
    _btnDefault->setEnabled(true);
    _btnDelete->setEnabled(true);
    _btnModify->setEnabled(true);
    const std::shared_ptr<AppConfig> store = getAppConfig();
    const char* defaultTitle = "IDS_DIALUPSETDLG_ACTIVE";
    if (row < operatorCount()) {
        if (_model->rows().value(row).isDefault)
            defaultTitle = "IDS_DIALUPSETDLG_DEACTIVE";
        _btnDelete->setEnabled(false);
        _btnModify->setEnabled(false);
    } else if (row == operatorCount() && store && store->isSetDefaultUserApn()) {
        defaultTitle = "IDS_DIALUPSETDLG_DEACTIVE";
    }
    _btnDefault->setText(localizedText(defaultTitle));
}

// Switches the default on or off for the selected row. Operator and user defaults are recorded
// separately in the store, and each branch calls the store for its own kind.
void ConnectProfileWindow::actionDefault()
{
    const std::shared_ptr<AppConfig> store = getAppConfig();
    const int row = selectedRow();
    if (!store || row < 0)
        return;
    const int index = getSelectAPNRowIndex();
    // The row was checked above, so -1 can only mean an operator profile here.
    if (index == -1) {
        if (isSelectedSIMDefault(row))
            store->removeDefaultSIMApn();
        else
            store->setDefaultSIMApnByName(_strOperatorArrary->at(row).strAccount);
    } else if (index == 0) {
        if (store->isSetDefaultUserApn()) {
            store->removeDefaultApnItems();
            _btnDefault->setText(localizedText("IDS_DIALUPSETDLG_ACTIVE"));
        } else {
            store->setDefaultUserApnItemsByIndex(0);
            _btnDefault->setText(localizedText("IDS_DIALUPSETDLG_DEACTIVE"));
        }
    } else {
        // A user profile further down is not the present default, so there is nothing to toggle:
        // it is made the default.
        store->setDefaultUserApnItemsByIndex(index);
        _btnDefault->setText(localizedText("IDS_DIALUPSETDLG_DEACTIVE"));
    }
    // Moves the default mark in the table. The selection is lost with it, so the row must be
    // selected again before another toggle.
    reloadTable();
}

void ConnectProfileWindow::clearEditFields()
{
    for (QLineEdit* field : { static_cast<QLineEdit*>(_txtAccount), static_cast<QLineEdit*>(_txtDialNumber),
                              static_cast<QLineEdit*>(_txtAPN), _txtUserName, _txtPassword })
        field->clear();
    _popupAuthType->setCurrentIndex(0);
}

// Starting values for a new profile: everything empty except the dial number, so a name is enough
// to enable OK.
void ConnectProfileWindow::clearEditInfo()
{
    clearEditFields();
    _txtDialNumber->setText(QStringLiteral("*99#"));
}

void ConnectProfileWindow::setEditFieldsEnabled(bool enabled)
{
    for (QWidget* field : { static_cast<QWidget*>(_txtAccount), static_cast<QWidget*>(_txtDialNumber),
                            static_cast<QWidget*>(_txtAPN), static_cast<QWidget*>(_txtUserName),
                            static_cast<QWidget*>(_txtPassword), static_cast<QWidget*>(_popupAuthType) })
        field->setEnabled(enabled);
}

// Switches the sheet between viewing and editing. Text fields become read-only rather than
// disabled; the combo box is left to actionModify.
void ConnectProfileWindow::setPreViewStatus(bool view)
{
    _blViewWindowShow = view;
    _btnExitProfile->setHidden(view);
    for (QLineEdit* field : { static_cast<QLineEdit*>(_txtAccount), static_cast<QLineEdit*>(_txtDialNumber),
                              static_cast<QLineEdit*>(_txtAPN), _txtUserName, _txtPassword })
        field->setReadOnly(view);
}

void ConnectProfileWindow::actionAdd()
{
    // Must come before clearEditInfo: losing a selection runs the selection handler, which clears
    // the fields and would wipe the prefilled number.
    _tableView->clearSelection();
    setPreViewStatus(false);
    clearEditInfo();
    setEditFieldsEnabled(true);
    _blEditForAddNew = true;
    _btnApply->setEnabled(false);
    // Applies the OK rule once by hand, since textChanged is not emitted when a field already
    // holds the text it is given.
    editTextChanged();
    _windowEditProfile->openAsSheet();
    _txtAccount->setFocus();
}

// Loads one profile into the fields: an index of 0 or more picks from the user's list, a negative
// one takes the operator profile in the selected row. If the index or row is out of range, the
// fields stay as they are.
void ConnectProfileWindow::setDataToEditBySelectIndex(int index)
{
    const std::shared_ptr<AppConfig> store = getAppConfig();
    APNInfo profile;
    if (index >= 0) {
        if (!store || index >= store->getUserApnList().size())
            return;
        profile = store->getUserApnList().at(index);
    } else {
        const int row = selectedRow();
        if (row < 0 || row >= operatorCount())
            return;
        profile = _strOperatorArrary->at(row);
    }
    _txtAccount->setText(profile.strAccount);
    _txtDialNumber->setText(profile.strDialNum);
    _txtAPN->setText(profile.strApn);
    _txtUserName->setText(profile.strUserName);
    _txtPassword->setText(profile.strPassword);
    // A stored type outside 0 to 2 has no entry in the list and is shown as none; 5, for example,
    // selects item 0.
    _popupAuthType->setCurrentIndex(profile.nAuthType >= 0 && profile.nAuthType <= 2 ? profile.nAuthType : 0);
}

// Opens the sheet on the selected profile, for changing or, when actionDoubleClick has set the
// view mode, for viewing. An operator profile is accepted in view mode only.
void ConnectProfileWindow::actionModify()
{
    const int index = getSelectAPNRowIndex();
    if (selectedRow() < 0 || (index == -1 && !_blViewWindowShow))
        return;
    // actionApply saves to this index. It is -1 while an operator profile is viewed, and OK then
    // closes the sheet without saving.
    _nLastModifyIndex = index;
    // Keeps the selection from changing under the open sheet, which would clear its fields.
    _tableView->setEnabled(false);
    setEditFieldsEnabled(true);
    // A combo box has no read-only state: viewing disables it.
    if (_blViewWindowShow)
        _popupAuthType->setEnabled(false);
    _blEditForAddNew = false;
    _btnApply->setEnabled(true);
    setDataToEditBySelectIndex(index);
    editTextChanged();
    _windowEditProfile->openAsSheet();
    _txtAccount->setFocus();
}

// Views the profile in the selected row; the clicked row is checked and logged but does not choose
// the profile.
void ConnectProfileWindow::actionDoubleClick(int clickedRow)
{
    CNSLOG(CNSLog::ForTest, "click row=%d", clickedRow);
    // With a row selected and the view mode on, actionModify does not return early, so the mode
    // cannot stay on without a sheet to end it.
    if (clickedRow < 0 || selectedRow() < 0)
        return;
    setPreViewStatus(true);
    actionModify();
}

void ConnectProfileWindow::editTextChanged()
{
    // Viewing closes with OK whatever the profile holds (an operator profile may lack a number).
    if (_blViewWindowShow) {
        _btnApply->setEnabled(true);
        return;
    }
    // Name and number must each hold more than blanks: a name of two spaces with the number *99#
    // leaves OK disabled. The trimming is for this test alone; profileFromFields takes the text as
    // typed.
    _btnApply->setEnabled(!_txtAccount->text().trimmed().isEmpty() && !_txtDialNumber->text().trimmed().isEmpty());
}

// Fills just what the sheet shows. The remaining fields keep their defaults, so actionApply copies
// them from the stored profile when modifying.
APNInfo ConnectProfileWindow::profileFromFields() const
{
    APNInfo profile;
    profile.strAccount = _txtAccount->text();
    profile.strDialNum = _txtDialNumber->text();
    profile.strApn = _txtAPN->text();
    profile.strUserName = _txtUserName->text();
    profile.strPassword = _txtPassword->text();
    // A combo box without a current item reports -1, which becomes 0, none.
    profile.nAuthType = std::max(0, _popupAuthType->currentIndex());
    return profile;
}

// OK in all three modes: viewing just closes, adding appends the fields as a new profile,
// modifying overwrites the one at _nLastModifyIndex. The sheet closes whether or not the store
// accepted the profile.
void ConnectProfileWindow::actionApply()
{
    if (_blViewWindowShow) {
        closeEditSheet();
        return;
    }
    const std::shared_ptr<AppConfig> store = getAppConfig();
    // Zero means success, so with no store this stays a failure and the alert is shown.
    int result = 1;
    if (store) {
        if (_blEditForAddNew) {
            result = store->addUserAPNItem(profileFromFields());
        } else {
            APNInfo profile = profileFromFields();
            // The stored profile keeps its key in the credential store and its fields the sheet
            // does not show.
            if (_nLastModifyIndex >= 0 && _nLastModifyIndex < store->getUserApnList().size()) {
                const APNInfo& old = store->getUserApnList().at(_nLastModifyIndex);
                profile.strMCCMNC = old.strMCCMNC;
                profile.strSPN = old.strSPN;
                profile.strProxy = old.strProxy;
                profile.strDNS1 = old.strDNS1;
                profile.strDNS2 = old.strDNS2;
                profile.strProfileID = old.strProfileID;
                profile.strFilePassword = old.strFilePassword;
            }
            result = store->saveUserAPNItem(_nLastModifyIndex, profile);
        }
    }
    // The sheet's fields are cleared when it closes: the alert names the profile as typed.
    const QString name = _txtAccount->text();
    closeEditSheet();
    // Success reloads the table and drops the selection; after a failure the table and its
    // selection are left alone.
    if (result == 0)
        showInit();
    else
        messageOK(localizedText("IDC_CONTACT_PROGRESS_ADD_FAILURE").replace(QStringLiteral("%@"), name), this);
}

void ConnectProfileWindow::closeEditSheet()
{
    // The finished handler may run during this call, so what follows has to be harmless when done
    // twice.
    _windowEditProfile->closeSheet();
    // Also when it was never shown: the table and the mode are the sheet's to give back.
    _tableView->setEnabled(true);
    // The Modify button does not set the mode itself: it relies on this call having brought back
    // Cancel and the writable fields after a viewing.
    setPreViewStatus(false);
}

void ConnectProfileWindow::actionExitProfile()
{
    closeEditSheet();
}

void ConnectProfileWindow::actionExit()
{
    closeAll();
}

// Escape and the close box arrive here. The base class would just hide this window and leave its
// alerts, the edit sheet and the SIM's operator profiles behind.
void ConnectProfileWindow::reject()
{
    actionExit();
}

// Asks first and deletes in the answer's callback. Operator rows and an empty selection give a
// negative index and are ignored.
void ConnectProfileWindow::actionDelete()
{
    const int index = getSelectAPNRowIndex();
    if (index < 0)
        return;
    // The answer comes later, when the window may be gone; the guarded pointer is then null and
    // the callback does nothing.
    QPointer<ConnectProfileWindow> self(this);
    messageOKCancelWithSelector(
        localizedText("IDS_DIALUPSETDLG_DEL_WARNING"), this,
        [self](int returnCode, const QVariant& context) {
            const std::shared_ptr<AppConfig> store = getAppConfig();
            if (!self || returnCode != APPShell::AlertDefaultReturn || !store)
                return;
            // The index was fixed when the question was asked, so it is checked against the list
            // as it is now. The table is reloaded even if the index no longer fits.
            const int chosen = context.toInt();
            if (chosen >= 0 && chosen < store->getUserApnList().size())
                store->deleteSingleUserApnItem(chosen);
            self->reloadTable();
        },
        QVariant(index));
}

} // namespace zelmora
