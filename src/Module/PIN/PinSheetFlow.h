#pragma once

// The PIN sheets' logic every edition's PIN module runs: the code-entry sheet and the change/PUK
// sheet set up with their limits and callbacks, OK enabled by the typed lengths, the code requests
// built from the fields (which are emptied as the request goes), the change-PIN reply, the alerts
// whose OK re-checks the SIM, and the "PIN_STATUS_UPDATE" and "KEY_PIN_ENABLE_UPDATE" posts. What
// differs by edition is in the Profile; each edition's PINController derives from it and keeps
// its own check chain, the opening of its sheets and its settings.
//
// Main thread only. Codes typed by the user go into their request and nowhere else.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"
#include "Module/PIN/PINWindow.h"
#include "Module/PIN/PinCodeReply.h"
#include "Module/PIN/PinCodeTable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

class NotificationCenter;
class QMessageBox;

class PinSheetFlow : public QObject {
public:
    // Values of "PIN STATUS".
    enum PinStatus {
        PinStatusNone = 0, // clears the last posted value; never posted
        PinStatusReady = 1,
        PinStatusNoSim = 2,
        PinStatusCodeCancelled = 3,
        PinStatusPukCancelled = 4, // also: the PIN got blocked
        PinStatusEntryPending = 5,
        PinStatusModemLocked = 6,
    };

    struct Profile {
        const char* okKey;
        const char* cancelKey;
        const char* newPinKey;
        const char* confirmKey;
        // The code-entry sheet's shortest code follows the SIM's lock state; else 4 in every state.
        bool minimumByLockState;
        // Escape and the close box cancel only while the sheet's Cancel can be pressed.
        bool rejectOnlyWhileCancelEnabled;
        // A change that blocked the PIN posts status 4 before its alert.
        bool blockedChangePostsPukStatus;
        // The change-PIN reply's alerts.
        PinCodeReply::RefusalAlerts changeAlerts;
    };
    static Profile profileFor(Edition edition);

    static QVariantMap createMessageParamBySimStatus(int status);

    // The sheets' buttons run these.
    virtual void actionVerifyPin();
    virtual void actionCancelVerifyPin() = 0;
    virtual void actionModifyOrVerifyPUK();
    virtual void actionCancelModifyOrVerifyPUK() = 0;
    // Asks the SIM's lock state ("MESSAGE_PIN_CHECK_STATE").
    virtual void checkPin() = 0;

    int currentActiveWindow() const { return _nCurrentActiveWindow; }
    const PINWindow::VerifySheet& verifySheet() const { return _winPinVerify; }
    const PINWindow::ModifyOrPukSheet& modifyOrPukSheet() const { return _winPinModifyOrPuk; }

protected:
    PinSheetFlow(Edition edition, NotificationCenter& center, QObject* parent = nullptr);
    ~PinSheetFlow() override;

    // A code request, its value as the worker reads it.
    virtual void sendPinRequest(const QString& name, const QVariant& value) = 0;
    // A code request went from the sheet (code entry: verify or lock switch; or change/PUK).
    virtual void codeRequestSent(bool fromModifyOrPukSheet) { (void)fromModifyOrPukSheet; }
    // The alert of that key on the module's window; its OK re-checks the SIM.
    virtual void alertAndRecheckOnOK(const QString& key) = 0;
    // The process's or the module's last posted status.
    virtual int& lastPostedStatusSlot() = 0;

    virtual void showPinVerifyWindow(int mode) = 0;
    virtual void ShowModifyPinOrPukWindow(bool puk) = 0;
    // Closes both sheets; mode 0.
    virtual void closeWindow() = 0;
    // The SIM is ready again: the sheet of the operation under way comes back (change or lock
    // switch), else both sheets close.
    void resumePendingSheet();
    // A lock switch's reply, with its spinner stopped.
    struct EnableReply {
        int result;
        PinCodeReply::Outcome outcome;
        bool requested; // the lock state asked for, echoed by the worker
    };
    EnableReply readEnableReply(const QVariantMap& reply);
    // Opens the sheet on `window` (re-parenting it there first) unless it is already showing.
    static void openSheetOn(SheetDialog* sheet, QWidget* window);

    // Builds a sheet again when its window went (with the window it was attached to).
    void ensureVerifySheet();
    void ensureModifyOrPukSheet();
    void ButtonStateChange();
    // 0 clears the last posted status; any other value is posted when it differs from it.
    void notifyUpdatePinState(int status);
    void postPinEnableUpdate(const QString& value);
    // The alert of that key, or with none a check at once.
    void alertOrRecheck(const char* key);
    void MessageOKSheetDidEnd(int returnCode);
    void handleNotifyChangePin(const QVariantMap& reply);
    void stopSpinners();
    static void spin(QProgressBar* spinner, bool on);
    // Alerts the module opened, closed with it.
    void keepAlert(QMessageBox* box);

    Edition m_edition;
    Profile m_sheetProfile;
    NotificationCenter& m_center;
    PINWindow::VerifySheet _winPinVerify;
    PINWindow::ModifyOrPukSheet _winPinModifyOrPuk;
    int _nCurrentActiveWindow = PinCodeTable::PINCONTROLLER_ACTIVE_WIN_NONE;
    // The last successful check reply; dropped by reset.
    std::optional<BLPinCheckState> _simStateInfo;
    bool _blRequestPinEnable = false;
    std::vector<QPointer<QMessageBox>> m_alerts;
};
