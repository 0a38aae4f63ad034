/*
 * Turns the worker channel's replies and reports into console lines and into the shell's shared
 * device, SIM and operator state. Attaching registers the handlers and then sends
 * INIT_WORK_THREAD. A failed reply schedules another try, while a successful one sends three
 * queries whose handlers fill the shell state. Unplugging and sleep clear that state, and m_reset
 * and m_sleeping decide when the next try is made.
 */
#include "MainController/ConsoleStartup.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "MainController/APPShell.h"

#include <QtDebug>

namespace WM = WorkMessage;

void ConsoleStartup::attach(WorkNotification& channel)
{
    // Kept before anything is sent, because send() silently drops a message while m_channel is
    // null.
    m_channel = &channel;
    channel.regeditNotifySelector(WM::DEVICE_FIND, [](auto&&...) { qInfo().noquote() << "modem found"; });
    channel.regeditNotifySelector(WM::INIT_WORK_THREAD, [this](auto&, auto& reply, auto) { initialised(reply); });
    channel.regeditNotifySelector(WM::SYSTEM_GET_EQUIPMENT_INFO, [](auto&, auto& reply, auto) {
        const auto info = WorkNotification::GetValueObject(reply).template value<BLEquipmentInfo>();
        // The shell gets the device record only from a successful reply; the log line below is
        // written for either result.
        if (WorkNotification::GetErrorCode(reply) == 0)
            APPShell_Internal::setDeviceInfo({ true, info.strManufacturer, info.strModel, info.strRevision,
                                               info.strSerialNumber, info.strImsi });
        qInfo().noquote() << "modem:" << info.strManufacturer << info.strModel << "revision" << info.strRevision
                          << "result" << WorkNotification::GetErrorCode(reply);
    });
    channel.regeditNotifySelector(WM::PIN_CHECK_STATE, [](auto&, auto& reply, auto) {
        const auto state = WorkNotification::GetValueObject(reply).template value<BLPinCheckState>();
        APPShell_Internal::setSimState(state.nState);
        qInfo().noquote() << "SIM state" << state.nState << "PIN tries" << state.nPinCnt << "PUK tries"
                          << state.nPukCnt << "result" << WorkNotification::GetErrorCode(reply);
    });
    channel.regeditNotifySelector(WM::NETWORK_GET_INFO, [](auto&, auto& reply, auto) {
        const auto info = WorkNotification::GetValueObject(reply).template value<BLNetworkInfo>();
        APPShell_Internal::setSPN(info.strSpName);
        qInfo().noquote() << "network:" << info.strOperator << "signal" << info.nRssi << "roaming"
                          << info.nRoamState << "result" << WorkNotification::GetErrorCode(reply);
    });
    channel.regeditNotifySelector(WM::RPT_RECEIVE_SMS, [](auto&&...) { qInfo().noquote() << "new message"; });
    channel.regeditNotifySelector(WM::RPT_RECEIVE_USSD, [](auto&&...) { qInfo().noquote() << "USSD answer"; });
    channel.regeditNotifySelector(WM::USB_UNPLUGGED, [this](auto&&...) {
        qInfo().noquote() << "modem unplugged";
        m_reset = true;
        APPShell_Internal::reset();
        // While the machine sleeps an unplug schedules nothing; the wake handler asks for the
        // start-up instead.
        if (!m_sleeping)
            retryAfter(5000);
    });
    channel.regeditNotifySelector(WM::WILL_SLEEP, [this](auto&&...) {
        qInfo().noquote() << "going to sleep";
        m_sleeping = true;
        m_reset = true;
        APPShell_Internal::reset();
    });
    channel.regeditNotifySelector(WM::WILL_AWAKE, [this](auto&&...) {
        qInfo().noquote() << "awake";
        // A wake with no sleep before it is ignored, so it adds no second start-up request.
        if (m_sleeping) {
            m_sleeping = false;
            retryAfter(1000);
        }
    });
    send(WM::INIT_WORK_THREAD);
}

void ConsoleStartup::initialised(const QVariantMap& reply)
{
    const int code = WorkNotification::GetErrorCode(reply);
    if (code != 0) {
        qInfo().noquote() << "modem start-up result" << code << "- trying again";
        // m_reset stays set from an unplug or sleep until a start-up succeeds, so those tries are
        // 5000 ms apart and the first ones 2000 ms.
        retryAfter(m_reset ? 5000 : 2000);
        return;
    }
    m_reset = false;
    qInfo().noquote() << "modem initialised";
    send(WM::SYSTEM_GET_EQUIPMENT_INFO);
    send(WM::PIN_CHECK_STATE);
    send(WM::NETWORK_GET_INFO);
}

void ConsoleStartup::retryAfter(int ms)
{
    // The task holds a bare this and no handle is kept, so this object has to outlive the wait.
    m_mainThread.postAfter(ms, [this] { send(WM::INIT_WORK_THREAD); });
}

void ConsoleStartup::send(const QString& name)
{
    if (m_channel)
        m_channel->sendASyncWorkMessage(name, {});
}
