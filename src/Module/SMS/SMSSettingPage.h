#pragma once

// The SMS page of the settings tab, built in code: the service centre, the validity of sent
// messages, status reports and the new-message sound, with Apply and Cancel. Layout only: the
// SMS module wires the actions and fills the texts. The view has no parent until the settings tab
// takes it. Each choice group has row 0 "on" and row 1 "off"; a group may also show neither row.

#include "AT_Sublayer/Edition.h"

#include <QPointer>

class CNSFrameView;
class CNSMatrix;
class CNSTextField;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

struct SMSSettingPage {
    // The settings tab's page size.
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 328;

    explicit SMSSettingPage(Edition edition);
    // The page owns its view, also once the settings tab hosts it.
    ~SMSSettingPage();
    SMSSettingPage(const SMSSettingPage&) = delete;
    SMSSettingPage& operator=(const SMSSettingPage&) = delete;

    // Fills every text from the string table (the pop-up's rows included).
    void localize();

    // Row 0 is on.
    static bool isOn(const CNSMatrix* group);
    // Shows the row for the value; true only when the group had to change.
    static bool setOn(CNSMatrix* group, bool on);
    // Shows neither row.
    static void deselect(CNSMatrix* group);

    QPointer<QWidget> _viewSetting;
    QPointer<QLabel> _lblSMSSetting;
    QPointer<CNSFrameView> _frameViewServiceCenter;
    QPointer<QLabel> _lblServiceCenter;
    QPointer<CNSTextField> _txtServiceCenter;
    QPointer<CNSFrameView> _frameViewValidity;
    QPointer<QLabel> _lblValidityPeriod;
    QPointer<QComboBox> _popupBtnVP;
    QPointer<CNSFrameView> _frameViewSMSReport;
    QPointer<CNSMatrix> _matrixDeliveryReportCheck;
    QPointer<CNSFrameView> _frameViewMSGAlert;
    QPointer<CNSMatrix> _matrixMessageAlertCheck;
    QPointer<QPushButton> _btnSMSSettingOK;
    QPointer<QPushButton> _btnSMSSettingCancel;
};
