#pragma once

// Edition C's manual-selection window, built in code: title, prompt, the operator table (three
// read-only columns over a NetworkTableModel), Search, Select and Cancel, and two busy spinners
// (one for the scan, one for the selection). Layout only: the network module wires the actions and
// fills the texts. A window-modal dialog on its parent; Esc and the title-bar close reject it.

#include <QDialog>

class NetworkTableModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace zelmora {

class NetworkSearchWindow : public QDialog {
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 380;

    explicit NetworkSearchWindow(QWidget* parent);

    // A spinner turns (busy bar, range 0..0) and shows, or stops and hides.
    static void setSpinning(QProgressBar* spinner, bool spinning);
    static bool isSpinning(const QProgressBar* spinner);

    QLabel* _lblWinTitle = nullptr;
    QLabel* _lblSearchTitle = nullptr;
    QTableView* _tableNetworks = nullptr;
    NetworkTableModel* m_tableModel = nullptr; // owned by the table
    QPushButton* _btnSearch = nullptr;
    QPushButton* _btnSelect = nullptr;
    QPushButton* _btnCancel = nullptr;
    QProgressBar* _progressIndicator = nullptr;
    QProgressBar* _progressSelect = nullptr;
};

} // namespace zelmora
