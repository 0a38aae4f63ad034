/*
 * Gives both threads one spelling for the messages they exchange and one set of numbers for their
 * outcomes. A request travels under its name with a dictionary that may hold VALUE_OBJECT. The
 * worker replies under the same name, adding REQUESTER and USER_INFO, and ERROR_CODE only on
 * failure. Some names also travel from the worker with no request behind them, so their
 * dictionaries lack the two request keys or are absent altogether.
 */
#pragma once

#include <QString>

// The names of the work messages between the main thread and the worker, and the keys of their
// request and reply dictionaries.
namespace WorkMessage {

// The one request the worker accepts while it has no modem, because handling it creates the USB
// detector that lets the other requests through. Its reply may come late, after a wait for
// ModemManager.
inline const QString INIT_WORK_THREAD = QStringLiteral("MESSAGE_INIT_WORK_THREAD");
inline const QString CONNECT_DIALUP = QStringLiteral("MESSAGE_CONNECT_DIALUP");
inline const QString CONNECT_DISCONNECT = QStringLiteral("MESSAGE_CONNECT_DISCONNECT");
inline const QString CONNECT_PPP_STATUS = QStringLiteral("MESSAGE_CONNECT_PPP_STATUS");
inline const QString CONNECT_GET_STATISTICS = QStringLiteral("MESSAGE_CONNECT_GET_STATISTICS");
// Also sent without a request: when the worker resets while it holds a dialer, it reports the
// disconnected state under this name. Observers must therefore cope with a dictionary that has no
// REQUESTER or USER_INFO.
inline const QString CONNECT_STATUS = QStringLiteral("MESSAGE_CONNECT_STATUS");
inline const QString MODEM_INIT = QStringLiteral("MESSAGE_MODEM_INIT");
inline const QString NETWORK_GET_LIST = QStringLiteral("MESSAGE_NETWORK_GET_LIST");
inline const QString NETWORK_SET = QStringLiteral("MESSAGE_NETWORK_SET");
inline const QString NETWORK_INIT = QStringLiteral("MESSAGE_NETWORK_INIT");
inline const QString NETWORK_GET_INFO = QStringLiteral("MESSAGE_NETWORK_GET_INFO");
// The values from here to NETWORK_GET_REG_STATE have no MESSAGE_ prefix. Use the constants on both
// sides, since a name built from the pattern of the others would match no handler.
inline const QString NETWORK_GET_BAND = QStringLiteral("NETWORK_GET_BAND");
inline const QString NETWORK_SET_BAND = QStringLiteral("NETWORK_SET_BAND");
inline const QString NETWORK_GET_MODE = QStringLiteral("NETWORK_GET_MODE");
inline const QString NETWORK_SET_MODE = QStringLiteral("NETWORK_SET_MODE");
inline const QString NETWORK_GET_REG_STATE = QStringLiteral("NETWORK_GET_REG_STATE");
inline const QString PB_INIT_LIST = QStringLiteral("MESSAGE_PB_INIT_LIST");
inline const QString PB_GET_STORAGE_INFO = QStringLiteral("MESSAGE_PB_GET_STORAGE_INFO");
inline const QString PB_GET_CONSTRAINT = QStringLiteral("MESSAGE_PB_GET_CONSTRAINT");
inline const QString PB_ADD_ITEM = QStringLiteral("MESSAGE_PB_ADD_ITEM");
inline const QString PB_DELETE_ITEM = QStringLiteral("MESSAGE_PB_DELETE_ITEM");
inline const QString PB_UPDATE_ITEM = QStringLiteral("MESSAGE_PB_UPDATE_ITEM");
inline const QString PIN_CHECK_STATE = QStringLiteral("MESSAGE_PIN_CHECK_STATE");
inline const QString PIN_ENABLE = QStringLiteral("MESSAGE_PIN_ENABLE");
inline const QString PIN_CHANGE = QStringLiteral("MESSAGE_PIN_CHANGE");
inline const QString PIN_GET_INFO = QStringLiteral("MESSAGE_PIN_GET_INFO");
inline const QString PIN_GET_STATE = QStringLiteral("MESSAGE_PIN_GET_STATE");
inline const QString PIN_VERIFY = QStringLiteral("MESSAGE_PIN_VERIFY");
inline const QString PIN_VERIFY_PUK = QStringLiteral("MESSAGE_PIN_VERIFY_PUK");
inline const QString SMS_INIT = QStringLiteral("MESSAGE_SMS_INIT");
inline const QString SMS_SEND = QStringLiteral("MESSAGE_SMS_SEND");
inline const QString SMS_DELETE = QStringLiteral("MESSAGE_SMS_DELETE");
inline const QString SMS_GET_LIST = QStringLiteral("MESSAGE_SMS_GET_LIST");
inline const QString SMS_GET_PREFERRED_STORAGE = QStringLiteral("MESSAGE_SMS_GET_PREFERRED_STORAGE");
inline const QString SMS_SET_PREFERRED_STORAGE = QStringLiteral("MESSAGE_SMS_SET_PREFERRED_STORAGE");
inline const QString SMS_GET_SC = QStringLiteral("MESSAGE_SMS_GET_SC");
inline const QString SMS_SET_SC = QStringLiteral("MESSAGE_SMS_SET_SC");
inline const QString SMS_GET_STORAGE_STATE = QStringLiteral("MESSAGE_SMS_GET_STORAGE_STATE");
inline const QString SMS_SET_VALID_PERIOD = QStringLiteral("MESSAGE_SMS_SET_VALID_PERIOD");
inline const QString SMS_SET_STATUS_REPORT = QStringLiteral("MESSAGE_SMS_SET_STATUS_REPORT");
inline const QString SMS_SET_UNREAD_STATUS = QStringLiteral("MESSAGE_SMS_SET_UNREAD_STATUS");
inline const QString CONFIG_FILTER_SMS = QStringLiteral("MESSAGE_CONFIG_FILTER_SMS");
inline const QString SYSTEM_GET_EQUIPMENT_INFO = QStringLiteral("MESSAGE_SYSTEM_GET_EQUIPMENT_INFO");
inline const QString SYSTEM_GET_DIAG_INFO = QStringLiteral("MESSAGE_SYSTEM_GET_DIAG_INFO");
inline const QString USSD_CHECKSTATE = QStringLiteral("MESSAGE_USSD_CHECKSTATE");
inline const QString USSD_SETSTATE = QStringLiteral("MESSAGE_USSD_SETSTATE");
inline const QString USSD_SENDCMD = QStringLiteral("MESSAGE_USSD_SENDCMD");

// Sent by the worker without a request.
inline const QString DEVICE_FIND = QStringLiteral("MESSAGE_DEVICE_FIND");
// Sent after the worker has reset itself. From then on it drops requests until a new
// INIT_WORK_THREAD succeeds in creating a detector.
inline const QString USB_UNPLUGGED = QStringLiteral("MESSAGE_USB_UNPLUGGED");
inline const QString WILL_SLEEP = QStringLiteral("MESSAGE_WILL_SLEEP");
inline const QString WILL_AWAKE = QStringLiteral("MESSAGE_WILL_AWAKE");
inline const QString RPT_RECEIVE_SMS = QStringLiteral("MESSAGE_RPT_RECEIVE_SMS");
// Replaces RPT_RECEIVE_SMS for a message that a module's number filter claimed; one report is sent
// under one of the two names.
inline const QString RPT_RECEIVE_FILTER_SMS = QStringLiteral("MESSAGE_RPT_RECEIVE_FILTER_SMS");
inline const QString RPT_RECEIVE_USSD = QStringLiteral("MESSAGE_RPT_RECEIVE_USSD");
// ModemManager refused to let go of the modem: the window tells the user (sent once a run).
inline const QString MODEM_MANAGER_REFUSED = QStringLiteral("MESSAGE_MODEM_MANAGER_REFUSED");

// Dictionary keys.
inline const QString ERROR_CODE = QStringLiteral("ERROR_CODE");
inline const QString SUB_ERROR_CODE = QStringLiteral("SUB_ERROR_CODE");
// Found at two levels: at the top of a reply it is the result, and inside USER_INFO it is the
// object the request carried.
inline const QString VALUE_OBJECT = QStringLiteral("VALUE_OBJECT");
inline const QString USER_INFO = QStringLiteral("USER_INFO");
// In a connection-status reply of 0 after a failed dial: the text key of the failure's message.
inline const QString DIAL_FAILURE = QStringLiteral("DIAL_FAILURE");
// The class name of the asking module. Replies go to every observer of the message name, so this
// is how a module tells its own from another's.
inline const QString REQUESTER = QStringLiteral("REQUESTER");
inline const QString UNREAD_REF = QStringLiteral("UnreadRef");
inline const QString UNREAD_TAG = QStringLiteral("UnreadTag");

} // namespace WorkMessage

// Result codes the worker and the dialer add to those of the AT layer.
namespace WorkResult {
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int ParameterIsNull = 3;
// Start-up answers with the stage it stopped at: 30 when the switch to modem mode failed, 27
// without a data port, 28 when the port did not open, 31 when the AT layer did not initialise.
constexpr int NoDataDevice = 27;
constexpr int ComOpenFailed = 28;
constexpr int SwitchDiskError = 30;
constexpr int InitCommFailed = 31;
// Returned directly by the sending side when it has no worker to send to; no reply follows.
constexpr int NoWorker = 32;
constexpr int AtLayerError = 33;
constexpr int InvalidMessage = 35;
constexpr int InvalidReport = 36;
constexpr int NoPppService = 37;
constexpr int NoDeviceName = 38;
constexpr int NoModemDevice = 39;
// Used inside the worker: the report handler turns it into Success and changes the message name.
constexpr int SmsFiltered = 44;
constexpr int CancelledEditionC = 25;
} // namespace WorkResult
