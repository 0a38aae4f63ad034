#pragma once

// The SMS page of the communication tab (editions A and B): five boxes of messages (inbox, outbox,
// sent, drafts, archive) shown one at a time in a table with a viewer below, the storage counters,
// the toolbar and context menu, messages that arrive while it runs, and the SMS settings page.
//
// The editor, send, drafts and delete are the shared SMSComposeFlow the page owns; the settings
// page is the SMSSettingsFlow it owns; the boxes are the page's SMSListModel, which holds their
// records and shows one.
//
// Start-up (initModule, sent once the contacts have loaded): open the computer boxes, send the
// status-report flag and the validity, then "MESSAGE_SMS_INIT" → "…GET_LIST" → "…GET_STORAGE_STATE"
// → "…GET_SC". A failed step is re-sent through a bounded retry (1 s apart, at most 10). The list
// reply rebuilds the boxes: inbox = the reply's; outbox and sent = the store's records followed by
// the reply's; drafts and archive = the store's. Boxes and store share their records (MessageItem
// handles), so changing a record in a box changes what the store writes next.
//
// Main thread only; timers on the module's scheduler; reset cancels them and drops the channel.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSBoxPage.h"
#include "Module/SMS/SMSSettingsFlow.h"
#include "Platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CNSProgressBar;
class CNSSwitchButtons;
class CNSTableView;
class QPlainTextEdit;
class ImageTabItemAgent;
class ImageView;
class PhoneBookService;
class PopupWindow;
class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class SMSComposeFlow;
class SMSExportPanel;
class SMSEditWindow;
class SMSListModel;
class SMSNewMessageSheet;
class SMSStorage;
class SelectList;
class SettingItemAgent;
class WorkNotification;

class SMSController : public SMSBoxPage,
                      public ModuleInitializable,
                      public ModuleResettable,
                      public ModuleViewOwner,
                      public ModuleTabOwner,
                      public ModuleSettingsOwner {
public:
    // Box indexes: the table shows one view list at a time.
    enum BoxIndex { BoxInbox = 0, BoxOutbox = 1, BoxSent = 2, BoxDraft = 3, BoxArchive = 4, BoxNone = 5 };

    // Table columns.
    static constexpr int _tableColumnusIcon = 0;
    static constexpr int _tableColumnusFrom = 1;
    static constexpr int _tableColumnusSubject = 2;
    static constexpr int _tableColumnusDatetime = 3;

    // `userDataFolder` holds the computer boxes file (AppConfig::getUserDataPath() in the program).
    SMSController(const ModuleContext& context, QString userDataFolder);
    ~SMSController() override;
    SMSController(const SMSController&) = delete;
    SMSController& operator=(const SMSController&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("SMS"); }
    static QString className() { return QStringLiteral("SMSController"); }

    // ---- Module contract ----
    void initModule() override;
    void reset() override;
    QWidget* view() override { return _view; }
    ImageTabItemAgent* imageTabItemAgent() override;

    // "PB_INIT_COMPLETE": keeps the lookup service ({"PB_SERVICE": std::shared_ptr<PhoneBookService>}).
    void handlePBInitComplete(const QVariantMap& userInfo);

    // ---- Boxes and table ----
    // 0 "INBOX", 1 "OUTBOX", 2 "SENDBOX", 3 "DRAFTDBOX", every other id 5.
    static int getBoxTypeFromStringType(const QString& boxType);
    // SMSBoxPage: getViewArrayListByBoxType (null above 4), currentViewList, selectedRows.
    void selectBoxTab(int box);
    void actionTabSelect(QAbstractButton* sender);
    void actionButtonStateChanged();
    void actionBoxSelectChanged();
    void tableViewSelectionDidChange() override;
    void setCurrentToolBtnState(int selectedCount);
    void enableSMSUI(bool flag);
    // 1: the table shows no menu; 0: the menu shows, its items set for the selection and box.
    int initRightClickMenu();
    void actionNewSMSCancel();
    QString getMessageDetail(const MessageItem& item) const;

    // ---- Counters ----
    void updateMemoryIndication();
    // Posts "SMS_UNREAD_COUNT_CHANGED" with the inbox's unread count and answers it.
    int checkUnreadSMSCount();

    // ---- Lookups (every caller passes false as the flag) ----
    QString findPhoneBookNameByNumber(const QString& number, bool isQueryAllItem) const;
    QString findDisplayNameByNumber(const QString& number, bool isQueryAllItem) const;
    QString getPBNamesByNumbers(const QStringList& numbers, bool isQueryAllItem) const;
    QString getNumbersStringByMessageItem(const MessageItem& item) const;

    // Converts a modem list item; nullopt for an unknown store (logged).
    static std::optional<MessageItem> BLSmsListItemToMessageItem(Edition edition, const BLSmsListItem& item);

    // ---- Settings shared with the chain ----
    // Enables the settings page (when set) and keeps the flag.
    void setSettingEnable(bool flag);

    // ---- For the other files of the class, tests, the gallery and the benchmark ----
    // One alert "IDS_SMS_SAVE_KO" when result != 0. Call once per user action, with the first
    // failed result of its writes (or the last result); the change stays in memory.
    void reportSaveResult(int result) override;
    // An alert with the bundle's text for key on the main window.
    void alert(const QString& key);
    // Rebuilds nothing: reloads the table, deselects, updates the toolbar and counters.
    void reloadCurrentBox() override;
    // Sends name with value as its "VALUE_OBJECT" (none when invalid); 32 without a channel.
    int send(const QString& name, const QVariant& value = QVariant());
    // Sends name with userInfo as the request dictionary itself; 32 without a channel.
    int sendRequest(const QString& name, const QVariantMap& userInfo);
    // Registers a reply handler for name on the work channel: applied now when the channel is
    // open and again at every initModule; removed at every reset. Call once (from an init hook).
    void registerReply(const QString& name, void (SMSController::*handler)(const QVariantMap& reply));
    void registerReply(const QString& name, std::function<void(const QVariantMap& reply)> handler);
    using SMSBoxPage::fillSelectItemArray;
    QWidget* mainWindow() const;
    Edition edition() const { return m_context.edition; }
    bool started() const override { return _workNotification != nullptr; }
    SMSNewMessageSheet* newMessageSheet() const;
    PopupWindow* reportPopup() const;
    bool settingEnabled() const { return m_settingEnabled; }

    // ---- compose: the page's SMSComposeFlow (the rest of its operations are SMSBoxPage's) ----
    // "SMS_SEND" from the contacts page: {"KEY_VALUE_OBJECT": list of contact maps}.
    void handleSmsSendNotification(const QVariantMap& userInfo);
    // Fills both fields, updates the counters and opens the editor on the main window.
    void showEditMessageByNumbers(const QString& recipients, const QString& content);
    // "PHONEBOOK_SELECTED": the picked contacts join the recipients.
    void handlePhoneBookSelected(const QVariantMap& userInfo);
    void closeWinEditMessage();
    // The computer is about to sleep: an open editor is kept as a draft.
    void applicationWillSleep();
    SMSComposeFlow& compose() const { return *m_compose; }
    // ---- end compose ----

    // ---- settings: the page's SMSSettingsFlow (these forward to it) ----
    // Builds the settings page (assigns _viewSetting), wires it, registers its replies. Called
    // once at the end of the page set-up.
    void initSettings();
    // Closes the settings sheet, ends a pending apply. Called in reset().
    void resetSettings();
    // Start-chain step: read the stored settings from the configuration and show them, then send
    // "MESSAGE_SMS_SET_VALID_PERIOD" for the stored code. Called by initModule after the
    // status-report flag was sent and before "MESSAGE_SMS_INIT".
    void startSettings();
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    // The rest forward to the flow, which says what each does.
    void settingViewSelected() { m_settingsFlow->settingViewSelected(); }
    bool restoreUIState() { return m_settingsFlow->restoreUIState(); }
    void updateApplyBtnState() { m_settingsFlow->updateApplyBtnState(); }
    void actionSMSSettingUIDataChanged() { m_settingsFlow->actionSMSSettingUIDataChanged(); }
    void handlePopVpSelectAction() { m_settingsFlow->handlePopVpSelectAction(); }
    void actionSMSSettingOK() { m_settingsFlow->actionSMSSettingOK(); }
    void actionSMSSettingCancel() { m_settingsFlow->actionSMSSettingCancel(); }
    bool SMSUISoundCheckEnable() const { return m_settingsFlow->SMSUISoundCheckEnable(); }
    bool SMSUIDeliveryReportEnable() const { return m_settingsFlow->SMSUIDeliveryReportEnable(); }
    bool SMSUISoundSetEnable(bool enable) { return m_settingsFlow->SMSUISoundSetEnable(enable); }
    bool SMSUISetDeliveryReportEnable(bool enable) { return m_settingsFlow->SMSUISetDeliveryReportEnable(enable); }
    bool SMSUISetVp(int code) { return m_settingsFlow->SMSUISetVp(code); }
    static BLSmsValidPeriod getVaildPeriodByVPCode(int code) { return SMSSettingsFlow::getVaildPeriodByVPCode(code); }
    int sendSMSVaildPeriod(int code) { return m_settingsFlow->sendSMSVaildPeriod(code); }
    // Called by setSettingEnable after the page's enabled state changed.
    void settingsEnableChanged(bool flag);
    // Context-menu actions: archive copies, export to a text file, sender to the contacts.
    void actionAchieved();
    void actionExport();
    void actionSaveContact();
    // For tests and the screenshot hook.
    const SMSSettingPage& settingPage() const { return m_settingsFlow->page(); }
    SMSSettingsFlow& settings() const { return *m_settingsFlow; }
    class QFileDialog* exportDialog() const;
    // ---- end settings ----

private:
    void awakeFromNib();
    void localLizedUIComponent();
    void buildPage();
    void dropChannel();
    void applyReplyRegistrations();
    void showLoadProblemWhenVisible();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Start chain.
    void initLocalSMSByIMSI(const QString& imsi);
    void handleSmsInit(const QVariantMap& reply);
    void handleSmsGetList(const QVariantMap& reply);
    void handleSmsGetStorageState(const QVariantMap& reply);
    void handleSmsGetSC(const QVariantMap& reply);
    void handleReceiveSMS(const QVariantMap& reply);
    void chainFailed(BoundedRetry& retry, const QString& name);
    // A step's reply: true when it is good (and `valueFits`) and its retry starts over; otherwise
    // logs "<what> failed", arms the retry of `name` and answers false.
    bool chainStepSucceeded(const QVariantMap& reply, BoundedRetry& retry, const QString& name, const char* what,
                            bool valueFits = true);
    // The next step afresh: a pending retry of it is dropped.
    void chainSend(BoundedRetry& retry, const QString& name);
    void rebuildBoxes(const QList<MessageItem>& modemRecords);

    // Incoming.
    void showNewMessageSheet(const MessageItem& item);
    void showDeliveryReport(const BLSmsListItem& item, const MessageItem& record);
    QString dateText(const QDateTime& date) const;

    ModuleContext m_context;
    QString m_userDataFolder;

    // ---- Page (the rest is SMSBoxPage's) ----
    QPushButton* _btnAchivebox = nullptr;
    CNSSwitchButtons* _switchButtons = nullptr; // QObject child of the module
    SelectList* _selectList = nullptr; // optional: none on this page
    QLabel* _lblMEMemory = nullptr;
    QLabel* _lblSIMMemory = nullptr;
    ImageView* _imageSIMStore = nullptr;
    ImageView* _imageMEStore = nullptr;
    QAction* _menuAchieve = nullptr;
    QAction* _menuSaveContact = nullptr;
    QWidget* _frameOperatorBar = nullptr;
    QPixmap _imageMACUnRead;

    // ---- Modem state ----
    std::unique_ptr<WorkNotification> _workNotification;
    bool _blDeleteUnreadSMS = false;
    std::vector<std::pair<QString, std::function<void(const QVariantMap&)>>> m_replyRegistrations;
    // The store's load problem, shown once when the page is on screen.
    std::optional<QString> m_pendingLoadProblem;

    // ---- New-message sheet and reports ----
    QPointer<PopupWindow> m_reportPopup;

    // ---- Lookups ----
    std::shared_ptr<PhoneBookService> _phoneBookService;

    // ---- Settings page (built by the settings file) ----
    QPointer<QWidget> _viewSetting;
    bool m_settingEnabled = false;
    std::unique_ptr<ImageTabItemAgent> _imageTabItemAgent;

    // ---- compose ----
    void initCompose();
    // ---- end compose ----

    // ---- settings ----
    std::unique_ptr<SMSSettingsFlow> m_settingsFlow;
    std::unique_ptr<SMSExportPanel> m_exportPanel;
    // ---- end settings ----
};
