#pragma once

// What the connect module and its profiles page tell each other on the notification centre.

#include <QString>

namespace ConnectorNotification {

// Profiles page → connect module: the whole list, operators first,
// {"KEY_FOR_UPDATE_PROFILE": QList<APNInfo>}.
inline const QString CONNECTION_UPDATE_PROFILE = QStringLiteral("CONNECTION_UPDATE_PROFILE");
inline const QString KEY_FOR_UPDATE_PROFILE = QStringLiteral("KEY_FOR_UPDATE_PROFILE");

// Connect module: the modem is ready for dialling (no user info).
inline const QString CONNECTOR_READY = QStringLiteral("CONNECTOR_READY");

// Connect module: the row being dialled, or -1 once the connection ended,
// {"KEY_FOR_PROFILE_INDEX": number}.
inline const QString SELECTED_PROFILE_INDEX = QStringLiteral("SELECTED PROFILE INDEX");
inline const QString KEY_FOR_PROFILE_INDEX = QStringLiteral("KEY_FOR_PROFILE_INDEX");

} // namespace ConnectorNotification
