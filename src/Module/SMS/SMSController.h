#pragma once

// The SMS page of the communication tab (editions A and B): five boxes of messages (inbox, outbox,
// sent, drafts, archive) shown one at a time in a table with a viewer below, the storage counters,
// the toolbar and context menu, messages that arrive while it runs, and the SMS settings page.
//
// One class over three files: SMSController.cpp (page, start chain, boxes, table, incoming
// messages), SMSController_Compose.cpp (editor, send, drafts, delete) and
// SMSController_Settings.cpp (settings page, archive, export, save as contact).
//
// Start-up (initModule, sent once the contacts have loaded): open the computer boxes, send the
// status-report flag and the validity, then "MESSAGE_SMS_INIT" → "…GET_LIST" → "…GET_STORAGE_STATE"
// → "…GET_SC". A failed step is re-sent through a bounded retry (1 s apart, at most 10). The list
// reply rebuilds the boxes: inbox = the reply's; outbox and sent = the store's records followed by
// the reply's; drafts and archive = the store's. View lists and store share their records
// (MessageItem handles), so changing a record in a view changes what the store writes next.
//
// Main thread only; timers on the module's scheduler; reset cancels them and drops the channel.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Module/SMS/MessageItem.h"
#include "Platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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
class SMSListModel;
class SMSNewMessageSheet;
class SMSStorage;
class SelectList;
class SettingItemAgent;
class WorkNotification;

class SMSController : public QObject,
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
    // The view list of a box index; null above 4 (and below 0).
    QList<MessageItem>* getViewArrayListByBoxType(int box);
    const QList<MessageItem>* getViewArrayListByBoxType(int box) const;
    // The list on show (never null).
    const QList<MessageItem>& currentViewList() const;
    void selectBoxTab(int box);
    void actionTabSelect(QAbstractButton* sender);
    void actionButtonStateChanged();
    void actionBoxSelectChanged();
    void tableViewSelectionDidChange();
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
    void reportSaveResult(int result);
    // An alert with the bundle's text for key on the main window.
    void alert(const QString& key);
    // Rebuilds nothing: reloads the table, deselects, updates the toolbar and counters.
    void reloadCurrentBox();
    // Sends name with value as its "VALUE_OBJECT" (none when invalid); 32 without a channel.
    int send(const QString& name, const QVariant& value = QVariant());
    // Sends name with userInfo as the request dictionary itself; 32 without a channel.
    int sendRequest(const QString& name, const QVariantMap& userInfo);
    // Registers a reply handler for name on the work channel: applied now when the channel is
    // open and again at every initModule; removed at every reset. Call once (from an init hook).
    void registerReply(const QString& name, void (SMSController::*handler)(const QVariantMap& reply));
    // The rows selected, ascending.
    QList<int> selectedRows() const;
    // Fills _arraySelectItem with the records of the selected rows, in row order, and answers it.
    const QList<MessageItem>& fillSelectItemArray();
    QWidget* mainWindow() const;
    Edition edition() const { return m_context.edition; }
    bool started() const { return _workNotification != nullptr; }
    bool initComplete() const { return _blInitComplete; }
    int currentBox() const { return _nCurrentBoxSelected; }
    SMSStorage* storage() const { return _smsStorage.get(); }
    SMSListModel* tableModel() const { return m_model; }
    SMSNewMessageSheet* newMessageSheet() const;
    PopupWindow* reportPopup() const;
    CNSProgressBar* progressBar() const { return _cnsProgressBar.get(); }
    std::optional<BLSmsStorageState> storageState() const { return _smsStorageState; }
    bool settingEnabled() const { return m_settingEnabled; }
    bool pendingRetry() const;

    // ---- compose: SMSController_Compose.cpp ----
    // Builds the editor, wires its buttons and the toolbar/menu actions, registers its replies
    // and observers. Called once at the end of the page set-up.
    void initCompose();
    // Ends a send run, closes the editor, clears the compose state. Called first in reset().
    void resetCompose();
    // The selection or the box changed (after the toolbar was set).
    void composeSelectionChanged();
    // The editor sheet is open (the context menu stays shut then).
    bool isEditorOpen() const;

    // Editor openers.
    void actionNew();
    void actionReply();
    void actionForward();
    // Drafts box with a row selected: edit that draft.
    void actionDoubleClickList();
    // "SMS_SEND" from the contacts page: {"KEY_VALUE_OBJECT": list of contact maps}.
    void handleSmsSendNotification(const QVariantMap& userInfo);
    // Fills both fields, updates the counters and opens the editor on the main window.
    void showEditMessageByNumbers(const QString& recipients, const QString& content);

    // Editor actions.
    void actionPBSelect();
    // "PHONEBOOK_SELECTED": the picked contacts join the recipients.
    void handlePhoneBookSelected(const QVariantMap& userInfo);
    void actionSend();
    void actionSaveToDraft();
    void actionWinEditNewMessageCancel();
    void closeWinEditMessage();
    void editViewTextChanged();
    void recipientsEditViewChanged();
    // The recipients as numbers (names through the contacts); nullopt when an entry is neither.
    std::optional<QStringList> getNumbersFromTextFiled() const;

    // List actions.
    void actionResend();
    void actionDelete();
    // Deletes these records (the confirmed selection) with the progress sheet.
    void deleteMessage(const QList<MessageItem>& records);

    // The computer is about to sleep: an open editor is kept as a draft.
    void applicationWillSleep();

    // For tests and the screenshot.
    class SMSEditWindow* editWindow() const;
    bool sendRunning() const;
    bool deleteRunning() const;
    int recipientsCount() const { return _nRecipientsCount; }
    int packetCount() const { return _nPacketCount; }
    // ---- end compose ----

    // ---- settings: SMSController_Settings.cpp ----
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
    // The page was picked in the settings tab: shows the stored values.
    void settingViewSelected();
    // Puts the stored values back into the controls; true when any control had to change.
    bool restoreUIState();
    // Apply is on while a control differs from its stored value (and no apply waits, edition A).
    void updateApplyBtnState();
    void actionSMSSettingUIDataChanged();
    void handlePopVpSelectAction();
    // Apply: stores the sound at once, sends what the modem keeps, one alert once all answered.
    void actionSMSSettingOK();
    // Cancel: restores the controls, or goes to the network settings when nothing had changed.
    void actionSMSSettingCancel();
    bool SMSUISoundCheckEnable() const;
    bool SMSUIDeliveryReportEnable() const;
    // Select the row for the value; true only when the control had to change.
    bool SMSUISoundSetEnable(bool enable);
    bool SMSUISetDeliveryReportEnable(bool enable);
    bool SMSUISetVp(int code);
    static BLSmsValidPeriod getVaildPeriodByVPCode(int code);
    int sendSMSVaildPeriod(int code);
    // Called by setSettingEnable after the page's enabled state changed.
    void settingsEnableChanged(bool flag);
    // Context-menu actions: archive copies, export to a text file, sender to the contacts.
    void actionAchieved();
    void actionExport();
    void actionSaveContact();
    // For tests and the screenshot hook (elaborated names: these types are only declared here).
    const struct SMSSettingPage& settingPage() const;
    class QFileDialog* exportDialog() const;
    // ---- end settings ----

private:
    void awakeFromNib();
    void localLizedUIComponent();
    void buildPage();
    void dropChannel();
    void stopRetries();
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

    // ---- Page ----
    QPointer<QWidget> _view;
    CNSTableView* _tableView = nullptr;
    QPlainTextEdit* _textViewSmsViewer = nullptr; // read-only
    QPushButton* _btnInbox = nullptr;
    QPushButton* _btnOutbox = nullptr;
    QPushButton* _btnSendItems = nullptr;
    QPushButton* _btnDraftbox = nullptr;
    QPushButton* _btnAchivebox = nullptr;
    QList<QPushButton*> _CArrayBtnTab;
    CNSSwitchButtons* _switchButtons = nullptr; // QObject child of the module
    QPushButton* _btnNew = nullptr;
    QPushButton* _btnReply = nullptr;
    QPushButton* _btnForward = nullptr;
    QPushButton* _btnDelete = nullptr;
    QPushButton* _btnResend = nullptr;
    SelectList* _selectList = nullptr; // optional: none on this page
    QLabel* _lblMEMemory = nullptr;
    QLabel* _lblSIMMemory = nullptr;
    ImageView* _imageSIMStore = nullptr;
    ImageView* _imageMEStore = nullptr;
    QMenu* _popupMenu = nullptr; // owned by the page
    QAction* _menuNew = nullptr;
    QAction* _menuReply = nullptr;
    QAction* _menuForward = nullptr;
    QAction* _menuResend = nullptr;
    QAction* _menuItemDelete = nullptr;
    QAction* _menuExport = nullptr;
    QAction* _menuAchieve = nullptr;
    QAction* _menuSaveContact = nullptr;
    QWidget* _frameOperatorBar = nullptr;

    // ---- List icons ----
    QPixmap _imageSIMRead;
    QPixmap _imageSIMUnread;
    QPixmap _imageMERead;
    QPixmap _imageMEUnread;
    QPixmap _imageMACRead;
    QPixmap _imageMACUnRead;

    // ---- Boxes ----
    QList<MessageItem> _arrayViewInbox;
    QList<MessageItem> _arrayViewOutbox;
    QList<MessageItem> _arrayViewSendbox;
    QList<MessageItem> _arrayViewDraftbox;
    QList<MessageItem> _arrayViewAchievebox;
    int _nCurrentBoxSelected = BoxInbox;
    QList<MessageItem> _arraySelectItem;
    std::unique_ptr<SMSStorage> _smsStorage;
    SMSListModel* m_model = nullptr; // owned by the table

    // ---- Modem state ----
    std::unique_ptr<WorkNotification> _workNotification;
    std::optional<BLSmsStorageState> _smsStorageState;
    bool _blInitComplete = false;
    bool _blDeleteUnreadSMS = false;
    // The service centre read by the chain (shown by the settings page).
    QString _strSMSCenter;
    BoundedRetry m_initRetry;
    BoundedRetry m_listRetry;
    BoundedRetry m_storageRetry;
    BoundedRetry m_scRetry;
    std::vector<std::pair<QString, void (SMSController::*)(const QVariantMap&)>> m_replyRegistrations;
    // The store's load problem, shown once when the page is on screen.
    std::optional<QString> m_pendingLoadProblem;

    // ---- New-message sheet and reports ----
    QPointer<SMSNewMessageSheet> _winNewSMS;
    QPointer<PopupWindow> m_reportPopup;
    std::unique_ptr<CNSProgressBar> _cnsProgressBar;

    // ---- Lookups ----
    std::shared_ptr<PhoneBookService> _phoneBookService;

    // ---- Settings page (built by the settings file) ----
    QPointer<QWidget> _viewSetting;
    bool m_settingEnabled = false;
    std::unique_ptr<ImageTabItemAgent> _imageTabItemAgent;

    // ---- compose: SMSController_Compose.cpp ----
    void handleSmsSendReply(const QVariantMap& reply);
    void handleSmsDeleteReply(const QVariantMap& reply);
    // Save as Save does; silent (sleep, reset): no alert, unparsable recipients kept as typed,
    // an empty editor saves nothing.
    void saveEditorAsDraft(bool silent);
    // The progress sheet for a run; its Cancel ends the run after the reply in flight.
    void showComposeProgress(const QString& titleKey, int maxValue, bool deleting);
    void composeAlertOnEditor(const QString& key);
    // The view list holding the record (any box), or null.
    void noteComposeSaveResult(int result);
    std::shared_ptr<class SMSEditWindow> _winEditNewMessage;
    MessageItem _currentEditMessage;
    int _nLastShowEditState = 0;
    int _nRecipientsCount = 0;
    int _nPacketCount = 1;
    std::shared_ptr<class SMSSendRun> m_sendRun;
    std::shared_ptr<class SMSDeleteRun> m_deleteRun;
    // The first failed write of the run or action in progress (0: none).
    int m_composeSaveResult = 0;
    // ---- end compose ----

    // ---- settings: SMSController_Settings.cpp ----
    struct SettingsState; // the page, its agent, the apply run, the export dialog
    void handleSetServiceCentre(const QVariantMap& reply);
    void handleSetValidPeriod(const QVariantMap& reply);
    void handleSetStatusReport(const QVariantMap& reply);
    void readStoredSettings();
    void finishApply(const std::optional<QString>& alertKey);
    // Shared so that the files that do not see the type can destroy it.
    std::shared_ptr<SettingsState> m_settings;
    // Stored values: what the modem and the configuration hold.
    int _nPreSetVP = 0;
    bool _blSoundEnabled = true;
    bool _blDeliveryReportEnabled = false;
    // ---- end settings ----
};
