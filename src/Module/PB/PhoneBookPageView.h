#pragma once

// The contacts page's controls, built in code (layout only; the page wires them): store buttons
// and store list, the table with its context menu, the search button and field, the record
// buttons and the three counters with their store images. Frames are in bottom-left numbers of
// the 652 x 330 page.

#include "AT_Sublayer/Edition.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

class CNSTableView;
class ImageView;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class SelectList;

struct PhoneBookPageView {
    // The communication tab's page frame (client area 1 less its tab titles).
    static constexpr int kWidth = 644;
    static constexpr int kHeight = 300;
    static inline const QRectF kTableFrame { 165, 40, 479, 200 };
    // Where the header band image sits (bottom-left corner).
    static inline const QPointF kHeaderOrigin { 165, 240 };

    PhoneBookPageView();
    ~PhoneBookPageView();
    PhoneBookPageView(const PhoneBookPageView&) = delete;
    PhoneBookPageView& operator=(const PhoneBookPageView&) = delete;

    QPointer<QWidget> _view; // owned here, also once a frame hosts it
    QPushButton* _btnSIM = nullptr;
    QPushButton* _btnME = nullptr;
    QPushButton* _btnLOCAL = nullptr;
    SelectList* _listStorage = nullptr;
    QPushButton* _btnSearch = nullptr;
    QLineEdit* _txtSearch = nullptr;
    CNSTableView* _tableView = nullptr;
    QPushButton* _btnNew = nullptr;
    QPushButton* _btnEdit = nullptr;
    QPushButton* _btnDelete = nullptr;
    QPushButton* _btnSendSMS = nullptr;
    ImageView* _imgSim = nullptr;
    ImageView* _imgMe = nullptr;
    ImageView* _imgLocal = nullptr;
    QLabel* _lblSim = nullptr;
    QLabel* _lblMe = nullptr;
    QLabel* _lblLocal = nullptr;
    QWidget* _viewHeader = nullptr;

    QMenu* _menu = nullptr; // owned by the view
    QAction* _menuNew = nullptr;
    QAction* _menuEdit = nullptr;
    QAction* _menuSendSMS = nullptr;
    QAction* _menuDelete = nullptr;
    QMenu* _menuCopy = nullptr;
    QAction* _menuCopySIM = nullptr;
    QAction* _menuCopyME = nullptr;
    QAction* _menuCopyLOCAL = nullptr;
};
