#include "Shell/DiagnosticsReport.h"

#include <array>

namespace {

const QString kRule = QStringLiteral("-------------------------------\r\n");
const QString kEnd = QStringLiteral("\r\n");

QString heading(const char* title)
{
    return kRule + QString::fromLatin1(title) + kEnd + kRule;
}

QString entry(const char* label, const QString& value)
{
    return QString::fromLatin1(label) + value + kEnd;
}

} // namespace

QString DiagnosticsReport::selectionModeText(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("auto");
    case 1: return QStringLiteral("manual");
    default: return QString();
    }
}

QString DiagnosticsReport::networkModeText(int accessTechnology)
{
    switch (accessTechnology) {
    case 0: return QStringLiteral("GSM");
    case 2: return QStringLiteral("UTRAN");
    default: return QString();
    }
}

QString DiagnosticsReport::attachmentText(int state)
{
    switch (state) {
    case 1: return QStringLiteral("attached");
    case 2: return QStringLiteral("detached");
    default: return QString();
    }
}

QString DiagnosticsReport::registrationText(int state)
{
    switch (state) {
    case 0: return QStringLiteral("not registered, not searching");
    case 1: return QStringLiteral("not registered, searching");
    case 2: return QStringLiteral("registration denied");
    case 3: return QStringLiteral("registered, home PLMN");
    case 4: return QStringLiteral("registered, roaming");
    default: return QString();
    }
}

const DiagnosticsReport::Wording& DiagnosticsReport::pageWording()
{
    static const Wording wording { QStringLiteral("No (U)SIM"), QStringLiteral("(U)SIM card is locked"),
                                   QStringLiteral("Network selection mode :") };
    return wording;
}

QString DiagnosticsReport::pinStateText(int state)
{
    return pinStateText(state, pageWording());
}

QString DiagnosticsReport::pinStateText(int state, const Wording& wording)
{
    // Index = state; 0 and 18 are the edition's words; 4 (no text) sits between "SIM PUK" and
    // "PH-FSIM PIN".
    static const std::array<const char*, 19> texts = {
        "",              "READY",         "SIM PIN",       "SIM PUK",      "",
        "PH-FSIM PIN",   "PH-FSIM PUK",   "SIM PIN2",      "SIM PUK2",     "PH-NET PIN",
        "PH-NET PUK",    "PH-NETSUB PIN", "PH-NETSUB PUK", "PH-SP PIN",    "PH-SP PUK",
        "PH-CORP PIN",   "PH-CORP PUK",   "RCK FORBIDDEN", "",
    };
    if (state < 0 || state >= static_cast<int>(texts.size()))
        return QString();
    if (state == 0)
        return wording.noSim;
    if (state == 18)
        return wording.simLocked;
    return QString::fromLatin1(texts[static_cast<std::size_t>(state)]);
}

QString DiagnosticsReport::build(const BLDiagInfo& info, const QString& appName)
{
    return build(info, appName, pageWording());
}

QString DiagnosticsReport::build(const BLDiagInfo& info, const QString& appName, const Wording& wording)
{
    QString report;
    report += heading("Modem Information");
    report += entry("Modem name : \r\n\t", appName + QStringLiteral(" \r\n\t"));
    report += entry("Firmware version : \r\n\t", info.strRevision);
    report += entry("IMEI : \r\n\t", info.strSerialNumber);
    report += entry("IMSI : \r\n\t", info.strImsi);
    report += heading("Operator Information");
    report += entry("PIN code status : \r\n\t", pinStateText(info.nPinState, wording));
    report += entry("Network code : \r\n\t", info.strOperator);
    report += wording.selectionLabel + QStringLiteral("\r\n\t") + selectionModeText(info.nMode) + kEnd;
    report += entry("Network mode : \r\n\t", networkModeText(info.nAcT));
    // Level 6 is a signal the modem could not read: the heading stands alone.
    report += entry("Signal strength : \r\n\t",
                    info.nRssi == 6 ? QString() : QStringLiteral("level %1").arg(info.nRssi));
    report += heading("Network Status");
    report += entry("CS network registration : \r\n\t", registrationText(info.nNormalRegState));
    report += entry("PS network registration : \r\n\t", registrationText(info.nGprsRegState));
    report += entry("PS network attachment : \r\n\t", attachmentText(info.nPsAttachState));
    return report;
}
