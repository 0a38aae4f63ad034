#pragma once

// The SIM lock of editions A and B. After the worker's initialisation the main window calls
// initModule and checkPin; the module asks the SIM's lock state and, by the answer, declares the
// SIM ready, asks for the PIN, the PUK or a control key in a sheet, or reports a missing SIM or a
// locked modem. The outcome goes to the main window in "PIN_STATUS_UPDATE". The module also owns
// the Security page: PIN lock on and off (confirmed with the PIN), Change PIN and Unblock.
//
// Main thread only. Codes typed by the user go into their request and nowhere else: no log line,
// no notification; the fields are emptied when a request is sent and when a sheet closes.

#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Module/PIN/PINWindow.h"
#include "Module/PIN/PinSheetFlow.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QMessageBox;
class SettingItemAgent;
class WorkNotification;

class PINController : public PinSheetFlow,
                      public ModuleInitializable,
                      public ModuleResettable,
                      public ModuleSettingsOwner {
public:
    static constexpr int kLockStateNoSim = 0;
    static constexpr int kLockStateReady = 1;

    static constexpr int kRecheckAfterVerifyMs = 1000;
    static constexpr int kSheetOpenRetryMs = 100;

    // What differs by edition.
    struct Profile {
        bool disableApplyAfterSetUp; // B leaves Apply as the page's set-up leaves it
    };
    static Profile profileFor(Edition edition);

    // The two values the whole process shares, as the main window sees one SIM.
    struct ProcessState {
        int lastPostedPinStatus = PinStatusNone;
        int failedChecksInARow = 0; // failed check replies since the last good one (for the log)
    };
    static ProcessState& processState();
    static void resetProcessState() { processState() = ProcessState(); }

    explicit PINController(const ModuleContext& context, QObject* parent = nullptr);
    ~PINController() override;
    PINController(const PINController&) = delete;
    PINController& operator=(const PINController&) = delete;

    // Takes the main window and opens a new channel (dropping the previous one with its handlers,
    // timers and retries); registers the replies. Sends nothing.
    void initModule() override;
    // Closes the sheets and alerts, cancels every timer and retry, drops the channel and the SIM's
    // state, disables the page and clears the last posted status, so the same status is posted
    // again after the next start. Safe before initModule and inside the module's own post.
    void reset() override;
    // The Security page for the localised "IDS_SECURITY_SETTINGS", else null.
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;

    // Asks the SIM's lock state ("MESSAGE_PIN_CHECK_STATE").
    void checkPin() override;

    // 0 clears the last posted status; any other value is posted in "PIN_STATUS_UPDATE" when it
    // differs from the last one posted in this process.
    using PinSheetFlow::notifyUpdatePinState;
    static int lastPostedPinStatus() { return processState().lastPostedPinStatus; }

    // Actions of the sheets and the page (their buttons run these).
    void actionCancelVerifyPin() override;
    void actionCancelModifyOrVerifyPUK() override;
    void actionPinSettingPinEnableCheck();
    void actionApply();
    void actionCancel();
    void actionChangePIN();
    void actionUnblockPIN();
    // The page was chosen in the settings list.
    void settingViewSelected();
    // Puts the check box back to the lock state; answers whether it changed.
    bool restoreUIState();

    // The Security page, for the main window's layout, the gallery and tests.
    const PINWindow::SettingPage& settingPage() const { return _viewPINSetting; }

    static QString className() { return QStringLiteral("PINController"); }

protected:
    void sendPinRequest(const QString& name, const QVariant& value) override;
    void codeRequestSent(bool fromModifyOrPukSheet) override;
    void alertAndRecheckOnOK(const QString& key) override;
    int& lastPostedStatusSlot() override { return processState().lastPostedPinStatus; }

private:
    void awakeFromNib();
    void localLizedUIComponent();
    void dropChannel();
    void cancelTimers();
    void send(const QString& name, const QVariantMap& userInfo = {});

    void handleNotifyCheckPin(const QVariantMap& reply);
    void handleNotifyGetPINState(const QVariantMap& reply);
    void handleNotifyPinVerify(const QVariantMap& reply);
    void handleNotifyPUKVerify(const QVariantMap& reply);
    void handleNotifyPINEnable(const QVariantMap& reply);
    void handleNotifyConnectStatus(const QVariantMap& reply);
    void checkFailed();
    void getStateFailed();
    void moduleFailed();

    void showPinVerifyWindow(int mode) override;
    void ShowModifyPinOrPukWindow(bool puk) override;
    void ShowModifyPinWindow() { ShowModifyPinOrPukWindow(false); }
    void openVerifySheet();
    void openModifyOrPukSheet();
    void setCodeTitle(QLabel* title);
    QString remainingText(int remaining) const;
    void updateApplyBtnState();
    void enablePin(bool enable);
    void hidenBlockButton(bool hide);
    void setSettingEnabled(bool enabled);
    void closeWindow() override;
    void closeModifyOrPukSheet();
    void closeVerifySheet();
    QWidget* windowOfCurrentMode() const;

    ModuleContext m_context;
    Profile m_profile;
    std::unique_ptr<WorkNotification> _workNotification;
    QPointer<QWidget> _mainWin;
    PINWindow::SettingPage _viewPINSetting;
    std::unique_ptr<SettingItemAgent> _settingItemAgent;
    QString m_securityTitle;

    bool _blPinEnabled = false;
    bool _bPINStateChanged = false;
    bool _bPUKChanged = false;

    // One timer per purpose: arming replaces the pending one; reset cancels them all.
    std::optional<Scheduler::TaskId> _timerVerifyPin;
    std::optional<Scheduler::TaskId> m_verifyOpenRetry;
    std::optional<Scheduler::TaskId> m_modifyOpenRetry;
    BoundedRetry m_checkRetry;
    BoundedRetry m_getStateRetry;
};
