#pragma once

// The SMS settings page of editions A and B: the controls (SMSSettingPage), the stored values they
// are compared with, Apply (one SMSSettingApplyRun) and Cancel, and the settings tab's agent. What
// belongs to the SMS page (channel, alerts, the service centre the start chain reads, whether the
// page is enabled) is reached through the Host. The SMS page owns the flow and keeps its public
// settings operations as forwards. Main thread only.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"
#include "Module/SMS/SMSSettingApplyRun.h"
#include "Module/SMS/SMSSettingPage.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class SettingItemAgent;

class SMSSettingsFlow : public QObject {
public:
    using ReplyHandler = std::function<void(const QVariantMap& reply)>;

    // What the flow needs from its page. The references must outlive the flow (the page owns it).
    struct Host {
        Edition edition;
        // Sends name with value as its "VALUE_OBJECT"; 0 when sent.
        std::function<int(const QString& name, const QVariant& value)> send;
        // An alert with the bundle's text for key on the main window.
        std::function<void(const QString& key)> alert;
        // Registers a reply handler on the page's work channel (kept across resets).
        std::function<void(const QString& name, ReplyHandler handler)> registerReply;
        // The modem's service centre: read by the start chain, written by a good apply.
        QString& serviceCentre;
        // The page is enabled once the chain has read the centre.
        const bool& enabled;
    };

    explicit SMSSettingsFlow(Host host);
    ~SMSSettingsFlow() override;
    SMSSettingsFlow(const SMSSettingsFlow&) = delete;
    SMSSettingsFlow& operator=(const SMSSettingsFlow&) = delete;

    // The page's root widget, disabled until the chain has read the centre.
    QWidget* view() const { return m_page._viewSetting; }
    const SMSSettingPage& page() const { return m_page; }

    // Ends a pending apply without an alert. Called when the page resets.
    void reset();
    // Start-chain step: reads the stored settings, shows them, sends the stored validity code.
    void start();
    SettingItemAgent* getSettingItemByID(const QString& identifier);
    // The page was picked in the settings tab: shows the stored values.
    void settingViewSelected();
    // Puts the stored values back into the controls; true when any control had to change.
    bool restoreUIState();
    // Apply is on while a control differs from its stored value (and no apply waits, edition A).
    void updateApplyBtnState();
    void actionSMSSettingUIDataChanged();
    void handlePopVpSelectAction();
    // Apply: stores the sound at once, sends what the modem keeps, one alert once all answered.
    void actionSMSSettingOK();
    // Cancel: restores the controls, or goes to the network settings when nothing had changed.
    void actionSMSSettingCancel();
    bool SMSUISoundCheckEnable() const;
    bool SMSUIDeliveryReportEnable() const;
    // Select the row for the value; true only when the control had to change.
    bool SMSUISoundSetEnable(bool enable);
    bool SMSUISetDeliveryReportEnable(bool enable);
    bool SMSUISetVp(int code);
    static BLSmsValidPeriod getVaildPeriodByVPCode(int code);
    int sendSMSVaildPeriod(int code);
    // The page's enabled state changed.
    void settingsEnableChanged(bool flag);

private:
    void handleSetServiceCentre(const QVariantMap& reply);
    void handleSetValidPeriod(const QVariantMap& reply);
    void handleSetStatusReport(const QVariantMap& reply);
    void readStoredSettings();
    void finishApply(const std::optional<QString>& alertKey);

    Host m_host;
    SMSSettingPage m_page;
    std::unique_ptr<SettingItemAgent> m_agent;
    SMSSettingApplyRun m_run;
    // What the run asked the modem for, stored when it answers yes.
    std::optional<int> m_requestedVP;
    std::optional<bool> m_requestedReport;
    // Edition B: pressing Apply leaves it enabled.
    bool m_applyStaysEnabled;
    // Stored values: what the modem and the configuration hold.
    int _nPreSetVP = 0;
    bool _blSoundEnabled = true;
    bool _blDeliveryReportEnabled = false;
};
