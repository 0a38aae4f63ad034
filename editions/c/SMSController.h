#pragma once

// Edition C's SMS module: the "SMS" tab of the main window (four boxes: inbox, outbox, sent,
// drafts, shown one at a time in a sortable table with a viewer below), messages that arrive while
// it runs, the editor, the send and delete runs, export, and the settings sheet the main window's
// menu opens. The pure parts are edition A's (src/Module/SMS: list conversion and box rebuild,
// computer boxes in "LocalSMS.plist", send and delete runs, text counting, export).
//
// One class over three files: SMSController.cpp (page, start chain, boxes, table, sorting,
// incoming messages), SMSController_Compose.cpp (editor, send, drafts, delete, export) and
// SMSController_Settings.cpp (settings sheet).
//
// Start chain (initModule): "MESSAGE_SMS_INIT" → validity ("MESSAGE_SMS_SET_VALID_PERIOD") and
// "…GET_LIST" → "…GET_STORAGE_STATE" → "…GET_SC". A failed step is re-sent through a bounded retry
// (1 s apart, at most 10; then the main controller's give-up action runs and the page stays
// disabled). The list reply rebuilds the boxes, never appends.
//
// Main thread only; reset cancels the retries, ends a run and drops the channel.

#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSExportPanel.h"
#include "editions/c/ModuleChannel.h"

#include <QDialog>
#include <QFileDialog>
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

class CNSProgressBar;
class CNSTableView;
class ImageTabItemAgent;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class SMSDeleteRun;
class SMSEditWindow;
class SMSListModel;
class SMSNewMessageSheet;
class SMSSendRun;
class SMSStorage;
class CNSTextField;

namespace zelmora {

class PhoneBookService;

class SMSController : public QObject {
public:
    enum BoxIndex { BoxInbox = 0, BoxOutbox = 1, BoxSent = 2, BoxDraft = 3, BoxNone = 4 };
    // Table columns.
    static constexpr int ColumnIcon = 0;
    static constexpr int ColumnNumber = 1;
    static constexpr int ColumnContent = 2;
    static constexpr int ColumnTime = 3;

    SMSController(const ModuleContext& context, std::function<void()> retryExhausted);
    ~SMSController() override;
    SMSController(const SMSController&) = delete;
    SMSController& operator=(const SMSController&) = delete;

    static QString className() { return QStringLiteral("SMSController"); }
    static QString moduleIdentifier() { return QStringLiteral("SMS"); }
    ImageTabItemAgent* imageTabItemAgent() { return m_tabAgent.get(); }
    QWidget* view() const { return _view; }

    // ---- Module operations ----
    void initModule();
    void reset();
    // Menu: the settings sheet on the main window.
    void showSMSSetting();
    bool serviceCentreKnown() const { return _blInitComplete; }

    // ---- Boxes and table ----
    // 0 "INBOX", 1 "OUTBOX", 2 "SENDBOX", 3 "DRAFTDBOX", every other id 4.
    static int getBoxTypeFromStringType(const QString& boxType);
    // The view list of a box; null for 4 and every other value.
    QList<MessageItem>* getViewArrayListByBoxType(int box);
    const QList<MessageItem>& currentViewList() const;
    void selectBoxTab(int box);
    void actionTabSelect(QPushButton* sender);
    void enableSMSUI(bool flag);
    void setCurrentToolBtnState(int selectedCount);
    // 1: the table shows no menu; 0: the menu shows, its items set for the selection and box.
    int initRightClickMenu();
    QString getMessageDetail(const MessageItem& item) const;

    // ---- Sorting ----
    // A click on a column header (only when the box on show holds records).
    void tableViewDidClickTableColumn(int column);
    // Newest first (the list load).
    static void sortMessageList(QList<MessageItem>& list);
    // 0: the next sort by names is ascending; other values descending.
    int getSMSNumberOrder() const { return _nToOrder; }

    // ---- Lookups (without a contacts service every name is the number) ----
    // "PB_INIT_COMPLETE": keeps the service it carries.
    void handlePBInitComplete(const QVariantMap& userInfo);
    bool hasPhoneBookService() const { return _phoneBookService != nullptr; }
    QString findPhoneBookNameByNumber(const QString& number) const;
    QString findDisplayNameByNumber(const QString& number) const;
    QString getPBNamesByNumbers(const QStringList& numbers) const;
    QString getNumbersStringByMessageItem(const MessageItem& item) const;

    // ---- Compose, send, drafts, delete, export (SMSController_Compose.cpp) ----
    void actionNew();
    void actionReply();
    void actionForward();
    void actionDoubleClickList();
    void actionPBSelect();
    void actionSend();
    void actionSaveToDraft();
    void actionWinEditNewMessageCancel();
    void actionResend();
    void actionDelete();
    void deleteMessage(const QList<MessageItem>& records);
    void actionExport();
    void editViewTextChanged();
    void recipientsEditViewChanged();
    // The recipients as numbers; nullopt when an entry is neither a contact nor a number.
    std::optional<QStringList> getNumbersFromTextFiled() const;
    bool isEditorOpen() const;

    // ---- Settings sheet (SMSController_Settings.cpp) ----
    void actionSMSSettingOK();
    void actionSMSSettingCancel();
    void closeWinSMSCenter();
    bool settingSheetOpen() const;

    // ---- For tests, the screenshot and the benchmark ----
    bool started() const { return m_channel.isOpen(); }
    bool initComplete() const { return _blInitComplete; }
    int currentBox() const { return _nCurrentBoxSelected; }
    QString serviceCentre() const { return _strSMSCenter; }
    int presetValidity() const { return _nPreSetVP; }
    int sortedColumn() const { return _nLastFoucsColumns; }
    SMSListModel* tableModel() const { return m_model; }
    CNSTableView* tableView() const { return _tableView; }
    SMSStorage* storage() const { return _smsStorage.get(); }
    CNSProgressBar* progressBar() const { return _cnsProgressBar.get(); }
    SMSEditWindow* editWindow() const { return _winEditNewMessage.get(); }
    QDialog* settingSheet() const { return _winSMSSetting; }
    QFileDialog* exportDialog() const { return m_exportPanel.dialog(); }
    std::optional<BLSmsStorageState> storageState() const { return _smsStorageState; }
    bool sendRunning() const;
    bool deleteRunning() const;
    // A run's request still waits for its reply (the progress sheet may be gone).
    bool requestInFlight() const;
    bool pendingRetry() const;
    // Replaces the boxes (benchmark and screenshots): no modem needed.
    void showMessages(const QList<MessageItem>& inbox, const QList<MessageItem>& outbox,
                      const QList<MessageItem>& sent, const QList<MessageItem>& drafts);
    QList<int> selectedRows() const;
    // The folder of "LocalSMS.plist": the one set here (tests, benchmark), else the store's.
    QString boxesFolder() const;
    void setBoxesFolder(const QString& folder) { m_boxesFolder = folder; }

private:
    void buildPage();
    void awakeFromNib();
    void localLizedUIComponent();
    void registerHandlers();
    void initLocalSMS();
    void stopRetries();
    void chainFailed(BoundedRetry& retry, const QString& name);
    void rebuildBoxes(const QList<MessageItem>& modemRecords);
    void reloadCurrentBox();
    void tableViewSelectionDidChange();
    const QList<MessageItem>& fillSelectItemArray();
    void checkReadAll();
    QString dateText(const QDateTime& date) const;
    void alert(const QString& text, QWidget* window = nullptr) const;
    void reportSaveResult(int result);
    void noteSaveResult(int result);

    // Reply handlers.
    void handleSmsInit(const QVariantMap& reply);
    void handleSmsGetList(const QVariantMap& reply);
    void handleSmsGetStorageState(const QVariantMap& reply);
    void handleSmsGetSC(const QVariantMap& reply);
    void handleSmsSetSC(const QVariantMap& reply);
    void handleSmsSetValidPeriod(const QVariantMap& reply);
    void handleSmsSendReply(const QVariantMap& reply);
    void handleSmsDeleteReply(const QVariantMap& reply);
    void handleReceiveSMS(const QVariantMap& reply);

    // Compose (SMSController_Compose.cpp).
    void initCompose();
    void resetCompose();
    void showEditMessageByNumbers(const QString& recipients, const QString& content);
    void closeWinEditMessage();
    void saveEditorAsDraft(bool silent);
    void showComposeProgress(const QString& titleKey, int maxValue, bool deleting);
    void updatePacketLabel();
    bool runRefused() const;
    void handlePhoneBookSelected(const QVariantMap& userInfo);
    void handleSmsSendNotification(const QVariantMap& userInfo);

    // Settings (SMSController_Settings.cpp).
    void buildSettingSheet();
    int sendSMSVaildPeriod(int code);

    const ModuleContext& m_context;
    std::function<void()> m_retryExhausted;
    ModuleChannel m_channel;
    BoundedRetry m_initRetry;
    BoundedRetry m_listRetry;
    BoundedRetry m_storageRetry;
    BoundedRetry m_scRetry;
    std::unique_ptr<ImageTabItemAgent> m_tabAgent;

    // ---- Page ----
    QPointer<QWidget> _view;
    CNSTableView* _tableView = nullptr;
    QPlainTextEdit* _textViewSmsViewer = nullptr;
    QPushButton* _btnInbox = nullptr;
    QPushButton* _btnOutbox = nullptr;
    QPushButton* _btnSendItems = nullptr;
    QPushButton* _btnDraftbox = nullptr;
    QList<QPushButton*> _CArrayBtnTab;
    QPushButton* _btnNew = nullptr;
    QPushButton* _btnReply = nullptr;
    QPushButton* _btnForward = nullptr;
    QPushButton* _btnDelete = nullptr;
    QPushButton* _btnResend = nullptr;
    QMenu* _popupMenu = nullptr;
    QAction* _menuNew = nullptr;
    QAction* _menuReply = nullptr;
    QAction* _menuForward = nullptr;
    QAction* _menuResend = nullptr;
    QAction* _menuItemDelete = nullptr;
    QAction* _menuExport = nullptr;
    SMSListModel* m_model = nullptr;
    QPixmap _imageSIMRead;
    QPixmap _imageSIMUnread;
    QPixmap _imageMERead;
    QPixmap _imageMEUnread;
    QPixmap _imageMACRead;

    // ---- Boxes ----
    QList<MessageItem> _arrayViewInbox;
    QList<MessageItem> _arrayViewOutbox;
    QList<MessageItem> _arrayViewSendbox;
    QList<MessageItem> _arrayViewDraftbox;
    QList<MessageItem> _arraySelectItem;
    int _nCurrentBoxSelected = BoxInbox;
    std::unique_ptr<SMSStorage> _smsStorage;

    // ---- Sort state ----
    int _nToOrder = 0;
    int _nSubjectOrder = 0;
    int _nDateOrder = 0;
    int _nLastFoucsColumns = -1;

    // ---- Modem state ----
    std::optional<BLSmsStorageState> _smsStorageState;
    bool _blInitComplete = false;
    QString _strSMSCenter;
    int _nPreSetVP = 2;
    QPointer<SMSNewMessageSheet> _winNewSMS;
    std::unique_ptr<CNSProgressBar> _cnsProgressBar;
    // The contacts lookup: only when a host runs the contacts page ("PB_INIT_COMPLETE").
    std::shared_ptr<PhoneBookService> _phoneBookService;

    // ---- Compose ----
    std::shared_ptr<SMSEditWindow> _winEditNewMessage;
    MessageItem _currentEditMessage;
    int _nLastShowEditState = 0;
    int _nRecipientsCount = 0;
    int _nPacketCount = 1;
    std::shared_ptr<SMSSendRun> m_sendRun;
    std::shared_ptr<SMSDeleteRun> m_deleteRun;
    int m_saveResult = 0;
    SMSExportPanel m_exportPanel;

    // ---- Settings sheet ----
    QPointer<QDialog> _winSMSSetting;
    CNSTextField* _txtServiceCenter = nullptr;
    QComboBox* _popupBtnVP = nullptr;
    QCheckBox* _chkIncomingSMSSoundEnable = nullptr;
    QPushButton* _btnSMSSettingOK = nullptr;
    QPushButton* _btnSMSSettingCancel = nullptr;
    QString m_requestedCentre;
    QString m_boxesFolder;

public:
    // The settings sheet's controls, for tests and the screenshot.
    CNSTextField* serviceCentreField() const { return _txtServiceCenter; }
    QComboBox* validityPopup() const { return _popupBtnVP; }
    QCheckBox* soundCheckBox() const { return _chkIncomingSMSSoundEnable; }
    QPushButton* settingOKButton() const { return _btnSMSSettingOK; }
};

} // namespace zelmora
