#pragma once

// The account module made for the operator Zanterra: a fixed menu of four services (balance, hot
// bill, recharge, a free command) and the history. Each service shows a page of the bundle's
// "WebUSSD" folder and, for recharge and command, a code field; Send sends the service's USSD code.
// Answers open a message box, or the reply sheet while the network asks for more; every step is
// written to the history. Nothing in editions A and B creates it: a host creates it, calls
// initModule when the device is ready and reset when it went, and shows its view.
//
// Main thread only; modem work only through its `WorkNotification`. Links on the pages go to the
// desktop's browser (http, https) or load in the view (the bundle's own pages); nothing else.

#include "GUIUtility/TabViewFrame.h"
#include "GUIUtility/WebView.h"
#include "Module/Account/AccountZanterraWindow.h"
#include "Module/Account/USSDHistory.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Platform/PreferredLanguages.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class DesktopOpener;
class ImageTabItemAgent;
class WorkNotification;

class AccountController_Zanterra : public QObject,
                                   public ModuleInitializable,
                                   public ModuleResettable,
                                   public ModuleTabOwner,
                                   public ModuleViewOwner {
    Q_OBJECT
public:
    // The user's languages, most preferred first ("pt-BR" form).
    using LanguageSource = std::function<QStringList()>;

    // What differs by edition.
    struct Profile {
        bool filtersCodeField; // B: the code field has no change callback
    };
    static Profile profileFor(Edition edition);

    enum MenuRow { RowBalance = 0, RowHotBill = 1, RowRecharge = 2, RowCommand = 3, RowHistory = 4 };
    static constexpr int kMenuRows = 5;
    static constexpr int kWaitTimeoutMs = 40000;
    static constexpr int kVietnameseLanguage = 23;
    static constexpr int kReportFurtherAction = 1;
    static constexpr int kReportTimeOut = 5;

    // opener: where http and https links go; it outlives the module.
    AccountController_Zanterra(const ModuleContext& context, DesktopOpener& opener,
                               LanguageSource languages = &preferredLanguages, QObject* parent = nullptr);
    ~AccountController_Zanterra() override;
    AccountController_Zanterra(const AccountController_Zanterra&) = delete;
    AccountController_Zanterra& operator=(const AccountController_Zanterra&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("Module Account"); }
    static QString className() { return QStringLiteral("AccountController_Zanterra"); }

    // Opens a new channel (a previous one goes with its timer), registers the three replies,
    // enables the controls, starts an empty history and takes the main window's equipment record.
    // Sends nothing.
    void initModule() override;
    // Stops the wait and its timer, closes both sheets, drops the channel, the history and the
    // device state and disables the controls. Sends nothing. Safe before initModule.
    void reset() override;
    QWidget* view() override;
    ImageTabItemAgent* imageTabItemAgent() override { return _tabAgent.get(); }

    // Actions (the menu, Send, the reply sheet's buttons, the wait's time-out, the code field).
    void actionListSelectChanged();
    void actionUSSDSend();
    void actionForERASend();
    void actionForERAClose();
    void actionTimeout();
    void actionForUSSDCodeInput();

    // The web view's delegates: a new window is this same view; the policy below decides links.
    WebView* webViewCreateWebViewWithRequest(WebView* sender, const QUrl& request);
    WebView::Policy webViewDecidePolicyForNavigationAction(WebView* sender, const QUrl& url);

    // Where a link goes: http and https (by the parsed scheme) to the desktop's browser, a file
    // inside the pages' folder into the view, anything else nowhere.
    enum class LinkTarget { Browser, View, Nowhere };
    static LinkTarget linkTarget(const QUrl& url, const QString& pagesFolder);

    // The language table's index of a language ("vi" → 23), 0 when no entry equals it.
    static int languageIndex(const QString& language);
    int getCurrentLanguage() const;
    // The page's name of a service row for a language index; empty for the history row.
    static QString pageName(int row, int languageIndex);
    // The fixed code of a row; empty for the rows whose code the user types.
    static QString fixedCode(int row);

    // State, for the host, the gallery and tests.
    const AccountZanterraWindow::Views& views() const { return m_views; }
    const AccountZanterraWindow::WaitSheet& waitSheet() const { return _winWaitting; }
    const AccountZanterraWindow::ReplySheet& replySheet() const { return _winCommonShow; }
    TabViewFrame* tabViewFrame() const { return _tabViewFrame.get(); }
    const USSDHistory& history() const { return m_history; }
    int currentSelectUSSDIndex() const { return _nCurrentSelectUSSDIndex; }
    bool isDeviceOK() const { return _blDeviceOK; }
    bool isWaiting() const { return _timerTracker.has_value(); }
    // The pages' folder of the bundle.
    static QString pagesFolder();

private:
    void awakeFromNib();
    void localizedUIComponent();
    void ensureWaitSheet();
    void ensureReplySheet();
    void dropChannel();

    void handleUSSDSendCmd(const QVariantMap& reply);
    void handleUSSDReceiveUSSD(const QVariantMap& reply);
    void handleGetEquipmentInfo(const QVariantMap& reply);
    void takeEquipmentRecord(bool ok, const QString& imsi);

    void switchUSSDMenuItem(int row);
    bool sendUSSDCmd(const QString& code);
    void sendUSSDCancelCmd();
    void setUIBlock(bool block);
    void setUIEnable(bool enable);
    void clearUI();
    void showSecondUSSDWindow();
    void closeSecondUSSDWindow();
    void showHistory();
    // "date text\r\n"
    void appendHistoryLine(const QString& text);
    // A message box with the text over the window given (the main window when null).
    void message(const QString& text, QWidget* window = nullptr);
    static QWidget* keyWindow();

    ModuleContext m_context;
    Profile m_profile;
    DesktopOpener& m_opener;
    LanguageSource m_languages;
    AccountZanterraWindow::Views m_views;
    AccountZanterraWindow::WaitSheet _winWaitting;
    AccountZanterraWindow::ReplySheet _winCommonShow;
    std::unique_ptr<TabViewFrame> _tabViewFrame;
    std::unique_ptr<ImageTabItemAgent> _tabAgent;
    std::unique_ptr<WorkNotification> _workNotification;
    USSDHistory m_history;
    std::optional<Scheduler::TaskId> _timerTracker;
    int _nCurrentSelectUSSDIndex = 0;
    int _nCurrentlanguage = 0;
    bool _blDeviceOK = false;
    // A network dialogue that asks for more, opened since the last initModule: only then do the
    // reply sheet's actions and the cancels reach the modem.
    bool m_dialogueOpen = false;
};
