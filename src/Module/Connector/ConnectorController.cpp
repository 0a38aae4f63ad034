/*
 * Builds the connect page and runs the connection behind it: modem start, profile choice, dial,
 * hang-up, polling and traffic booking. initModule() opens the request channel and asks for the
 * modem start; success lets profile lists fill the pop-up, and a press on the button dials the
 * chosen row. From then on status and statistics replies drive everything: they update the button,
 * post state changes and add moved traffic to a pending amount. That amount is booked when the
 * link ends, the day changes, the module resets or the application quits. _nConnectStauts is the
 * shared state that decides what the button does and whether statistics count.
 */
#include "Module/Connector/ConnectorController.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/CNSTarvikPopupButton.h"
#include "Module/Connector/ConnectSetting.h"
#include "Module/Connector/ConnectStatisticsTexts.h"
#include "Module/Connector/ConnectionDial.h"
#include "Module/Connector/ConnectionPoll.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Module/Connector/ModemServiceCreator.h"
#include "Module/Connector/ProfilePopupRows.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Shell/SettingItemAgent.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTextBrowser>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;
namespace CN = ConnectorNotification;

constexpr int kConnectorPageWidth = 660;
constexpr int kConnectorPageHeight = 380;
const char* const kConnectorWebSite = "https://www.example.com/";

} // namespace

ConnectorController::Profile ConnectorController::profileFor(Edition edition)
{
    // Edition B alone needs a packet attach before the button is enabled and logs the connecting
    // status; the other editions share one set of values.
    if (edition == Edition::B)
        return { true, true, QStringLiteral("Get more information on our latest products and services!\nVisit ") };
    return { false, false, QStringLiteral("Get more information on our latest products and services!\n\nVisit  ") };
}

// With empty services the clock is the system's and quitting is QCoreApplication::exit(1).
ConnectorController::ConnectorController(const ModuleContext& context) : ConnectorController(context, Services {}) {}

ConnectorController::ConnectorController(const ModuleContext& context, Services services)
    : m_context(context),
      m_profile(profileFor(context.edition)),
      m_now(std::move(services.now)),
      m_quit(std::move(services.quit)),
      m_serviceSetup(std::move(services.creator), [this] { modemInit(); },
                     [this] {
                         if (m_quit)
                             m_quit();
                         else
                             QCoreApplication::exit(1);
                     }),
      m_modemInitRetry(context.scheduler, WM::MODEM_INIT),
      m_poll(context.scheduler, kPollIntervalMs, [this] {
          send(WM::CONNECT_STATUS);
          send(WM::CONNECT_GET_STATISTICS);
      })
{
    // These two calls come first because the tab agent below takes both the tool tip and the
    // finished page view.
    localizedUIComponent();
    awakeFromNib();
    _tabAgent = std::make_unique<ImageTabItemAgent>(_viewDial, BundleImage::named(QStringLiteral("Main_BTN_Connect"),
                                                                                  QStringLiteral("PNG")),
                                                    moduleIdentifier(), m_tabToolTip);
    // Creates the store early if the application settings are already there. If not, a later call
    // tries again.
    trafficStatics();
    // Registers under this as the observer key, which is what the destructor uses to remove all of
    // these at once.
    const auto observe = [this](const QString& name, void (ConnectorController::*handler)(const QVariantMap&)) {
        m_context.center.addObserver(
            name, [this, handler](const QString&, const QVariantMap& info, const void*) { (this->*handler)(info); },
            this);
    };
    observe(CN::CONNECTION_UPDATE_PROFILE, &ConnectorController::handleUpdateConnectionProfile);
    observe(MN::NETWORK_INFO_UPDATE, &ConnectorController::handleNetworkUpdateNotification);
    m_context.center.addObserver(
        kWillTerminate, [this](const QString&, const QVariantMap&, const void*) { handleWillTerminate(); }, this);
    // Has to be set before the block at the end of the constructor, which dereferences it.
    m_dayMarker = now();

    _connectSettingController = std::make_unique<ConnectSetting>(m_context);
    ConnectSetting* page = _connectSettingController.get();
    _settingItemAgent = std::make_unique<SettingItemAgent>(page->view(), settingsProfileIdentifier(), m_profileTitle,
                                                           [page] { page->gotoListInterface(); }, page);

    // Today's entry exists from the start, so a day without traffic still shows as a day.
    if (TrafficStatics* store = trafficStatics()) {
        // Asks for a range of one day, today to today, and writes the empty item only if nothing
        // is found, so existing traffic of today is not touched.
        if (store->arrayDateStatisticsFromDate(*m_dayMarker, *m_dayMarker).isEmpty())
            store->updateDateStatisticsWithItem(_TrafficStaticsItem {}, *m_dayMarker);
    }
}

ConnectorController::~ConnectorController()
{
    // The observers and the poll tick capture this, so they are taken away before anything they
    // use is torn down.
    m_context.center.removeObserversOf(this);
    m_poll.cancel();
    dropChannel();
    // The agent may still own the page's view: it goes before the page that fills it.
    _settingItemAgent.reset();
}

void ConnectorController::setModemServiceCreator(std::shared_ptr<ModemServiceCreator> creator)
{
    m_serviceSetup.setCreator(std::move(creator));
}

void ConnectorController::setQuitAction(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

TrafficStatics* ConnectorController::trafficStatics()
{
    // Created on first use and retried on each call while the application settings are missing.
    // Callers therefore have to cope with a null result. The store gets now() as its clock, so it
    // shares the controller's idea of the current day.
    if (!_trafficStatics) {
        if (auto config = APPShell::getAppSettings())
            _trafficStatics = std::make_unique<TrafficStatics>(m_context.edition, std::move(config), [this] { return now(); });
    }
    return _trafficStatics.get();
}

QDateTime ConnectorController::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

// ---- page ---------------------------------------------------------------------------------------

void ConnectorController::awakeFromNib()
{
    // The widgets below are created as children of this view, so Qt deletes them together with it.
    _viewDial = new QWidget;
    _viewDial->setObjectName(QStringLiteral("ConnectDialController"));
    _viewDial->resize(kConnectorPageWidth, kConnectorPageHeight);

    _boxFrame = new QFrame(_viewDial);
    _boxFrame->setFrameShape(QFrame::StyledPanel);
    CommonFunction::setBottomLeftFrame(_boxFrame, QRectF(120, 110, 420, 170));

    _lblConnectTitle = new QLabel(_viewDial);
    // Keeps the translated title from being read as rich text.
    _lblConnectTitle->setTextFormat(Qt::PlainText);
    _lblConnectTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CommonFunction::setBottomLeftFrame(_lblConnectTitle, QRectF(140, 222, 130, 22));

    _popupButton = new CNSTarvikPopupButton(QRectF(280, 220, 220, 26), _viewDial);

    _imgBtnConnect = new CNSFourImageButton(_viewDial);
    CommonFunction::setBottomLeftFrame(_imgBtnConnect, QRectF(280, 150, 100, 30));
    _imgBtnConnect->setImageArray(BundleImage::named(QStringLiteral("Common_Button"), QStringLiteral("PNG")));
    // The button is also the context object, so the connection lasts as long as the button does.
    QObject::connect(_imgBtnConnect, &QAbstractButton::clicked, _imgBtnConnect, [this] { actionForButtonConnect(); });

    _progressIndicator = new QProgressBar(_viewDial);
    // An equal minimum and maximum of 0 turns the bar into a busy indicator without a percentage,
    // which fits a dial of unknown length.
    _progressIndicator->setRange(0, 0);
    _progressIndicator->setTextVisible(false);
    CommonFunction::setBottomLeftFrame(_progressIndicator, QRectF(395, 157, 100, 16));
    _progressIndicator->hide();

    // Both start disabled. The pop-up is enabled once a profile list has filled it, and the button
    // only when updateBtnConnectStatebyTitle() finds its conditions met.
    _imgBtnConnect->setEnabled(false);
    _popupButton->setEnabled(false);
    _popupButton->clear();
    _imgBtnConnect->setText(localizedText(QStringLiteral("IDS_CONNECT")));
    _lblConnectTitle->setText(localizedText(QStringLiteral("IDS_PROFILE_NAME")));
}

void ConnectorController::localizedUIComponent()
{
    m_tabToolTip = localizedText(QStringLiteral("IDS_CONNECTION"));
    m_profileTitle = localizedText(QStringLiteral("IDS_CONNECTION_PROFILE"));
}

void ConnectorController::initConnectUI()
{
    // Moves the button and the busy bar from the places awakeFromNib() gave them. The logo and the
    // promotion text are created once, so calling this again only repeats the placing and the
    // text.
    CommonFunction::setBottomLeftFrame(_imgBtnConnect, QRectF(250, 150, 100, 30));
    CommonFunction::setBottomLeftFrame(_progressIndicator, QRectF(403, 145, 100, 16));
    if (!m_logo) {
        m_logo = new QLabel(_viewDial);
        m_logo->setPixmap(BundleImage::named(QStringLiteral("logo_add_on_page_conect.png")));
        CommonFunction::setBottomLeftFrame(m_logo, QRectF(555, 20, 90, 60));
    }
    if (!m_promotion) {
        m_promotion = new QTextBrowser(_viewDial);
        // Our own fixed text; the browser follows no link itself.
        m_promotion->setOpenLinks(false);
        m_promotion->setReadOnly(true);
        m_promotion->setFrameShape(QFrame::NoFrame);
        CommonFunction::setBottomLeftFrame(m_promotion, QRectF(160, 28.5, 350, 43));
    }
    // The text is escaped before it goes into the HTML. The two-argument arg() fills both places
    // in one pass, so a percent sign in the text is not taken for a marker, and the site serves as
    // link target and as visible label.
    const QString site = QString::fromLatin1(kConnectorWebSite);
    // pre-wrap keeps the text's line breaks and blanks as they are.
    m_promotion->setHtml(QStringLiteral("<div align=\"center\" style=\"white-space:pre-wrap\">%1<a href=\"%2\">%2</a></div>")
                             .arg(m_profile.promotionText.toHtmlEscaped(), site));
}

void ConnectorController::setBusy(bool busy)
{
    _progressIndicator->setVisible(busy);
}

void ConnectorController::returnToInitInterface()
{
    // With the pop-up empty, updateBtnConnectStatebyTitle() keeps the button disabled too, until a
    // new profile list arrives.
    _imgBtnConnect->setEnabled(false);
    _popupButton->setEnabled(false);
    _popupButton->clear();
}

SettingItemAgent* ConnectorController::getSettingItemByID(const QString& identifier)
{
    // The agent stays owned by the controller; an identifier other than the profile page's gives
    // null.
    return identifier == settingsProfileIdentifier() ? _settingItemAgent.get() : nullptr;
}

// ---- channel ------------------------------------------------------------------------------------

void ConnectorController::initModule()
{
    // A second call starts from a clean channel, with the old handlers unregistered and any
    // pending modem retry dropped.
    dropChannel();
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    const auto on = [this](const QString& name, void (ConnectorController::*handler)(const QVariantMap&)) {
        _workNotification->regeditNotifyMember(name, this, handler);
    };
    // The handlers are registered before modemInit() sends its request at the end, so the reply
    // finds its handler in place.
    on(WM::MODEM_INIT, &ConnectorController::handleNotifyModemInit);
    on(WM::CONNECT_STATUS, &ConnectorController::handleNotifyConnectStatus);
    on(WM::CONNECT_GET_STATISTICS, &ConnectorController::handleNotifyGetStatistics);
    _connectSettingController->initModule();
    modemInit();
}

void ConnectorController::modemInit()
{
    send(WM::MODEM_INIT);
}

void ConnectorController::dropChannel()
{
    // Done before the early return, so a waiting retry is dropped even when there is no channel.
    m_modemInitRetry.reset();
    if (!_workNotification)
        return;
    for (const QString& name : { WM::MODEM_INIT, WM::CONNECT_STATUS, WM::CONNECT_GET_STATISTICS })
        _workNotification->unregeditNotifySelector(name);
    // From here until the next initModule(), send() does nothing, so a late tick or retry has no
    // effect.
    _workNotification.reset();
}

void ConnectorController::send(const QString& name, const QVariant& value)
{
    if (_workNotification)
        _workNotification->sendValue(name, value);
}

void ConnectorController::reset()
{
    // What the link moved so far belongs to this connection: booked before the state goes.
    saveTrafficStaticsData();
    _lastReceivedConnectStatics.reset();
    m_poll.cancel();
    // Cleared before the profiles page resets: the list it posts then must not refill the pop-up.
    _isModemInitComplete = false;
    returnToInitInterface();
    dropChannel();
    _connectSettingController->reset();
    _isRoaming = false;
    // 4 is one of the two values the attach check accepts, so after a reset this check does not
    // hold the button back until a network update brings another value.
    _nGprsState = 4;
    // An empty operator name keeps the button disabled until the network reports one again.
    _strOperator.clear();
    _arrAPNInfoRetain.clear();
    _nConnectStauts = StatusDisconnected;
    // Cleared only now because the booking at the top still needed the day. The next statistics
    // reply sets a new one.
    m_dayMarker.reset();
    setBusy(false);
    // Runs after the status, the operator and the pop-up were reset, since it works out the
    // button's state from all of them.
    updateBtnConnectStatebyTitle(localizedText(QStringLiteral("IDS_CONNECT")));
}

// ---- modem initialisation -----------------------------------------------------------------------

void ConnectorController::handleNotifyModemInit(const QVariantMap& reply)
{
    // Of the failures, only a missing modem device goes through the bounded retry. A missing
    // device name is just logged, and codes not listed here are ignored.
    switch (WorkNotification::GetErrorCode(reply)) {
    case WorkResult::NoPppService:
        // The count is never reset: a process makes at most that many such retries.
        m_serviceSetup.handleNoService(WorkNotification::GetValueObject(reply).toString(), m_serviceRetries);
        return;
    case WorkResult::NoDeviceName:
        CNSLOG(CNSLog::Error, "WORKER_ERR_NO_DEV_NAME");
        return;
    case WorkResult::NoModemDevice:
        CNSLOG(CNSLog::Error, "WORKER_ERR_NO_MODE_DEV");
        m_modemInitRetry.failed([this] { modemInit(); },
                                [this] {
                                    // Runs when the retries are used up and names this module in
                                    // the notification.
                                    m_context.center.post(MN::MODULE_INIT_FAILED, { { MN::MODULE, className() } });
                                });
        return;
    case WorkResult::Success:
        m_modemInitRetry.succeeded();
        updateBtnConnectStatebyTitle();
        // Has to be true before CONNECTOR_READY goes out: a profile list posted in answer to it
        // would otherwise be ignored by handleUpdateConnectionProfile().
        _isModemInitComplete = true;
        m_context.center.post(CN::CONNECTOR_READY);
        return;
    default:
        return;
    }
}

// ---- profiles and the button --------------------------------------------------------------------

void ConnectorController::handleUpdateConnectionProfile(const QVariantMap& userInfo)
{
    // A list that arrives before the modem is ready, or while a link is being set up, used or
    // ended, is ignored. That keeps the pop-up rows and the retained profiles matched to the
    // profile in use.
    if (!_isModemInitComplete || (_nConnectStauts != StatusInvalid && _nConnectStauts != StatusDisconnected))
        return;
    _popupButton->clear();
    const QList<APNInfo> profiles = userInfo.value(CN::KEY_FOR_UPDATE_PROFILE).value<QList<APNInfo>>();
    if (profiles.isEmpty())
        return;
    QStringList names;
    names.reserve(profiles.size());
    for (const APNInfo& profile : profiles)
        names << profile.strAccount;
    // Rows and retained profiles have to line up one to one, because the button uses the row as an
    // index: row 2 dials _arrAPNInfoRetain.at(2).
    _popupButton->addItems(ProfilePopupRows::uniqueTitles(names));
    _arrAPNInfoRetain = profiles;

    const auto config = APPShell::getAppConfig();
    // The user's own default counts only if it was set and did not come from the IMSI. Without a
    // configuration this is false, and the operator count below is 0.
    const bool userDefault = config && config->isSetDefaultUserApn() && !config->isFromIMSI();
    const QList<APNInfo>* operators = config ? config->getUserIMSIApnList() : nullptr;
    const int operatorCount = operators ? static_cast<int>(operators->size()) : 0;
    _nCurProfileIndex = ProfilePopupRows::defaultRow(userDefault, operatorCount, _popupButton->count());
    _popupButton->setCurrentIndex(_nCurProfileIndex);
    // The button is worked out after the rows are in, because an empty pop-up would keep it
    // disabled.
    _popupButton->setEnabled(true);
    updateBtnConnectStatebyTitle();
}

void ConnectorController::updateBtnConnectStatebyTitle(const QString& title)
{
    // While connecting or disconnecting, and after an unknown status number, the button stays
    // disabled.
    const bool statusAllows = _nConnectStauts == StatusInvalid || _nConnectStauts == StatusDisconnected
                              || _nConnectStauts == StatusConnected;
    // Only a profile with needsPacketAttach looks at the GPRS state. With state 1 the button is
    // disabled in edition B, while the other editions pass this test.
    const bool attached = !m_profile.needsPacketAttach || _nGprsState == 3 || _nGprsState == 4;
    // If all conditions hold but no device is found, neither branch runs and the button keeps its
    // present state. An empty title likewise keeps the present text.
    if (_popupButton->count() == 0 || _strOperator.isEmpty() || !statusAllows || !attached)
        _imgBtnConnect->setEnabled(false);
    else if (m_context.facts.getIfDeviceFoundOK())
        _imgBtnConnect->setEnabled(true);
    if (!title.isEmpty())
        _imgBtnConnect->setText(title);
}

void ConnectorController::actionForButtonConnect()
{
    switch (_nConnectStauts) {
    case StatusInvalid:
    case StatusDisconnected: {
        // Locks the choice while a link is set up and used. The Disconnected status reply unlocks
        // it.
        _popupButton->setEnabled(false);
        _nCurProfileIndex = _popupButton->currentIndex();
        // Guards the at() below: with three retained profiles only rows 0 to 2 pass, and a missing
        // selection of -1 ends in the alert.
        if (_nCurProfileIndex < 0 || _nCurProfileIndex >= _arrAPNInfoRetain.size()) {
            APPShell::beginAlertSheet(localizedText(QStringLiteral("IDS_COMMON_WARNING")),
                                      localizedText(QStringLiteral("IDS_DIALUP_CANTFIND")),
                                      localizedText(QStringLiteral("IDS_COMMON_OK")), QString(), {}, {}, {},
                                      APPShell::getModalWindow());
            return;
        }
        dialByAPNInfo(_arrAPNInfoRetain.at(_nCurProfileIndex));
        return;
    }
    case StatusConnecting:
    case StatusConnected:
        // Puts the pop-up back on the dialled row before hanging up, provided that row still
        // exists.
        if (_nCurProfileIndex >= 0 && _nCurProfileIndex < _popupButton->count())
            _popupButton->setCurrentIndex(_nCurProfileIndex);
        processDisconnect();
        return;
    // A press while disconnecting, or after an unknown status number, does nothing.
    default:
        return;
    }
}

void ConnectorController::dialByAPNInfo(const APNInfo& profile)
{
    _imgBtnConnect->setEnabled(false);
    // Also posts _nCurProfileIndex as the selected profile, so the caller has to set that index
    // before dialling.
    sendModuleNotificationConnectStateChange(StateConnecting);
    const BLConnectDialinfo dial = dialInfoForProfile(profile, ProfileDns::Sent);
    // A new link: its counters start from nothing.
    _lastReceivedConnectStatics.reset();
    send(WM::CONNECT_DIALUP, QVariant::fromValue(dial));
    _imgBtnConnect->setText(localizedText(QStringLiteral("IDS_DISCONNECT")));
    // Set without waiting for a reply, so that statistics of the new link count from the start.
    // The poll armed next brings the real status.
    _nConnectStauts = StatusConnecting;
    m_poll.arm();
}

void ConnectorController::processDisconnect()
{
    _imgBtnConnect->setEnabled(false);
    // Changed before the request goes, and the poll is not cancelled: its status replies report
    // when the link is down, and traffic moved until then is still added.
    _nConnectStauts = StatusDisconnecting;
    sendModuleNotificationConnectStateChange(StateDisconnecting);
    send(WM::CONNECT_DISCONNECT);
}

void ConnectorController::disconnectSheetDidEnd(int returnCode)
{
    if (returnCode == 1)
        processDisconnect();
}

void ConnectorController::handleGPRSStateChanged(const QVariantMap&) {}

// ---- poll and status ----------------------------------------------------------------------------

void ConnectorController::handleNotifyConnectStatus(const QVariantMap& reply)
{
    // An error reply keeps the old status and only reaches the re-arm at the end.
    if (WorkNotification::GetErrorCode(reply) == WorkResult::Success) {
        // The raw number is stored even when no case knows it. Such a number is neither
        // Disconnected nor Invalid, so polling goes on and traffic still counts.
        _nConnectStauts = WorkNotification::GetValueObject(reply).toInt();
        switch (_nConnectStauts) {
        case StatusInvalid:
            updateBtnConnectStatebyTitle(localizedText(QStringLiteral("IDS_CONNECT")));
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionInvalid!!");
            break;
        case StatusDisconnected:
            // Stands outside the state notification because that one skips repeats; the pop-up is
            // unlocked on each Disconnected reply.
            _popupButton->setEnabled(true);
            // Books the pending traffic under m_dayMarker, so the marker may be cleared only after
            // this call.
            sendModuleNotificationConnectStateChange(StateDisconnected);
            m_dayMarker.reset();
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionDisconnected!!");
            showDialFailure(reply);
            break;
        case StatusConnecting:
            sendModuleNotificationConnectStateChange(StateConnecting);
            if (m_profile.logsConnecting)
                CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionConnecting!!");
            break;
        case StatusConnected:
            sendModuleNotificationConnectStateChange(StateConnected);
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionConnected!!");
            break;
        case StatusDisconnecting:
            sendModuleNotificationConnectStateChange(StateDisconnecting);
            CNSLOG(CNSLog::ForTest, "CONNECT: NetworkConnectionDisconnecting!!");
            break;
        default:
            CNSLOG(CNSLog::ForTest, "Unkown Connect status: %d!!", _nConnectStauts);
            break;
        }
    }
    // Only Disconnected ends the poll; dialByAPNInfo() starts it again.
    if (_nConnectStauts != StatusDisconnected)
        m_poll.arm();
}

void ConnectorController::showDialFailure(const QVariantMap& reply)
{
    // The worker tells a failed link's reason once, with the first status 0 after it.
    const QString key = reply.value(WM::DIAL_FAILURE).toString();
    // An ordinary hang-up carries no reason, so no alert appears for it.
    if (key.isEmpty())
        return;
    CNSLOG(CNSLog::Normal, "CONNECT: the connection ended: %s", qUtf8Printable(key));
    APPShell::beginAlertSheet(localizedText(QStringLiteral("IDS_COMMON_WARNING")), localizedText(key),
                              localizedText(QStringLiteral("IDS_COMMON_OK")), QString(), {}, {}, {},
                              APPShell::getModalWindow());
}

void ConnectorController::sendModuleNotificationConnectStateChange(int state)
{
    // Each poll reports the status again. Stopping repeats here keeps a link's end from being
    // booked and announced more than once.
    if (state == m_lastPostedState)
        return;
    setBusy(state == StateConnecting || state == StateDisconnecting);
    switch (state) {
    case StateConnected:
        // Reads _nConnectStauts, so the status handler stores the new number before it calls this.
        updateBtnConnectStatebyTitle(localizedText(QStringLiteral("IDS_DISCONNECT")));
        break;
    case StateConnecting:
        m_context.center.post(CN::SELECTED_PROFILE_INDEX, { { CN::KEY_FOR_PROFILE_INDEX, _nCurProfileIndex } });
        break;
    case StateDisconnected:
        updateBtnConnectStatebyTitle(localizedText(QStringLiteral("IDS_CONNECT")));
        saveTrafficStaticsData();
        // The link is gone: the next one's counters start from nothing.
        _lastReceivedConnectStatics.reset();
        // An index of -1 tells the observers that no profile is in use any more.
        m_context.center.post(CN::SELECTED_PROFILE_INDEX, { { CN::KEY_FOR_PROFILE_INDEX, -1 } });
        break;
    default:
        break;
    }
    // Set before CONNECT_STATE is posted, so an observer that leads back here with the same state
    // stops at the check at the top.
    m_lastPostedState = state;
    m_context.center.post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, state } });
}

// ---- statistics and booking ---------------------------------------------------------------------

void ConnectorController::handleNotifyGetStatistics(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != WorkResult::Success)
        return;
    const QDateTime current = now();
    // The marker is empty after a disconnect or a reset, so the first reply after that starts its
    // day.
    if (!m_dayMarker)
        m_dayMarker = current;
    // Checked before the reply's content, so even a reply without usable statistics closes the old
    // day. If the marker is on Monday and the reply comes on Tuesday, the pending amount goes to
    // Monday and this reply's own difference counts for Tuesday.
    if (m_dayMarker->date() != current.date()) {
        // What was pending belongs to the day that just ended.
        saveTrafficStaticsData();
        m_dayMarker = current;
    }
    const QVariant value = WorkNotification::GetValueObject(reply);
    // An empty value or one of another type ends here, before it could replace the base of the
    // next difference.
    if (value.metaType() != QMetaType::fromType<BLConnectStatistics>())
        return;
    const auto statistics = value.value<BLConnectStatistics>();
    if (statistics.nDurationSeconds == 0)
        return;
    // Only a link that exists moves traffic: a late reply after the end books nothing, nor does it
    // become the base of the next link's first delta.
    if (_nConnectStauts != StatusDisconnected && _nConnectStauts != StatusInvalid) {
        // Needs the previous reply, which the next line overwrites. A counter going from 1000 to
        // 1500 adds 500.
        addTraffic(statistics);
        _lastReceivedConnectStatics = statistics;
    }
    setUIStatistics(statistics);
}

void ConnectorController::addTraffic(const BLConnectStatistics& statistics)
{
    // The first reply of a link has no predecessor and is compared with a default one, so all it
    // reports counts as moved.
    const BLConnectStatistics previous = _lastReceivedConnectStatics.value_or(BLConnectStatistics {});
    // The roaming flag at the time of the reply decides where the whole difference goes, even if
    // it changed since the previous reply.
    const _TrafficStaticsItem moved = trafficMovedSince(statistics, previous, _isRoaming);
    // An idle second adds nothing, so it does not leave an empty pending item behind.
    if (moved.isEmpty())
        return;
    if (TrafficStatics* store = trafficStatics())
        store->addPending(moved);
}

void ConnectorController::setUIStatistics(const std::optional<BLConnectStatistics>& statistics)
{
    const BLConnectStatistics shown = statistics.value_or(BLConnectStatistics {});
    // Stricter than the traffic count: while connecting or disconnecting the traffic is still
    // added, but no figures are posted.
    if (_nConnectStauts != StatusConnected)
        return;
    m_context.center.post(NOTIFY_TRAFFIC_STATISTICS,
                          { { KEY_TEXTS, ConnectStatisticsTexts::texts(shown, _isRoaming, m_context.edition) },
                            { KEY_UP_RATE, QVariant::fromValue<quint64>(shown.nSentBPS) },
                            { KEY_DOWN_RATE, QVariant::fromValue<quint64>(shown.nReceivedBPS) } });
}

void ConnectorController::saveTrafficStaticsData()
{
    TrafficStatics* store = trafficStatics();
    // Makes extra calls harmless: with no store or nothing pending, nothing is written.
    if (!store || !store->hasPending())
        return;
    // A failed write keeps its part pending; the next save books it once.
    if (!store->bookPending(m_dayMarker.value_or(QDateTime())))
        CNSLOG(CNSLog::Error, "traffic not booked yet; kept for the next save");
}

void ConnectorController::handleWillTerminate()
{
    // A link that has already ended was booked when its Disconnected state was entered.
    if (_nConnectStauts == StatusConnected || _nConnectStauts == StatusDisconnecting)
        saveTrafficStaticsData();
}

// ---- network information ------------------------------------------------------------------------

void ConnectorController::handleNetworkUpdateNotification(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty()) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    CNSLOG(CNSLog::Normal, "Network update");
    // A missing roaming entry converts to 0 and so counts as not roaming.
    _isRoaming = userInfo.value(MN::ROAMSTATE).toInt() == 1;
    const QVariant gprs = userInfo.value(MN::GPRSSTATE);
    // A missing GPRS entry keeps the last known state, unlike the operator below, where a missing
    // entry becomes an empty name and disables the button.
    if (gprs.isValid() && gprs.toInt() != _nGprsState) {
        _nGprsState = gprs.toInt();
        updateBtnConnectStatebyTitle();
    }
    const QString operatorName = userInfo.value(MN::OPERATOR).toString();
    if (operatorName != _strOperator) {
        // Stored before the update, which reads the name to decide whether the button may be
        // enabled.
        _strOperator = operatorName;
        updateBtnConnectStatebyTitle();
    }
}
