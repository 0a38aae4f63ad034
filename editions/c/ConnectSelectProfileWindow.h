#pragma once

// Edition C's choice sheet: the SIM's operator profiles, to choose the one to dial and optionally
// make it the SIM's default. OK is enabled exactly while a row is selected. Every control carries
// its member name as its object name. Main thread only.

#include "SystemUtility/APNInfo.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace zelmora {

class SelectProfileModel;

class ConnectSelectProfileWindow : public QDialog {
    Q_OBJECT
public:
    explicit ConnectSelectProfileWindow(QWidget* parent = nullptr);
    ~ConnectSelectProfileWindow() override;

    // The action OK runs with the chosen profile.
    void setSelectAPNItemAction(std::function<void(const APNInfo&)> action);
    // Keeps the list, deselects, check box off, OK off, and opens window-modal on `window`.
    void showMeByArray(const QList<APNInfo>& profiles, QWidget* window);
    // Closes the sheet without running the action.
    void closeWindow();

    // With a selected row: the action with that profile, then, when the check box is on, the
    // profile becomes the SIM's default; then closes.
    void actionOK();
    void actionCancel();
    const QList<APNInfo>& profiles() const;

    // Escape and the close box: Cancel.
    void reject() override;

private:
    void awakeFromNib();
    void tableViewSelectionDidChange();
    int selectedRow() const;

    QLabel* _labelTitleSelectProfile = nullptr;
    QTableView* _tableViewSelectAPN = nullptr;
    SelectProfileModel* _model = nullptr;
    QCheckBox* _chkSetDefault = nullptr;
    QPushButton* _btnSelectProfileOK = nullptr;
    QPushButton* _btnSelectProfileCancel = nullptr;
    std::function<void(const APNInfo&)> _actionSelectAPNItem;
};

} // namespace zelmora
