#pragma once

// The two views of the Network page, built in code: the selection view (automatic or manual
// selection, the mode preference, Apply and Cancel) and the search view (the operator table with
// Refresh, Select, Cancel and a spinner). Layout only: the controller wires the actions and fills
// the texts. The views are unparented until the page frame takes them.

#include "AT_Sublayer/Edition.h"

#include <QPointer>

class CNSMatrix;
class CNSTitleView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QWidget;

struct NetworkPageViews {
    // Both views have the page frame's client size.
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 328;

    explicit NetworkPageViews(Edition edition);

    QPointer<QWidget> _viewSettingNetworkSelection;
    QPointer<CNSTitleView> _frameViewNWSelection;
    QPointer<CNSTitleView> _frameViewNWMode;
    QPointer<CNSMatrix> _matrixNetworkSelection;
    QPointer<CNSMatrix> _matrixModePref;
    QPointer<QPushButton> _btnSettingApply;
    QPointer<QPushButton> _btnSettingCancel;

    QPointer<QWidget> _viewSettingNetworkSearch;
    QPointer<QLabel> _lblWinTitle;
    QPointer<QTableView> _tableNetworks;
    QPointer<QPushButton> _btnSearch;
    QPointer<QPushButton> _btnSelect;
    QPointer<QPushButton> _btnCancel;
    QPointer<QProgressBar> _progressSelect;
};
