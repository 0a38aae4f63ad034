#pragma once

// Zelmora's SMS settings sheet, owned by its SMSController: a window-modal dialog on the main
// window with the service centre, the validity of sent messages and the new-message sound. OK
// stores the sound, sends the validity when it changed and the centre when it changed (the sheet
// stays until the modem says yes). What belongs to the page (channel, the centre the chain read,
// the validity code sent) is reached through the Host. Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class CNSTextField;
class QCheckBox;
class QComboBox;
class QDialog;
class QPushButton;

namespace zelmora {

class ModuleChannel;

class SMSSettingsSheet : public QObject {
public:
    // The references must outlive the sheet (the page owns it).
    struct Host {
        ModuleChannel& channel;
        // The modem's centre: read by the chain, written when a new one is set.
        QString& serviceCentre;
        // True once the chain has read the centre.
        const bool& centreKnown;
        // The validity code last sent to the modem.
        int& presetValidity;
    };

    explicit SMSSettingsSheet(Host host);
    ~SMSSettingsSheet() override;
    SMSSettingsSheet(const SMSSettingsSheet&) = delete;
    SMSSettingsSheet& operator=(const SMSSettingsSheet&) = delete;

    // Builds the sheet on first use, shows the stored values and opens it.
    void showSMSSetting();
    void actionSMSSettingOK();
    void actionSMSSettingCancel();
    // Clears the centre field and closes the sheet without a signal.
    void closeWinSMSCenter();
    bool settingSheetOpen() const;
    // "MESSAGE_SMS_SET_SC" answered.
    void handleSmsSetSC(const QVariantMap& reply);
    // 0 sent, 32 not sent.
    int sendSMSVaildPeriod(int code);

    QDialog* settingSheet() const { return _winSMSSetting; }
    CNSTextField* serviceCentreField() const { return _txtServiceCenter; }
    QComboBox* validityPopup() const { return _popupBtnVP; }
    QCheckBox* soundCheckBox() const { return _chkIncomingSMSSoundEnable; }
    QPushButton* settingOKButton() const { return _btnSMSSettingOK; }

private:
    void buildSettingSheet();

    Host m_host;
    QPointer<QDialog> _winSMSSetting;
    CNSTextField* _txtServiceCenter = nullptr;
    QComboBox* _popupBtnVP = nullptr;
    QCheckBox* _chkIncomingSMSSoundEnable = nullptr;
    QPushButton* _btnSMSSettingOK = nullptr;
    QPushButton* _btnSMSSettingCancel = nullptr;
    QString m_requestedCentre;
};

} // namespace zelmora
