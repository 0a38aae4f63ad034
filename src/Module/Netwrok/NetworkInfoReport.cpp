/*
 * Turns one information reply into what is broadcast: operatorName settles the name to show, and
 * userInfo packs that name and the reply's other fields into one map. userInfo uses the name as
 * given, so operatorName has to run first.
 */
#include "Module/Netwrok/NetworkInfoReport.h"

#include "Shell/ModuleNotificationNames.h"

namespace NetworkInfoReport {

QString operatorName(const std::optional<BLNetworkInfo>& previous, const QString& previousName,
                     const BLNetworkInfo& info, const NameByNumeric& nameByNumeric)
{
    // An empty id never counts as the same operator, even after another empty one.
    if (previous && !previous->strOperator.isEmpty() && previous->strOperator == info.strOperator)
        return previousName;
    // A null callback acts like a store without names: "46001" is then shown as "46001".
    const QString stored = nameByNumeric ? nameByNumeric(info.strOperator) : QString();
    return stored.isEmpty() ? info.strOperator : stored;
}

QVariantMap userInfo(const BLNetworkInfo& info, const QString& operatorName)
{
    namespace N = ModuleNotification;
    return {
        { N::RSSI, info.nRssi },
        { N::BEARER, info.nBearer },
        { N::ROAMSTATE, info.nRoamState },
        { N::OPERATOR, operatorName.isNull() ? QStringLiteral("") : operatorName },
        { N::SPNNAME, info.strSpName.isNull() ? QStringLiteral("") : info.strSpName },
        { N::DISPLAYMASK, info.nDisplayMask },
        { N::SELMODE, info.nMode },
        { N::GPRSSTATE, info.nGprsState },
    };
}

} // namespace NetworkInfoReport
