#include "editions/c/DiagnosticsReport.h"

#include "Core/BusinessMessageParam.h"
#include "Shell/DiagnosticsReport.h"

#include "Platform/PrivateFile.h"

#include <QStringEncoder>

namespace zelmora {

QString diagnosticsReport(const BLDiagInfo& info, const QString& appName)
{
    static const DiagnosticsReport::Wording wording { QStringLiteral("No SIM"), QStringLiteral("SIM card is locked"),
                                                      QStringLiteral("Network selection : ") };
    return DiagnosticsReport::build(info, appName, wording);
}

bool writeDiagnosticsReport(const QString& path, const QString& report, QString* error)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(report);
    // Written whole or not at all, and readable by the user only: the report holds the numbers of
    // the modem and the SIM.
    return PrivateFile::write(path, bytes, error);
}

} // namespace zelmora
