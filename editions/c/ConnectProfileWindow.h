#pragma once

// Edition C's connection-profile sheet: the SIM's operator profiles (read-only) followed by the
// user's profiles, with a default marker, and an edit sheet (a sheet on this one) to add, modify
// and view a profile. Profiles live only in the store (zelmora::getAppConfig()); passwords reach
// the keyring through it and are never logged. Every control carries its member name as its
// object name. Main thread only.
//
// Closing the edit sheet in any way (OK, Cancel, a failed save, the end of a view, Escape, reset)
// gives the table back. Escape or the close box runs a sheet's Cancel: the edit sheet's (its OK in
// view mode), and the profile sheet's OK, its only button.

#include "Shell/SessionFacts.h"
#include "SystemUtility/APNInfo.h"

#include <QDialog>
#include <QList>
#include <QPixmap>

#include <optional>

class CNSTextField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SheetDialog;

namespace zelmora {

class ProfileSheetModel;

class ConnectProfileWindow : public QDialog {
    Q_OBJECT
public:
    // The operator profiles follow the SIM and operator of the facts given.
    explicit ConnectProfileWindow(QWidget* parent = nullptr, const SessionFacts& facts = SessionFacts::process());
    ~ConnectProfileWindow() override;

    // Fetches the operator profiles when none are held, resets buttons and fields, reloads.
    void showInit();
    // Drops the operator profiles and closes every sheet of the view, stacked ones first,
    // without running their end actions.
    void reset();
    // showInit, then opens the sheet window-modal on `window`.
    void showOn(QWidget* window);
    // Closes the sheets stacked on this one, then this one, without end actions. Also drops the
    // operator profiles, so a later show never lists a previous SIM's.
    void closeAll();

    // The store index of the selected row: a user row's user-list index, -1 for an operator row
    // or without a selection.
    int getSelectAPNRowIndex() const;
    // The selected row, -1 without one.
    int selectedRow() const;
    int operatorCount() const { return _strOperatorArrary ? static_cast<int>(_strOperatorArrary->size()) : 0; }

    void tableViewSelectionDidChange();
    void actionDefault();
    void actionAdd();
    void actionModify();
    void actionDoubleClick(int clickedRow);
    void editTextChanged();
    void actionApply();
    void actionExitProfile();
    void actionExit();
    void actionDelete();

    SheetDialog* editSheet() const { return _windowEditProfile; }
    bool isViewMode() const { return _blViewWindowShow; }

    // Escape and the close box: the sheet's OK.
    void reject() override;

private:
    const SessionFacts& m_facts;

    void awakeFromNib();
    void buildEditSheet();
    void initOperatorName();
    void reloadTable();
    void clearEditInfo();
    void clearEditFields();
    void setEditFieldsEnabled(bool enabled);
    void setDataToEditBySelectIndex(int index);
    void setPreViewStatus(bool view);
    // The one way the edit sheet closes: it also gives the table back and leaves view mode.
    void closeEditSheet();
    void closeStackedAlerts(QWidget* sheet);
    bool isSelectedSIMDefault(int row);
    APNInfo profileFromFields() const;

    QTableView* _tableView = nullptr;
    ProfileSheetModel* _model = nullptr;
    QPushButton* _btnDefault = nullptr;
    QPushButton* _btnAdd = nullptr;
    QPushButton* _btnDelete = nullptr;
    QPushButton* _btnModify = nullptr;
    QPushButton* _btnExit = nullptr;
    QLabel* _labelTitle = nullptr;

    SheetDialog* _windowEditProfile = nullptr;
    QLabel* _labelEditTitle = nullptr;
    CNSTextField* _txtAccount = nullptr;
    CNSTextField* _txtDialNumber = nullptr;
    CNSTextField* _txtAPN = nullptr;
    QLineEdit* _txtUserName = nullptr;
    QLineEdit* _txtPassword = nullptr;
    QComboBox* _popupAuthType = nullptr;
    QPushButton* _btnApply = nullptr;
    QPushButton* _btnExitProfile = nullptr;

    bool _blEditForAddNew = false;
    int _nLastModifyIndex = -1;
    std::optional<QList<APNInfo>> _strOperatorArrary;
    bool _blViewWindowShow = false;
    QPixmap _imageDefault;
};

} // namespace zelmora
