#pragma once

// The SIM lock of editions A and B. This is its start-up part: after the worker's initialisation
// the main window calls initModule and checkPin; the module asks the SIM's lock state and tells the
// main window the outcome through "PIN_STATUS_UPDATE". The code-entry sheets and the Security
// page's controls come with the PIN issue; the page is a placeholder until then.

#include "Core/BusinessMessageParam.h"
#include "Module/ModuleBase/BoundedRetry.h"
#include "Module/ModuleBase/ModuleContext.h"
#include "Module/ModuleBase/ModuleContract.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class SettingItemAgent;
class WorkNotification;

class PINController : public ModuleInitializable, public ModuleResettable, public ModuleSettingsOwner {
public:
    // Values of "PIN STATUS".
    enum PinStatus {
        PinStatusNone = 0,       // clears the last posted value; never posted
        PinStatusReady = 1,
        PinStatusNoSim = 2,
        PinStatusCodeCancelled = 3,
        PinStatusPukCancelled = 4,
        PinStatusEntryPending = 5,
        PinStatusModemLocked = 6,
    };
    // Lock states of the check reply (`BLPinCheckState::nState`) this part acts on.
    static constexpr int kLockStateNoSim = 0;
    static constexpr int kLockStateReady = 1;

    explicit PINController(const ModuleContext& context);
    ~PINController() override;
    PINController(const PINController&) = delete;
    PINController& operator=(const PINController&) = delete;

    // Opens a new channel (dropping the previous one with its handlers, timers and retry) and
    // registers the check reply. Sends nothing.
    void initModule() override;
    // Drops the channel, cancels the retry and clears the last posted status, so the same status
    // is posted again after the next start. Safe before initModule and inside the module's post.
    void reset() override;
    // The Security page for the localised "IDS_SECURITY_SETTINGS", else null.
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;

    // Asks the SIM's lock state ("MESSAGE_PIN_CHECK_STATE").
    void checkPin();

    // 0 clears the last posted status; any other value is posted in "PIN_STATUS_UPDATE" when it
    // differs from the last one posted in this process.
    void notifyUpdatePinState(int status);
    // The last posted status (process-wide), 0 when none.
    static int lastPostedPinStatus();

    static QString className() { return QStringLiteral("PINController"); }

private:
    void localLizedUIComponent();
    void dropChannel();
    void handleNotifyCheckPin(const QVariantMap& reply);
    void checkFailed();

    ModuleContext m_context;
    std::unique_ptr<WorkNotification> _workNotification;
    BoundedRetry m_checkRetry;
    // The last successful check reply; dropped by reset.
    std::optional<BLPinCheckState> _simStateInfo;
    std::unique_ptr<SettingItemAgent> _settingItemAgent;
    QString m_securityTitle;
};
