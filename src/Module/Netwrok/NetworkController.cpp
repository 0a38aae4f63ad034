/*
 * Drives the modem's network side as a chain in which each reply sends the next request:
 * initialisation, band, then mode, with an information poll running beside it once initialisation
 * succeeds. Requests and replies pass through _workNotification, so nothing is sent until
 * initModule has opened that channel. The stored rows _nNetworkSelection and _nNetworkModePref
 * hold what the modem reported or accepted, the two matrices hold what the user picked, and the
 * difference between them decides Apply. The page itself is usable only with a channel open, the
 * mode read and no connection up.
 */
#include "Module/Netwrok/NetworkController.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Netwrok/NetworkPoll.h"
#include "Shell/SettingItemAgent.h"
#include "Module/Netwrok/NetworkInfoReport.h"
#include "Module/Netwrok/NetworkModePreference.h"
#include "Module/Netwrok/NetworkTableModel.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTableView>

namespace {

namespace WM = WorkMessage;

// The names dropChannel unregisters. They must match the registrations in initModule: a reply
// added there belongs here too.
const QStringList& replyNames()
{
    static const QStringList names = { WM::NETWORK_INIT,     WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE,
                                       WM::NETWORK_SET_MODE, WM::NETWORK_GET_INFO, WM::NETWORK_GET_LIST,
                                       WM::NETWORK_SET };
    return names;
}

QString operatorNameByNumeric(const QString& numeric)
{
    // Without application settings the name is empty. Both the information report and the scan
    // table take this function as their lookup.
    const auto settings = APPShell::getAppSettings();
    return settings ? settings->getOperatorNameByNumeric(numeric) : QString();
}

// Turns every cell off: an exclusive group keeps one on, so exclusivity is lifted meanwhile.
void deselectAllCells(CNSMatrix* matrix)
{
    if (!matrix)
        return;
    QButtonGroup* group = matrix->buttonGroup();
    group->setExclusive(false);
    for (QAbstractButton* cell : matrix->cells())
        cell->setChecked(false);
    group->setExclusive(true);
}

// These values serve both as rows of the selection matrix and as the modem's reported nMode, which
// is stored and shown without any mapping.
constexpr int kSelectionAutomatic = 0;
constexpr int kSelectionManual = 1;
constexpr int kConnectConnecting = 0;
constexpr int kConnectDisconnecting = 1;
constexpr int kConnectConnected = 2;
constexpr int kConnectDisconnected = 3;

} // namespace

NetworkController::Profile NetworkController::profileFor(Edition edition)
{
    // The single field is applyClearsFirstSelection: false for edition B, true otherwise.
    return { edition != Edition::B };
}

NetworkController::NetworkController(const ModuleContext& context)
    : m_context(context),
      m_profile(profileFor(context.edition)),
      m_views(context.edition),
      m_initRetry(context.scheduler, QStringLiteral("network initialisation")),
      m_modeRetry(context.scheduler, QStringLiteral("network mode read")),
      m_scanCancel(CNSWaitingWindow::processScanCancel())
{
    m_tableModel = new NetworkTableModel(m_views._tableNetworks);
    // The model goes in before awakeFromNib, because setModel gives the table a new selection
    // model and awakeFromNib connects to that one.
    m_views._tableNetworks->setModel(m_tableModel);
    m_views._tableNetworks->setColumnWidth(NetworkTableModel::ColumnOperator, 200);
    m_views._tableNetworks->setColumnWidth(NetworkTableModel::ColumnService, 110);
    // Observed from construction to destruction, not per channel, so a connection that came up
    // before initModule already counts. For the same reason reset leaves m_connectionUp alone.
    m_context.center.addObserver(
        ModuleNotification::CONNECT_STATE, [this](const QString&, const QVariantMap& info, const void*) { handleConnectStateChange(info); },
        this);
    awakeFromNib();
}

NetworkController::~NetworkController()
{
    // The poll and retry callbacks capture this, so they are cancelled before the members they use
    // are destroyed.
    dropChannel();
    m_context.center.removeObserversOf(this);
}

void NetworkController::awakeFromNib()
{
    QObject::connect(m_views._matrixNetworkSelection, &CNSMatrix::cellClicked, this,
                     [this](int) { actionNetworkSelection(); });
    QObject::connect(m_views._matrixModePref, &CNSMatrix::cellClicked, this, [this](int) { actionNetworkModePref(); });
    QObject::connect(m_views._btnSettingApply, &QPushButton::clicked, this, [this] { actionNetworkSelectionApply(); });
    QObject::connect(m_views._btnSettingCancel, &QPushButton::clicked, this,
                     [this] { actionNetworkSelectionCancel(); });
    QObject::connect(m_views._btnSearch, &QPushButton::clicked, this, [this] { actionSearchNetwork(); });
    QObject::connect(m_views._btnSelect, &QPushButton::clicked, this, [this] { actionSelect(); });
    QObject::connect(m_views._btnCancel, &QPushButton::clicked, this, [this] { actionCancel(); });
    QObject::connect(m_views._tableNetworks->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { tableViewSelectionDidChange(); });
    // Nothing is selected yet; tableViewSelectionDidChange turns Select on once a row is.
    m_views._btnSelect->setEnabled(false);

    _tabViewFrame = std::make_unique<TabViewFrame>(1, 2);
    _tabViewFrame->addView(m_views._viewSettingNetworkSelection, kSelectionView);
    _tabViewFrame->addView(m_views._viewSettingNetworkSearch, kSearchView);
    _tabViewFrame->switchTab(kSelectionView);

    // Must run before the setting item is built, since it fills m_networkTitle, which the item
    // takes as its title.
    localLizedUIComponent();
    _settingItemAgent = std::make_unique<SettingItemAgent>(
        _tabViewFrame->view(), m_networkTitle, m_networkTitle, [this] { settingViewSelected(); }, this);
    // The page starts disabled with no cell on; the first successful mode reply enables it through
    // updatePageEnabled.
    settingEnabled(false);
    _nNetworkModePref = -1;
    _nNetworkSelection = -1;
    _blFristGetNetworkSelection = true;

    const QPixmap radio = BundleImage::named(QStringLiteral("Radio_BTN.PNG"));
    m_views._matrixNetworkSelection->setRadioImage(radio);
    m_views._matrixModePref->setRadioImage(radio);
}

void NetworkController::localLizedUIComponent()
{
    // More than a label: getSettingItemByID compares against this text, and the first manual reply
    // uses it to bring the page up.
    m_networkTitle = localizedText(QStringLiteral("IDS_NETWORK_SETTINGS"));
    const auto text = [](const char* key) { return localizedText(QString::fromLatin1(key)); };
    m_views._lblWinTitle->setText(text("IDS_MANUALLY_SELECTION"));
    m_views._btnSearch->setText(text("IDS_REFRESH"));
    m_views._btnCancel->setText(text("IDS_CANCEL"));
    m_views._btnSelect->setText(text("IDS_SELECT"));
    m_tableModel->setHeaders({ text("IDS_OPERATOR_NAME"), text("IDS_SERVICE"), text("IDS_STATE") });
    m_views._frameViewNWSelection->setTitle(text("IDS_NETWORK_SELECTION"));
    m_views._frameViewNWMode->setTitle(text("IDS_NETWORK_MODE"));
    const QList<QAbstractButton*> selection = m_views._matrixNetworkSelection->cells();
    // Cell order is the row order used everywhere else: 0 automatic, 1 manual.
    selection[0]->setText(text("IDS_AUTO"));
    selection[1]->setText(text("IDS_MANUAL"));
    const QList<QAbstractButton*> modes = m_views._matrixModePref->cells();
    // Row 0 has to stay the automatic mode, because applySelection sends row 0 when going back to
    // automatic selection.
    modes[0]->setText(text("IDS_AUTO"));
    modes[1]->setText(text("IDS_3G_ONLY"));
    modes[2]->setText(text("IDS_GSM_ONLY"));
    m_views._btnSettingApply->setText(text("IDS_APPLY"));
    m_views._btnSettingCancel->setText(text("IDS_CANCEL"));
}

void NetworkController::initModule()
{
    // The old channel goes first, so a repeated start leaves no earlier handler, poll tick or
    // retry running beside the new ones.
    dropChannel();
    // A mode read in an earlier start does not count: the page stays disabled until this start's
    // own mode reply.
    m_modeRead = false;
    updatePageEnabled();
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    const auto on = [this](const QString& name, void (NetworkController::*handler)(const QVariantMap&)) {
        _workNotification->regeditNotifyMember(name, this, handler);
    };
    on(WM::NETWORK_INIT, &NetworkController::handleNotifyNetworkInit);
    on(WM::NETWORK_GET_BAND, &NetworkController::handleNotifyNetworkGetBand);
    on(WM::NETWORK_GET_MODE, &NetworkController::handleNotifyNetworkGetMode);
    on(WM::NETWORK_SET_MODE, &NetworkController::handleNetworkSetMode);
    on(WM::NETWORK_GET_INFO, &NetworkController::handleNotifyNetworkGetInfo);
    on(WM::NETWORK_GET_LIST, &NetworkController::handleNotifyNetworkGetList);
    on(WM::NETWORK_SET, &NetworkController::handleNotifyNetworkSet);
    // Sent last, when every reply already has its handler. The band and mode requests follow from
    // the reply handlers.
    send(WM::NETWORK_INIT);
}

void NetworkController::reset()
{
    // The next start may again find the modem in manual selection, and then opens the page and
    // scans once more.
    _blFristGetNetworkSelection = true;
    if (!m_tableModel->rows().empty()) {
        setTableRows({});
        m_views._btnSearch->setEnabled(false);
        m_views._btnSelect->setEnabled(false);
    }
    _arrayNetworkListData.clear();
    dropChannel();
    // Unknown again, as at creation: the next start shows what the modem reports, Apply off.
    _nNetworkSelection = -1;
    _nNetworkModePref = -1;
    m_modeRead = false;
    // Called directly rather than through updatePageEnabled, since the page must be off here
    // whatever the flags say. It also clears both matrices, matching the stored -1 values.
    settingEnabled(false);
    m_views._progressSelect->hide();
    // With the channel gone no scan reply can arrive to close the sheet, so it is closed here.
    if (_winWaiting)
        _winWaiting->closeMe();
    switchToView(kSelectionView);
}

void NetworkController::dropChannel()
{
    // Timers are cancelled before the early return, so this works with or without a channel: on
    // the first initModule, on reset before any start, and in the destructor.
    stopQueryTimer();
    m_initRetry.reset();
    m_modeRetry.reset();
    if (!_workNotification)
        return;
    for (const QString& name : replyNames())
        _workNotification->unregeditNotifySelector(name);
    _workNotification.reset();
}

SettingItemAgent* NetworkController::getSettingItemByID(const QString& identifier)
{
    return identifier == m_networkTitle ? _settingItemAgent.get() : nullptr;
}

const std::vector<NetworkTableRow>& NetworkController::tableRows() const
{
    return m_tableModel->rows();
}

void NetworkController::setScanCancel(CNSWaitingWindow::ScanCancel cancel)
{
    // Kept for a sheet that does not exist yet; showWaitingWindow hands it over when it creates
    // one. An existing sheet gets it at once.
    m_scanCancel = std::move(cancel);
    if (_winWaiting)
        _winWaiting->setScanCancel(m_scanCancel);
}

void NetworkController::send(const QString& name, const QVariant& value)
{
    // With no channel the request is dropped silently, so callers need no check of their own, but
    // they also get no reply.
    if (_workNotification)
        _workNotification->sendValue(name, value);
}

// ---- Start chain and poll -----------------------------------------------------------------------

void NetworkController::startQueryTimer()
{
    // Each arming leads to one request; the poll continues only because handleNotifyNetworkGetInfo
    // arms it again on the reply.
    NetworkPoll::arm(m_context.scheduler, _timerQueryNetworkInfo, kQueryIntervalMs,
                     [this] { send(WM::NETWORK_GET_INFO); });
}

void NetworkController::stopQueryTimer()
{
    NetworkPoll::cancel(m_context.scheduler, _timerQueryNetworkInfo);
}

void NetworkController::handleNotifyNetworkInit(const QVariantMap& reply)
{
    if (!NetworkPoll::initSucceeded(reply)) {
        // The first callback sends the request again; the second runs when the retries are used up
        // and tells the main window.
        m_initRetry.failed([this] { send(WM::NETWORK_INIT); },
                           [this] {
                               m_context.center.post(ModuleNotification::MODULE_INIT_FAILED,
                                                     { { ModuleNotification::MODULE, className() } });
                           });
        return;
    }
    m_initRetry.succeeded();
    // The poll starts before band and mode are read, so network information keeps coming even if
    // either of those reads fails.
    startQueryTimer();
    send(WM::NETWORK_GET_BAND);
}

void NetworkController::handleNotifyNetworkGetBand(const QVariantMap& reply)
{
    // Only the error code is used, not the band itself. A failure ends the chain here without a
    // retry, and m_modeRead keeps its value.
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != WorkResult::Success) {
        // Band and mode stay unread; the poll goes on.
        CNSLOG(CNSLog::Error, "network band read failed: %d", error);
        return;
    }
    send(WM::NETWORK_GET_MODE);
}

void NetworkController::handleNotifyNetworkGetMode(const QVariantMap& reply)
{
    const std::optional<int> code = NetworkPoll::modeCode(reply);
    if (!code) {
        // Past the bound the page stays disabled until the next start.
        m_modeRetry.failed([this] { send(WM::NETWORK_GET_MODE); }, {});
        return;
    }
    m_modeRetry.succeeded();
    // Stored before the page is enabled, because settingEnabled(true) shows the stored row.
    _nNetworkModePref = NetworkModePreference::rowForCode(*code);
    setUIStateNetworkMode(_nNetworkModePref);
    m_modeRead = true;
    updatePageEnabled();
    // Needed separately: when the page was already enabled, as after a network was chosen,
    // updatePageEnabled does nothing and Apply would keep its old state.
    updateApplyBtnState();
}

void NetworkController::handleNotifyNetworkGetInfo(const QVariantMap& reply)
{
    // One request at a time: the next one goes 5 seconds after this answer, whatever it says.
    startQueryTimer();
    const std::optional<BLNetworkInfo> read = NetworkPoll::info(reply);
    if (!read)
        return;
    const BLNetworkInfo& info = *read;
    // The matrix is touched only when the reported mode changes, so the poll does not undo a
    // pending choice. With 0 stored and Manual just clicked, another reply of 0 leaves Manual
    // selected.
    if (info.nMode != _nNetworkSelection) {
        // Stored first, because showing the row runs actionNetworkSelection, which compares
        // against the stored value.
        _nNetworkSelection = info.nMode;
        setUIStateNetworkSelect(info.nMode);
    }
    if (_blFristGetNetworkSelection && _nNetworkSelection == kSelectionManual) {
        // A modem left in manual selection: show the page and scan once, without a click.
        _blFristGetNetworkSelection = false;
        if (APPShell* shell = g_APPShell())
            shell->switch2Setting(m_networkTitle);
        applySelection(kSelectionManual, m_views._matrixModePref->selectedIndex());
    }
    // The previous report and name are inputs here, so both are overwritten only after this call.
    const QString name = NetworkInfoReport::operatorName(_LastNetworkInfo, _LastOperatorName, info,
                                                         operatorNameByNumeric);
    _LastOperatorName = name;
    const QVariantMap userInfo = NetworkInfoReport::userInfo(info, name);
    NetworkPoll::logInfo(info, name);
    _LastNetworkInfo = info;
    m_context.center.post(ModuleNotification::NETWORK_INFO_UPDATE, userInfo);
}

// ---- Selection, mode and scan -------------------------------------------------------------------

void NetworkController::actionNetworkSelectionApply()
{
    applySelection(m_views._matrixNetworkSelection->selectedIndex(), m_views._matrixModePref->selectedIndex());
}

void NetworkController::applySelection(int selectionRow, int modeRow)
{
    m_views._btnSearch->setEnabled(true);
    if (m_profile.applyClearsFirstSelection)
        _blFristGetNetworkSelection = false;

    // Choosing Manual sends no selection to the modem yet: it only opens the operator table and
    // scans. The selection itself goes out in actionSelect, once a row is picked.
    if (selectionRow == kSelectionManual) {
        setTableRows({});
        switchToView(kSearchView);
        // The mode request goes out ahead of the scan, and only when the row differs from the
        // stored one.
        if (modeRow != _nNetworkModePref)
            sendSetMode(modeRow);
        send(WM::NETWORK_GET_LIST);
        showWaitingWindow();
        return;
    }
    if (_nNetworkSelection != kSelectionAutomatic) {
        // Back to automatic selection: the automatic mode goes with it, whatever mode is shown.
        send(WM::NETWORK_SET, QVariant::fromValue(BLNetworkSet { 1, kSelectionAutomatic, 0, QString(), 0 }));
        sendSetMode(0);
        return;
    }
    // Selection was already automatic, so only the mode can differ. With stored row 0 and row 2
    // picked, row 2 is sent; with equal rows nothing is.
    if (modeRow != _nNetworkModePref)
        sendSetMode(modeRow);
}

void NetworkController::sendSetMode(int modeRow)
{
    // A row with no code sends nothing, so no reply follows and the stored row stays.
    const int code = NetworkModePreference::codeForRow(modeRow);
    if (code != NetworkModePreference::kUnknown)
        send(WM::NETWORK_SET_MODE, code);
}

void NetworkController::handleNetworkSetMode(const QVariantMap& reply)
{
    // Decides whether a result message appears. In manual selection the mode change accompanies a
    // scan with its own sheet, so the outcome is not announced.
    const bool automatic = m_views._matrixNetworkSelection->selectedIndex() == kSelectionAutomatic;
    bool isNumber = false;
    const int code = WorkNotification::GetUserInfo(reply).toInt(&isNumber);
    const int row = isNumber ? NetworkModePreference::rowForCode(code) : NetworkModePreference::kUnknown;
    // Success needs both a success code and a number that maps to a known row; a reply without a
    // usable number counts as failed.
    const bool succeeded = WorkNotification::GetErrorCode(reply) == WorkResult::Success
                           && row != NetworkModePreference::kUnknown;
    if (succeeded) {
        _nNetworkModePref = row;
        setUIStateNetworkMode(row);
    } else {
        CNSLOG(CNSLog::Error, "network mode change failed: %d", WorkNotification::GetErrorCode(reply));
        // The modem did not take the picked row, so the matrix goes back to the stored one.
        setUIStateNetworkMode(_nNetworkModePref);
    }
    if (automatic) {
        if (APPShell* shell = g_APPShell())
            shell->messageOK(localizedText(succeeded ? QStringLiteral("IDS_SELECT_OK") : QStringLiteral("IDS_SELECT_KO")),
                             APPShell::getMainWindow());
    }
    updateApplyBtnState();
}

void NetworkController::actionSearchNetwork()
{
    showWaitingWindow();
    send(WM::NETWORK_GET_LIST);
}

void NetworkController::showWaitingWindow()
{
    // One sheet is created on the first scan and shown again for later ones.
    if (!_winWaiting) {
        _winWaiting = CNSWaitingWindow::popupWaitingWindowWithTitle(localizedText(QStringLiteral("IDS_SEARCHING")),
                                                                    APPShell::getMainWindow());
        _winWaiting->setScanCancel(m_scanCancel);
        return;
    }
    _winWaiting->showMe();
}

void NetworkController::handleNotifyNetworkGetList(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) == WorkResult::Success) {
        std::vector<BLNetworkListItem> list = NetworkScanList::entriesOf(WorkNotification::GetValueObject(reply));
        if (!list.empty()) {
            // The list and the table rows are replaced together, because actionSelect uses the
            // selected table row as a position in this list.
            _arrayNetworkListData = std::move(list);
            setTableRows(NetworkScanList::tableRows(_arrayNetworkListData, operatorNameByNumeric, m_context.edition));
        }
        // A scan that found nothing keeps the rows shown.
    } else {
        CNSLOG(CNSLog::Error, "network scan failed: %d", WorkNotification::GetErrorCode(reply));
    }
    // Done for success and failure alike, so a failed scan does not leave the sheet up.
    if (_winWaiting)
        _winWaiting->closeMe();
    // Must come before the next call, which ignores the selection while Search is off.
    m_views._btnSearch->setEnabled(true);
    tableViewSelectionDidChange();
}

void NetworkController::setTableRows(std::vector<NetworkTableRow> rows)
{
    m_tableModel->setRows(std::move(rows));
}

int NetworkController::selectedTableRow() const
{
    const QModelIndexList rows = m_views._tableNetworks->selectionModel()->selectedRows();
    // -1 stands for no selection.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void NetworkController::tableViewSelectionDidChange()
{
    // Search is off while a chosen network is being set, and Select must then stay off too,
    // whatever happens to the selection.
    if (m_views._btnSearch->isEnabled())
        m_views._btnSelect->setEnabled(selectedTableRow() >= 0);
}

void NetworkController::actionSelect()
{
    const std::optional<BLNetworkSet> request =
        NetworkScanList::selectionRequestAt(_arrayNetworkListData, selectedTableRow());
    // No entry fits the selected row, so the buttons stay as they are and nothing is sent.
    if (!request)
        return;
    // From here until handleNotifyNetworkSet the progress bar shows and both buttons are off, so
    // no second request can start from them.
    m_views._progressSelect->show();
    m_views._btnSelect->setEnabled(false);
    m_views._btnSearch->setEnabled(false);
    send(WM::NETWORK_SET, QVariant::fromValue(*request));
}

void NetworkController::handleNotifyNetworkSet(const QVariantMap& reply)
{
    // Cleared while Search may still be off, so the resulting selection change does not alter
    // Select. This reply also answers the return to automatic selection sent by applySelection.
    m_views._tableNetworks->clearSelection();
    m_views._progressSelect->hide();
    m_views._btnSearch->setEnabled(true);
    APPShell* shell = g_APPShell();
    if (WorkNotification::GetErrorCode(reply) == WorkResult::Success) {
        if (shell) {
            // The sheet can end after this controller is destroyed; the guard is null then and the
            // callback does nothing.
            const QPointer<NetworkController> guard(this);
            shell->messageOKWithSelector(
                localizedText(QStringLiteral("IDS_SELECT_OK")), APPShell::getMainWindow(),
                [guard](int returnCode, const QVariant&) {
                    if (guard)
                        guard->MessageOKSheetDidEnd(returnCode);
                },
                {});
        }
    } else {
        if (shell)
            shell->messageOK(localizedText(QStringLiteral("IDS_SELECT_KO")), APPShell::getMainWindow());
        // After a failed choice the table is emptied, so the user has to scan again before
        // picking.
        setTableRows({});
    }
    // Band and mode are read again, which enables the page again.
    send(WM::NETWORK_GET_BAND);
}

void NetworkController::MessageOKSheetDidEnd(int returnCode)
{
    // Any other return code leaves the search view open.
    if (returnCode == APPShell::AlertDefaultReturn)
        switchToView(kSelectionView);
}

// ---- Page state ---------------------------------------------------------------------------------

void NetworkController::switchToView(const QString& title)
{
    _tabViewFrame->switchTab(title);
}

void NetworkController::settingEnabled(bool flag)
{
    // Set first, since updateApplyBtnState below reads it.
    m_pageEnabled = flag;
    m_views._matrixNetworkSelection->setEnabled(flag);
    m_views._matrixModePref->setEnabled(flag);
    m_views._btnSettingApply->setEnabled(flag);
    m_views._btnSettingCancel->setEnabled(flag);
    if (!flag) {
        deselectAllCells(m_views._matrixNetworkSelection);
        deselectAllCells(m_views._matrixModePref);
        return;
    }
    // Enabled again (after a connection, say): the stored rows, not an empty page with Apply on.
    setUIStateNetworkMode(_nNetworkModePref);
    // The second restored row; it also runs actionNetworkSelection, which shows the mode frame
    // when the row calls for it.
    setUIStateNetworkSelect(_nNetworkSelection);
    updateApplyBtnState();
}

void NetworkController::updatePageEnabled()
{
    const bool usable = _workNotification && m_modeRead && !m_connectionUp;
    // An enabled page that stays enabled is left alone, which keeps unsaved picks. A disabled one
    // is disabled again each time, so its matrices are cleared even if rows were set meanwhile.
    if (usable != m_pageEnabled || !usable)
        settingEnabled(usable);
}

void NetworkController::setUIStateNetworkSelect(int row)
{
    // -1 (unknown) and modes above 1 leave the matrix as it is.
    if (row < 0 || row > kSelectionManual)
        return;
    m_views._matrixNetworkSelection->selectCellAtIndex(row);
    // Called explicitly so the mode frame and Apply follow a row set by code as they follow a
    // click.
    actionNetworkSelection();
}

void NetworkController::setUIStateNetworkMode(int row)
{
    if (row < 0 || row >= m_views._matrixModePref->numberOfCells())
        return;
    m_views._matrixModePref->selectCellAtIndex(row);
}

bool NetworkController::isUIDataChanged() const
{
    // Before the first information reply there is nothing to compare with, so Apply stays off.
    if (_nNetworkSelection == -1)
        return false;
    // Either difference is enough: stored 0 and 0 against shown 0 and 2 gives true.
    return m_views._matrixNetworkSelection->selectedIndex() != _nNetworkSelection
           || m_views._matrixModePref->selectedIndex() != _nNetworkModePref;
}

void NetworkController::updateApplyBtnState()
{
    // A disabled page keeps Apply off whatever the matrices show.
    m_views._btnSettingApply->setEnabled(m_pageEnabled && isUIDataChanged());
}

void NetworkController::actionNetworkSelection()
{
    const int row = m_views._matrixNetworkSelection->selectedIndex();
    if (row == kSelectionManual || (row == kSelectionAutomatic && _nNetworkSelection == kSelectionAutomatic))
        m_views._frameViewNWMode->show();
    updateApplyBtnState();
}

void NetworkController::actionNetworkModePref()
{
    updateApplyBtnState();
}

void NetworkController::actionNetworkSelectionCancel()
{
    if (!m_pageEnabled)
        return; // a disabled page shows no rows
    // Puts the stored rows back over the user's picks, after which Apply goes off.
    setUIStateNetworkMode(_nNetworkModePref);
    setUIStateNetworkSelect(_nNetworkSelection);
    updateApplyBtnState();
}

void NetworkController::actionCancel()
{
    switchToView(kSelectionView);
    // Leaving the scan view also drops the Manual pick that led to it, unless the modem already
    // reports manual selection.
    actionNetworkSelectionCancel();
}

void NetworkController::settingViewSelected()
{
    // Opening the page starts from the selection view with the stored rows, not where the last
    // visit ended.
    switchToView(kSelectionView);
    actionNetworkSelectionCancel();
}

void NetworkController::handleConnectStateChange(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(ModuleNotification::KEY_VALUE_OBJECT);
    if (!value.isValid()) {
        CNSLOG(CNSLog::Error, "Connect state is NULL");
        return;
    }
    switch (value.toInt()) {
    // The transitions count as up too: through 0, 2 and 1 the page stays disabled, and only 3
    // frees it.
    case kConnectConnecting:
    case kConnectDisconnecting:
    case kConnectConnected:
        m_connectionUp = true;
        break;
    case kConnectDisconnected:
        m_connectionUp = false;
        break;
    default:
        // An unknown state keeps the previous flag and leaves the page untouched.
        return;
    }
    updatePageEnabled();
}
