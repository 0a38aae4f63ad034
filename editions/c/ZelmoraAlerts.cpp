/*
 * Opens edition C's message boxes by funnelling each helper into messageInformationalAlert, which
 * adds the application name as title and hands everything to the shell's alert builder. The
 * helpers differ in their button texts and in whether an end action and context are passed on.
 */
#include "editions/c/ZelmoraAlerts.h"

#include "Shell/ProgramVersion.h"
#include "Platform/Bundle.h"

#include <QCoreApplication>

namespace zelmora {

namespace {

// Both arguments are read as Latin-1, so keys and fallback texts must stay within that range.
QString localized(const char* key, const char* fallback)
{
    return Bundle::main()->localizedString(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

} // namespace

QString getAppName()
{
    // The first call fixes the value, so the application name has to be set before any alert is
    // opened.
    static const QString name = QCoreApplication::applicationName();
    return name;
}

QString getVersion()
{
    // An empty application version falls back to programVersion, and whichever is chosen at the
    // first call is kept.
    static const QString version = QCoreApplication::applicationVersion().isEmpty()
        ? programVersion()
        : QCoreApplication::applicationVersion();
    return version;
}

QMessageBox* messageInformationalAlert(const QString& message, const QString& defaultButton,
                                       const QString& alternateButton, AlertAction didEnd, AlertAction didDismiss,
                                       const QVariant& context, QWidget* window)
{
    return APPShell::beginAlertSheet(getAppName(), message, defaultButton, alternateButton, std::move(didEnd),
                                     std::move(didDismiss), context, window);
}

QMessageBox* messageOK(const QString& message, QWidget* window)
{
    // The empty alternate text leaves the box with OK alone, and the empty actions mean nobody is
    // told when it closes.
    return messageInformationalAlert(message, localized("IDS_COMMON_OK", "OK"), QString(), {}, {}, QVariant(),
                                     window);
}

QMessageBox* messageOKWithSelector(const QString& message, QWidget* window, AlertAction didEnd,
                                   const QVariant& context)
{
    return messageInformationalAlert(message, localized("IDS_COMMON_OK", "OK"), QString(), std::move(didEnd), {},
                                     context, window);
}

QMessageBox* messageOKCancelWithSelector(const QString& message, QWidget* window, AlertAction didEnd,
                                         const QVariant& context)
{
    return messageInformationalAlert(message, localized("IDS_COMMON_OK", "OK"),
                                     localized("IDS_COMMON_CANCEL", "Cancel"), std::move(didEnd), {}, context,
                                     window);
}

} // namespace zelmora
