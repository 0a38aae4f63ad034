/*
 * Shows a list of operator profiles as a window-modal sheet, hands the chosen one to a callback
 * and can also store it as the SIM's default. awakeFromNib builds the controls once; showMeByArray
 * then refills the model and clears the previous choice before it opens the sheet. A selection
 * change runs tableViewSelectionDidChange, which switches the OK button, and actionOK reads the
 * row again before using it. The action has to be set with setSelectAPNItemAction before OK is
 * pressed, or the choice is passed to nobody.
 */
#include "editions/c/ConnectSelectProfileWindow.h"

#include "Shell/LocalizedText.h"
#include "editions/c/SelectProfileModel.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zelmora {

ConnectSelectProfileWindow::ConnectSelectProfileWindow(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    awakeFromNib();
}

ConnectSelectProfileWindow::~ConnectSelectProfileWindow() = default;

void ConnectSelectProfileWindow::awakeFromNib()
{
    const QString title = localizedText(QStringLiteral("IDS_DIALUP_TITLE"));
    setWindowTitle(title);
    _labelTitleSelectProfile = new QLabel(title, this);
    _labelTitleSelectProfile->setObjectName(QStringLiteral("_labelTitleSelectProfile"));
    _tableViewSelectAPN = new QTableView(this);
    _tableViewSelectAPN->setObjectName(QStringLiteral("_tableViewSelectAPN"));
    _model = new SelectProfileModel(_tableViewSelectAPN);
    // Comes before the header and selection code below: setModel creates a new selection model, so
    // an earlier connection would listen to the old one, and a resize mode can only be given to a
    // column that exists.
    _tableViewSelectAPN->setModel(_model);
    _tableViewSelectAPN->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableViewSelectAPN->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableViewSelectAPN->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableViewSelectAPN->setShowGrid(false);
    _tableViewSelectAPN->setWordWrap(false);
    _tableViewSelectAPN->verticalHeader()->hide();
    _tableViewSelectAPN->verticalHeader()->setDefaultSectionSize(22);
    _tableViewSelectAPN->horizontalHeader()->setSectionsMovable(false);
    _tableViewSelectAPN->horizontalHeader()->setSectionsClickable(false);
    // Profile names run long ("operator (plan)") and tell the rows apart: the name column shows
    // them whole, the access point takes what is left; a cut cell shows its whole text as a tip.
    _tableViewSelectAPN->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    _tableViewSelectAPN->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(_tableViewSelectAPN->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });

    _chkSetDefault = new QCheckBox(localizedText(QStringLiteral("IDS_DIALUP_SETASDEFAULT")), this);
    _chkSetDefault->setObjectName(QStringLiteral("_chkSetDefault"));
    _btnSelectProfileOK = new QPushButton(localizedText(QStringLiteral("IDS_COMMON_OK")), this);
    _btnSelectProfileOK->setObjectName(QStringLiteral("_btnSelectProfileOK"));
    _btnSelectProfileCancel = new QPushButton(localizedText(QStringLiteral("IDS_COMMON_CANCEL")), this);
    _btnSelectProfileCancel->setObjectName(QStringLiteral("_btnSelectProfileCancel"));
    _btnSelectProfileOK->setAutoDefault(false);
    _btnSelectProfileCancel->setAutoDefault(false);
    _btnSelectProfileOK->setEnabled(false);
    connect(_btnSelectProfileOK, &QPushButton::clicked, this, [this] { actionOK(); });
    connect(_btnSelectProfileCancel, &QPushButton::clicked, this, [this] { actionCancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(_chkSetDefault);
    buttons->addStretch(1);
    buttons->addWidget(_btnSelectProfileCancel);
    buttons->addWidget(_btnSelectProfileOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_labelTitleSelectProfile);
    layout->addWidget(_tableViewSelectAPN, 1);
    layout->addLayout(buttons);
    resize(520, 240);
}

void ConnectSelectProfileWindow::setSelectAPNItemAction(std::function<void(const APNInfo&)> action)
{
    _actionSelectAPNItem = std::move(action);
}

const QList<APNInfo>& ConnectSelectProfileWindow::profiles() const
{
    return _model->profiles();
}

void ConnectSelectProfileWindow::showMeByArray(const QList<APNInfo>& profiles, QWidget* window)
{
    // setParent with one argument would clear the window flags and turn the sheet into a plain
    // child widget, so the flags are passed along with Qt::Dialog. A null window keeps the present
    // parent.
    if (window && parentWidget() != window)
        setParent(window, windowFlags() | Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    _model->reload(profiles);
    _tableViewSelectAPN->clearSelection();
    // No focus frame on a row nobody chose.
    _tableViewSelectAPN->setCurrentIndex(QModelIndex());
    _chkSetDefault->setChecked(false);
    // Called directly because clearing an already empty selection raises no change signal, and OK
    // would then keep its earlier state.
    tableViewSelectionDidChange();
    open();
    raise();
}

int ConnectSelectProfileWindow::selectedRow() const
{
    const QModelIndexList rows = _tableViewSelectAPN->selectionModel()->selectedRows();
    // With single selection of whole rows the list holds one row or none; none gives -1, which
    // keeps OK off.
    return rows.size() == 1 ? rows.first().row() : -1;
}

void ConnectSelectProfileWindow::tableViewSelectionDidChange()
{
    _btnSelectProfileOK->setEnabled(selectedRow() >= 0);
}

void ConnectSelectProfileWindow::actionOK()
{
    const int row = selectedRow();
    if (row < 0 || row >= _model->profiles().size())
        return;
    // A copy: the action may close or refill this sheet.
    const APNInfo profile = _model->profiles().at(row);
    // Read before the action runs, since the action may show the sheet again, which unchecks the
    // box, or delete the sheet.
    const bool makeDefault = _chkSetDefault->isChecked();
    QPointer<ConnectSelectProfileWindow> self(this);
    if (_actionSelectAPNItem)
        _actionSelectAPNItem(profile);
    // Works on local copies, so it holds even when the action has deleted the sheet. The default
    // is stored by profile name, and without a store the wish is dropped.
    if (makeDefault)
        if (const std::shared_ptr<AppConfig> store = getAppConfig())
            store->setDefaultSIMApnByName(profile.strAccount);
    if (self)
        closeWindow();
}

void ConnectSelectProfileWindow::actionCancel()
{
    closeWindow();
}

void ConnectSelectProfileWindow::closeWindow()
{
    // Calls the base class's done because reject() is overridden to come back here and would
    // recurse without end. The result is Rejected after OK too, so finished() does not tell a
    // choice from a cancel; the action does.
    if (isVisible())
        QDialog::done(QDialog::Rejected);
}

void ConnectSelectProfileWindow::reject()
{
    actionCancel();
}

} // namespace zelmora
