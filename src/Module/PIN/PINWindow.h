#pragma once

// The PIN module's windows built in code: the code-entry sheet, the change/PUK sheet and the
// Security page. Only layout lives here; texts, limits and callbacks are the controller's.
// Each sheet is a window-modal `SheetDialog` without a parent until it is opened; its widgets go
// with it, so every pointer is guarded.

#include "AT_Sublayer/Edition.h"
#include "GUIUtility/CNSCheckBoxButton.h"
#include "GUIUtility/CNSSecureTextField.h"
#include "GUIUtility/SheetDialog.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace PINWindow {

// `_winPinVerify`: a code for a locked SIM, or the PIN confirming a lock change.
struct VerifySheet {
    QPointer<SheetDialog> window;
    QPointer<QLabel> title;       // `_labelPinVerifyTitle`
    QPointer<QLabel> errorInfo;   // `_labelPinVerifyErrorInfo`: attempts left
    QPointer<CNSSecureTextField> code;
    QPointer<QPushButton> ok;
    QPointer<QPushButton> cancel;
    QPointer<QProgressBar> spinner;
};

// `_winPinModifyOrPuk`: the old PIN (or the PUK) and the new PIN twice.
struct ModifyOrPukSheet {
    QPointer<SheetDialog> window;
    QPointer<QLabel> title;       // `_labelPinModifyOrPukTitle`
    QPointer<QLabel> newPinLabel; // `_labelNewPin`
    QPointer<QLabel> confirmLabel;
    QPointer<QLabel> errorInfo;
    QPointer<CNSSecureTextField> code; // `_textPinModifyOrPuk`
    QPointer<CNSSecureTextField> newPin1;
    QPointer<CNSSecureTextField> newPin2;
    QPointer<QPushButton> ok;
    QPointer<QPushButton> cancel;
    QPointer<QProgressBar> spinner;
};

// `_viewPINSetting`: the Security page of the settings tab.
struct SettingPage {
    QPointer<QWidget> view;
    QPointer<QLabel> labelSecurity;
    QPointer<QLabel> labelSecurityPINModify;
    QPointer<CNSCheckBoxButton> checkPinEnable;
    QPointer<QPushButton> apply;
    QPointer<QPushButton> cancel;
    QPointer<QPushButton> changePin;
    QPointer<QPushButton> unblockPin;
};

VerifySheet buildVerifySheet(Edition edition);
ModifyOrPukSheet buildModifyOrPukSheet(Edition edition);
SettingPage buildSettingPage();

} // namespace PINWindow
