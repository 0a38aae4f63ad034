#pragma once

// What every edition's SMS page shares: the box table over the page's SMSListModel (selection,
// the deselecting redraw, the toolbar by a table of rules), the start chain's retries, the compose
// flow the page owns and the page's public compose operations, which forward to it. The edition's
// page (`SMSController`, `zelmora::SMSController`) builds its widgets into these members and keeps
// what differs: texts, chain, arrivals, lookups, settings. Main thread only.

#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSComposeFlow.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class CNSProgressBar;
class CNSTableView;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class SMSEditWindow;
class SMSListModel;
class SMSNewMessageSheet;
class SMSStorage;
class Scheduler;

class SMSBoxPage : public QObject {
public:
    ~SMSBoxPage() override;
    SMSBoxPage(const SMSBoxPage&) = delete;
    SMSBoxPage& operator=(const SMSBoxPage&) = delete;

    // ---- Boxes and table ----
    // The records of a box (the table model's); null for a number that names no box.
    const QList<MessageItem>* getViewArrayListByBoxType(int box) const;
    // The records on show.
    const QList<MessageItem>& currentViewList() const;
    // The rows selected, ascending.
    QList<int> selectedRows() const;
    int currentBox() const { return _nCurrentBoxSelected; }
    SMSListModel* tableModel() const { return m_model; }

    // ---- State, for tests, the gallery and the benchmark ----
    virtual bool started() const = 0;
    bool initComplete() const { return _blInitComplete; }
    SMSStorage* storage() const { return _smsStorage.get(); }
    CNSProgressBar* progressBar() const { return _cnsProgressBar.get(); }
    std::optional<BLSmsStorageState> storageState() const { return _smsStorageState; }
    bool pendingRetry() const;

    // ---- Compose: the page's SMSComposeFlow ----
    // The editor sheet is open (the context menu stays shut then).
    bool isEditorOpen() const;
    void actionNew();
    void actionReply();
    void actionForward();
    // Drafts box with a row selected: edit that draft.
    void actionDoubleClickList();
    void actionPBSelect();
    void actionSend();
    void actionSaveToDraft();
    void actionWinEditNewMessageCancel();
    void editViewTextChanged();
    void recipientsEditViewChanged();
    // The recipients as numbers; nullopt when an entry is neither a contact nor a number.
    std::optional<QStringList> getNumbersFromTextFiled() const;
    void actionResend();
    void actionDelete();
    // Deletes these records (the confirmed selection) with the progress sheet.
    void deleteMessage(const QList<MessageItem>& records);
    SMSEditWindow* editWindow() const;
    bool sendRunning() const;
    bool deleteRunning() const;
    // A run's request still waits for its reply (the progress sheet may be gone).
    bool requestInFlight() const;
    int recipientsCount() const;
    int packetCount() const;

protected:
    // The toolbar with rows selected in a box: Delete is always on then; Resend: Hide (off and
    // hidden), Show (on and shown), Off (off, shown as it was) or Keep (untouched).
    enum class Resend { Hide, Show, Off, Keep };
    struct ToolbarRule {
        bool reply;
        bool forward;
        Resend resend;
    };

    // retryNames: the start chain's init, list, storage-state and service-centre steps.
    SMSBoxPage(Scheduler& scheduler, const QString (&retryNames)[4]);

    // After a change the view already shows: deselects and redraws the box on show; the toolbar
    // and viewer follow even when nothing was selected.
    void deselectAll();
    // Fills _arraySelectItem with the records of the selected rows, in row order, and answers it.
    const QList<MessageItem>& fillSelectItemArray();
    // n rows selected in the box on show, by the box's rule (none: nothing but the n = 0 and
    // n ≥ 2 steps); n ≥ 2 also turns Reply and Forward off.
    void applyToolbarRule(int selectedCount, const ToolbarRule* rule);
    // Before the context menu opens: nullopt while it stays shut (a progress sheet runs, New is
    // off or the editor is open); else the number of rows selected, with New enabled.
    std::optional<int> openMenu();
    void stopRetries();
    // The context menu on the page with the items every page has (New, Reply, Forward, Resend,
    // Delete, Export), set on the table; answers the menu for the page's own items.
    QMenu* buildPopupMenu();
    // A menu item named for tests, appended to the context menu.
    QAction* addMenuItem(const char* name);
    // A listed arrival takes a slot of its store ("SIM" or "ME") when a storage state is held;
    // true when that store is now full.
    bool takeStorageSlot(const QString& store);
    // The compose flow's host with what every page gives alike; the page fills send, names,
    // numberByName, showPicker, mainWindow, alert, confirm and unreadDeleted.
    SMSComposeFlow::Host composeHost();
    // The flow over the page's toolbar, menu and table.
    void startCompose(const SMSComposeFlow::Profile& profile, SMSComposeFlow::Host host, NotificationCenter& center);
    void handleSmsSendReply(const QVariantMap& reply);
    void handleSmsDeleteReply(const QVariantMap& reply);

    // What the page does its own way.
    virtual void tableViewSelectionDidChange() = 0;
    virtual void reloadCurrentBox() = 0;
    virtual void reportSaveResult(int result) = 0;

    // ---- Page (built by the edition's page) ----
    QPointer<QWidget> _view;
    CNSTableView* _tableView = nullptr;
    QPlainTextEdit* _textViewSmsViewer = nullptr; // read-only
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
    QMenu* _popupMenu = nullptr; // owned by the page
    QAction* _menuNew = nullptr;
    QAction* _menuReply = nullptr;
    QAction* _menuForward = nullptr;
    QAction* _menuResend = nullptr;
    QAction* _menuItemDelete = nullptr;
    QAction* _menuExport = nullptr;
    SMSListModel* m_model = nullptr;

    // ---- List icons ----
    QPixmap _imageSIMRead;
    QPixmap _imageSIMUnread;
    QPixmap _imageMERead;
    QPixmap _imageMEUnread;
    QPixmap _imageMACRead;

    // ---- Boxes (their records are the model's) ----
    int _nCurrentBoxSelected = 0;
    QList<MessageItem> _arraySelectItem;
    std::unique_ptr<SMSStorage> _smsStorage;

    // ---- Modem state ----
    std::optional<BLSmsStorageState> _smsStorageState;
    bool _blInitComplete = false;
    // The service centre read by the chain.
    QString _strSMSCenter;
    BoundedRetry m_initRetry;
    BoundedRetry m_listRetry;
    BoundedRetry m_storageRetry;
    BoundedRetry m_scRetry;
    QPointer<SMSNewMessageSheet> _winNewSMS;
    std::unique_ptr<CNSProgressBar> _cnsProgressBar;

    // After the store and progress sheet it refers to, so it goes first.
    std::unique_ptr<SMSComposeFlow> m_compose;
};
