/*
 * Runs the connection page: it starts the modem, picks a profile for the connect button, dials,
 * and then follows the link by polling. Requests leave through one channel, and the replies drive
 * the status, the button and the state posted to other modules. Counter replies are turned into
 * differences that wait in m_pending until the connection ends, the module is reset or the program
 * quits, when they are added to the stored totals. initModule() must open the channel before a
 * dial can go out, and reset() closes it again. The last posted state and the service retries are
 * kept per process, so they outlive a single controller.
 */
#include "editions/c/ConnectContoroller.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Shell/APPShell.h"
#include "Module/Connector/ConnectionDial.h"
#include "Module/Connector/ConnectionPoll.h"
#include "Module/Connector/ModemServiceCreator.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/DesktopOpener.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"
#include "editions/c/ConnectProfileWindow.h"
#include "editions/c/ConnectSelectProfileWindow.h"
#include "editions/c/ConnectView.h"
#include "editions/c/ZelmoraAlerts.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

namespace zelmora {

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

// Adds the closing "o" of the unit. The rate label puts the same letter before its "/S", so the
// two have to change together.
QString zConnect_bytes(quint64 bytes)
{
    return ConvertUtilty::byte2String(bytes, Edition::C) + QLatin1Char('o');
}

} // namespace

// The function-local static is made on first use and shared by the controllers of the process, so
// rebuilding the module neither restarts the retry count nor posts a state twice.
ConnectContoroller::ProcessState& ConnectContoroller::processState()
{
    static ProcessState state;
    return state;
}

ConnectContoroller::ConnectContoroller(const ModuleContext& context, std::function<void()> retryExhausted)
    : ConnectContoroller(context, std::move(retryExhausted), Services {})
{
}

// The callbacks given to the members capture this and run later, so the controller must stay at
// one address. Empty services are allowed: now() and quit() then fall back to the system clock and
// to ending the application.
ConnectContoroller::ConnectContoroller(const ModuleContext& context, std::function<void()> retryExhausted,
                                       Services services)
    : m_context(context),
      m_retryExhausted(std::move(retryExhausted)),
      m_now(std::move(services.now)),
      m_quit(std::move(services.quit)),
      m_serviceSetup(std::move(services.creator), [this] { modemInit(); }, [this] { quit(); }),
      m_opener(services.opener),
      m_channel(context, this, className()),
      m_initRetry(context.scheduler, WM::MODEM_INIT),
      m_poll(context.scheduler, kPollIntervalMs, [this] {
          // Status is asked before the counters because the counter handler looks at the status to
          // decide whether a reply still belongs to a connection.
          send(WM::CONNECT_STATUS);
          send(WM::CONNECT_GET_STATISTICS);
      })
{
    // No status has been heard yet. The button treats this like disconnected, and counter replies
    // are dropped in it.
    _nConnectStauts = StatusInvalid;
    awakeFromNib();
    const QString toolTip = localizedText("IDS_MAINDLG_HOME");
    // The page must exist by now, since the tab item takes its pointer; awakeFromNib() above has
    // built it.
    _tabItemAgent = std::make_unique<ImageTabItemAgent>(
        _view.data(), BundleImage::named(QStringLiteral("Main_BTN_Connect_01"), QStringLiteral("PNG")),
        BundleImage::named(QStringLiteral("Main_BTN_Connect_03"), QStringLiteral("PNG")), moduleIdentifier(),
        toolTip);
    m_context.center.addObserver(
        kWillTerminate, [this](const QString&, const QVariantMap&, const void*) { handleWillTerminate(); }, this);
    // Without a configuration there is no store, and the page starts from zero totals and no reset
    // date. The totals are read before the first setUIStatistics() so that the labels show the
    // saved figures at once.
    if (TrafficStatics* store = trafficStatics()) {
        _trafficStaticsData = store->getTotalStatics();
        _dateLastRestTime = store->getLatestResetDate();
    }
    setUIStatistics(std::nullopt);
}

ConnectContoroller::~ConnectContoroller()
{
    *m_alive = false;
    // Observers, poll and retry are stopped first, because their callbacks use members that are
    // about to go.
    m_context.center.removeObserversOf(this);
    m_poll.cancel();
    m_initRetry.reset();
    // m_alive is still owned while this body runs, so weak pointers to it have not expired. The
    // raised generation is what stops an alert's end action from acting during the deletes below.
    ++m_sheetGeneration;
    delete m_noProfileAlert.data();
    delete m_resetQuestion.data();
    // The sheets belong to the window, which may outlive this module: they dial nothing any more.
    if (_winMultiProfileSelect) {
        _winMultiProfileSelect->setSelectAPNItemAction({});
        _winMultiProfileSelect->closeWindow();
    }
    if (_winConnectProfile)
        _winConnectProfile->closeAll();
}

ConnectView* ConnectContoroller::view() const
{
    return _view.data();
}

ConnectProfileWindow* ConnectContoroller::profileWindow() const
{
    return _winConnectProfile.data();
}

ConnectSelectProfileWindow* ConnectContoroller::selectProfileWindow() const
{
    return _winMultiProfileSelect.data();
}

void ConnectContoroller::setModemServiceCreator(std::shared_ptr<ModemServiceCreator> creator)
{
    m_serviceSetup.setCreator(std::move(creator));
}

void ConnectContoroller::setQuitAction(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

QDateTime ConnectContoroller::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

// May return null when there is neither a main window nor a page left.
QWidget* ConnectContoroller::mainWindow() const
{
    if (QWidget* window = APPShell::getMainWindow())
        return window;
    return _view ? _view->window() : nullptr;
}

// Created on first need. While the configuration is missing it returns null and tries again at the
// next call, so callers have to test the result.
TrafficStatics* ConnectContoroller::trafficStatics()
{
    if (!_trafficStatics) {
        if (std::shared_ptr<AppConfig> config = getAppConfig())
            _trafficStatics = std::make_unique<TrafficStatics>(Edition::C, config, [this] { return now(); });
    }
    return _trafficStatics.get();
}

// ---- page ---------------------------------------------------------------------------------------

void ConnectContoroller::awakeFromNib()
{
    // _view becomes null if the window deletes the page first, which is why reset() and
    // setUIStatistics() test it.
    _view = new ConnectView;
    ConnectView& v = *_view;
    v._labelTitleConnectWelcome->setText(localizedText("IDS_CONNECT_WELCOME"));
    v._labelTitleSendBytes->setText(localizedText("IDS_CONNECTDLG_BYTESEND"));
    v._labelTitleReceivedBytes->setText(localizedText("IDS_CONNECTDLG_BYTERECEIVED"));
    v._labelTitleTotalBytes->setText(localizedText("IDS_CONNECTDLG_BYTETOTAL"));
    v._labelTitleRate->setText(localizedText("IDS_CONNECTDLG_RATE"));
    v._labelTitleConnectTime->setText(localizedText("IDS_CONNECTDLG_TIME"));
    v._btnConnect->setText(localizedText("IDS_CONNECTDLG_DISCONNECTED"));
    v._btnResetTime->setText(localizedText("IDS_HOMEPAGE_RESET_COUNTER"));
    v._labelLastReset->setText(localizedText("IDS_HOMEPAGE_LAST_RESET"));
    v._labelConnectStatus->setText(QStringLiteral("Disconnected"));
    // Stays disabled until MODEM_INIT succeeds, so a click cannot dial before the modem is ready.
    v._btnConnect->setEnabled(false);
    v._btnResetTime->hide();
    QObject::connect(v._btnConnect, &QPushButton::clicked, v._btnConnect, [this] { BtnConnectAction(); });
    QObject::connect(v._btnResetTime, &QPushButton::clicked, v._btnResetTime, [this] { actionResetConnectTime(); });
}

void ConnectContoroller::showConnectStatus(const QString& text)
{
    _view->_labelConnectStatus->setText(text);
}

// ---- channel and modem start --------------------------------------------------------------------

void ConnectContoroller::initModule()
{
    // A poll or retry left from an earlier start would send its request into the new channel, so
    // both are stopped before it opens.
    m_poll.cancel();
    m_initRetry.reset();
    // A new channel: the previous one's replies are unregistered, so each reply has one handler.
    m_channel.open();
    m_channel.on(WM::MODEM_INIT, [this](const QVariantMap& r) { handleNotifyModemInit(r); });
    m_channel.on(WM::CONNECT_STATUS, [this](const QVariantMap& r) { handleNotifyConnectStatus(r); });
    m_channel.on(WM::CONNECT_GET_STATISTICS, [this](const QVariantMap& r) { handleNotifyGetStatistics(r); });
    // Sent last, when the three handlers are in place, so that even an immediate reply finds its
    // handler.
    modemInit();
}

bool ConnectContoroller::send(const QString& name, const QVariant& value)
{
    return m_channel.send(name, value);
}

// Used for the first start, for the bounded retries and after the service has been set up; the
// reply comes back to handleNotifyModemInit().
void ConnectContoroller::modemInit()
{
    send(WM::MODEM_INIT);
}

void ConnectContoroller::reset()
{
    // What the connection moved so far is booked before its state goes.
    saveTrafficStaticsData();
    // Cleared after the saving, so the next connection's first reply is measured from zero and not
    // from the old link's counters.
    _lastReceivedConnectStatics.reset();
    m_poll.cancel();
    m_initRetry.reset();
    closeSheets();
    if (_winConnectProfile)
        _winConnectProfile->reset();
    // From here dialByAPNInfo() refuses to send until initModule() opens the channel again.
    m_channel.close();
    _nConnectStauts = StatusDisconnected;
    _lastConnectedApn.reset();
    // The disconnected page; the last posted state stays as it was.
    if (!_view)
        return; // the window went first
    ConnectView& v = *_view;
    v._btnConnect->setEnabled(false);
    v._btnConnect->setText(localizedText("IDS_CONNECTDLG_DISCONNECTED"));
    v.setBusy(false);
    v._btnResetTime->hide();
    v._labelTitleConnectWelcome->show();
    showConnectStatus(QStringLiteral("Disconnected"));
    setUIStatistics(std::nullopt);
}

void ConnectContoroller::handleNotifyModemInit(const QVariantMap& reply)
{
    switch (WorkNotification::GetErrorCode(reply)) {
    case WorkResult::NoPppService:
        // The count is never reset: a process makes at most that many such retries.
        m_serviceSetup.handleNoService(WorkNotification::GetValueObject(reply).toString(),
                                       processState().serviceRetries);
        return;
    case WorkResult::NoDeviceName:
        // Ends without a retry, unlike a missing modem below, and leaves the button disabled.
        CNSLOG(CNSLog::Error, "WORKER_ERR_NO_DEV_NAME");
        return;
    case WorkResult::Success:
        m_initRetry.succeeded();
        _view->_btnConnect->setEnabled(true);
        // Posted after the button is enabled, so observers find the page ready to dial.
        m_context.center.post(CONNECTOR_READY);
        return;
    case WorkResult::NoModemDevice:
        CNSLOG(CNSLog::Error, "WORKER_ERR_NO_MODE_DEV");
        break;
    default:
        // Any other failure of the start is tried again the same bounded way.
        CNSLOG(CNSLog::Error, "modem initialisation failed: %d", WorkNotification::GetErrorCode(reply));
        break;
    }
    // Either asks the modem again later or, once the attempts are used up, tells the owner through
    // m_retryExhausted. The test is needed because calling an empty std::function throws.
    m_initRetry.failed([this] { modemInit(); }, [this] {
        if (m_retryExhausted)
            m_retryExhausted();
    });
}

void ConnectContoroller::quit()
{
    if (m_quit)
        m_quit();
    else
        QCoreApplication::exit(1);
}

// ---- choosing and dialling ----------------------------------------------------------------------

void ConnectContoroller::BtnConnectAction()
{
    // The click follows the last known status: it dials from invalid or disconnected and hangs up
    // from connecting or connected. While disconnecting it falls to the default and does nothing.
    switch (_nConnectStauts) {
    case StatusInvalid:
    case StatusDisconnected: {
        // The choice of a profile needs the SIM's IMSI from the device information, so nothing is
        // chosen until that has been read.
        if (!m_context.facts.getDeviceInfo().blOK) {
            CNSLOG(CNSLog::Error, "can not get device info.");
            return;
        }
        // Tells the two empty results of chooseProfile() apart: with handled true the selection
        // sheet is open and dials by itself, otherwise there is nothing to dial and the alert is
        // shown.
        bool handled = false;
        const std::optional<APNInfo> profile = chooseProfile(handled);
        if (profile)
            dialByAPNInfo(*profile);
        else if (!handled)
            showNoProfileAlert();
        return;
    }
    case StatusConnecting:
    case StatusConnected:
        processDisconnect();
        return;
    default:
        return;
    }
}

// Tries the user's default first, then the SIM's default, then the operator list. With no default
// set, one operator profile is returned directly, three open the selection sheet and set handled,
// and none leads to the caller's alert.
std::optional<APNInfo> ConnectContoroller::chooseProfile(bool& handled)
{
    handled = false;
    const std::shared_ptr<AppConfig> config = getAppConfig();
    if (!config)
        return std::nullopt;
    if (config->isSetDefaultUserApn())
        return config->getDefaultUserAPNItem();
    const QList<APNInfo> operators = config->getFixApnByIMSI(m_context.facts.getDeviceInfo().strImsi, m_context.facts.getSPN());
    if (config->isSetDefaultSIMApn()) {
        const QString name = config->getDefaultUserSIMAPNName();
        for (const APNInfo& profile : operators)
            if (profile.strAccount == name)
                return profile;
        // The saved name matches none of this SIM's profiles. Nothing is picked in its place, so
        // the user gets the alert instead of a dial with another profile.
        return std::nullopt;
    }
    if (operators.size() == 1)
        return operators.front();
    if (operators.size() > 1) {
        handled = true;
        selectWindow()->showMeByArray(operators, mainWindow());
    }
    return std::nullopt;
}

void ConnectContoroller::showDialFailure(const QVariantMap& reply)
{
    // The worker tells a failed link's reason once, with the first status 0 after it.
    const QString key = reply.value(WM::DIAL_FAILURE).toString();
    // A disconnected status without a reason shows no alert.
    if (key.isEmpty())
        return;
    CNSLOG(CNSLog::Normal, "CONNECT: the connection ended: %s", qUtf8Printable(key));
    APPShell::beginAlertSheet(localizedText("IDS_COMMON_WARNING"), localizedText(key), localizedText("IDS_COMMON_OK"),
                              QString(), {}, {}, {}, APPShell::getModalWindow());
}

void ConnectContoroller::showNoProfileAlert()
{
    if (m_noProfileAlert && m_noProfileAlert->isVisible())
        return; // already asked
    // The action keeps the number that held when the alert opened. If that was 3 and closeSheets()
    // has since made it 4, the action returns without opening the settings.
    const int generation = m_sheetGeneration;
    m_noProfileAlert = APPShell::beginAlertSheet(
        localizedText("IDS_COMMON_WARNING"), localizedText("IDS_DIALUP_CANTFIND"), localizedText("IDS_COMMON_OK"),
        QString(),
        [this, generation, alive = std::weak_ptr<bool>(m_alive)](int, const QVariant&) {
            // Reset closed it: no sheet follows.
            if (alive.expired() || generation != m_sheetGeneration)
                return;
            showApnSettingWindow();
        },
        {}, {}, mainWindow());
}

ConnectSelectProfileWindow* ConnectContoroller::selectWindow()
{
    // Built on first use and then kept; it is built again if its window was deleted in the
    // meantime and took the sheet with it.
    if (!_winMultiProfileSelect) {
        _winMultiProfileSelect = new ConnectSelectProfileWindow(mainWindow());
        _winMultiProfileSelect->setSelectAPNItemAction([this](const APNInfo& profile) { dialByAPNInfo(profile); });
    }
    return _winMultiProfileSelect;
}

ConnectProfileWindow* ConnectContoroller::profileSheet()
{
    if (!_winConnectProfile)
        _winConnectProfile = new ConnectProfileWindow(mainWindow(), m_context.facts);
    return _winConnectProfile;
}

void ConnectContoroller::showApnSettingWindow()
{
    profileSheet()->showOn(mainWindow());
}

void ConnectContoroller::closeSheets()
{
    // End actions of the alerts closed here do nothing.
    ++m_sheetGeneration;
    for (QMessageBox* box : { m_noProfileAlert.data(), m_resetQuestion.data() }) {
        if (box) {
            // Hidden at once but deleted from the event loop, because this may be reached while a
            // call from the box itself is still running.
            box->hide();
            box->deleteLater();
        }
    }
    // The boxes still exist until the event loop deletes them, so the pointers are cleared now and
    // a later alert makes a new box.
    m_noProfileAlert.clear();
    m_resetQuestion.clear();
    if (_winMultiProfileSelect)
        _winMultiProfileSelect->closeWindow();
    if (_winConnectProfile)
        _winConnectProfile->closeAll();
}

void ConnectContoroller::dialByAPNInfo(const APNInfo& profile)
{
    // The selection sheet calls this directly, without passing the button's checks, so the channel
    // is tested here as well.
    if (!m_channel.isOpen()) {
        CNSLOG(CNSLog::Warnning, "dial asked without a modem: nothing sent");
        return;
    }
    // A new connection: its replies count from nothing.
    _lastReceivedConnectStatics.reset();
    // The counters are per connection. Dialling stores a new reset date and, when that works,
    // drops the old totals together with traffic not yet booked.
    resetConnectTime();
    // Kept because the first-connection page is chosen by this profile's name when the SIM has no
    // default.
    _lastConnectedApn = profile;
    // Blocks a second click until a status reply enables the button again.
    _view->_btnConnect->setEnabled(false);
    sendModuleNotificationConnectStateChange(StateConnecting);
    const BLConnectDialinfo dial = dialInfoForProfile(profile, ProfileDns::NotSent);
    send(WM::CONNECT_DIALUP, QVariant::fromValue(dial));
    _view->_btnConnect->setText(localizedText("IDS_CONNECTDLG_CONNECTED"));
    _nConnectStauts = StatusConnecting;
    // The handler of the status replies arms the poll again after each one, until the link is
    // reported disconnected.
    m_poll.arm();
}

// Does not stop the poll or save the counters. A later status reply brings the disconnected state,
// and posting that state books the traffic.
void ConnectContoroller::processDisconnect()
{
    _view->_btnConnect->setEnabled(false);
    _nConnectStauts = StatusDisconnecting;
    sendModuleNotificationConnectStateChange(StateDisconnecting);
    send(WM::CONNECT_DISCONNECT);
}

// ---- poll and status ----------------------------------------------------------------------------

void ConnectContoroller::handleNotifyConnectStatus(const QVariantMap& reply)
{
    // A failed reply changes neither the state nor the page, but it still reaches the poll at the
    // end, so one lost answer does not stop the polling.
    if (WorkNotification::GetErrorCode(reply) == WorkResult::Success) {
        _nConnectStauts = WorkNotification::GetValueObject(reply).toInt();
        QPushButton* button = _view->_btnConnect;
        switch (_nConnectStauts) {
        case StatusInvalid:
            // The button works again, but no state is posted: an invalid status is not announced
            // as the end of a connection.
            button->setEnabled(true);
            button->setText(localizedText("IDS_CONNECTDLG_DISCONNECTED"));
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionInvalid!!");
            break;
        case StatusDisconnected:
            showConnectStatus(QStringLiteral("Disconnected"));
            button->setEnabled(true);
            button->setText(localizedText("IDS_CONNECTDLG_DISCONNECTED"));
            sendModuleNotificationConnectStateChange(StateDisconnected);
            // Needed besides the call above, which returns early if disconnected was already
            // posted; the rate must go to zero in that case too.
            setUIStatistics(std::nullopt);
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionDisconnected!!");
            // Comes last, so the page already shows the disconnected state and the traffic has
            // been offered for saving when the alert opens.
            showDialFailure(reply);
            break;
        // Leaves the button as dialling set it.
        case StatusConnecting:
            showConnectStatus(QStringLiteral("Connecting..."));
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionConnecting!!");
            break;
        case StatusConnected:
            showConnectStatus(QStringLiteral("Connected"));
            button->setEnabled(true);
            button->setText(localizedText("IDS_CONNECTDLG_CONNECTED"));
            sendModuleNotificationConnectStateChange(StateConnected);
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionConnected!!");
            break;
        case StatusDisconnecting:
            showConnectStatus(QStringLiteral("Disconnecting..."));
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionDisconnecting!!");
            break;
        default:
            CNSLOG(CNSLog::ForTest, "Unkown Connect status: %d!!", _nConnectStauts);
            break;
        }
    }
    // Unknown states keep polling as well. Disconnected ends it, and the next dial starts it
    // again.
    if (_nConnectStauts != StatusDisconnected)
        m_poll.arm();
}

void ConnectContoroller::sendModuleNotificationConnectStateChange(int state)
{
    ProcessState& process = processState();
    // Polling reports the same state again and again. Of three connected replies in a row just the
    // first goes on from here, so the web page is tried and observers are told once per change.
    if (state == process.lastPostedState)
        return;
    ConnectView& v = *_view;
    v.setBusy(state == StateConnecting || state == StateDisconnecting);
    if (state == StateConnected) {
        openCustomURLWhenConnected();
        v._btnResetTime->show();
    } else if (state == StateDisconnected) {
        // Booked before observers hear of the end, so one that reads the saved totals finds this
        // connection in them.
        saveTrafficStaticsData();
        // The connection is over: a late reply of it starts nothing.
        _lastReceivedConnectStatics.reset();
        setUIStatistics(std::nullopt);
        v._labelTitleConnectWelcome->show();
        v._btnResetTime->hide();
    }
    // Recorded before the post, so an observer that leads back here with the same state is stopped
    // by the test at the top.
    process.lastPostedState = state;
    m_context.center.post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, state } });
}

// ---- counters -----------------------------------------------------------------------------------

void ConnectContoroller::handleNotifyGetStatistics(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success)
        return;
    const QVariant value = WorkNotification::GetValueObject(reply);
    // A value of another type would convert to empty statistics, so the exact type is required
    // first.
    if (value.metaType() != QMetaType::fromType<BLConnectStatistics>())
        return;
    const auto statistics = value.value<BLConnectStatistics>();
    // A reply with no connected time is ignored and does not become the base for the next
    // difference.
    if (statistics.nDurationSeconds == 0)
        return;
    // Only a connection that exists moves traffic: a late reply after its end books nothing.
    if (_nConnectStauts == StatusDisconnected || _nConnectStauts == StatusInvalid)
        return;
    // The difference is taken before the base is replaced; in the other order it would come out as
    // zero. Replies while disconnecting still count.
    addTraffic(statistics);
    _lastReceivedConnectStatics = statistics;
    setUIStatistics(statistics);
}

// The worker's counters grow over a connection, so just the step since the last reply is added.
// Replies of 1,000 and then 1,500 bytes add 1,000 and 500. The first reply has no predecessor and
// is measured from zero.
void ConnectContoroller::addTraffic(const BLConnectStatistics& statistics)
{
    const BLConnectStatistics previous = _lastReceivedConnectStatics.value_or(BLConnectStatistics {});
    // Edition C keeps no roaming pair.
    m_pending += trafficMovedSince(statistics, previous, false);
}

// Joins what is stored with what is not yet saved: 2,000 bytes stored and 500 pending show as
// 2,500 while the file still holds 2,000.
_TrafficStaticsItem ConnectContoroller::shownCounters() const
{
    _TrafficStaticsItem shown = _trafficStaticsData;
    shown += m_pending;
    return shown;
}

void ConnectContoroller::setUIStatistics(const std::optional<BLConnectStatistics>& statistics)
{
    if (!_view)
        return;
    const _TrafficStaticsItem shown = shownCounters();
    const quint64 sent = shown.noRoamingSendBytes;
    const quint64 received = shown.noRoamingReceiveBytes;
    ConnectView& v = *_view;
    v._labelSendBytes->setText(zConnect_bytes(sent));
    v._labelReceivedBytes->setText(zConnect_bytes(received));
    v._labelTotalBytes->setText(zConnect_bytes(_TrafficStaticsItem::add(sent, received)));
    // The rate belongs to the latest reply and is not accumulated, so without a reply it shows
    // zero while the byte totals stay.
    const quint64 rate = statistics ? statistics->nReceivedBPS : 0;
    v._labelRate->setText(QStringLiteral("%1o/S").arg(ConvertUtilty::byte2String(rate, Edition::C)));
    v._labelConnectTime->setText(ConvertUtilty::secondToTimeFormat(shown.connectTime));
    v._labelLastResetTime->setText(_dateLastRestTime ? ConvertUtilty::DateStringWithoutHMS(*_dateLastRestTime)
                                                     : QString());
}

void ConnectContoroller::saveTrafficStaticsData()
{
    // Avoids writing the file again when nothing has moved since the last save.
    if (m_pending.isEmpty())
        return;
    TrafficStatics* store = trafficStatics();
    if (!store)
        return;
    // The sum is made in a copy, so a failed write leaves both parts untouched. With 100 stored
    // and 20 pending, a failure followed by 10 more bytes makes the next save write 130.
    _TrafficStaticsItem totals = _trafficStaticsData;
    totals += m_pending;
    // A failed write keeps the traffic pending (memory stays what the file holds); the next save
    // books it once.
    if (!store->saveStaticsRecord(totals)) {
        CNSLOG(CNSLog::Error, "traffic not booked yet; kept for the next save");
        return;
    }
    _trafficStaticsData = store->getTotalStatics();
    // Cleared just after the write succeeded and the totals were read back; otherwise the same
    // bytes would be shown and saved twice.
    m_pending = {};
}

void ConnectContoroller::resetConnectTime()
{
    TrafficStatics* store = trafficStatics();
    // Without a store the counters live in memory alone, so there is nothing to write and they are
    // simply cleared.
    if (!store) {
        _trafficStaticsData = {};
        m_pending = {};
    } else if (store->saveResetDate()) {
        // The previous reply stays the base of the next one's difference, so a connection that
        // goes on counts again from zero.
        _trafficStaticsData = {};
        m_pending = {};
    } else {
        // Memory keeps what the file holds; the counters go on as they were.
        CNSLOG(CNSLog::Error, "counters not reset: the settings could not be written");
        // The failed call may have changed the store's own copy, so it is read again from the
        // file. m_pending is left alone, because that traffic is not in the file yet.
        store->loadStatics();
        _trafficStaticsData = store->getTotalStatics();
    }
    _dateLastRestTime = store ? store->getLatestResetDate() : std::nullopt;
    // Passing the last reply keeps the rate on the page through a reset in mid-connection. On a
    // dial it has just been cleared, so the rate shows zero.
    setUIStatistics(_lastReceivedConnectStatics);
}

void ConnectContoroller::actionResetConnectTime()
{
    if (m_resetQuestion && m_resetQuestion->isVisible())
        return; // already asked
    const int generation = m_sheetGeneration;
    // The reset waits for the answer, and the counters keep running while the question is open.
    m_resetQuestion = messageOKCancelWithSelector(
        localizedText("IDS_HOMEPAGE_HINT"), mainWindow(),
        [this, generation, alive = std::weak_ptr<bool>(m_alive)](int returnCode, const QVariant&) {
            if (alive.expired() || generation != m_sheetGeneration)
                return;
            // Another answer, such as cancel, leaves the counters as they are.
            if (returnCode == APPShell::AlertDefaultReturn)
                resetConnectTime();
        },
        {});
}

void ConnectContoroller::handleWillTerminate()
{
    // A link that ended normally was booked when disconnected was posted, so just a live or ending
    // one has traffic to save here.
    if (_nConnectStauts != StatusConnected && _nConnectStauts != StatusDisconnecting)
        return;
    CNSLOG(CNSLog::ForTest, "save traffic statics data");
    saveTrafficStaticsData();
}

// ---- first connection ---------------------------------------------------------------------------

void ConnectContoroller::openCustomURLWhenConnected()
{
    const std::shared_ptr<AppConfig> config = getAppConfig();
    // The page is meant for the first connection; once the flag is stored, later connections stop
    // here.
    if (!config || config->getFristConnectFlag())
        return;
    QString name;
    // A SIM default gives the name ahead of the dialled profile, whose account is used when no
    // such default is set.
    if (config->isSetDefaultSIMApn())
        name = config->getDefaultUserSIMAPNName();
    else if (_lastConnectedApn)
        name = _lastConnectedApn->strAccount;
    QString key;
    QString fallback;
    if (name == kCustomerProfile) {
        key = FIRST_CONNECT_CUSTOMER_URL;
        fallback = kDefaultCustomerUrl;
    } else if (name == kBusinessProfile) {
        key = FIRST_CONNECT_BUSINESS_URL;
        fallback = kDefaultBusinessUrl;
    } else {
        // Another profile leaves the flag unset, so a later connection with one of the two known
        // profiles can still open its page.
        return;
    }
    const QString stored = config->getConfigObjectByKey(key).toString();
    const QUrl url(stored.isEmpty() ? fallback : stored, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The stored address is handed to the desktop, which would also act on other schemes. A value
    // starting with "file:" is therefore refused.
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty() || !web) {
        CNSLOG(CNSLog::Error, "first connection page is not a web address: not opened");
        // Leaves the flag unset, so the next connection tries again with whatever address is
        // stored then.
        return;
    }
    if (!m_opener) {
        CNSLOG(CNSLog::Warnning, "no desktop opener: first connection page not opened");
        return;
    }
    if (!m_opener->openUrl(url.toString(QUrl::FullyEncoded)))
        CNSLOG(CNSLog::Warnning, "first connection page did not open");
    // Stored even when the page did not open, so a desktop that fails is asked once and not at
    // each connection.
    if (!config->setFristConnectFlag())
        CNSLOG(CNSLog::Error, "first connection flag not saved");
}

} // namespace zelmora
