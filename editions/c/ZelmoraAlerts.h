#pragma once

// Edition C's alert sheets, as plain functions over the shell's alert builder: edition C has no
// shell object. Each opens a window-modal message box on the window (application-modal without
// one), titled with the application's name, the message shown as written, and returns it; the box
// deletes itself when closed. An end action gets the return code (APPShell::AlertDefaultReturn for
// the default button, AlertAlternateReturn for the alternate one or a close) and the context.

#include "Shell/APPShell.h"

#include <QString>
#include <QVariant>

class QMessageBox;
class QWidget;

namespace zelmora {

using AlertAction = APPShell::AlertAction;

// The application's name and version, read once.
QString getAppName();
QString getVersion();

QMessageBox* messageInformationalAlert(const QString& message, const QString& defaultButton,
                                       const QString& alternateButton, AlertAction didEnd, AlertAction didDismiss,
                                       const QVariant& context, QWidget* window);
// One button, "IDS_COMMON_OK".
QMessageBox* messageOK(const QString& message, QWidget* window);
QMessageBox* messageOKWithSelector(const QString& message, QWidget* window, AlertAction didEnd,
                                   const QVariant& context);
// "IDS_COMMON_OK" (default) and "IDS_COMMON_CANCEL".
QMessageBox* messageOKCancelWithSelector(const QString& message, QWidget* window, AlertAction didEnd,
                                         const QVariant& context);

} // namespace zelmora
