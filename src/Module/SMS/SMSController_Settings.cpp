// SMSController: the SMS settings page, the archive, the export to a text file and handing a
// sender to the contacts.

#include "Module/SMS/SMSController.h"
#include "Module/SMS/SMSListModel.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/SettingItemAgent.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/SMS/SMSExportPanel.h"
#include "Module/SMS/SMSSettingApplyRun.h"
#include "Module/SMS/SMSSettingPage.h"
#include "Module/SMS/SMSStorage.h"
#include "Module/SMS/SMSValidityCodes.h"
#include "SystemUtility/AppConfig.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QPushButton>
#include <QWidget>

namespace {

Q_LOGGING_CATEGORY(lcSmsSettings, "cm.sms.settings")

namespace WM = WorkMessage;
using SmsSettingKind = SMSSettingApplyRun::Setting;

// The computer store, as the contacts module numbers its stores.
constexpr int kSmsSettingsComputerStore = 2;

} // namespace

// Everything the settings page keeps between calls, built by initSettings. The reply handlers,
// resetSettings and settingsEnableChanged check m_settings for null. restoreUIState,
// updateApplyBtnState, finishApply and the SMSUI methods do not, so they may run only after
// initSettings.
struct SMSController::SettingsState {
    SettingsState(Edition edition, SMSExportPanel::DetailOf detailOf, SMSExportPanel::Failed exportFailed)
        : page(edition)
        , applyStaysEnabled(edition == Edition::B)
        , exportPanel(std::move(detailOf), std::move(exportFailed))
    {
    }

    SMSSettingPage page;
    // Created on the first request in getSettingItemByID. It is given the page's view, and being
    // declared after the page it is destroyed before it.
    std::unique_ptr<SettingItemAgent> agent;
    // Keeps track of one press of Apply: which settings were settled on the spot and which still
    // wait for the modem's answer.
    SMSSettingApplyRun run;
    // What the run asked the modem for, stored when it answers yes.
    std::optional<int> requestedVP;
    // Kept here because handleSetStatusReport takes the new flag from this field and not from the
    // reply.
    std::optional<bool> requestedReport;
    // Edition B: pressing Apply leaves it enabled.
    bool applyStaysEnabled;
    SMSExportPanel exportPanel;
};

// ---- Page ----------------------------------------------------------------------------------------

void SMSController::initSettings()
{
    // Has to be assigned before the signals are connected and the stored values shown. Setting the
    // validity popup emits currentIndexChanged, whose handler goes straight to m_settings->page.
    m_settings = std::make_shared<SettingsState>(
        edition(), [this](const MessageItem& item) { return getMessageDetail(item); },
        [this](const QString& path, const QString& error) {
            qCWarning(lcSmsSettings, "export to %s failed: %s", qPrintable(path), qPrintable(error));
            alert(QStringLiteral("IDS_SMS_EXPORT_KO"));
        });
    SMSSettingPage& page = m_settings->page;
    page.localize();
    _viewSetting = page._viewSetting;

    page._txtServiceCenter->setTextChangeCallback([this] { actionSMSSettingUIDataChanged(); }, this);
    QObject::connect(page._popupBtnVP, &QComboBox::currentIndexChanged, this,
                     [this](int) { handlePopVpSelectAction(); });
    QObject::connect(page._matrixMessageAlertCheck, &CNSMatrix::cellClicked, this,
                     [this](int) { actionSMSSettingUIDataChanged(); });
    QObject::connect(page._matrixDeliveryReportCheck, &CNSMatrix::cellClicked, this,
                     [this](int) { actionSMSSettingUIDataChanged(); });
    QObject::connect(page._btnSMSSettingOK, &QPushButton::clicked, this, [this] { actionSMSSettingOK(); });
    QObject::connect(page._btnSMSSettingCancel, &QPushButton::clicked, this, [this] { actionSMSSettingCancel(); });

    if (_menuAchieve)
        QObject::connect(_menuAchieve, &QAction::triggered, this, [this] { actionAchieved(); });
    if (_menuExport)
        QObject::connect(_menuExport, &QAction::triggered, this, [this] { actionExport(); });
    if (_menuSaveContact)
        QObject::connect(_menuSaveContact, &QAction::triggered, this, [this] { actionSaveContact(); });

    registerReply(WM::SMS_SET_SC, &SMSController::handleSetServiceCentre);
    registerReply(WM::SMS_SET_VALID_PERIOD, &SMSController::handleSetValidPeriod);
    registerReply(WM::SMS_SET_STATUS_REPORT, &SMSController::handleSetStatusReport);

    // The stored values are read before restoreUIState, which copies these members into the
    // widgets.
    readStoredSettings();
    restoreUIState();
    // Usable once the chain has read the service centre.
    _viewSetting->setEnabled(false);
    // Blanks the message alert check and the service centre that restoreUIState may have filled
    // in, until settingsEnableChanged is called with true.
    settingsEnableChanged(false);
}

// Ends the current session but keeps the page and its wiring, so m_settings stays valid and
// startSettings can be called again.
void SMSController::resetSettings()
{
    if (!m_settings)
        return;
    // An apply in flight ends here without an alert; its answers, should any come, find no run.
    m_settings->run.reset();
    m_settings->requestedVP.reset();
    m_settings->requestedReport.reset();
    m_settings->exportPanel.close();
}

// Shows the stored settings and sends the validity period to the modem outside any apply. Since no
// run waits for that answer, handleSetValidPeriod takes its start-up branch.
void SMSController::startSettings()
{
    readStoredSettings();
    SMSUISoundSetEnable(_blSoundEnabled);
    SMSUISetDeliveryReportEnable(_blDeliveryReportEnabled);
    SMSUISetVp(_nPreSetVP);
    sendSMSVaildPeriod(_nPreSetVP);
}

// Loads the three stored settings into members, which then serve as the reference for what the
// user has changed. Without a configuration the defaults are the longest validity, sound on and
// delivery reports off.
void SMSController::readStoredSettings()
{
    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
    if (!config) {
        qCWarning(lcSmsSettings, "no configuration: SMS settings at their defaults");
        _nPreSetVP = SMSValidityCodes::kLongest;
        _blSoundEnabled = true;
        _blDeliveryReportEnabled = false;
        return;
    }
    // The code is brought into the usable range in memory only. The configuration is corrected
    // later, in handleSetValidPeriod, once the modem has accepted the value.
    _nPreSetVP = SMSValidityCodes::effectiveCode(config->getSMSValidityPeriod());
    _blSoundEnabled = config->getSMSIncomingSoundEnable();
    _blDeliveryReportEnabled = config->getSMSDeliveryReportEnable();
}

// The identifier is compared with the localized title, so callers must pass the text in the
// current language. The agent is built once and remains owned by m_settings, and the caller gets a
// plain pointer to it.
SettingItemAgent* SMSController::getSettingItemByID(const QString& identifier)
{
    const QString title = localizedText(QStringLiteral("IDS_SMS_SETTINGS"));
    if (identifier != title || !m_settings)
        return nullptr;
    if (!m_settings->agent)
        m_settings->agent = std::make_unique<SettingItemAgent>(
            m_settings->page._viewSetting, title, title, [this] { settingViewSelected(); }, this);
    return m_settings->agent.get();
}

// Requires initSettings to have run, as it returns a reference and has no way to say that there is
// no page.
const SMSSettingPage& SMSController::settingPage() const
{
    return m_settings->page;
}

QFileDialog* SMSController::exportDialog() const
{
    return m_settings ? m_settings->exportPanel.dialog() : nullptr;
}

void SMSController::settingViewSelected()
{
    restoreUIState();
}

// Switching on fills the widgets from the members. Switching off blanks the alert check and the
// centre, while the validity period and the delivery report check keep what they show.
void SMSController::settingsEnableChanged(bool flag)
{
    if (!m_settings)
        return;
    if (flag) {
        restoreUIState();
        // Needed in addition to restoreUIState, which refreshes the button only when
        // m_settingEnabled is set.
        updateApplyBtnState();
        return;
    }
    SMSSettingPage::deselect(m_settings->page._matrixMessageAlertCheck);
    m_settings->page._txtServiceCenter->clear();
}

// Puts the stored values back into the widgets and tells whether any widget had to change.
// actionSMSSettingCancel uses the result to decide between undoing edits and leaving the page.
bool SMSController::restoreUIState()
{
    bool changed = SMSUISoundSetEnable(_blSoundEnabled);
    // The setter stands to the left of the || on purpose: the other way round, an earlier change
    // would short-circuit the expression and this widget would not be restored.
    changed = SMSUISetVp(_nPreSetVP) || changed;
    changed = SMSUISetDeliveryReportEnable(_blDeliveryReportEnabled) || changed;
    // The centre is known once the page is enabled (an empty centre is a centre too).
    if (m_settingEnabled) {
        // Written only if different, so an unchanged centre does not count as a change for Cancel.
        CNSTextField* field = m_settings->page._txtServiceCenter;
        if (field->text() != _strSMSCenter) {
            field->setText(_strSMSCenter);
            changed = true;
        }
        updateApplyBtnState();
    }
    return changed;
}

// Apply is enabled when at least one of the four widgets differs from its stored value. Editing
// the centre and then typing the old number back disables it again.
void SMSController::updateApplyBtnState()
{
    const SMSSettingPage& page = m_settings->page;
    const bool differs = SMSUISoundCheckEnable() != _blSoundEnabled
                         || SMSUIDeliveryReportEnable() != _blDeliveryReportEnabled
                         || page._popupBtnVP->currentIndex() != _nPreSetVP
                         || page._txtServiceCenter->text() != _strSMSCenter;
    // Edition A keeps Apply off until the pending apply has its answers.
    const bool waiting = m_settings->run.isRunning() && !m_settings->applyStaysEnabled;
    // Both conditions are needed: during a pending apply in edition A the widgets still differ
    // from the stored values, because those change only with the answers.
    page._btnSMSSettingOK->setEnabled(differs && !waiting);
}

void SMSController::actionSMSSettingUIDataChanged()
{
    updateApplyBtnState();
}

void SMSController::handlePopVpSelectAction()
{
    updateApplyBtnState();
}

bool SMSController::SMSUISoundCheckEnable() const
{
    return SMSSettingPage::isOn(m_settings->page._matrixMessageAlertCheck);
}

bool SMSController::SMSUIDeliveryReportEnable() const
{
    return SMSSettingPage::isOn(m_settings->page._matrixDeliveryReportCheck);
}

bool SMSController::SMSUISoundSetEnable(bool enable)
{
    return SMSSettingPage::setOn(m_settings->page._matrixMessageAlertCheck, enable);
}

bool SMSController::SMSUISetDeliveryReportEnable(bool enable)
{
    return SMSSettingPage::setOn(m_settings->page._matrixDeliveryReportCheck, enable);
}

// The code doubles as the row in the popup. Returns true only if the row moved, which is what
// restoreUIState adds up. An unchanged row is not set again.
bool SMSController::SMSUISetVp(int code)
{
    const int row = SMSValidityCodes::effectiveCode(code);
    QComboBox* popup = m_settings->page._popupBtnVP;
    if (popup->currentIndex() == row)
        return false;
    popup->setCurrentIndex(row);
    return true;
}

BLSmsValidPeriod SMSController::getVaildPeriodByVPCode(int code)
{
    return SMSValidityCodes::periodForCode(code);
}

// Returns the result of send, where 0 means that the request went out. actionSMSSettingOK relies
// on this to choose between waiting for an answer and settling the setting as failed.
int SMSController::sendSMSVaildPeriod(int code)
{
    return send(WM::SMS_SET_VALID_PERIOD, QVariant::fromValue(getVaildPeriodByVPCode(code)));
}

// ---- Apply and Cancel ----------------------------------------------------------------------------

void SMSController::actionSMSSettingOK()
{
    SettingsState& state = *m_settings;
    // Only one apply can be open at a time. This check matters most in edition B, where the button
    // stays enabled and can be pressed again while answers are outstanding.
    if (!state.run.begin()) {
        qCInfo(lcSmsSettings, "apply pressed while the previous one waits: ignored");
        return;
    }
    const SMSSettingPage& page = state.page;
    if (!state.applyStaysEnabled)
        page._btnSMSSettingOK->setEnabled(false);
    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();

    // The sound setting does not involve the modem, so it is settled at once. The member follows
    // only if the configuration took the value, and after a failure the widget still differs from
    // it.
    if (SMSUISoundCheckEnable() != _blSoundEnabled) {
        // The widget is known to differ from the stored flag, so the opposite of the stored flag
        // is what it shows: stored true and the box cleared gives false.
        const bool wanted = !_blSoundEnabled;
        const bool stored = config && config->setSMSIncomingSoundEnable(wanted);
        if (stored)
            _blSoundEnabled = wanted;
        state.run.settled(SmsSettingKind::Sound, stored);
    }

    const QString centre = page._txtServiceCenter->text();
    // The setting ends up either waiting for the modem or settled as failed. _strSMSCenter is left
    // alone here and changes when handleSetServiceCentre gets a positive answer.
    if (centre != _strSMSCenter) {
        // An empty number would erase the modem's centre: refused here.
        if (centre.isEmpty())
            state.run.settled(SmsSettingKind::ServiceCentre, false);
        else if (send(WM::SMS_SET_SC, centre) == 0)
            state.run.sent(SmsSettingKind::ServiceCentre);
        else
            state.run.settled(SmsSettingKind::ServiceCentre, false);
    }

    if (SMSUIDeliveryReportEnable() != _blDeliveryReportEnabled) {
        const bool wanted = !_blDeliveryReportEnabled;
        // Recorded before the request goes out, so the value is in place whenever the answer
        // arrives.
        state.requestedReport = wanted;
        // This request carries the flag as text, not as a boolean.
        const QString flag = wanted ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (send(WM::SMS_SET_STATUS_REPORT, flag) == 0)
            state.run.sent(SmsSettingKind::StatusReport);
        else
            state.run.settled(SmsSettingKind::StatusReport, false);
    }

    const int row = page._popupBtnVP->currentIndex();
    // A combo box without a selection reports row -1, which is not a validity code and must not be
    // sent.
    if (row >= 0 && row != _nPreSetVP) {
        state.requestedVP = row;
        if (sendSMSVaildPeriod(row) == 0)
            state.run.sent(SmsSettingKind::ValidityPeriod);
        else
            state.run.settled(SmsSettingKind::ValidityPeriod, false);
    }

    // If the sound was the only change, no modem answer will follow, so this call is what
    // completes the apply. With requests outstanding, finishApply returns at once and the reply
    // handlers call it again.
    finishApply(state.run.end());
}

// Called after the press and after each answer to an apply, and acts only when the run is over.
// With a centre and a period both sent, the press and the first answer return early, and the
// second answer restores the button and shows the alert, if there is one.
void SMSController::finishApply(const std::optional<QString>& alertKey)
{
    SettingsState& state = *m_settings;
    if (state.run.isRunning())
        return;
    if (state.applyStaysEnabled)
        state.page._btnSMSSettingOK->setEnabled(true);
    else
        updateApplyBtnState();
    if (alertKey)
        alert(*alertKey);
}

// On success the centre is taken from the reply's user info, not from the text field, which the
// user may have edited since. This happens even without a settings page.
void SMSController::handleSetServiceCentre(const QVariantMap& reply)
{
    const bool ok = WorkNotification::GetErrorCode(reply) == 0;
    if (ok) {
        _strSMSCenter = WorkNotification::GetUserInfo(reply).toString();
    } else {
        qCWarning(lcSmsSettings, "service centre not set: %d", WorkNotification::GetErrorCode(reply));
    }
    if (!m_settings)
        return;
    // The new centre is already stored at this point, so the button is worked out against the
    // current value.
    finishApply(m_settings->run.answered(SmsSettingKind::ServiceCentre, ok));
}

// Handles two kinds of answer: the one to startSettings and the one to an apply. Whether the run
// waits for the validity period tells them apart.
void SMSController::handleSetValidPeriod(const QVariantMap& reply)
{
    const bool ok = WorkNotification::GetErrorCode(reply) == 0;
    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
    if (!m_settings)
        return;
    SettingsState& state = *m_settings;
    if (!state.run.waitsFor(SmsSettingKind::ValidityPeriod)) {
        // The start-up's own request: a stored code out of range is written back as the one sent.
        if (ok && config && config->getSMSValidityPeriod() != _nPreSetVP)
            config->setSMSValidityPeriod(_nPreSetVP);
        return;
    }
    // The stored code moves only after the modem's yes. After a refusal it keeps the old value, so
    // the popup still counts as changed and the user can apply again.
    if (ok && state.requestedVP) {
        _nPreSetVP = *state.requestedVP;
        if (config)
            config->setSMSValidityPeriod(_nPreSetVP);
    } else if (!ok) {
        qCWarning(lcSmsSettings, "validity period not set: %d", WorkNotification::GetErrorCode(reply));
    }
    // Cleared whatever the outcome, so the value cannot be taken for that of a later apply.
    state.requestedVP.reset();
    finishApply(state.run.answered(SmsSettingKind::ValidityPeriod, ok));
}

// Success takes two steps: the modem accepts the flag and the configuration stores it. If either
// fails, the member keeps its old value and the apply is told that this setting failed.
void SMSController::handleSetStatusReport(const QVariantMap& reply)
{
    bool ok = WorkNotification::GetErrorCode(reply) == 0;
    if (!m_settings)
        return;
    SettingsState& state = *m_settings;
    // The start-up sends the stored flag; only an apply's answer changes anything.
    if (!state.run.waitsFor(SmsSettingKind::StatusReport))
        return;
    if (ok && state.requestedReport) {
        const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
        ok = config && config->setSMSDeliveryReportEnable(*state.requestedReport);
        if (ok)
            _blDeliveryReportEnabled = *state.requestedReport;
    }
    // The number logged is the modem's code, so a 0 here means that the modem agreed but the flag
    // could not be stored in the configuration.
    if (!ok)
        qCWarning(lcSmsSettings, "status report flag not set: %d", WorkNotification::GetErrorCode(reply));
    state.requestedReport.reset();
    finishApply(state.run.answered(SmsSettingKind::StatusReport, ok));
}

// Works in two stages. If there are edits, the first press undoes them and stays on the page. With
// nothing to undo, it leaves for the network settings.
void SMSController::actionSMSSettingCancel()
{
    if (restoreUIState()) {
        // restoreUIState refreshes the button only when the page is enabled, so it is done here
        // for the other case.
        updateApplyBtnState();
        return;
    }
    if (APPShell* shell = g_APPShell())
        shell->switch2Setting(localizedText(QStringLiteral("IDS_NETWORK_SETTINGS")));
}

// ---- Archive, export, save as contact ------------------------------------------------------------

void SMSController::actionAchieved()
{
    // Archiving is offered for received messages only and does nothing in the other boxes.
    if (currentBox() != BoxInbox)
        return;
    const QList<MessageItem> chosen = fillSelectItemArray();
    SMSStorage* store = storage();
    if (chosen.isEmpty() || !store)
        return;
    QList<MessageItem> copies;
    copies.reserve(chosen.size());
    for (const MessageItem& item : chosen) {
        // Works on a copy, so the original stays in the inbox with its own store and box type.
        MessageItem copy = item.copyMe();
        copy.setStore(SmsKeys::kStorageLocal);
        copy.setBoxType(SmsKeys::kBoxArchive);
        copies.append(copy);
    }
    // All copies in one write; a failed write keeps them for the next one.
    const int result = store->saveMessageItems(copies);
    // Checked before the view is touched: without an archive box in the store, nothing may appear
    // in the archive list either.
    if (result == SMSStorage::NoSuchBox) {
        qCWarning(lcSmsSettings, "archive: the store has no archive box");
        return;
    }
    // The size is read again on each pass, so the copies are appended in the order of the
    // selection: with 5 archived messages, two copies go to positions 5 and 6.
    for (const MessageItem& copy : copies)
        m_model->insertRecord(BoxArchive, static_cast<int>(m_model->box(BoxArchive)->size()), copy);
    reportSaveResult(result);
}

// Hands the selected messages to the panel. A failure is not returned here but arrives through the
// callback set in initSettings, which logs it and shows an alert.
void SMSController::actionExport()
{
    const QList<MessageItem> chosen = fillSelectItemArray();
    if (chosen.isEmpty() || !m_settings)
        return;
    m_settings->exportPanel.open(mainWindow(), chosen);
}

// Passes on the number of the first selected message, even if several are selected. The name is
// left empty, and the record is posted as a notification, so this page does not learn whether a
// contact was saved.
void SMSController::actionSaveContact()
{
    const QList<MessageItem> chosen = fillSelectItemArray();
    if (chosen.isEmpty())
        return;
    const QVariantMap record {
        { QStringLiteral("PB_STORE"), kSmsSettingsComputerStore },
        { QStringLiteral("PB_NAME"), QString() },
        { QStringLiteral("PB_NUMBER"), chosen.constFirst().getFristNumber() },
    };
    m_context.center.post(PhoneBookNotification::PB_SAVE, { { PhoneBookNotification::VALUE_OBJECT, record } }, this);
}
