#pragma once

// The notifications the modules post on the main thread's notification centre for the main window
// and for each other, and the keys of their user info.

#include <QString>

namespace ModuleNotification {

// PIN module: the outcome of a SIM check, {"PIN STATUS": number}, posted only on a change.
inline const QString PIN_STATUS_UPDATE = QStringLiteral("PIN_STATUS_UPDATE");
inline const QString PIN_STATUS = QStringLiteral("PIN STATUS");

// Network module: every information reply of the poll.
inline const QString NETWORK_INFO_UPDATE = QStringLiteral("NETWROKINFO_UPDATE");
inline const QString RSSI = QStringLiteral("RSSI");
inline const QString BEARER = QStringLiteral("BEARER");
inline const QString ROAMSTATE = QStringLiteral("ROAMSTATE");
inline const QString OPERATOR = QStringLiteral("OPERATOR");
inline const QString SPNNAME = QStringLiteral("SPNNAME");
inline const QString DISPLAYMASK = QStringLiteral("DISPLAYMASK");
inline const QString SELMODE = QStringLiteral("SELMODE");
inline const QString GPRSSTATE = QStringLiteral("GPRSSTATE");

// A module gave up its start-up request after its bounded retries ({"MODULE": the module's class
// name}); the main window shows "IDS_DEVICE_INIT_FAILED". A reset or a new initModule starts over.
inline const QString MODULE_INIT_FAILED = QStringLiteral("MODULE_INIT_FAILED");
inline const QString MODULE = QStringLiteral("MODULE");

// The value key of the one-value notifications below.
inline const QString KEY_VALUE_OBJECT = QStringLiteral("KEY_VALUE_OBJECT");

// PIN module: the lock as it stands after a lock change request, {"KEY_VALUE_OBJECT": "TRUE" or
// "FALSE"}.
inline const QString KEY_PIN_ENABLE_UPDATE = QStringLiteral("KEY_PIN_ENABLE_UPDATE");

// Connect module: the connection state, {"KEY_VALUE_OBJECT": number}.
inline const QString CONNECT_STATE = QStringLiteral("CONNECT_STATE");

// SMS module: the unread count ({"VALUE_OBJECT": count}) and a message store that filled up or
// has room again ({"KEY_STORAGE": "SIM" or "ME"}).
inline const QString SMS_UNREAD_COUNT_CHANGED = QStringLiteral("SMS_UNREAD_COUNT_CHANGED");
inline const QString SMS_STORE_FULL = QStringLiteral("SMS_STORE_FULL");
inline const QString SMS_STORE_UNFULL = QStringLiteral("SMS_STORE_UNFULL");
inline const QString KEY_STORAGE = QStringLiteral("KEY_STORAGE");

// Main window: the user picked another tab (no object, no user info).
inline const QString MODULE_TAB_CHANGED = QStringLiteral("module_tab_changed");

} // namespace ModuleNotification
