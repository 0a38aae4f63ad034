/*
 * Drives the running program to one named page and prints a line when that page is ready.
 * Everything hangs on when(), which tests a condition and either runs the next step or books
 * another look on the main-thread scheduler. The constructor waits for the start-up chain and then
 * calls open(), which triggers the page's actions and waits for its content, and announce() prints
 * the line once. The hook keeps references to the controller, scheduler and notification centre,
 * so it must be destroyed before them.
 */
#include "editions/c/ZelmoraScreenshotHook.h"

#include "Shell/ModuleNotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/ConnectProfileWindow.h"
#include "editions/c/ConnectView.h"
#include "editions/c/DiagnosticsSheet.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/SMSController.h"
#include "editions/c/SystemSettingSheet.h"
#include "editions/c/ZelmoraAppConfig.h"

#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSListModel.h"

#include <QDialog>
#include <QPushButton>
#include <QtDebug>

namespace zelmora {

QStringList ZelmoraScreenshotHook::pages()
{
    // Each name here needs a branch of the same spelling in open(). A name without one would pass
    // fromEnvironment(), match nothing in open() and leave the run without its ready line.
    return { QStringLiteral("network"), QStringLiteral("diagnostics"), QStringLiteral("sound"),
             QStringLiteral("profiles"), QStringLiteral("connected"), QStringLiteral("sms"),
             QStringLiteral("sms-editor"), QStringLiteral("sms-settings") };
}

std::unique_ptr<ZelmoraScreenshotHook> ZelmoraScreenshotHook::fromEnvironment(MainController& controller,
                                                                              Scheduler& mainThread,
                                                                              NotificationCenter& center)
{
    const QString page = qEnvironmentVariable("CM_SCREENSHOT_PAGE");
    // The match is exact and case-sensitive: "sms" gives a hook, "SMS" gives null.
    if (!pages().contains(page))
        return nullptr;
    return std::make_unique<ZelmoraScreenshotHook>(controller, mainThread, center, page);
}

ZelmoraScreenshotHook::ZelmoraScreenshotHook(MainController& controller, Scheduler& mainThread,
                                             NotificationCenter& center, QString page)
    : m_controller(controller), m_mainThread(mainThread), m_center(center), m_page(std::move(page))
{
    // The last step of the start-up chain is the SMS service centre; after it nothing the page
    // shows is still on its way.
    when([this] { return m_controller.smsCenterInitOK(); }, [this] { open(); });
}

ZelmoraScreenshotHook::~ZelmoraScreenshotHook()
{
    // The booked task and the observer both captured this, so both are withdrawn before the object
    // goes.
    if (m_poll)
        m_mainThread.cancel(*m_poll);
    m_center.removeObserversOf(this);
}

// There is no limit on the wait: a test that stays false is repeated every kPollMs until the hook
// is destroyed. A test that is already true runs its step at once, inside the caller. m_poll holds
// a single task, so two waits must not run side by side.
void ZelmoraScreenshotHook::when(std::function<bool()> test, std::function<void()> step)
{
    // The task that led here has fired, so its id is dropped. This comes before step(), because
    // step may call when() again and store a new id that must survive.
    m_poll.reset();
    if (test()) {
        step();
        return;
    }
    // The lambda is mutable so that both functions can be moved on from one look to the next
    // instead of copied.
    m_poll = m_mainThread.postAfter(kPollMs, [this, test = std::move(test), step = std::move(step)]() mutable {
        when(std::move(test), std::move(step));
    });
}

void ZelmoraScreenshotHook::open()
{
    // The lambdas below outlive this call. Capturing c by reference is fine because c names the
    // controller itself, not a local object.
    MainController& c = m_controller;
    if (m_page == QLatin1String("network")) {
        c.networkModule().showNetworkSerachWindow();
        c.networkModule().actionSearchNetwork();
        when([&c] { return !c.networkModule().tableRows().empty(); }, [this] { announce(); });
    } else if (m_page == QLatin1String("diagnostics")) {
        c.actionOpenDiag();
        // The sheet pointer is tested before the report is read, since the sheet may not exist at
        // the first look.
        when([&c] { return c.diagnosticsSheet() && !c.diagnosticsSheet()->report().isEmpty(); },
             [this] { announce(); });
    } else if (m_page == QLatin1String("sound")) {
        c.actionSystemSetting();
        when([&c] { return c.systemSettingSheet() && c.systemSettingSheet()->isVisible(); }, [this] { announce(); });
    } else if (m_page == QLatin1String("profiles")) {
        c.actionConnectionProfile();
        when([&c] { return c.connectModule().profileWindow() && c.connectModule().profileWindow()->isVisible(); },
             [this] { announce(); });
    } else if (m_page == QLatin1String("connected")) {
        // Connect dials the user's default profile: the first one becomes it when none is set.
        if (const std::shared_ptr<AppConfig> config = getAppConfig(); config && !config->isSetDefaultUserApn())
            config->setDefaultUserApnItemsByIndex(0);
        // The observer is in place before the button is clicked, so a quick change to the
        // connected state is not missed. Other states are ignored, and the wait goes on until
        // StateConnected arrives.
        m_center.addObserver(
            ModuleNotification::CONNECT_STATE,
            [this](const QString&, const QVariantMap& info, const void*) {
                if (info.value(ModuleNotification::KEY_VALUE_OBJECT).toInt() == ConnectContoroller::StateConnected)
                    announce();
            },
            this);
        // The button waits for the network's first report.
        when([&c] { return c.connectModule().view()->_btnConnect->isEnabled(); },
             [&c] { c.connectModule().view()->_btnConnect->click(); });
    } else if (m_page == QLatin1String("sms")) {
        SMSController& sms = c.smsModule();
        c.view()._imageTabViewBar->selectTab(SMSController::moduleIdentifier());
        when([&sms] { return sms.initComplete() && sms.tableModel()->rowCount() > 0; },
             [this, &sms] {
                 // The first message in the viewer below the table.
                 sms.tableView()->selectRow(0);
                 announce();
             });
    } else if (m_page == QLatin1String("sms-editor")) {
        SMSController& sms = c.smsModule();
        c.view()._imageTabViewBar->selectTab(SMSController::moduleIdentifier());
        sms.actionNew();
        SMSEditWindow* editor = sms.editWindow();
        // Without an editor there is nothing to fill, and the run ends here with no ready line.
        if (!editor)
            return;
        // Two recipients and a text of two parts, as a user would type them.
        editor->_txtRecipients->setText(QStringLiteral("+4930111222;5550199"));
        // The text has 179 characters. One SMS in the 7-bit alphabet holds 160 and a part of a
        // joined message 153, so it needs two parts; a shorter text could fall back to one.
        editor->_textViewSmsEditor->setPlainText(QStringLiteral(
            "Hello both, the meeting moves to Thursday at 10:00 in the small room on the third floor. "
            "Please bring the printed plans and the new price list; I will bring coffee. See you there!"));
        // Both handlers are called directly once both fields are filled, so the editor works from
        // the final recipients and text.
        sms.recipientsEditViewChanged();
        sms.editViewTextChanged();
        when([editor] { return editor->isVisible(); }, [this] { announce(); });
    } else if (m_page == QLatin1String("sms-settings")) {
        SMSController& sms = c.smsModule();
        c.view()._imageTabViewBar->selectTab(SMSController::moduleIdentifier());
        c.actionSmsSetting();
        // Visibility alone is not enough here: the picture also needs the service centre, which
        // may arrive after the sheet opens.
        when([&sms] { return sms.settingSheet() && sms.settingSheet()->isVisible() && !sms.serviceCentre().isEmpty(); },
             [this] { announce(); });
    }
}

void ZelmoraScreenshotHook::announce()
{
    // The connected page can get here more than once, as its observer stays registered and the
    // state may be reported again. Only the first call prints.
    if (m_ready)
        return;
    m_ready = true;
    // noquote() keeps QDebug from putting quotation marks around the string, so the line reads
    // exactly "screenshot page ready: sms" for the page sms.
    qInfo().noquote() << kReadyPrefix + m_page;
}

} // namespace zelmora
