/*
 * Brings the program to one of three SMS views for a screenshot and logs a line once it is there.
 * fromEnvironment() builds a hook only for a known page name. Settings mode polls until the page
 * is usable; the other two modes wait for the first unread count, switch to the SMS tab and act
 * one second later in showOnPage(). The delayed calls hold a weak pointer to m_alive, so they do
 * nothing once the hook is gone.
 */
#include "Module/SMS/SMSScreenshotHook.h"

#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Communication/CommunicationController.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/SMS/SMSController.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <QtDebug>

#include <optional>

namespace {

std::optional<SMSScreenshotHook::Mode> smsScreenshotModeOf(const QString& page)
{
    if (page == QStringLiteral("sms"))
        return SMSScreenshotHook::Mode::Page;
    if (page == QStringLiteral("sms-editor"))
        return SMSScreenshotHook::Mode::Editor;
    if (page == QStringLiteral("sms-settings"))
        return SMSScreenshotHook::Mode::Settings;
    return std::nullopt;
}

} // namespace

std::unique_ptr<SMSScreenshotHook> SMSScreenshotHook::fromEnvironment(CommunicationController& communication,
                                                                      NotificationCenter& center, Scheduler& mainThread)
{
    // An unset variable reads as an empty string, which matches no page, so a normal start gets no
    // hook.
    const std::optional<Mode> mode = smsScreenshotModeOf(qEnvironmentVariable("CM_SCREENSHOT_PAGE"));
    if (!mode)
        return nullptr;
    return std::unique_ptr<SMSScreenshotHook>(new SMSScreenshotHook(*mode, communication, center, mainThread));
}

SMSScreenshotHook::SMSScreenshotHook(Mode mode, CommunicationController& communication, NotificationCenter& center,
                                     Scheduler& mainThread)
    : m_mode(mode), m_communication(communication), m_center(center), m_mainThread(mainThread)
{
    if (m_mode == Mode::Settings) {
        // m_alive is initialised before the constructor's body runs, so this first look can
        // already schedule the next one.
        showSettingsWhenEnabled();
        return;
    }
    // The first unread count follows the list: the boxes are filled.
    m_center.addObserver(
        ModuleNotification::SMS_UNREAD_COUNT_CHANGED,
        [this](const QString&, const QVariantMap&, const void*) { boxesFilled(); }, this);
}

SMSScreenshotHook::~SMSScreenshotHook()
{
    *m_alive = false;
    // The observer captured this and must be gone before the object is.
    m_center.removeObserversOf(this);
}

void SMSScreenshotHook::boxesFilled()
{
    if (m_shown)
        return;
    // Set before the switch, so a further unread count cannot start the sequence a second time.
    m_shown = true;
    if (APPShell* shell = g_APPShell())
        shell->switch2Modual(CommunicationController::moduleIdentifier());
    m_communication.tabViewFrame().switchTab(localizedText(QStringLiteral("IDS_SMS")));
    m_mainThread.postAfter(1000, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            showOnPage();
    });
}

void SMSScreenshotHook::showOnPage()
{
    SMSController& sms = m_communication.sms();
    if (m_mode == Mode::Editor) {
        // 179 characters, more than the 160 of a single GSM 7-bit message, so the text needs two
        // parts.
        const QString text = QStringLiteral(
            "Hello both, the meeting moves to Thursday at 10:00 in the small room on the third floor. "
            "Please bring the printed plans and the new price list; I will bring coffee. See you there!");
        sms.showEditMessageByNumbers(QStringLiteral("+4930111222;5550199"), text);
        qInfo("screenshot: sms editor shown");
        return;
    }
    // Without the table no row is selected, but the line below is logged all the same.
    if (auto* table = sms.view()->findChild<CNSTableView*>(QStringLiteral("_tableView")))
        table->selectRow(0);
    qInfo("screenshot: sms shown");
}

void SMSScreenshotHook::showSettingsWhenEnabled()
{
    if (m_communication.sms().settingEnabled()) {
        if (APPShell* shell = g_APPShell())
            shell->switch2Setting(localizedText(QStringLiteral("IDS_SMS_SETTINGS")));
        qInfo("screenshot: sms settings shown");
        return;
    }
    // Each look that finds the page disabled schedules one more; an enabled page ends the chain.
    m_mainThread.postAfter(250, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            showSettingsWhenEnabled();
    });
}
