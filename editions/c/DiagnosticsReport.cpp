#include "editions/c/DiagnosticsReport.h"

#include "Core/BusinessMessageParam.h"
#include "MainController/DiagnosticsReport.h"

#include <QSaveFile>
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
    // A temporary file beside the target, renamed over it once complete: a failure never leaves a
    // half-written report where the old file was.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace zelmora
