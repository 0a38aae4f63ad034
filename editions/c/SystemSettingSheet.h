#pragma once

// Edition C's sound settings sheet: whether the connect and disconnect sounds play. It only shows
// and reports the buttons; the main controller reads and stores the switches. Esc and the close
// button ask for Cancel: the controller ends the sheet.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zelmora {

class SystemSettingSheet : public QDialog {
    Q_OBJECT
public:
    explicit SystemSettingSheet(QWidget* window);

    void setSwitches(bool connectedSound, bool disconnectedSound);
    // Closes the sheet.
    void endSheet();

    QLabel* _lblSoundSystemSetting = nullptr;
    QLabel* _lblSystemSettingTitle = nullptr;
    QCheckBox* _chkConnectedSoundEnable = nullptr;
    QCheckBox* _chkDisconnectedSoundEnable = nullptr;
    QPushButton* _btnSystemOK = nullptr;
    QPushButton* _btnSystemCancel = nullptr;

signals:
    void okRequested();
    void cancelRequested();

public slots:
    void reject() override;
};

} // namespace zelmora
