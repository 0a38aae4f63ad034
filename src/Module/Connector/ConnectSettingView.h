#pragma once

// The widgets of the connection-profiles page, built in code: the list page ("TAB_ITEM_MAIN":
// profile table, Add, Edit, Delete, Set Default, the default profile's frame) and the editor page
// ("TAB_ITEM_ADD": name, APN, authentication, number, user name, password, Save, Cancel and the
// hidden Advanced). Layout only; ConnectSetting gives the controls their behaviour.

#include "AT_Sublayer/Edition.h"

#include <QPointer>

#include <memory>

class CNSButton;
class CNSFourImageButton;
class CNSSecureTextField;
class CNSTableView;
class CNSTextField;
class CNSTitleView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class TabViewFrame;

struct ConnectSettingView {
    static inline const char* kPageMain = "TAB_ITEM_MAIN";
    static inline const char* kPageAdd = "TAB_ITEM_ADD";
    static constexpr int kFieldLimit = 64;

    explicit ConnectSettingView(Edition edition);
    ~ConnectSettingView();
    ConnectSettingView(const ConnectSettingView&) = delete;
    ConnectSettingView& operator=(const ConnectSettingView&) = delete;

    std::unique_ptr<TabViewFrame> tabViewFrame;
    QPointer<QWidget> viewMain;
    QPointer<QWidget> viewAddProfile;

    QPointer<CNSTableView> tableView;
    QPointer<CNSFourImageButton> imgBtnAdd, imgBtnEdit, imgBtnDelete, imgBtnSave, imgBtnCancel, imgBtnAdvanced;
    QPointer<CNSButton> imgBtnSetDef;
    QPointer<CNSTextField> txtAccount, txtAPN, txtNumber, txtName;
    QPointer<CNSSecureTextField> txtPassward;
    QPointer<QComboBox> authenProtocol;
    QPointer<QCheckBox> btnChap, btnPap;
    QPointer<QLineEdit> txtDefaultAPN;
    QPointer<CNSTitleView> frameViewDown;
    QPointer<QLabel> lblAccount, lblAPN, lblAuth, lblNumber, lblName, lblPassword;
};
