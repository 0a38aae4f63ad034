// Zelmora's SMS settings sheet: service centre, validity of sent messages, new-message sound.
#include "editions/c/SMSSettingsSheet.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/ModuleChannel.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelmora {

namespace {

// The period record of a validity code: 0 six hours, 1 one day, any other one week.
BLSmsValidPeriod zSmsSettings_period(int code)
{
    // Only one unit is set and the others keep their defaults. Code 2 gives one week, and so does
    // -1.
    BLSmsValidPeriod period;
    if (code == 0)
        period.bHour = 6;
    else if (code == 1)
        period.bDay = 1;
    else
        period.bWeek = 1;
    return period;
}

} // namespace

// Only stores the references; the dialog is built when it is first shown.
SMSSettingsSheet::SMSSettingsSheet(Host host)
    : m_host(host)
{
}

SMSSettingsSheet::~SMSSettingsSheet()
{
    // The sheet's parent is the main window, which outlives the page.
    if (_winSMSSetting)
        delete _winSMSSetting.data();
}

int SMSSettingsSheet::sendSMSVaildPeriod(int code)
{
    return m_host.channel.send(WorkMessage::SMS_SET_VALID_PERIOD, QVariant::fromValue(zSmsSettings_period(code))) ? 0 : 32;
}

void SMSSettingsSheet::buildSettingSheet()
{
    // Window-modal on the main window, which also owns it. The widgets are children of the sheet,
    // so they go when it goes.
    auto* sheet = new QDialog(APPShell::getMainWindow());
    sheet->setObjectName(QStringLiteral("_winSMSSetting"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumWidth(380);
    sheet->setWindowTitle(localizedText("IDS_MAIN_ID_MENUITEM_SMS_SETTINGS"));
    auto* layout = new QVBoxLayout(sheet);
    auto* form = new QFormLayout;
    _txtServiceCenter = new CNSTextField(Edition::C, sheet);
    _txtServiceCenter->setObjectName(QStringLiteral("_txtServiceCenter"));
    _txtServiceCenter->setTextFormatType(1);
    _txtServiceCenter->setTextLimitMax(21);
    form->addRow(localizedText("IDS_SMSSETTINGDLG_STATIC_NUMBER"), _txtServiceCenter);
    _popupBtnVP = new QComboBox(sheet);
    _popupBtnVP->setObjectName(QStringLiteral("_popupBtnVP"));
    // The row number is the validity code that actionSMSSettingOK sends. A row added or moved here
    // needs the same change in zSmsSettings_period.
    _popupBtnVP->addItems({ localizedText("IDS_SMSSETTINGDLG_VP_SIX_HOUR"),
                            localizedText("IDS_SMSSETTINGDLG_VP_ONE_DAY"),
                            localizedText("IDS_SMSSETTINGDLG_VP_ONE_WEEK") });
    form->addRow(localizedText("IDS_SMSSETTINGDLG_STATIC_VP"), _popupBtnVP);
    layout->addLayout(form);
    _chkIncomingSMSSoundEnable = new QCheckBox(localizedText("IDS_SMSSETTINGDLG_BTN_ALERT"), sheet);
    _chkIncomingSMSSoundEnable->setObjectName(QStringLiteral("_chkIncomingSMSSoundEnable"));
    layout->addWidget(_chkIncomingSMSSoundEnable);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _btnSMSSettingCancel = new QPushButton(localizedText("IDS_COMMON_CANCEL"), sheet);
    _btnSMSSettingCancel->setObjectName(QStringLiteral("_btnSMSSettingCancel"));
    // Dialog buttons are auto-default unless told otherwise. Turning that off keeps Return on OK
    // even when Cancel has the focus.
    _btnSMSSettingCancel->setAutoDefault(false);
    _btnSMSSettingOK = new QPushButton(localizedText("IDS_COMMON_OK"), sheet);
    _btnSMSSettingOK->setObjectName(QStringLiteral("_btnSMSSettingOK"));
    _btnSMSSettingOK->setDefault(true);
    buttons->addWidget(_btnSMSSettingCancel);
    buttons->addWidget(_btnSMSSettingOK);
    layout->addLayout(buttons);
    connect(_btnSMSSettingOK, &QPushButton::clicked, this, [this] { actionSMSSettingOK(); });
    connect(_btnSMSSettingCancel, &QPushButton::clicked, this, [this] { actionSMSSettingCancel(); });
    // Escape and the close box cancel too.
    connect(sheet, &QDialog::rejected, this, [this] { closeWinSMSCenter(); });
    _winSMSSetting = sheet;
}

bool SMSSettingsSheet::settingSheetOpen() const
{
    return _winSMSSetting && _winSMSSetting->isVisible();
}

void SMSSettingsSheet::showSMSSetting()
{
    if (!_winSMSSetting)
        buildSettingSheet();
    // Until the centre has been read the field is left alone, so no unconfirmed value is shown.
    if (m_host.centreKnown)
        _txtServiceCenter->setText(m_host.serviceCentre);
    const std::shared_ptr<AppConfig> config = getAppConfig();
    const int code = config ? config->getSMSValidityPeriod() : -1;
    // Codes outside 0-2 (and none stored) are the week the modem was given.
    _popupBtnVP->setCurrentIndex(code >= 0 && code <= 2 ? code : 2);
    // The box shows the stored sound switch, so OK never changes it unasked.
    _chkIncomingSMSSoundEnable->setChecked(config ? config->getSMSIncomingSoundEnable() : true);
    // An earlier request may have left the button disabled.
    _btnSMSSettingOK->setEnabled(true);
    _winSMSSetting->open();
}

// Works in steps, each of which may end the method: store the sound, send the validity, then deal
// with the centre. Only a centre that was sent keeps the sheet waiting for an answer.
void SMSSettingsSheet::actionSMSSettingOK()
{
    if (!_winSMSSetting)
        return;
    const std::shared_ptr<AppConfig> config = getAppConfig();
    // Stored before the channel is checked, because this setting does not need the modem.
    if (config)
        config->setSMSIncomingSoundEnable(_chkIncomingSMSSoundEnable->isChecked());
    if (!m_host.channel.isOpen()) {
        CNSLOG(CNSLog::Warnning, "SMS settings: no channel, nothing sent");
        closeWinSMSCenter();
        return;
    }
    const int row = _popupBtnVP->currentIndex();
    // A stored code of 5 is shown as row 2, and as 2 differs from 5, OK sends the week. Without a
    // configuration there is nothing to compare with, so the row is sent.
    if (!config || row != config->getSMSValidityPeriod()) {
        m_host.presetValidity = row;
        sendSMSVaildPeriod(row);
    }
    const QString centre = _txtServiceCenter->text();
    // An unchanged centre needs no request, so no answer will come to close the sheet; it is
    // closed here.
    if (centre == m_host.serviceCentre) {
        closeWinSMSCenter();
        return;
    }
    if (centre.trimmed().isEmpty()) {
        // An empty centre would erase the modem's: not sent, the sheet stays for a number.
        CNSLOG(CNSLog::Warnning, "SMS settings: empty service centre not sent");
        return;
    }
    // The number is kept apart from the field, which may be edited or cleared before the answer
    // arrives. OK stays disabled meanwhile, so a second click cannot send another request.
    if (m_host.channel.send(WorkMessage::SMS_SET_SC, centre)) {
        m_requestedCentre = centre;
        _btnSMSSettingOK->setEnabled(false);
    }
}

// OK is enabled again whatever the answer, so that after an error the user can correct the number
// and retry.
void SMSSettingsSheet::handleSmsSetSC(const QVariantMap& reply)
{
    if (_btnSMSSettingOK)
        _btnSMSSettingOK->setEnabled(true);
    if (WorkNotification::GetErrorCode(reply) != 0)
        return; // silent: the sheet stays open
    // Taken over only once the modem has accepted it, so the next OK compares with the centre
    // really in use.
    m_host.serviceCentre = m_requestedCentre;
    closeWinSMSCenter();
}

void SMSSettingsSheet::actionSMSSettingCancel()
{
    closeWinSMSCenter();
}

// Reached from Cancel, from OK and from the dialog's own rejected signal. Calling it before the
// sheet is built does nothing.
void SMSSettingsSheet::closeWinSMSCenter()
{
    if (!_winSMSSetting)
        return;
    _txtServiceCenter->setText(QString());
    _btnSMSSettingOK->setEnabled(true);
    // After Escape the dialog is already hidden and needs no closing. Otherwise done() would emit
    // rejected and call this method again, so signals are blocked around it.
    if (_winSMSSetting->isVisible()) {
        const QSignalBlocker blocker(_winSMSSetting.data());
        _winSMSSetting->done(QDialog::Rejected);
    }
}

} // namespace zelmora
