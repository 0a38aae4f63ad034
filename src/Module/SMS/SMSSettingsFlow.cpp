// SMSSettingsFlow: the SMS settings page of editions A and B.

#include "Module/SMS/SMSSettingsFlow.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/SettingItemAgent.h"
#include "Module/SMS/SMSValidityCodes.h"
#include "SystemUtility/AppConfig.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QPushButton>
#include <QWidget>

namespace {

Q_LOGGING_CATEGORY(lcSmsSettings, "cm.sms.settings")

namespace WM = WorkMessage;
using SmsSettingKind = SMSSettingApplyRun::Setting;

} // namespace

// The later members read m_host, since the parameter has been moved from. m_host must therefore be
// declared before them in the class.
SMSSettingsFlow::SMSSettingsFlow(Host host)
    : m_host(std::move(host))
    , m_page(m_host.edition)
    , m_applyStaysEnabled(m_host.edition == Edition::B)
{
    SMSSettingPage& page = m_page;
    page.localize();

    page._txtServiceCenter->setTextChangeCallback([this] { actionSMSSettingUIDataChanged(); }, this);
    QObject::connect(page._popupBtnVP, &QComboBox::currentIndexChanged, this,
                     [this](int) { handlePopVpSelectAction(); });
    QObject::connect(page._matrixMessageAlertCheck, &CNSMatrix::cellClicked, this,
                     [this](int) { actionSMSSettingUIDataChanged(); });
    QObject::connect(page._matrixDeliveryReportCheck, &CNSMatrix::cellClicked, this,
                     [this](int) { actionSMSSettingUIDataChanged(); });
    QObject::connect(page._btnSMSSettingOK, &QPushButton::clicked, this, [this] { actionSMSSettingOK(); });
    QObject::connect(page._btnSMSSettingCancel, &QPushButton::clicked, this, [this] { actionSMSSettingCancel(); });

    // The handlers are in place before start() sends the first request.
    m_host.registerReply(WM::SMS_SET_SC, [this](const QVariantMap& reply) { handleSetServiceCentre(reply); });
    m_host.registerReply(WM::SMS_SET_VALID_PERIOD, [this](const QVariantMap& reply) { handleSetValidPeriod(reply); });
    m_host.registerReply(WM::SMS_SET_STATUS_REPORT,
                         [this](const QVariantMap& reply) { handleSetStatusReport(reply); });

    readStoredSettings();
    restoreUIState();
    // Usable once the chain has read the service centre.
    page._viewSetting->setEnabled(false);
    // Takes back the alert choice and the centre shown by restoreUIState(); the validity period
    // and the report choice keep their stored values.
    settingsEnableChanged(false);
}

SMSSettingsFlow::~SMSSettingsFlow() = default;

// ---- Page ----------------------------------------------------------------------------------------

void SMSSettingsFlow::reset()
{
    // An apply in flight ends here without an alert; its answers, should any come, find no run.
    m_run.reset();
    // Dropped together with the run: these are the values a successful answer would store.
    m_requestedVP.reset();
    m_requestedReport.reset();
}

// Shows the stored values again and sends the validity period to the modem. No apply run waits for
// that reply, so handleSetValidPeriod() treats it as the start-up's.
void SMSSettingsFlow::start()
{
    readStoredSettings();
    SMSUISoundSetEnable(_blSoundEnabled);
    SMSUISetDeliveryReportEnable(_blDeliveryReportEnabled);
    SMSUISetVp(_nPreSetVP);
    sendSMSVaildPeriod(_nPreSetVP);
}

void SMSSettingsFlow::readStoredSettings()
{
    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
    if (!config) {
        qCWarning(lcSmsSettings, "no configuration: SMS settings at their defaults");
        _nPreSetVP = SMSValidityCodes::kLongest;
        _blSoundEnabled = true;
        _blDeliveryReportEnabled = false;
        return;
    }
    // A stored code out of range is replaced here in memory only; the configuration is corrected
    // once the modem has accepted the code.
    _nPreSetVP = SMSValidityCodes::effectiveCode(config->getSMSValidityPeriod());
    _blSoundEnabled = config->getSMSIncomingSoundEnable();
    _blDeliveryReportEnabled = config->getSMSDeliveryReportEnable();
}

SettingItemAgent* SMSSettingsFlow::getSettingItemByID(const QString& identifier)
{
    const QString title = localizedText(QStringLiteral("IDS_SMS_SETTINGS"));
    // Identifiers are compared with the localized title, so the caller has to ask with the same
    // text.
    if (identifier != title)
        return nullptr;
    // Made at the first request and kept: later calls get the same agent, which stays owned by
    // this object.
    if (!m_agent)
        m_agent = std::make_unique<SettingItemAgent>(m_page._viewSetting, title, title,
                                                     [this] { settingViewSelected(); }, this);
    return m_agent.get();
}

void SMSSettingsFlow::settingViewSelected()
{
    restoreUIState();
}

void SMSSettingsFlow::settingsEnableChanged(bool flag)
{
    // Enabling shows the stored values again. Disabling blanks the alert group and the centre,
    // which stay so until the next restore.
    if (flag) {
        restoreUIState();
        updateApplyBtnState();
        return;
    }
    SMSSettingPage::deselect(m_page._matrixMessageAlertCheck);
    m_page._txtServiceCenter->clear();
}

// Puts the stored values back on the page and tells whether anything had to change, which is how
// Cancel decides what to do.
bool SMSSettingsFlow::restoreUIState()
{
    bool changed = SMSUISoundSetEnable(_blSoundEnabled);
    // The setter stands left of ||, so it runs even when changed is already true. The other way
    // round, a restored sound switch would leave the validity period unrestored.
    changed = SMSUISetVp(_nPreSetVP) || changed;
    changed = SMSUISetDeliveryReportEnable(_blDeliveryReportEnabled) || changed;
    // The centre is known once the page is enabled (an empty centre is a centre too).
    if (m_host.enabled) {
        CNSTextField* field = m_page._txtServiceCenter;
        // Compared first, so an unchanged centre does not count as a change.
        if (field->text() != m_host.serviceCentre) {
            field->setText(m_host.serviceCentre);
            changed = true;
        }
        updateApplyBtnState();
    }
    return changed;
}

void SMSSettingsFlow::updateApplyBtnState()
{
    // Compares the page with the stored values, not with the last edit. With code 2 stored,
    // picking row 3 turns Apply on and going back to row 2 turns it off again.
    const bool differs = SMSUISoundCheckEnable() != _blSoundEnabled
                         || SMSUIDeliveryReportEnable() != _blDeliveryReportEnabled
                         || m_page._popupBtnVP->currentIndex() != _nPreSetVP
                         || m_page._txtServiceCenter->text() != m_host.serviceCentre;
    // Edition A keeps Apply off until the pending apply has its answers.
    const bool waiting = m_run.isRunning() && !m_applyStaysEnabled;
    m_page._btnSMSSettingOK->setEnabled(differs && !waiting);
}

void SMSSettingsFlow::actionSMSSettingUIDataChanged()
{
    updateApplyBtnState();
}

void SMSSettingsFlow::handlePopVpSelectAction()
{
    updateApplyBtnState();
}

bool SMSSettingsFlow::SMSUISoundCheckEnable() const
{
    return SMSSettingPage::isOn(m_page._matrixMessageAlertCheck);
}

bool SMSSettingsFlow::SMSUIDeliveryReportEnable() const
{
    return SMSSettingPage::isOn(m_page._matrixDeliveryReportCheck);
}

bool SMSSettingsFlow::SMSUISoundSetEnable(bool enable)
{
    return SMSSettingPage::setOn(m_page._matrixMessageAlertCheck, enable);
}

bool SMSSettingsFlow::SMSUISetDeliveryReportEnable(bool enable)
{
    return SMSSettingPage::setOn(m_page._matrixDeliveryReportCheck, enable);
}

bool SMSSettingsFlow::SMSUISetVp(int code)
{
    const int row = SMSValidityCodes::effectiveCode(code);
    QComboBox* popup = m_page._popupBtnVP;
    if (popup->currentIndex() == row)
        return false;
    // Emits currentIndexChanged, so setting the row from code also refreshes Apply through
    // handlePopVpSelectAction().
    popup->setCurrentIndex(row);
    return true;
}

BLSmsValidPeriod SMSSettingsFlow::getVaildPeriodByVPCode(int code)
{
    return SMSValidityCodes::periodForCode(code);
}

// Turns the row's code into the period the modem request takes. Returns the host's result: 0 means
// the request went out and a reply is to be awaited.
int SMSSettingsFlow::sendSMSVaildPeriod(int code)
{
    return m_host.send(WM::SMS_SET_VALID_PERIOD, QVariant::fromValue(getVaildPeriodByVPCode(code)));
}

// ---- Apply and Cancel ----------------------------------------------------------------------------

void SMSSettingsFlow::actionSMSSettingOK()
{
    // Matters for edition B, whose Apply stays enabled during a run: a second press must not mix
    // its requests with the first one's.
    if (!m_run.begin()) {
        qCInfo(lcSmsSettings, "apply pressed while the previous one waits: ignored");
        return;
    }
    const SMSSettingPage& page = m_page;
    if (!m_applyStaysEnabled)
        page._btnSMSSettingOK->setEnabled(false);
    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();

    if (SMSUISoundCheckEnable() != _blSoundEnabled) {
        const bool wanted = !_blSoundEnabled;
        // The sound switch lives in the configuration alone, so its result is known at once. If it
        // cannot be stored, _blSoundEnabled keeps its value and the page still shows a difference.
        const bool stored = config && config->setSMSIncomingSoundEnable(wanted);
        if (stored)
            _blSoundEnabled = wanted;
        m_run.settled(SmsSettingKind::Sound, stored);
    }

    const QString centre = page._txtServiceCenter->text();
    // The known centre is not changed here; handleSetServiceCentre() takes it from the reply.
    if (centre != m_host.serviceCentre) {
        // An empty number would erase the modem's centre: refused here.
        if (centre.isEmpty())
            m_run.settled(SmsSettingKind::ServiceCentre, false);
        else if (m_host.send(WM::SMS_SET_SC, centre) == 0)
            m_run.sent(SmsSettingKind::ServiceCentre);
        else
            m_run.settled(SmsSettingKind::ServiceCentre, false);
    }

    if (SMSUIDeliveryReportEnable() != _blDeliveryReportEnabled) {
        const bool wanted = !_blDeliveryReportEnabled;
        // Remembered for the reply handler, because the user may change the switch again before
        // the answer comes.
        m_requestedReport = wanted;
        const QString flag = wanted ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        // When the request does not go out, no answer will come. It is settled as failed at once,
        // or the run would wait for it without end.
        if (m_host.send(WM::SMS_SET_STATUS_REPORT, flag) == 0)
            m_run.sent(SmsSettingKind::StatusReport);
        else
            m_run.settled(SmsSettingKind::StatusReport, false);
    }

    const int row = page._popupBtnVP->currentIndex();
    // A pop-up without a current row gives -1, which is no code to send.
    if (row >= 0 && row != _nPreSetVP) {
        m_requestedVP = row;
        if (sendSMSVaildPeriod(row) == 0)
            m_run.sent(SmsSettingKind::ValidityPeriod);
        else
            m_run.settled(SmsSettingKind::ValidityPeriod, false);
    }

    // With only the sound changed nothing is pending, so end() gives its alert key right here.
    // With a centre request out as well it gives nothing, and the alert comes with the answer.
    finishApply(m_run.end());
}

// Called after Apply and after each awaited answer. It acts once the run is over, whether or not
// there is an alert to show.
void SMSSettingsFlow::finishApply(const std::optional<QString>& alertKey)
{
    if (m_run.isRunning())
        return;
    // Edition B gets Apply back in any case. Edition A gets it only if the page still differs from
    // the stored values, as after a failed setting, which can then be tried again.
    if (m_applyStaysEnabled)
        m_page._btnSMSSettingOK->setEnabled(true);
    else
        updateApplyBtnState();
    if (alertKey)
        m_host.alert(*alertKey);
}

void SMSSettingsFlow::handleSetServiceCentre(const QVariantMap& reply)
{
    const bool ok = WorkNotification::GetErrorCode(reply) == 0;
    if (ok) {
        // Takes the centre the reply carries, not the field's text, which may have been edited
        // since. This happens even when no run waits for the answer.
        m_host.serviceCentre = WorkNotification::GetUserInfo(reply).toString();
    } else {
        qCWarning(lcSmsSettings, "service centre not set: %d", WorkNotification::GetErrorCode(reply));
    }
    finishApply(m_run.answered(SmsSettingKind::ServiceCentre, ok));
}

void SMSSettingsFlow::handleSetValidPeriod(const QVariantMap& reply)
{
    const bool ok = WorkNotification::GetErrorCode(reply) == 0;
    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
    if (!m_run.waitsFor(SmsSettingKind::ValidityPeriod)) {
        // The start-up's own request: a stored code out of range is written back as the one sent.
        if (ok && config && config->getSMSValidityPeriod() != _nPreSetVP)
            config->setSMSValidityPeriod(_nPreSetVP);
        return;
    }
    // The code comes from the request, not from the pop-up, which may show another row by now.
    // After a failure _nPreSetVP keeps the old code, so the page still differs.
    if (ok && m_requestedVP) {
        _nPreSetVP = *m_requestedVP;
        // Without a configuration the new code still holds for this session and the setting counts
        // as applied.
        if (config)
            config->setSMSValidityPeriod(_nPreSetVP);
    } else if (!ok) {
        qCWarning(lcSmsSettings, "validity period not set: %d", WorkNotification::GetErrorCode(reply));
    }
    m_requestedVP.reset();
    finishApply(m_run.answered(SmsSettingKind::ValidityPeriod, ok));
}

void SMSSettingsFlow::handleSetStatusReport(const QVariantMap& reply)
{
    bool ok = WorkNotification::GetErrorCode(reply) == 0;
    // The start-up sends the stored flag; only an apply's answer changes anything.
    if (!m_run.waitsFor(SmsSettingKind::StatusReport))
        return;
    if (ok && m_requestedReport) {
        const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
        // The modem's success is not enough: the flag must also be stored. If that fails, the
        // setting counts as failed and the known value stays.
        ok = config && config->setSMSDeliveryReportEnable(*m_requestedReport);
        if (ok)
            _blDeliveryReportEnabled = *m_requestedReport;
    }
    // A code of 0 in this line means that the modem accepted the flag but it could not be stored.
    if (!ok)
        qCWarning(lcSmsSettings, "status report flag not set: %d", WorkNotification::GetErrorCode(reply));
    m_requestedReport.reset();
    finishApply(m_run.answered(SmsSettingKind::StatusReport, ok));
}

void SMSSettingsFlow::actionSMSSettingCancel()
{
    // The first press undoes the edits and stays on the page; a press with nothing to undo leaves
    // for the network settings. A running apply is not stopped, and its answers are still handled.
    if (restoreUIState()) {
        updateApplyBtnState();
        return;
    }
    if (APPShell* shell = g_APPShell())
        shell->switch2Setting(localizedText(QStringLiteral("IDS_NETWORK_SETTINGS")));
}
