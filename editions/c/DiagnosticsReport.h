#pragma once

// The diagnostics sheet's report: the modem's record as labelled lines under three headings, CRLF
// line ends (the report is meant for a support desk's Windows tools), and its file form.

#include <QString>

struct BLDiagInfo;

namespace zelmora {

// The report of a diagnostics record; appName names the modem.
QString diagnosticsReport(const BLDiagInfo& info, const QString& appName);

// Writes report to path as UTF-16LE with its byte-order mark, replacing any file there only once
// the whole text is on disk. False (error says why) when it could not: whatever was there stays.
bool writeDiagnosticsReport(const QString& path, const QString& report, QString* error = nullptr);

} // namespace zelmora
