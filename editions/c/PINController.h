#pragma once

// Edition C's PIN module, start-up slice: after the worker's initialisation the main controller
// calls initModule and checkPin; the module reads the SIM's lock state and posts the outcome as
// "PIN_STATUS_UPDATE" {"PIN STATUS": n} when it differs from the last one posted. The code-entry
// and change sheets come with the PIN screens; the menu operations exist already.

#include "Module/ModuleBase/BoundedRetry.h"
#include "Module/ModuleBase/ModuleContext.h"
#include "editions/c/ModuleChannel.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace zelmora {

class PINController {
public:
    static constexpr int PinStatusNone = 0; // clears the last posted value; never posted
    static constexpr int PinStatusReady = 1;
    static constexpr int PinStatusNoSim = 2;
    static constexpr int PinStatusCodeCancelled = 3;
    static constexpr int PinStatusPukCancelled = 4;
    static constexpr int PinStatusEntryPending = 5;
    static constexpr int PinStatusModemLocked = 6;

    // `retryExhausted` runs when a start-up request gave up after its bounded retries.
    PINController(const ModuleContext& context, std::function<void()> retryExhausted);
    PINController(const PINController&) = delete;
    PINController& operator=(const PINController&) = delete;

    static QString className() { return QStringLiteral("PINController"); }

    void initModule();
    void reset();
    // Asks the SIM's lock state ("MESSAGE_PIN_CHECK_STATE").
    void checkPin();
    // Menu: PIN lock on or off (the code-entry sheet comes with the PIN screens).
    void enablePin(bool enable);
    // Menu: change the PIN (the change sheet comes with the PIN screens).
    void ShowModifyPinWindow();

    int lastPostedStatus() const { return m_lastPosted; }
    bool requestedPinEnable() const { return m_requestedEnable; }

private:
    void handleNotifyCheckPin(const QVariantMap& reply);
    void notifyUpdatePinState(int status);

    const ModuleContext& m_context;
    std::function<void()> m_retryExhausted;
    ModuleChannel m_channel;
    BoundedRetry m_checkRetry;
    int m_lastPosted = PinStatusNone;
    bool m_requestedEnable = false;
};

} // namespace zelmora
