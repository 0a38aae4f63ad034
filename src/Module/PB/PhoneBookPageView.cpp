/*
 * Builds the contacts page's widgets at fixed positions and leaves their texts and connections to
 * the page. The widgets and the menu hang under one top widget, _view, so deleting it in the
 * destructor removes them together. The constructor makes _view first because the others need it
 * as their parent, and gives the table its context menu last, once the menu's items exist.
 */
#include "Module/PB/PhoneBookPageView.h"

#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/RecordListTable.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/SelectList.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace {

// Here too y counts up from the bottom edge. The search field spans 216 to 240, ending where the
// header begins; the header ends at 267, 3 below the tabs. The header and the search button share
// the right edge 644 (165 + 479 and 564 + 80).
const QRectF kPbPageStoreList(10, 104, 150, 110);
const QRectF kPbPageTabSim(165, 270, 90, 26);
const QRectF kPbPageTabMe(259, 270, 90, 26);
const QRectF kPbPageTabLocal(353, 270, 90, 26);
const QRectF kPbPageSearchButton(564, 270, 80, 26);
const QRectF kPbPageHeader(165, 240, 479, 27);
const QRectF kPbPageSearchField(165, 216, 479, 24);
// Each button starts 106 after the one before: 100 wide plus a gap of 6.
const QRectF kPbPageButtons[4] = { { 165, 6, 100, 28 }, { 271, 6, 100, 28 }, { 377, 6, 100, 28 }, { 483, 6, 100, 28 } };
// Icons and labels pair up by index, in rows 24 apart. The first icon (82, 16 high) and its label
// (80, 20 high) are both centred on 90.
const QRectF kPbPageCounterImages[3] = { { 10, 82, 16, 16 }, { 10, 58, 16, 16 }, { 10, 34, 16, 16 } };
const QRectF kPbPageCounterLabels[3] = { { 32, 80, 128, 20 }, { 32, 56, 128, 20 }, { 32, 32, 128, 20 } };

QPushButton* pbPageButton(QWidget* parent, const QRectF& frame)
{
    auto* button = new QPushButton(parent);
    // In a dialog Qt makes push buttons auto-default, and Enter could then press whichever has the
    // focus.
    button->setAutoDefault(false);
    CommonFunction::setBottomLeftFrame(button, frame);
    return button;
}

QLabel* pbPageLabel(QWidget* parent, const QRectF& frame)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

} // namespace

PhoneBookPageView::PhoneBookPageView()
{
    // Made without a parent so that a frame can take it in later.
    _view = new QWidget;
    _view->resize(kWidth, kHeight);

    _btnSIM = pbPageButton(_view, kPbPageTabSim);
    _btnME = pbPageButton(_view, kPbPageTabMe);
    _btnLOCAL = pbPageButton(_view, kPbPageTabLocal);
    _btnSearch = pbPageButton(_view, kPbPageSearchButton);
    // Checkable, so the button itself can show whether search is on.
    _btnSearch->setCheckable(true);

    _listStorage = new SelectList(_view);
    CommonFunction::setBottomLeftFrame(_listStorage, kPbPageStoreList);

    _viewHeader = new QWidget(_view);
    CommonFunction::setBottomLeftFrame(_viewHeader, kPbPageHeader);

    _txtSearch = new QLineEdit(_view);
    CommonFunction::setBottomLeftFrame(_txtSearch, kPbPageSearchField);
    // Hidden explicitly, since a child would otherwise appear together with the view.
    _txtSearch->hide();

    _tableView = new CNSTableView(_view);
    RecordListTable::setUp(_tableView);
    CommonFunction::setBottomLeftFrame(_tableView, kTableFrame);

    _btnNew = pbPageButton(_view, kPbPageButtons[0]);
    _btnEdit = pbPageButton(_view, kPbPageButtons[1]);
    _btnDelete = pbPageButton(_view, kPbPageButtons[2]);
    _btnSendSMS = pbPageButton(_view, kPbPageButtons[3]);

    // Pointers to the members let one loop fill both sets. The order SIM, modem, local must match
    // the frame arrays, or a counter would land beside another store's icon.
    ImageView** images[3] = { &_imgSim, &_imgMe, &_imgLocal };
    QLabel** labels[3] = { &_lblSim, &_lblMe, &_lblLocal };
    for (int i = 0; i < 3; ++i) {
        *images[i] = new ImageView(_view);
        CommonFunction::setBottomLeftFrame(*images[i], kPbPageCounterImages[i]);
        *labels[i] = pbPageLabel(_view, kPbPageCounterLabels[i]);
    }

    _menu = new QMenu(_view);
    // Items appear in the order they are added. The empty titles are placeholders for texts set
    // later.
    _menuNew = _menu->addAction(QString());
    _menuEdit = _menu->addAction(QString());
    _menuSendSMS = _menu->addAction(QString());
    _menuDelete = _menu->addAction(QString());
    // The three copy targets sit in a submenu of their own; applyMenu() switches them one by one
    // and leaves this entry alone.
    _menuCopy = _menu->addMenu(QString());
    _menuCopySIM = _menuCopy->addAction(QString());
    _menuCopyME = _menuCopy->addAction(QString());
    _menuCopyLOCAL = _menuCopy->addAction(QString());
    _tableView->setMenu(_menu);
}

// Pointers to the page's widgets, and to the model parented to the table, are dead after this.
PhoneBookPageView::~PhoneBookPageView()
{
    // The page owns its view, also once a frame hosts it: the table's model reads the page.
    delete _view.data();
}
