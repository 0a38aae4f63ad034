#pragma once

// One press of the SMS settings page's Apply: which settings it changed, which of them still wait
// for the modem's answer, and which failed. The page shows one alert, and only once every request
// it sent has been answered: all applied, or the first failure's text (a failed service centre has
// its own text; any other failure the general one). A reset ends the wait without an alert.
// Pure; main thread.

#include <QString>

#include <optional>

class SMSSettingApplyRun {
public:
    enum class Setting { ServiceCentre, ValidityPeriod, StatusReport, Sound };

    static inline const QString kAllAppliedKey = QStringLiteral("IDS_SETTING_OK");
    static inline const QString kServiceCentreFailedKey = QStringLiteral("Faild to set SMS Center");
    static inline const QString kOtherFailedKey = QStringLiteral("IDS_SMS_SETTING_KO");

    // Starts a run; false (nothing changes) while the previous one still waits.
    bool begin();
    // A request for the setting went out; the run waits for its answer.
    void sent(Setting setting);
    // The setting was applied or refused without a request (the sound switch, an empty centre).
    void settled(Setting setting, bool ok);
    // Apply sent everything it will send. The alert key when nothing is left to wait for and the
    // run touched any setting; nothing otherwise.
    std::optional<QString> end();
    // The answer to a request the run waits for: the alert key when it was the last one (after
    // end()). An answer the run does not wait for changes nothing and gives nothing.
    std::optional<QString> answered(Setting setting, bool ok);

    bool waitsFor(Setting setting) const;
    // Between begin() and the alert.
    bool isRunning() const { return m_running; }
    // Drops the run silently.
    void reset();

private:
    static int bit(Setting setting) { return 1 << static_cast<int>(setting); }
    std::optional<QString> finishIfDone();

    bool m_running = false;
    bool m_ended = false;
    int m_touched = 0;
    int m_pending = 0;
    int m_failed = 0;
};
