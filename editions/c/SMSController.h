#pragma once

// Edition C's SMS module: the "SMS" tab of the main window (four boxes: inbox, outbox, sent,
// drafts, shown one at a time in a sortable table with a viewer below), messages that arrive while
// it runs, the editor, the send and delete runs, export, and the settings sheet the main window's
// menu opens. The pure parts are edition A's (src/Module/SMS: list conversion and box rebuild,
// computer boxes in "LocalSMS.plist", send and delete runs, text counting, export).
//
// The editor, send, drafts and delete are the shared SMSComposeFlow with this edition's profile;
// the settings sheet is the SMSSettingsSheet the page owns; the boxes are the page's SMSListModel,
// which holds their records and shows one.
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
#include "Module/SMS/SMSBoxPage.h"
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
class CNSTextField;

namespace zelmora {

class PhoneBookService;
class SMSSettingsSheet;

class SMSController : public SMSBoxPage {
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
    // SMSBoxPage: getViewArrayListByBoxType (null for 4 and above), currentViewList, selectedRows.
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

    // ---- Compose, send, drafts, delete: SMSBoxPage's forwards to the shared SMSComposeFlow ----
    void actionExport();

    // ---- Settings sheet: forwards to the page's SMSSettingsSheet ----
    void actionSMSSettingOK();
    void actionSMSSettingCancel();
    void closeWinSMSCenter();
    bool settingSheetOpen() const;
    SMSSettingsSheet& settings() const { return *m_settings; }

    // ---- For tests, the screenshot and the benchmark ----
    bool started() const override { return m_channel.isOpen(); }
    QString serviceCentre() const { return _strSMSCenter; }
    int presetValidity() const { return _nPreSetVP; }
    int sortedColumn() const { return _nLastFoucsColumns; }
    CNSTableView* tableView() const { return _tableView; }
    QDialog* settingSheet() const;
    QFileDialog* exportDialog() const { return m_exportPanel.dialog(); }
    // Replaces the boxes (benchmark and screenshots): no modem needed.
    void showMessages(const QList<MessageItem>& inbox, const QList<MessageItem>& outbox,
                      const QList<MessageItem>& sent, const QList<MessageItem>& drafts);
    // The folder of "LocalSMS.plist": the one set here (tests, benchmark), else the store's.
    QString boxesFolder() const;
    void setBoxesFolder(const QString& folder) { m_boxesFolder = folder; }

private:
    void buildPage();
    void awakeFromNib();
    void localLizedUIComponent();
    void registerHandlers();
    void initLocalSMS();
    void chainFailed(BoundedRetry& retry, const QString& name);
    void rebuildBoxes(const QList<MessageItem>& modemRecords);
    void reloadCurrentBox() override;
    void tableViewSelectionDidChange() override;
    void checkReadAll();
    QString dateText(const QDateTime& date) const;
    void alert(const QString& text, QWidget* window = nullptr) const;
    void reportSaveResult(int result) override;

    // Reply handlers.
    void handleSmsInit(const QVariantMap& reply);
    void handleSmsGetList(const QVariantMap& reply);
    void handleSmsGetStorageState(const QVariantMap& reply);
    void handleSmsGetSC(const QVariantMap& reply);
    void handleSmsSetSC(const QVariantMap& reply);
    void handleSmsSetValidPeriod(const QVariantMap& reply);
    void handleReceiveSMS(const QVariantMap& reply);

    void initCompose();

    int sendSMSVaildPeriod(int code);

    const ModuleContext& m_context;
    std::function<void()> m_retryExhausted;
    ModuleChannel m_channel;
    std::unique_ptr<ImageTabItemAgent> m_tabAgent;

    // ---- Sort state ----
    int _nToOrder = 0;
    int _nSubjectOrder = 0;
    int _nDateOrder = 0;
    int _nLastFoucsColumns = -1;

    // ---- Modem state ----
    int _nPreSetVP = 2;
    // The contacts lookup: only when a host runs the contacts page ("PB_INIT_COMPLETE").
    std::shared_ptr<PhoneBookService> _phoneBookService;

    SMSExportPanel m_exportPanel;

    std::unique_ptr<SMSSettingsSheet> m_settings;
    QString m_boxesFolder;

public:
    // The settings sheet's controls, for tests and the screenshot.
    CNSTextField* serviceCentreField() const;
    QComboBox* validityPopup() const;
    QCheckBox* soundCheckBox() const;
    QPushButton* settingOKButton() const;
};

} // namespace zelmora
