#pragma once

// Edition C's PIN module: after the worker's initialisation the main controller calls initModule
// and checkPin; the module reads the SIM's lock state, posts the outcome as "PIN_STATUS_UPDATE"
// {"PIN STATUS": n} when it differs from the last one posted, and asks for a code in the shared
// code-entry or change/PUK sheet. The menus run enablePin, ShowModifyPinWindow and checkPin; the
// lock state goes to the main controller in "KEY_PIN_ENABLE_UPDATE".
//
// Main thread only. Codes typed by the user go into their request and nowhere else; the fields are
// emptied when a request is sent and when a sheet closes.

#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Module/PIN/PINWindow.h"
#include "Module/PIN/PinSheetFlow.h"
#include "editions/c/ModuleChannel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

class QMessageBox;
class QWidget;

namespace zelmora {

class PINController : public PinSheetFlow {
public:
    // Active-sheet modes.
    static constexpr int PINCONTROLLER_ACTIVE_WIN_NONE = 0;
    static constexpr int PINCONTROLLER_ACTIVE_WIN_MODIFY = 1;
    static constexpr int PINCONTROLLER_ACTIVE_WIN_VERIFY = 2;
    static constexpr int PINCONTROLLER_ACTIVE_WIN_PUK = 3;
    static constexpr int PINCONTROLLER_ACTIVE_WIN_ENABLE = 4;

    // What a successful check reply of a lock state leads to in this edition.
    enum class CheckAction {
        NoSim,       // status 2
        Ready,       // read the lock, status 1, the sheet of the pending operation
        EnterPin,    // status 5, the change sheet again or the code-entry sheet
        EnterPuk,    // status 4, the PUK sheet
        EnterKey,    // a personalisation key: status 5, the code-entry sheet
        CheckAgain,  // asked again (bounded)
        Nothing,     // PIN2 states
        ModemLocked, // status 6, sheets closed, no alert
    };
    static CheckAction checkActionFor(int lockState);
    // The string-table key naming the code a lock state asks for.
    static QString loadTitle(int lockState);
    // The shortest code the code-entry sheet's OK accepts, in every lock state.
    static constexpr int kMinimumCodeLength = 4;

    // `retryExhausted` runs when a request gave up after its bounded retries.
    PINController(const ModuleContext& context, std::function<void()> retryExhausted);
    ~PINController() override;
    PINController(const PINController&) = delete;
    PINController& operator=(const PINController&) = delete;

    static QString className() { return QStringLiteral("PINController"); }

    // Takes the main window; opens the channel and registers the replies once.
    void initModule();
    // Closes the sheets and the module's alerts, cancels the retries, drops the channel and clears
    // the last posted status without posting.
    void reset();
    // Asks the SIM's lock state ("MESSAGE_PIN_CHECK_STATE").
    void checkPin() override;
    // Menu: PIN lock on or off, confirmed with the PIN in the code-entry sheet.
    void enablePin(bool enable);
    // Menu: change the PIN.
    void ShowModifyPinWindow() { ShowModifyPinOrPukWindow(false); }

    // The sheets' Cancel buttons run these.
    void actionCancelVerifyPin() override;
    void actionCancelModifyOrVerifyPUK() override;

    // The deepest sheet shown on the main window, else the main window; sheets and alerts open on it.
    static QWidget* getModalWindow();
    QWidget* getCurrentActiveWin() const { return getModalWindow(); }

    int lastPostedStatus() const { return m_lastPosted; }
    bool requestedPinEnable() const { return _blRequestPinEnable; }

protected:
    void sendPinRequest(const QString& name, const QVariant& value) override;
    void alertAndRecheckOnOK(const QString& key) override;
    int& lastPostedStatusSlot() override { return m_lastPosted; }

private:
    void awakeFromNib();
    void handleNotifyCheckPin(const QVariantMap& reply);
    void handleNotifyGetPINState(const QVariantMap& reply);
    void handleNotifyPinVerify(const QVariantMap& reply);
    void handleNotifyPUKVerify(const QVariantMap& reply);
    void handleNotifyPINEnable(const QVariantMap& reply);
    void retryCheck();

    void showPinVerifyWindow(int mode) override;
    void ShowModifyPinOrPukWindow(bool puk) override;
    void closeWindow() override;
    void closeStackedOn(QWidget* sheet);
    void closeVerifySheet();
    void closeModifyOrPukSheet();

    const ModuleContext& m_context;
    std::function<void()> m_retryExhausted;
    ModuleChannel m_channel;
    BoundedRetry m_checkRetry;
    BoundedRetry m_getStateRetry;
    QPointer<QWidget> _mainWin;
    int m_lastPosted = PinStatusNone;
};

} // namespace zelmora
