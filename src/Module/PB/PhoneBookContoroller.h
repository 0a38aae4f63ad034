#pragma once

// The contacts page of the communication tab, editions A and B: the SIM (store 0), modem (1) and
// computer (2) stores, one shown at a time in a table, with search, sorting, a context menu,
// counters, and adding, editing, deleting and copying contacts. SIM and modem contacts change only
// through work messages, one at a time; computer contacts live in "LocalPhoneBook.plist" in the
// user data folder, rewritten after every change.
//
// Start-up: initModule arms the 3-second list timer and reads the file; the list reply asks the
// store sizes, which ask the limits; the limits make the page ready (New enabled). The first list
// reply creates the lookup service and posts "PB_INIT_COMPLETE".
//
// Records are shared objects (PBRecord) held by the page's lists, the picker and the service. A
// reply finds its record by the store and location it echoes, so a sort, search or list reply in
// between never changes another contact. Main thread only; timers on the injected scheduler, at
// most one pending each; reset cancels them all.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookPageFlow.h"
#include "Module/PB/PhoneBookSelectWindow.h"
#include "Platform/Scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class CNSProgressBar;
class CNSSwitchButtons;
class ImageTabItemAgent;
struct PhoneBookLists;
class PhoneBookContorollerEdit;
class PhoneBookService;
class PhoneBookTableModel;
class QAbstractButton;
class WorkNotification;

class PhoneBookContoroller : public PhoneBookPageFlow,
                             public ModuleInitializable,
                             public ModuleResettable,
                             public ModuleViewOwner,
                             public ModuleTabOwner {
public:
    static constexpr int kListDelayMs = 3000;
    static constexpr int kSearchDelayMs = 200;
    static constexpr int kStoreAll = 3;

    // Add and update results.
    enum Result { ResultOK = 0, ResultFailed = 1, ResultFull = 2, ResultBadStore = 3 };

    // `userDataFolder` holds "LocalPhoneBook.plist" (AppConfig::getUserDataPath() in the program).
    PhoneBookContoroller(const ModuleContext& context, QString userDataFolder);
    ~PhoneBookContoroller() override;
    PhoneBookContoroller(const PhoneBookContoroller&) = delete;
    PhoneBookContoroller& operator=(const PhoneBookContoroller&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("PHONEBOOK"); }
    static QString className() { return QStringLiteral("PhoneBookContoroller"); }

    void initModule() override;
    void reset() override;
    QWidget* view() override { return m_page._view; }
    ImageTabItemAgent* imageTabItemAgent() override;

    // Page actions.
    void actionTabSelect(QAbstractButton* sender);
    void actionButtonStateChanged();
    void actionStorageSelectChanged();
    void selectStoreAreaTab(int store);
    void controlTextDidChange();
    void startSearch();
    void searchNow();
    void actionOpenSearchBar();
    void tableViewDidClickTableColumn(int column);
    // 1: no menu; 0: the menu shows, its items set for the selection.
    int initRightClickMenu();
    void actionTableViewDoubleClick();

    // Record operations.
    void handleNotifyPhonebookSave(const QVariantMap& userInfo);
    void showEditWindow(int store);
    void callBackTxtNameChanged();
    void callBackTxtNumberChanged();
    void enablePopupStorageCheck(bool flag);
    int addDevicePBRecordByName(const QString& name, const QString& number, int store);
    int updateDevicePBRecordByName(const QString& name, const QString& number, int store);
    void deleteSheetDidEnd(int returnCode);
    int deleteSelectedPhoneBookRecord();
    void deleteNextDevicePBRecord();
    int deleteLocalPBRecord();
    // 0 the target has room, 1 full (alerted).
    int checkCopyTo(int store);
    int copyToDeviceNext();
    void copyToLocal();
    static bool PBIsTelNumber(const QString& number);

    // The list on show: the search results in search mode, else the current store's list.
    const PBRecordList& getCurrentPhoneBookList() const override;
    // 0 SIM, 1 modem, 2 computer, 3 all; null for any other store.
    const PBRecordList* getPhoneBookListByStore(int store) const;
    void fillCurrentSelectIndex();
    std::optional<BLPbItem> createPBItemByRow(int row) const;
    std::optional<BLPbItem> createCurrentSelectSingleItem() const;
    void enablePhoneBookUI(bool flag);
    void updateTableView();

    // For tests, the gallery and the benchmark.
    std::shared_ptr<PhoneBookService> service() const { return _pbService; }
    PhoneBookSelectWindow* selectWindow() const { return _winSelect; }
    int currentStore() const { return _nCurrentStoreSelected; }
    bool searchMode() const { return _blSearchListMode; }
    bool listTimerPending() const { return _timerInitList.has_value(); }
    bool searchTimerPending() const { return _timerSearchPB.has_value(); }
    static bool searchBarOpen();

private:
    void awakeFromNib();
    void localLizedUIComponent();
    void dropChannel();
    void send(const QString& name, const QVariant& value = QVariant()) override;
    void alertText(const QString& text) override;
    QString localCounterText() const override;
    void startListTimer();
    void stopTimers();
    QWidget* mainWindow() const;
    void alert(const char* key, QWidget* window);
    void alertOn(const QString& text, QWidget* window);
    void selectRow(int row);
    void rebuildAll();

    void handleNotifyPhonebookInit(const QVariantMap& reply);
    void handleNotifyPhonebookGetStorageInfo(const QVariantMap& reply);
    void handleNotifyPhonebookGetConstraint(const QVariantMap& reply);
    void handleNotifyPhonebookAddItem(const QVariantMap& reply);
    void handleNotifyPhonebookUpdateItem(const QVariantMap& reply);
    void handleNotifyPhonebookDeleteItem(const QVariantMap& reply);

    PBRecordList* mutableListByStore(int store);
    bool matchesSearch(const PBRecord& record) const;

    friend class PhoneBookContorollerEdit;
    std::unique_ptr<PhoneBookContorollerEdit> m_edit;

    CNSSwitchButtons* m_switchButtons = nullptr; // owned here (QObject child)
    std::unique_ptr<ImageTabItemAgent> _imageTabItemAgent;
    std::unique_ptr<WorkNotification> _workNotification;
    QPointer<PhoneBookSelectWindow> _winSelect; // a child of the page view
    std::shared_ptr<PhoneBookService> _pbService;
    std::optional<Scheduler::TaskId> _timerInitList;
    std::optional<Scheduler::TaskId> _timerSearchPB;

    int _nCurrentStoreSelected = kStoreSim;
    bool _blSearchListMode = false;
    int _nPBNameOrder = 0;
    int _nPBNumberOrder = 0;
    int _nLastFoucsColumns = 0;
};
