#pragma once

// Edition C's contacts page: the SIM (0), modem (1) and computer (2) stores behind three checkable
// tab buttons, one table, counters, the edit sheet, deleting and copying. Edition C creates no
// such page itself; a host constructs it, calls init, initModule and reset, and puts its view in a
// tab. SIM and modem contacts change through work messages; computer contacts live in
// "LocalPhoneBook.plist" in the user data folder.
//
// Start-up: initModule reads the file and arms the 3 s list timer; the list reply asks the store
// sizes (which enable New and the tabs), the sizes ask the limits (which set the name and number
// limits). Failed size and limit requests are re-sent through the bounded retry; reset cancels it
// and the list timer. The first list reply makes the lookup service and posts "PB_INIT_COMPLETE".
//
// One work request at a time: while an add, update or delete is unanswered, new adds, deletes and
// copies are refused, also after the progress sheet's Cancel. Each reply acts on the store and
// location it echoes and that store's count, never on the selected row; the edit sheet keeps the
// record it opened with. Main thread only.

#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookEditSheet.h"
#include "Module/PB/PhoneBookPageView.h"
#include "Platform/Scheduler.h"
#include "editions/c/ModuleChannel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class CNSProgressBar;
class ImageTabItemAgent;
class PhoneBookTableModel;
class QAbstractButton;
struct PhoneBookLists;

namespace zelmora {

class PhoneBookSelectWindow;
class PhoneBookService;

class PhoneBookContoroller : public QObject {
public:
    static constexpr int kListDelayMs = 3000;
    static constexpr int kStoreSim = 0;
    static constexpr int kStoreMe = 1;
    static constexpr int kStoreLocal = 2;
    // The name field's limits before the SIM's limits are known (non-ASCII, ASCII).
    static constexpr int kNameUnicodeMax = 6;
    static constexpr int kNameAsciiMax = 14;
    static constexpr int kNumberMax = 21;

    // Add and update results.
    enum Result { ResultOK = 0, ResultFailed = 1 };

    // `mainWindow` gives the window the sheets and alerts hang on.
    PhoneBookContoroller(const ModuleContext& context, QString userDataFolder,
                         std::function<QWidget*()> mainWindow);
    ~PhoneBookContoroller() override;
    PhoneBookContoroller(const PhoneBookContoroller&) = delete;
    PhoneBookContoroller& operator=(const PhoneBookContoroller&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("PHONEBOOK"); }
    static QString className() { return QStringLiteral("PhoneBookContoroller"); }

    // The tab agent (images "Main_BTN_Contact_01"/"_03", tool tip "IDS_MAINDLG_CONTACT").
    void init();
    void initModule();
    void reset();
    QWidget* view() const { return m_page._view; }
    ImageTabItemAgent* imageTabItemAgent() const { return m_tabAgent.get(); }

    // Stores and the table.
    void actionTabSelect(QAbstractButton* sender);
    // 0–2: that tab on (and disabled), the others off; the table shows the store, unselected.
    void selectStoreAreaTab(int store);
    // New and the three tabs together.
    void enablePhoneBookUI(bool flag);
    void tableViewMouseDownInHeaderOfTableColumn(int column);
    void actionTableViewDoubleClick();
    void tableViewSelectionDidChange();
    // 1: no menu; 0: the menu shows, its items set for the selection.
    int initRightClickMenu();
    void actionSendSMS();

    // The edit sheet.
    void actionNew();
    void actionEdit();
    void showEditWindow();
    void actionEditOK();
    void actionEditCancel();
    void callBackTxtNameOrNumberChanged();
    int addPhoneBookRecordByName(const QString& name, const QString& number, int store);
    int addLocalPBRecordByName(const QString& name, const QString& number);
    int updatePhoneBookRecordByName(const QString& name, const QString& number, int store);
    int updateLocalPBRecordByName(const QString& name, const QString& number);

    // Deleting and copying.
    void actionDelete();
    void deleteSelectedPhoneBookRecord();
    void actionCopyToSIM() { copyToStore(kStoreSim); }
    void actionCopyToME() { copyToStore(kStoreMe); }
    void actionCopyToLOCAL() { copyToStore(kStoreLocal); }
    // 0 started (or nothing to copy), 1 refused.
    int copyToStore(int store);
    // 0 when saved, 1 when the file was not written.
    int saveLocalPhoneBook();

    const PBRecordList& getCurrentPhoneBookList() const;
    void updateRecordIndication();

    // For tests, the gallery and the benchmark.
    const PhoneBookPageView& page() const { return m_page; }
    const PhoneBookEditSheet& editSheet() const { return m_sheet; }
    CNSProgressBar* progressBar() const { return m_progress.get(); }
    std::shared_ptr<PhoneBookLists> lists() const { return m_lists; }
    std::shared_ptr<PhoneBookService> service() const { return m_service; }
    PhoneBookSelectWindow* selectWindow() const;
    PhoneBookTableModel* tableModel() const { return m_model; }
    int currentStore() const { return m_currentStore; }
    bool listTimerPending() const { return m_listTimer.has_value(); }
    bool requestInFlight() const { return m_inFlight; }
    bool copyRunning() const { return m_copying; }
    QString counterText(int store) const;
    int nameUnicodeLimit() const { return m_nameUnicodeMax; }
    int nameAsciiLimit() const { return m_nameAsciiMax; }
    int numberLimit() const { return m_numberMax; }

private:
    void awakeFromNib();
    void localLizedUIComponent();
    void send(const QString& name, const QVariant& value = {});
    void startListTimer();
    void stopTimers();
    QWidget* mainWindow() const;
    void alert(const QString& text, QWidget* window);
    QWidget* sheetOrMainWindow() const;
    QList<int> selectedRows() const;
    void selectRecord(const PBRecordPtr& record);
    void fillSelection();
    bool refuseWhileBusy(const char* what) const;

    void handleInitList(const QVariantMap& reply);
    void handleStorageInfo(const QVariantMap& reply);
    void handleConstraint(const QVariantMap& reply);
    void handleAddItem(const QVariantMap& reply);
    void handleUpdateItem(const QVariantMap& reply);
    void handleDeleteItem(const QVariantMap& reply);

    void sendAdd(int store, const QString& name, const QString& number);
    void copyToDeviceNext();
    void copyToLocal();
    void deleteNextDeviceRecord();
    void deleteLocalRecords();
    void changeUsed(int store, int delta);
    void finishSheetFailure();
    void closeEditWindow();
    void stopProgress();
    void endRun();

    ModuleContext m_context;
    QString m_userDataFolder;
    std::function<QWidget*()> m_mainWindow;
    ModuleChannel m_channel;
    PhoneBookPageView m_page;
    PhoneBookEditSheet m_sheet;
    PhoneBookTableModel* m_model = nullptr; // owned by the table
    std::unique_ptr<ImageTabItemAgent> m_tabAgent;
    std::unique_ptr<CNSProgressBar> m_progress;
    QPointer<PhoneBookSelectWindow> m_winSelect; // a child of the page view
    std::shared_ptr<PhoneBookLists> m_lists;
    std::shared_ptr<PhoneBookService> m_service;
    BoundedRetry m_storageRetry;
    BoundedRetry m_constraintRetry;
    std::optional<Scheduler::TaskId> m_listTimer;

    // The records a delete or copy run still has to do, in row order (consumed from the end).
    PBRecordList m_selectedRecords;
    // The record the edit sheet edits (null for a new one).
    PBRecordPtr m_editRecord;
    bool m_openForAdd = false;
    bool m_localLoaded = false;
    bool m_localWritable = true;
    // An add, update or delete request is unanswered.
    bool m_inFlight = false;
    bool m_copying = false;
    bool m_deleting = false;
    int m_copyTo = kStoreSim;

    // The store sizes and the name and number limits, as the modem gave them.
    BLPBStorageInfo m_sizes;
    BLPbConstraint m_limits;
    int m_nameUnicodeMax = kNameUnicodeMax;
    int m_nameAsciiMax = kNameAsciiMax;
    int m_numberMax = kNumberMax;
    int m_currentStore = kStoreSim;
    int m_nameOrder = 0;
    int m_numberOrder = 0;
};

} // namespace zelmora
