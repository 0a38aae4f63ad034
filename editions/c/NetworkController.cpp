#include "editions/c/NetworkController.h"

#include "Core/WorkMessageNames.h"
#include "Module/ModuleBase/ModuleNotificationNames.h"
#include "Module/Netwrok/NetworkPoll.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"

namespace zelmora {

namespace WM = WorkMessage;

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
    stopQueryTimer();
}

void NetworkController::initModule()
{
    reset();
    m_channel.open();
    m_channel.on(WM::NETWORK_INIT, [this](const QVariantMap& r) { handleNotifyNetworkInit(r); });
    m_channel.on(WM::NETWORK_GET_INFO, [this](const QVariantMap& r) { handleNotifyNetworkGetInfo(r); });
    m_channel.on(WM::NETWORK_GET_BAND, [this](const QVariantMap& r) { handleNotifyNetworkGetBand(r); });
    m_channel.on(WM::NETWORK_GET_MODE, [this](const QVariantMap& r) { handleNotifyNetworkGetMode(r); });
    m_channel.on(WM::NETWORK_SET, [this](const QVariantMap& r) { handleNotifyNetworkSet(r); });
    m_channel.send(WM::NETWORK_INIT);
}

void NetworkController::reset()
{
    stopQueryTimer();
    m_initRetry.reset();
    m_modeRetry.reset();
    m_channel.close();
}

void NetworkController::showNetworkSerachWindow()
{
    CNSLOG(CNSLog::Normal, "showNetworkSerachWindow");
}

void NetworkController::giveUp()
{
    if (m_retryExhausted)
        m_retryExhausted();
}

void NetworkController::startQueryTimer()
{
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
    _nBand = WorkNotification::GetValueObject(reply).toInt();
    m_channel.send(WM::NETWORK_GET_MODE);
}

void NetworkController::handleNotifyNetworkGetMode(const QVariantMap& reply)
{
    const std::optional<int> mode = NetworkPoll::modeCode(reply);
    if (!mode) {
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
    if (!read)
        return;
    const BLNetworkInfo& info = *read;
    const QString name = NetworkInfoReport::operatorName(_LastNetworkInfo, _LastOperatorName, info, m_nameByNumeric);
    _LastOperatorName = name;
    _LastNetworkInfo = info;
    QVariantMap userInfo = NetworkInfoReport::userInfo(info, name);
    userInfo.remove(ModuleNotification::GPRSSTATE); // this edition's record has no packet-domain state
    NetworkPoll::logInfo(info, name);
    m_context.center.post(ModuleNotification::NETWORK_INFO_UPDATE, userInfo);
}

void NetworkController::handleNotifyNetworkSet(const QVariantMap&)
{
    // Whatever the outcome, band and mode are read again so the menus show what the modem has.
    m_channel.send(WM::NETWORK_GET_BAND);
}

} // namespace zelmora
