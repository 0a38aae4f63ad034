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

} // namespace ModuleNotification
