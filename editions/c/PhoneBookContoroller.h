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
#include "Module/PB/PhoneBookPageFlow.h"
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

class PhoneBookContorollerEdit;
class PhoneBookSelectWindow;
class PhoneBookService;

class PhoneBookContoroller : public PhoneBookPageFlow {
public:
    static constexpr int kListDelayMs = 3000;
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
    // 1: no menu; 0: the menu shows, its items set for the selection.
    int initRightClickMenu();

    // The edit sheet.
    void showEditWindow();
    void callBackTxtNameOrNumberChanged();

    // Deleting and copying.
    void deleteSelectedPhoneBookRecord();

    const PBRecordList& getCurrentPhoneBookList() const override;

    // For tests, the gallery and the benchmark.
    std::shared_ptr<PhoneBookService> service() const { return m_service; }
    PhoneBookSelectWindow* selectWindow() const;
    int currentStore() const { return m_currentStore; }
    bool listTimerPending() const { return m_listTimer.has_value(); }
    bool requestInFlight() const;
    int nameUnicodeLimit() const { return m_nameUnicodeMax; }
    int nameAsciiLimit() const { return m_nameAsciiMax; }
    int numberLimit() const { return m_numberMax; }

private:
    void awakeFromNib();
    void localLizedUIComponent();
    void send(const QString& name, const QVariant& value = {}) override;
    void alertText(const QString& text) override;
    QString localCounterText() const override;
    void startListTimer();
    void stopTimers();
    QWidget* mainWindow() const;
    void alert(const QString& text, QWidget* window);
    QWidget* sheetOrMainWindow() const;
    void selectRecord(const PBRecordPtr& record);

    void handleInitList(const QVariantMap& reply);
    void handleStorageInfo(const QVariantMap& reply);
    void handleConstraint(const QVariantMap& reply);


    friend class PhoneBookContorollerEdit;
    std::unique_ptr<PhoneBookContorollerEdit> m_edit;

    std::function<QWidget*()> m_mainWindow;
    ModuleChannel m_channel;
    std::unique_ptr<ImageTabItemAgent> m_tabAgent;
    QPointer<PhoneBookSelectWindow> m_winSelect; // a child of the page view
    std::shared_ptr<PhoneBookService> m_service;
    std::optional<Scheduler::TaskId> m_listTimer;

    int m_nameUnicodeMax = kNameUnicodeMax;
    int m_nameAsciiMax = kNameAsciiMax;
    int m_numberMax = kNumberMax;
    int m_currentStore = kStoreSim;
    int m_nameOrder = 0;
    int m_numberOrder = 0;
};

} // namespace zelmora
