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
    if (edition == Edition::B)
        return { true, QStringLiteral("Get more information on our latest products and services!\nVisit ") };
    return { false, QStringLiteral("Get more information on our latest products and services!\n\nVisit  ") };
}

ConnectorController::ConnectorController(const ModuleContext& context) : ConnectorController(context, Services {}) {}

ConnectorController::ConnectorController(const ModuleContext& context, Services services)
    : m_context(context),
      m_profile(profileFor(context.edition)),
      m_now(std::move(services.now)),
      m_flow(m_context, ConnectionFlow::profileFor(context.edition), *this, m_lasting,
             [this](const QString& name, const QVariant& value) { return send(name, value); },
             [this] { m_context.center.post(MN::MODULE_INIT_FAILED, { { MN::MODULE, className() } }); },
             std::move(services.creator))
{
    m_flow.setQuitAction(std::move(services.quit));
    localizedUIComponent();
    awakeFromNib();
    _tabAgent = std::make_unique<ImageTabItemAgent>(_viewDial, BundleImage::named(QStringLiteral("Main_BTN_Connect"),
                                                                                  QStringLiteral("PNG")),
                                                    moduleIdentifier(), m_tabToolTip);
    trafficStatics();
    const auto observe = [this](const QString& name, void (ConnectorController::*handler)(const QVariantMap&)) {
        m_context.center.addObserver(
            name, [this, handler](const QString&, const QVariantMap& info, const void*) { (this->*handler)(info); },
            this);
    };
    observe(CN::CONNECTION_UPDATE_PROFILE, &ConnectorController::handleUpdateConnectionProfile);
    observe(MN::NETWORK_INFO_UPDATE, &ConnectorController::handleNetworkUpdateNotification);
    m_context.center.addObserver(
        kWillTerminate, [this](const QString&, const QVariantMap&, const void*) { handleWillTerminate(); }, this);
    m_dayMarker = now();

    _connectSettingController = std::make_unique<ConnectSetting>(m_context);
    ConnectSetting* page = _connectSettingController.get();
    _settingItemAgent = std::make_unique<SettingItemAgent>(page->view(), settingsProfileIdentifier(), m_profileTitle,
                                                           [page] { page->gotoListInterface(); }, page);

    // Today's entry exists from the start, so a day without traffic still shows as a day.
    if (TrafficStatics* store = trafficStatics()) {
        if (store->arrayDateStatisticsFromDate(*m_dayMarker, *m_dayMarker).isEmpty())
            store->updateDateStatisticsWithItem(_TrafficStaticsItem {}, *m_dayMarker);
    }
}

ConnectorController::~ConnectorController()
{
    m_context.center.removeObserversOf(this);
    m_flow.cancelPoll();
    dropChannel();
    // The agent may still own the page's view: it goes before the page that fills it.
    _settingItemAgent.reset();
}

void ConnectorController::setModemServiceCreator(std::shared_ptr<ModemServiceCreator> creator)
{
    m_flow.setModemServiceCreator(std::move(creator));
}

void ConnectorController::setQuitAction(std::function<void()> quit)
{
    m_flow.setQuitAction(std::move(quit));
}

int ConnectorController::lastPostedState() const
{
    return ConnectionStateWire::moduleState(m_lasting.lastPosted.value_or(ConnectionState::Disconnected)).value_or(-1);
}

TrafficStatics* ConnectorController::trafficStatics()
{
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
    _viewDial = new QWidget;
    _viewDial->setObjectName(QStringLiteral("ConnectDialController"));
    _viewDial->resize(kConnectorPageWidth, kConnectorPageHeight);

    _boxFrame = new QFrame(_viewDial);
    _boxFrame->setFrameShape(QFrame::StyledPanel);
    CommonFunction::setBottomLeftFrame(_boxFrame, QRectF(120, 110, 420, 170));

    _lblConnectTitle = new QLabel(_viewDial);
    _lblConnectTitle->setTextFormat(Qt::PlainText);
    _lblConnectTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CommonFunction::setBottomLeftFrame(_lblConnectTitle, QRectF(140, 222, 130, 22));

    _popupButton = new CNSTarvikPopupButton(QRectF(280, 220, 220, 26), _viewDial);

    _imgBtnConnect = new CNSFourImageButton(_viewDial);
    CommonFunction::setBottomLeftFrame(_imgBtnConnect, QRectF(280, 150, 100, 30));
    _imgBtnConnect->setImageArray(BundleImage::named(QStringLiteral("Common_Button"), QStringLiteral("PNG")));
    QObject::connect(_imgBtnConnect, &QAbstractButton::clicked, _imgBtnConnect, [this] { actionForButtonConnect(); });

    _progressIndicator = new QProgressBar(_viewDial);
    _progressIndicator->setRange(0, 0);
    _progressIndicator->setTextVisible(false);
    CommonFunction::setBottomLeftFrame(_progressIndicator, QRectF(395, 157, 100, 16));
    _progressIndicator->hide();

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
    _imgBtnConnect->setEnabled(false);
    _popupButton->setEnabled(false);
    _popupButton->clear();
}

SettingItemAgent* ConnectorController::getSettingItemByID(const QString& identifier)
{
    return identifier == settingsProfileIdentifier() ? _settingItemAgent.get() : nullptr;
}

// ---- channel ------------------------------------------------------------------------------------

void ConnectorController::initModule()
{
    dropChannel();
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    const auto on = [this](const QString& name, void (ConnectionFlow::*handler)(const QVariantMap&)) {
        _workNotification->regeditNotifyMember(name, &m_flow, handler);
    };
    on(WM::MODEM_INIT, &ConnectionFlow::handleModemInitReply);
    on(WM::CONNECT_STATUS, &ConnectionFlow::handleStatusReply);
    on(WM::CONNECT_GET_STATISTICS, &ConnectionFlow::handleStatisticsReply);
    _connectSettingController->initModule();
    m_flow.askModemStart();
}

void ConnectorController::dropChannel()
{
    m_flow.modemInitRetry().reset();
    if (!_workNotification)
        return;
    for (const QString& name : { WM::MODEM_INIT, WM::CONNECT_STATUS, WM::CONNECT_GET_STATISTICS })
        _workNotification->unregeditNotifySelector(name);
    _workNotification.reset();
}

bool ConnectorController::send(const QString& name, const QVariant& value)
{
    if (!_workNotification)
        return false;
    _workNotification->sendValue(name, value);
    return true;
}

void ConnectorController::reset()
{
    m_flow.reset();
    // Cleared before the profiles page resets: the list it posts then must not refill the pop-up.
    _isModemInitComplete = false;
    returnToInitInterface();
    dropChannel();
    _connectSettingController->reset();
    _isRoaming = false;
    _nGprsState = 4;
    _strOperator.clear();
    _arrAPNInfoRetain.clear();
    m_dayMarker.reset();
    setBusy(false);
    updateBtnConnectStatebyTitle(localizedText(QStringLiteral("IDS_CONNECT")));
}

// ---- profiles and the button --------------------------------------------------------------------

void ConnectorController::handleUpdateConnectionProfile(const QVariantMap& userInfo)
{
    if (!_isModemInitComplete || m_flow.linkExists())
        return;
    _popupButton->clear();
    const QList<APNInfo> profiles = userInfo.value(CN::KEY_FOR_UPDATE_PROFILE).value<QList<APNInfo>>();
    if (profiles.isEmpty())
        return;
    QStringList names;
    names.reserve(profiles.size());
    for (const APNInfo& profile : profiles)
        names << profile.strAccount;
    _popupButton->addItems(ProfilePopupRows::uniqueTitles(names));
    _arrAPNInfoRetain = profiles;

    const auto config = APPShell::getAppConfig();
    const bool userDefault = config && config->isSetDefaultUserApn() && !config->isFromIMSI();
    const QList<APNInfo>* operators = config ? config->getUserIMSIApnList() : nullptr;
    const int operatorCount = operators ? static_cast<int>(operators->size()) : 0;
    _nCurProfileIndex = ProfilePopupRows::defaultRow(userDefault, operatorCount, _popupButton->count());
    _popupButton->setCurrentIndex(_nCurProfileIndex);
    _popupButton->setEnabled(true);
    updateBtnConnectStatebyTitle();
}

void ConnectorController::updateBtnConnectStatebyTitle(const QString& title)
{
    const std::optional<ConnectionState> status = m_flow.status();
    const bool statusAllows = status == ConnectionState::Invalid || status == ConnectionState::Disconnected
                              || status == ConnectionState::Connected;
    const bool attached = !m_profile.needsPacketAttach || _nGprsState == 3 || _nGprsState == 4;
    if (_popupButton->count() == 0 || _strOperator.isEmpty() || !statusAllows || !attached)
        _imgBtnConnect->setEnabled(false);
    else if (m_context.facts.getIfDeviceFoundOK())
        _imgBtnConnect->setEnabled(true);
    if (!title.isEmpty())
        _imgBtnConnect->setText(title);
}

void ConnectorController::actionForButtonConnect()
{
    m_flow.buttonPressed();
}

void ConnectorController::connectPressed()
{
    _popupButton->setEnabled(false);
    _nCurProfileIndex = _popupButton->currentIndex();
    if (_nCurProfileIndex < 0 || _nCurProfileIndex >= _arrAPNInfoRetain.size()) {
        APPShell::beginAlertSheet(localizedText(QStringLiteral("IDS_COMMON_WARNING")),
                                  localizedText(QStringLiteral("IDS_DIALUP_CANTFIND")),
                                  localizedText(QStringLiteral("IDS_COMMON_OK")), QString(), {}, {}, {},
                                  APPShell::getModalWindow());
        return;
    }
    m_flow.dial(_arrAPNInfoRetain.at(_nCurProfileIndex));
}

void ConnectorController::hangUpPressed()
{
    if (_nCurProfileIndex >= 0 && _nCurProfileIndex < _popupButton->count())
        _popupButton->setCurrentIndex(_nCurProfileIndex);
}

void ConnectorController::dialStarting(const APNInfo&)
{
    _imgBtnConnect->setEnabled(false);
}

void ConnectorController::dialSent()
{
    _imgBtnConnect->setText(localizedText(QStringLiteral("IDS_DISCONNECT")));
}

void ConnectorController::hangUpStarting()
{
    _imgBtnConnect->setEnabled(false);
}

void ConnectorController::disconnectSheetDidEnd(int returnCode)
{
    if (returnCode == 1)
        m_flow.hangUp();
}

void ConnectorController::handleGPRSStateChanged(const QVariantMap&) {}

void ConnectorController::modemReady()
{
    updateBtnConnectStatebyTitle();
    _isModemInitComplete = true;
}

// ---- status and states --------------------------------------------------------------------------

void ConnectorController::statusArrived(std::optional<ConnectionState> status)
{
    if (status == ConnectionState::Invalid)
        updateBtnConnectStatebyTitle(localizedText(QStringLiteral("IDS_CONNECT")));
    else if (status == ConnectionState::Disconnected)
        _popupButton->setEnabled(true);
}

void ConnectorController::statusHandled(std::optional<ConnectionState> status)
{
    if (status == ConnectionState::Disconnected)
        m_dayMarker.reset();
}

void ConnectorController::stateEntered(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Connected:
        updateBtnConnectStatebyTitle(localizedText(QStringLiteral("IDS_DISCONNECT")));
        break;
    case ConnectionState::Connecting:
        m_context.center.post(CN::SELECTED_PROFILE_INDEX, { { CN::KEY_FOR_PROFILE_INDEX, _nCurProfileIndex } });
        break;
    case ConnectionState::Disconnected:
        updateBtnConnectStatebyTitle(localizedText(QStringLiteral("IDS_CONNECT")));
        m_context.center.post(CN::SELECTED_PROFILE_INDEX, { { CN::KEY_FOR_PROFILE_INDEX, -1 } });
        break;
    default:
        break;
    }
}

// ---- statistics and booking ---------------------------------------------------------------------

void ConnectorController::statisticsArrived()
{
    const QDateTime current = now();
    if (!m_dayMarker)
        m_dayMarker = current;
    if (m_dayMarker->date() != current.date()) {
        // What was pending belongs to the day that just ended.
        saveTrafficStaticsData();
        m_dayMarker = current;
    }
}

void ConnectorController::addTraffic(const _TrafficStaticsItem& moved)
{
    if (moved.isEmpty())
        return;
    if (TrafficStatics* store = trafficStatics())
        store->addPending(moved);
}

void ConnectorController::setUIStatistics(const std::optional<BLConnectStatistics>& statistics)
{
    const BLConnectStatistics shown = statistics.value_or(BLConnectStatistics {});
    if (m_flow.status() != ConnectionState::Connected)
        return;
    m_context.center.post(NOTIFY_TRAFFIC_STATISTICS,
                          { { KEY_TEXTS, ConnectStatisticsTexts::texts(shown, _isRoaming, m_context.edition) },
                            { KEY_UP_RATE, QVariant::fromValue<quint64>(shown.nSentBPS) },
                            { KEY_DOWN_RATE, QVariant::fromValue<quint64>(shown.nReceivedBPS) } });
}

void ConnectorController::saveTrafficStaticsData()
{
    TrafficStatics* store = trafficStatics();
    if (!store || !store->hasPending())
        return;
    // A failed write keeps its part pending; the next save books it once.
    if (!store->bookPending(m_dayMarker.value_or(QDateTime())))
        CNSLOG(CNSLog::Error, "traffic not booked yet; kept for the next save");
}

void ConnectorController::handleWillTerminate()
{
    if (m_flow.quitBooksTraffic())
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
    _isRoaming = userInfo.value(MN::ROAMSTATE).toInt() == 1;
    const QVariant gprs = userInfo.value(MN::GPRSSTATE);
    if (gprs.isValid() && gprs.toInt() != _nGprsState) {
        _nGprsState = gprs.toInt();
        updateBtnConnectStatebyTitle();
    }
    const QString operatorName = userInfo.value(MN::OPERATOR).toString();
    if (operatorName != _strOperator) {
        _strOperator = operatorName;
        updateBtnConnectStatebyTitle();
    }
}
