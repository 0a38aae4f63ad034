/*
 * Moves the network module on from reply to reply over m_channel: a good init starts the
 * information poll and asks for the band, the band reply asks for the mode, and the mode reply
 * posts both values together. A selection reply, good or bad, enters that chain again at the band.
 * The manual-selection window hangs beside it: a scan fills _arrayNetworkListData and the table
 * rows made from it, and Select looks the chosen row number up in that list, so list and rows have
 * to change together. The window is built on first use and held by a QPointer, so code that
 * touches it tests it first.
 */
#include "editions/c/NetworkController.h"

#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Netwrok/NetworkPoll.h"
#include "Module/Netwrok/NetworkTableModel.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace zelmora {

namespace WM = WorkMessage;

// Nothing is sent or timed here; the channel stays closed until initModule opens it. Init and mode
// reads have a retry object each, so failures of one are not counted against the other.
NetworkController::NetworkController(const ModuleContext& context, std::function<void()> retryExhausted,
                                     NetworkInfoReport::NameByNumeric operatorNameByNumeric)
    : m_context(context),
      m_retryExhausted(std::move(retryExhausted)),
      m_nameByNumeric(std::move(operatorNameByNumeric)),
      m_channel(context, this, className()),
      m_initRetry(context.scheduler, WM::NETWORK_INIT),
      m_modeRetry(context.scheduler, WM::NETWORK_GET_MODE)
{
}

NetworkController::~NetworkController()
{
    // The pending tick captures this, so it has to be cancelled before the members go.
    stopQueryTimer();
    closeAlert();
    // The window hangs on the main window, which may outlive the module.
    delete _winSearach.data();
}

// Can be called again at any time: the reset drops the pending tick, the retries and the old
// channel, so a restart never has two polls or two sets of handlers.
void NetworkController::initModule()
{
    reset();
    // ModuleChannel::on does nothing while the channel is closed, so the open has to come before
    // the registrations.
    m_channel.open();
    m_channel.on(WM::NETWORK_INIT, [this](const QVariantMap& r) { handleNotifyNetworkInit(r); });
    m_channel.on(WM::NETWORK_GET_INFO, [this](const QVariantMap& r) { handleNotifyNetworkGetInfo(r); });
    m_channel.on(WM::NETWORK_GET_BAND, [this](const QVariantMap& r) { handleNotifyNetworkGetBand(r); });
    m_channel.on(WM::NETWORK_GET_MODE, [this](const QVariantMap& r) { handleNotifyNetworkGetMode(r); });
    m_channel.on(WM::NETWORK_GET_LIST, [this](const QVariantMap& r) { handleNotifyNetworkGetList(r); });
    m_channel.on(WM::NETWORK_SET, [this](const QVariantMap& r) { handleNotifyNetworkSet(r); });
    // Sent last, when the handler for its reply and those for the follow-up requests are already
    // in place.
    m_channel.send(WM::NETWORK_INIT);
}

// _nBand keeps its last value too, until the next band reply overwrites it.
void NetworkController::reset()
{
    stopQueryTimer();
    m_initRetry.reset();
    m_modeRetry.reset();
    m_channel.close();
    // A scan or selection under way loses its reply with the channel: the window must not wait
    // for it.
    closeAlert();
    if (_winSearach) {
        if (_winSearach->isVisible())
            _winSearach->done(QDialog::Rejected);
        setTableRows({});
        setWindowIdle();
    }
    // Done outside the window test because a scan reply fills the list even when there is no
    // window.
    _arrayNetworkListData.clear();
}

const std::vector<NetworkTableRow>& NetworkController::tableRows() const
{
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<NetworkTableRow> none;
    return _winSearach ? _winSearach->m_tableModel->rows() : none;
}

// ---- Manual-selection window --------------------------------------------------------------------

void NetworkController::showNetworkSerachWindow()
{
    QWidget* mainWindow = APPShell::getMainWindow();
    // The main window is the parent and may delete the window with itself; the QPointer is then
    // null and the next call builds and wires a new one.
    if (!_winSearach) {
        _winSearach = new NetworkSearchWindow(mainWindow);
        // Runs once for each window built, not at each opening; a second run would connect the
        // buttons twice and send every request twice.
        awakeFromNib();
    }
    setTableRows({});
    _arrayNetworkListData.clear();
    setWindowIdle();
    CNSLOG(CNSLog::Normal, "show _serachWindow, APPShell getMainWindow = %p", static_cast<void*>(mainWindow));
    // QDialog::open returns at once, so replies and the poll go on being handled while the window
    // is up.
    _winSearach->open();
}

// Fills in the texts and connects the widgets. The window is the context object of the
// connections, so they end with it, and the destructor deletes the window before this object goes,
// so the captured this stays valid.
void NetworkController::awakeFromNib()
{
    NetworkSearchWindow& w = *_winSearach;
    w.setWindowTitle(localizedText("IDS_NETWORKSELDLG_STATIC_TITLE"));
    w._lblWinTitle->setText(localizedText("IDS_NETWORKSELDLG_STATIC_TITLE"));
    w._lblSearchTitle->setText(localizedText("IDS_NETWORKSELDLG_STATIC_PROMPT"));
    w._btnSearch->setText(localizedText("IDS_NETWORKSELDLG_BTN_SEARCH"));
    w._btnCancel->setText(localizedText("IDS_COMMON_CANCEL"));
    w._btnSelect->setText(localizedText("IDS_NETWORKSELDLG_BTN_SELECT"));
    w.m_tableModel->setHeaders({ localizedText("IDS_NETWORKSELDLG_LIST_OPERATOR"),
                                 localizedText("IDS_NETWORKSELDLG_LIST_SERVICE"),
                                 localizedText("IDS_NETWORKSELDLG_LIST_STATE") });
    QObject::connect(w._btnSearch, &QPushButton::clicked, &w, [this] { actionSearchNetwork(); });
    QObject::connect(w._btnSelect, &QPushButton::clicked, &w, [this] { actionSelect(); });
    QObject::connect(w._btnCancel, &QPushButton::clicked, &w, [this] { actionCancel(); });
    // The selection model belongs to the model now set on the table. Setting another model later
    // would replace it and silently lose this connection.
    QObject::connect(w._tableNetworks->selectionModel(), &QItemSelectionModel::selectionChanged, &w,
                     [this] { tableViewSelectionDidChange(); });
}

// Also the way back when a request could not be sent: no reply will come to turn the buttons on
// again.
void NetworkController::setWindowIdle()
{
    if (!_winSearach)
        return;
    _winSearach->_btnSearch->setEnabled(true);
    _winSearach->_btnSelect->setEnabled(false);
    NetworkSearchWindow::setSpinning(_winSearach->_progressIndicator, false);
    NetworkSearchWindow::setSpinning(_winSearach->_progressSelect, false);
}

bool NetworkController::windowShown() const
{
    return _winSearach && _winSearach->isVisible();
}

void NetworkController::closeAlert()
{
    if (m_alert)
        m_alert->done(QMessageBox::Cancel);
    // The box may still exist for a while after done; dropping the pointer keeps a later call from
    // closing it again.
    m_alert = nullptr;
}

void NetworkController::setTableRows(std::vector<NetworkTableRow> rows)
{
    if (_winSearach)
        _winSearach->m_tableModel->setRows(std::move(rows));
}

// Gives -1 when there is no window or no chosen row. The table allows a single selection, so the
// first row is the only one.
int NetworkController::selectedTableRow() const
{
    if (!_winSearach)
        return -1;
    const QModelIndexList rows = _winSearach->_tableNetworks->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void NetworkController::tableViewSelectionDidChange()
{
    // While a scan or a selection runs (Search off) the row choice does not enable Select.
    if (_winSearach && _winSearach->_btnSearch->isEnabled())
        _winSearach->_btnSelect->setEnabled(selectedTableRow() >= 0);
}

void NetworkController::actionSearchNetwork()
{
    if (!_winSearach)
        return;
    // The window is put into its busy state before the request goes out; the reply handler ends
    // that state.
    _winSearach->_btnSearch->setEnabled(false);
    _winSearach->_btnSelect->setEnabled(false);
    NetworkSearchWindow::setSpinning(_winSearach->_progressIndicator, true);
    if (!m_channel.send(WM::NETWORK_GET_LIST))
        setWindowIdle(); // no modem: nothing will answer
}

void NetworkController::handleNotifyNetworkGetList(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error == WorkResult::Success) {
        std::vector<BLNetworkListItem> list = NetworkScanList::entriesOf(WorkNotification::GetValueObject(reply));
        // A scan that found nothing keeps the rows shown.
        if (!list.empty()) {
            // The list is stored first and the rows are built from the stored list, because the
            // local one is moved from and must not be read afterwards.
            _arrayNetworkListData = std::move(list);
            setTableRows(NetworkScanList::tableRows(_arrayNetworkListData, m_nameByNumeric, m_context.edition));
        }
    } else {
        CNSLOG(CNSLog::Error, "network scan failed: %d", error);
    }
    // The list above is kept even without a window; only the widget updates need one.
    if (!_winSearach)
        return;
    NetworkSearchWindow::setSpinning(_winSearach->_progressIndicator, false);
    // Search has to be on before the next call, which ignores the selection while Search is off.
    // In the other order, a row that stayed selected through the scan would leave Select disabled.
    _winSearach->_btnSearch->setEnabled(true);
    tableViewSelectionDidChange();
}

void NetworkController::actionSelect()
{
    const std::optional<BLNetworkSet> request =
        NetworkScanList::selectionRequestAt(_arrayNetworkListData, selectedTableRow());
    // Without a usable request the window keeps its state and nothing is sent.
    if (!request)
        return;
    NetworkSearchWindow::setSpinning(_winSearach->_progressSelect, true);
    _winSearach->_btnSelect->setEnabled(false);
    _winSearach->_btnSearch->setEnabled(false);
    if (!m_channel.send(WM::NETWORK_SET, QVariant::fromValue(*request)))
        setWindowIdle(); // no modem: nothing will answer
}

void NetworkController::actionCancel()
{
    // A running scan goes on; its reply fills the rows of a closed window.
    if (_winSearach)
        _winSearach->done(QDialog::Rejected);
}

// Shared end of the init and mode retries. The callback may be empty, and calling an empty
// std::function would throw.
void NetworkController::giveUp()
{
    if (m_retryExhausted)
        m_retryExhausted();
}

void NetworkController::startQueryTimer()
{
    // The tick only sends. The next one is armed by the handler of the answer, so a slow modem
    // stretches the interval instead of piling up requests.
    NetworkPoll::arm(m_context.scheduler, m_queryTimer, kQueryIntervalMs,
                     [this] { m_channel.send(WM::NETWORK_GET_INFO); });
}

void NetworkController::stopQueryTimer()
{
    NetworkPoll::cancel(m_context.scheduler, m_queryTimer);
}

void NetworkController::handleNotifyNetworkInit(const QVariantMap& reply)
{
    if (!NetworkPoll::initSucceeded(reply)) {
        m_initRetry.failed([this] { m_channel.send(WM::NETWORK_INIT); }, [this] { giveUp(); });
        return;
    }
    m_initRetry.succeeded();
    // The first information request therefore goes out 5000 ms after the init reply, while the
    // band is asked for at once.
    startQueryTimer();
    m_channel.send(WM::NETWORK_GET_BAND);
}

void NetworkController::handleNotifyNetworkGetBand(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != WorkResult::Success) {
        // Band and mode stay unread; the poll goes on.
        CNSLOG(CNSLog::Error, "network band read failed: %d", error);
        return;
    }
    // Stored before the mode is requested, because the mode handler posts this value along with
    // its own. A value that does not convert to a number gives 0.
    _nBand = WorkNotification::GetValueObject(reply).toInt();
    m_channel.send(WM::NETWORK_GET_MODE);
}

void NetworkController::handleNotifyNetworkGetMode(const QVariantMap& reply)
{
    const std::optional<int> mode = NetworkPoll::modeCode(reply);
    if (!mode) {
        // Only the mode is asked for again; the band already read stays in _nBand.
        m_modeRetry.failed([this] { m_channel.send(WM::NETWORK_GET_MODE); }, [this] { giveUp(); });
        return;
    }
    m_modeRetry.succeeded();
    m_context.center.post(BAND_AND_MODE, { { NETWORKBAND, _nBand }, { NETWORKMODE, *mode } });
}

void NetworkController::handleNotifyNetworkGetInfo(const QVariantMap& reply)
{
    // One request at a time: the next one goes 5 seconds after this answer, whatever it says.
    startQueryTimer();
    const std::optional<BLNetworkInfo> read = NetworkPoll::info(reply);
    // An unreadable answer posts nothing and leaves the last record and name as they were.
    if (!read)
        return;
    const BLNetworkInfo& info = *read;
    // The name is worked out from the previous record and name together with the new record, so
    // both members may be overwritten only after this call.
    const QString name = NetworkInfoReport::operatorName(_LastNetworkInfo, _LastOperatorName, info, m_nameByNumeric);
    _LastOperatorName = name;
    _LastNetworkInfo = info;
    QVariantMap userInfo = NetworkInfoReport::userInfo(info, name);
    userInfo.remove(ModuleNotification::GPRSSTATE); // this edition's record has no packet-domain state
    NetworkPoll::logInfo(info, name);
    m_context.center.post(ModuleNotification::NETWORK_INFO_UPDATE, userInfo);
}

void NetworkController::handleNotifyNetworkSet(const QVariantMap& reply)
{
    // The menu's automatic selection answers here too: the window, open or not, is only touched
    // while shown.
    const int error = WorkNotification::GetErrorCode(reply);
    if (_winSearach) {
        _winSearach->_tableNetworks->clearSelection();
        NetworkSearchWindow::setSpinning(_winSearach->_progressSelect, false);
        _winSearach->_btnSearch->setEnabled(true);
        _winSearach->_btnSelect->setEnabled(false);
    }
    if (windowShown()) {
        // A shown window closes on success and stays open on failure, so the user can scan again
        // from it.
        if (error == WorkResult::Success) {
            _winSearach->done(QDialog::Accepted);
        } else {
            CNSLOG(CNSLog::Error, "network selection failed: %d", error);
            // Any earlier alert goes first, since m_alert can hold just one.
            closeAlert();
            m_alert = messageOK(localizedText(QStringLiteral("IDS_NETWORKSELDLG_SELUNSUC")), _winSearach);
            // The rows go together with the list behind them, so a new scan is needed before
            // Select can be used again.
            setTableRows({});
            _arrayNetworkListData.clear();
        }
    }
    // Whatever the outcome, band and mode are read again so the menus show what the modem has.
    m_channel.send(WM::NETWORK_GET_BAND);
}

} // namespace zelmora
