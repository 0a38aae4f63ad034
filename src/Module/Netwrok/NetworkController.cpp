#include "Module/Netwrok/NetworkController.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "MainController/APPShell.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Module/ModuleBase/PlaceholderPage.h"
#include "Module/ModuleBase/SettingItemAgent.h"
#include "Module/Netwrok/NetworkInfoReport.h"
#include "Module/Netwrok/NetworkModePreference.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

#include <QStringList>

namespace {

namespace WM = WorkMessage;

const QStringList& replyNames()
{
    static const QStringList names = { WM::NETWORK_INIT, WM::NETWORK_GET_BAND, WM::NETWORK_GET_MODE,
                                       WM::NETWORK_GET_INFO };
    return names;
}

QString operatorNameByNumeric(const QString& numeric)
{
    const auto config = APPShell::getAppConfig();
    return config ? config->getOperatorNameByNumeric(numeric) : QString();
}

} // namespace

NetworkController::NetworkController(const ModuleContext& context)
    : m_context(context),
      m_initRetry(context.scheduler, QStringLiteral("network initialisation")),
      m_modeRetry(context.scheduler, QStringLiteral("network mode read"))
{
    localLizedUIComponent();
    _settingItemAgent = std::make_unique<SettingItemAgent>(new PlaceholderPage(m_networkTitle), m_networkTitle,
                                                           m_networkTitle);
}

NetworkController::~NetworkController()
{
    dropChannel();
}

void NetworkController::localLizedUIComponent()
{
    m_networkTitle = localizedText(QStringLiteral("IDS_NETWORK_SETTINGS"));
}

void NetworkController::initModule()
{
    dropChannel();
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    const auto on = [this](const QString& name, void (NetworkController::*handler)(const QVariantMap&)) {
        _workNotification->regeditNotifySelector(
            name, [this, handler](const QString&, const QVariantMap& reply, const void*) { (this->*handler)(reply); });
    };
    on(WM::NETWORK_INIT, &NetworkController::handleNotifyNetworkInit);
    on(WM::NETWORK_GET_BAND, &NetworkController::handleNotifyNetworkGetBand);
    on(WM::NETWORK_GET_MODE, &NetworkController::handleNotifyNetworkGetMode);
    on(WM::NETWORK_GET_INFO, &NetworkController::handleNotifyNetworkGetInfo);
    send(WM::NETWORK_INIT);
}

void NetworkController::reset()
{
    _blFristGetNetworkSelection = true;
    _nNetworkSelection = 0;
    _nNetworkModePref = 0;
    dropChannel();
}

void NetworkController::dropChannel()
{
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

void NetworkController::send(const QString& name)
{
    if (_workNotification)
        _workNotification->sendASyncWorkMessage(name, {});
}

void NetworkController::startQueryTimer()
{
    stopQueryTimer();
    _timerQueryNetworkInfo = m_context.scheduler.postAfter(kQueryIntervalMs, [this] {
        _timerQueryNetworkInfo.reset();
        send(WM::NETWORK_GET_INFO);
    });
}

void NetworkController::stopQueryTimer()
{
    if (_timerQueryNetworkInfo)
        m_context.scheduler.cancel(*_timerQueryNetworkInfo);
    _timerQueryNetworkInfo.reset();
}

void NetworkController::handleNotifyNetworkInit(const QVariantMap& reply)
{
    const int error = WorkNotification::GetErrorCode(reply);
    if (error != WorkResult::Success) {
        CNSLOG(CNSLog::Error, "network initialisation failed: %d", error);
        m_initRetry.failed([this] { send(WM::NETWORK_INIT); },
                           [this] {
                               m_context.center.post(ModuleNotification::MODULE_INIT_FAILED,
                                                     { { ModuleNotification::MODULE, className() } });
                           });
        return;
    }
    m_initRetry.succeeded();
    startQueryTimer();
    send(WM::NETWORK_GET_BAND);
}

void NetworkController::handleNotifyNetworkGetBand(const QVariantMap& reply)
{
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
    const int error = WorkNotification::GetErrorCode(reply);
    bool isNumber = false;
    const int code = WorkNotification::GetValueObject(reply).toInt(&isNumber);
    if (error != WorkResult::Success || !isNumber) {
        CNSLOG(CNSLog::Error, "network mode read failed: %d", error);
        m_modeRetry.failed([this] { send(WM::NETWORK_GET_MODE); }, {});
        return;
    }
    m_modeRetry.succeeded();
    _nNetworkModePref = NetworkModePreference::rowForCode(code);
}

void NetworkController::handleNotifyNetworkGetInfo(const QVariantMap& reply)
{
    // One request at a time: the next one goes 5 seconds after this answer, whatever it says.
    startQueryTimer();
    const int error = WorkNotification::GetErrorCode(reply);
    const QVariant value = WorkNotification::GetValueObject(reply);
    if (error != WorkResult::Success || value.metaType() != QMetaType::fromType<BLNetworkInfo>()) {
        CNSLOG(CNSLog::Error, "network information read failed: %d", error);
        return;
    }
    const auto info = value.value<BLNetworkInfo>();
    if (info.nMode != _nNetworkSelection)
        _nNetworkSelection = info.nMode;
    const QString name = NetworkInfoReport::operatorName(_LastNetworkInfo, _LastOperatorName, info,
                                                         operatorNameByNumeric);
    _LastOperatorName = name;
    const QVariantMap userInfo = NetworkInfoReport::userInfo(info, name);
    CNSLOG(CNSLog::ForTest, "RSSI: %d  numRoamState: %d  numBearer: %d strOperatorName:%s", info.nRssi,
           info.nRoamState, info.nBearer, qUtf8Printable(name));
    _LastNetworkInfo = info;
    m_context.center.post(ModuleNotification::NETWORK_INFO_UPDATE, userInfo);
}
