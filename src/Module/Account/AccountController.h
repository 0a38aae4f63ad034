#pragma once

// The operator's USSD services as a menu (editions A and B; nothing in those programs creates it,
// a host does). The menu comes from the operator's USSD menu file in the bundle's "AccountData"
// folder, chosen by the SIM's IMSI; the user picks an item, fills in up to two fields and presses
// one of up to four buttons, and the button's code goes to the network. An answer that asks for
// more opens the reply sheet; any other answer is shown in a message box.
//
// Main thread only; the modem only through the module's WorkNotification. One 40-second wait
// timer on the injected scheduler. `reset` closes both sheets and stops the timer, and a reply
// sheet or cancel acts only for a dialogue of the current session (since the last initModule).

#include "Module/Account/AccountView.h"
#include "Module/Account/USSDConfigStructure.h"
#include "Module/Account/USSDHistory.h"
#include "Module/Account/USSDReplySheet.h"
#include "Module/Account/USSDWaitSheet.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ImageTabItemAgent;
class WorkNotification;

class AccountController : public QObject,
                          public ModuleInitializable,
                          public ModuleResettable,
                          public ModuleTabOwner,
                          public ModuleViewOwner {
public:
    static constexpr int kWaitTimeoutMs = 40000;
    static constexpr int kDefaultPaidType = 2;

    // What differs by edition.
    struct Profile {
        bool sendEmptyCode;        // B sends a button's empty code
        bool exactLanguage;        // B matches the preferred language exactly, A by its first two letters
        bool rowsShowItemTitles;   // B's menu rows show item titles, A's item names
        bool showsCommandLabel;    // A labels the menu "IDS_ACCOUNT_USSD_COMMAND"
    };
    static Profile profileFor(Edition edition);

    explicit AccountController(const ModuleContext& context, QObject* parent = nullptr);
    ~AccountController() override;
    AccountController(const AccountController&) = delete;
    AccountController& operator=(const AccountController&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("Module Account"); }
    static QString className() { return QStringLiteral("AccountController"); }

    // Opens the channel (once until reset) and takes the shell's equipment record as the first
    // equipment reply. Sends nothing.
    void initModule() override;
    void reset() override;
    QWidget* view() override;
    ImageTabItemAgent* imageTabItemAgent() override;

    // Actions: the menu (a user's selection), the command buttons (0 to 3), the reply sheet, the
    // wait timer.
    void actionListSelectChanged();
    void actionUSSDSendCmd(int buttonIndex);
    void actionForERASend();
    void actionForERAClose();
    void actionTimeout();

    void handleUSSDSendCmd(const QVariantMap& reply);
    void handleUSSDReceiveUSSD(const QVariantMap& reply);
    void handleGetEquipmentInfo(const QVariantMap& reply);
    // Uncalled: cancels the dialogue when the previous module was this one, then remembers
    // `current`.
    void handleModuleIsChanged(const QString& current);

    // The menu file's language for the first preferred language; `languageIndexFor` is the table
    // lookup itself.
    int getCurrentLanguage() const;
    static int languageIndexFor(const QString& preferred, Edition edition);
    // The menu file for the IMSI (first by name whose name before its first "." prefixes it), else
    // "Default.dat", else empty.
    QString getUSSDDataFileNameByIMSI(const QString& imsi) const;
    // The choice among the folder's file names: sorted by name, the first "*.dat" whose name
    // before its first "." is not empty and prefixes the IMSI; empty when none does.
    static QString menuFileNameFor(QStringList fileNames, const QString& imsi);
    void loadUIByData();
    // The item of a menu row; null for title rows and rows outside the menu.
    const _TAccountUSSDItem* getAccountItemByRow(int row) const;
    // The first item of that name in a shown group.
    const _TAccountUSSDItem* getAccountItemByName(const QString& name) const;
    void setUiForUSSDByTitle(int row);
    void InitInputControlSettingByName(const _TAccountInputItem& input, int index);
    void resetALLCompoment();
    void sendUSSDCmd(const QString& code);
    void sendUSSDCancelCmd();
    void WriteHistory(const QString& title, const QString& code);
    void setUIBlock(bool block);
    void setUIEnable(bool enable);
    void setUIHiden(bool hide);
    void clearUI();
    void showSecondUSSDWindow();
    // Uncalled: 0 → 2, 1 → 1, other → 0.
    static int paidTypeFromInternalType(int internalType);
    // Uncalled: a group's title row and item rows added at the end of the menu, or removed.
    void insertGroup(int groupIndex);
    void removeGroup(int groupIndex);

    // State for hosts, the gallery and tests.
    const AccountView& views() const { return *m_views; }
    USSDReplySheet* replySheet() const { return _winCommonShow; }
    USSDWaitSheet* waitSheet() const { return _winWaitting; }
    bool replySheetShown() const;
    bool waitSheetShown() const;
    const QString& historyText() const { return _history.text(); }
    int historyCount() const { return _history.count(); }
    const QString& menuFilePath() const { return _strUSSDFilePath; }
    const _TAccountData* menuData() const { return _pAccountData.get(); }
    bool deviceOK() const { return _blDeviceOK; }
    QString tabToolTip() const { return m_tabToolTip; }

private:
    void awakeFromNib();
    void dropChannel();
    void closeSheets();
    void ensureSheets();
    // A message box with the key's text over the main window; with a text over a window.
    void alert(const QString& key);
    void showMessage(const QString& text, QWidget* window);
    void chooseMenuFor(const QString& imsi);
    void addMenuRowsOfGroup(int groupIndex);
    QString inputTextShown(int index) const;

    ModuleContext m_context;
    Profile m_profile;
    std::unique_ptr<AccountView> m_views;
    std::unique_ptr<ImageTabItemAgent> _tabAgent;
    QPointer<USSDWaitSheet> _winWaitting;
    QPointer<USSDReplySheet> _winCommonShow;
    std::unique_ptr<WorkNotification> _workNotification;
    std::optional<Scheduler::TaskId> _timerTracker;

    std::unique_ptr<_TAccountData> _pAccountData;
    QString _strUSSDFilePath;
    QString _strIMSI;
    QString _strCurrentSelection;
    // Per menu row: [group index, item index]; none for title rows.
    std::vector<std::optional<std::pair<int, int>>> m_rowPositions;
    int m_currentRow = -1;
    int m_shownInputs = 0;
    bool m_buildingMenu = false;

    USSDHistory _history;
    int _nCurrentPaidType = kDefaultPaidType;
    bool _blDeviceOK = false;
    QString _lastModuleID;
    QString m_tabToolTip;

    // Sessions begin at initModule and reset; a dialogue and the reply sheet belong to the one
    // they were opened in.
    int m_session = 0;
    int m_dialogueSession = -1;
    int m_replySession = -1;
    bool m_waiting = false;
};
