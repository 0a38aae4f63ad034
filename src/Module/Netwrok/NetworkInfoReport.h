#pragma once

// What the network module broadcasts of an information reply: the operator name it shows and the
// "NETWROKINFO_UPDATE" user info. Pure functions, so the rules are tested without a modem.

#include "Core/BusinessMessageParam.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class NotificationCenter;

namespace NetworkInfoReport {

// The configuration store's operator name for a numeric id ("46001"); empty when unknown.
using NameByNumeric = std::function<QString(const QString& numeric)>;

// The same operator as the previous reply keeps the name last broadcast (no new lookup); otherwise
// the store's name for the id, or the id itself when the store has none.
QString operatorName(const std::optional<BLNetworkInfo>& previous, const QString& previousName,
                     const BLNetworkInfo& info, const NameByNumeric& nameByNumeric);

// {"RSSI", "BEARER", "ROAMSTATE", "OPERATOR", "SPNNAME", "DISPLAYMASK", "SELMODE", "GPRSSTATE"};
// a missing service-provider name is the empty text.
QVariantMap userInfo(const BLNetworkInfo& info, const QString& operatorName);

} // namespace NetworkInfoReport

// The broadcast of each information reply, as every edition's network module makes it: the name
// to show (kept from the previous reply of the same operator), the test log's line and the
// "NETWROKINFO_UPDATE" notification.
class NetworkInfoBroadcast {
public:
    // withPacketState false: no "GPRSSTATE" (edition C's record has no packet-domain state).
    void post(NotificationCenter& center, const BLNetworkInfo& info,
              const NetworkInfoReport::NameByNumeric& nameByNumeric, bool withPacketState);

private:
    std::optional<BLNetworkInfo> m_last;
    QString m_lastName;
};
