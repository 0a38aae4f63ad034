/*
 * Builds a window-modal sheet with two sound check boxes and passes the user's choice on as
 * signals. OK, Cancel and reject only emit a request, and the sheet stays open until endSheet is
 * called. The check boxes are public members, which is where their state is read after
 * okRequested.
 */
#include "editions/c/SystemSettingSheet.h"

#include "Shell/LocalizedText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelmora {

SystemSettingSheet::SystemSettingSheet(QWidget* window) : QDialog(window)
{
    setObjectName(QStringLiteral("_winSystemSetting"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localizedText("IDS_SYSTEMSETTINGDLG_IDS_TITLE"));

    _lblSystemSettingTitle = new QLabel(localizedText("IDS_SYSTEMSETTINGDLG_IDS_TITLE"), this);
    // The label's font is copied, changed and set back; a 10 point font becomes a bold 12 point
    // title.
    QFont titleFont = _lblSystemSettingTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    _lblSystemSettingTitle->setFont(titleFont);
    _lblSoundSystemSetting = new QLabel(localizedText("IDS_SYSTEMSETTINGDLG_IDS_SOUND"), this);
    QFont groupFont = _lblSoundSystemSetting->font();
    groupFont.setBold(true);
    _lblSoundSystemSetting->setFont(groupFont);
    _chkConnectedSoundEnable = new QCheckBox(localizedText("IDS_SYSTEMSETTINGDLG_IDCH_CONNECTALERT"), this);
    _chkDisconnectedSoundEnable = new QCheckBox(localizedText("IDS_SYSTEMSETTINGDLG_IDCH_DISCONNECTALERT"), this);

    auto* buttons = new QDialogButtonBox(this);
    _btnSystemOK = buttons->addButton(localizedText("IDS_COMMON_OK"), QDialogButtonBox::AcceptRole);
    _btnSystemCancel = buttons->addButton(localizedText("IDS_COMMON_CANCEL"), QDialogButtonBox::RejectRole);
    // Enter then presses OK.
    _btnSystemOK->setDefault(true);
    // The buttons report; the box's own accept and reject would close the sheet behind the
    // controller's back.
    connect(_btnSystemOK, &QPushButton::clicked, this, &SystemSettingSheet::okRequested);
    connect(_btnSystemCancel, &QPushButton::clicked, this, &SystemSettingSheet::cancelRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(_lblSystemSettingTitle);
    layout->addSpacing(8);
    layout->addWidget(_lblSoundSystemSetting);
    auto* switches = new QVBoxLayout;
    // The left margin of 16 indents the check boxes under their group label.
    switches->setContentsMargins(16, 0, 0, 0);
    switches->addWidget(_chkConnectedSoundEnable);
    switches->addWidget(_chkDisconnectedSoundEnable);
    layout->addLayout(switches);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

// Neither of the sheet's own signals fires from here, so this can be called without looking like a
// user's choice.
void SystemSettingSheet::setSwitches(bool connectedSound, bool disconnectedSound)
{
    _chkConnectedSoundEnable->setChecked(connectedSound);
    _chkDisconnectedSoundEnable->setChecked(disconnectedSound);
}

void SystemSettingSheet::endSheet()
{
    // Calls the base class directly because reject here merely asks for Cancel and would leave the
    // sheet open. The result is Rejected after OK as well, so it does not tell which button was
    // pressed.
    QDialog::done(QDialog::Rejected);
}

void SystemSettingSheet::reject()
{
    emit cancelRequested();
}

} // namespace zelmora
