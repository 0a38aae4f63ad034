/*
 * Builds the Network page's selection view and search view as two separate widget trees with fixed
 * frames. The constructor makes each view first and then creates its children inside it through
 * the small helpers, so children go when their view is deleted. The members are QPointers: they
 * own nothing and turn null once their widget is gone.
 */
#include "Module/Netwrok/NetworkPageViews.h"

#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/CommonFunction.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

namespace {

// Frames in bottom-left numbers of the 480 x 328 views.
const QRectF kSelectionFrame(20, 214, 440, 96);
// Its top is 70 + 128 = 198, which leaves 16 below the selection frame that starts at 214.
const QRectF kModeFrame(20, 70, 440, 128);
// The matrix frames are measured inside their title view: 12 + 80 = 92 fits the mode frame's
// height of 128.
const QRectF kSelectionMatrix(24, 12, 300, 52);
const QRectF kModeMatrix(24, 12, 300, 80);
const QRectF kApply(290, 20, 80, 30);
// Ends at 380 + 80 = 460, flush with the right edge of the frames above (20 + 440).
const QRectF kSettingCancel(380, 20, 80, 30);

const QRectF kTitle(20, 292, 440, 22);
const QRectF kTable(20, 64, 440, 220);
// Centred on the buttons' line (28 + 7 = 20 + 15 = 35) and ending at 140, clear of Refresh at 200.
const QRectF kSpinner(20, 28, 120, 14);
const QRectF kRefresh(200, 20, 80, 30);
const QRectF kSelect(290, 20, 80, 30);
const QRectF kSearchCancel(380, 20, 80, 30);

QWidget* makeView()
{
    auto* view = new QWidget;
    // Sized before any child is placed, because turning a bottom-left y into Qt's top-down y takes
    // the parent's height.
    view->resize(NetworkPageViews::kWidth, NetworkPageViews::kHeight);
    return view;
}

QPushButton* makeButton(QWidget* parent, const QRectF& frame)
{
    auto* button = new QPushButton(parent);
    // In a dialog, an auto-default button would answer the Enter key.
    button->setAutoDefault(false);
    CommonFunction::setBottomLeftFrame(button, frame);
    return button;
}

CNSMatrix* makeMatrix(CNSTitleView* frameView, const QRectF& frame, int cells)
{
    auto* matrix = new CNSMatrix(1, frameView);
    for (int i = 0; i < cells; ++i)
        matrix->addCell(QString());
    CommonFunction::setBottomLeftFrame(matrix, frame);
    return matrix;
}

} // namespace

NetworkPageViews::NetworkPageViews(Edition edition)
{
    QWidget* selection = makeView();
    _viewSettingNetworkSelection = selection;
    _frameViewNWSelection = new CNSTitleView(kSelectionFrame, edition, selection);
    _frameViewNWMode = new CNSTitleView(kModeFrame, edition, selection);
    _matrixNetworkSelection = makeMatrix(_frameViewNWSelection, kSelectionMatrix, 2);
    // Three cells for the rows 0 to 2 that NetworkModePreference maps to the codes 0, 1 and 3.
    _matrixModePref = makeMatrix(_frameViewNWMode, kModeMatrix, 3);
    _btnSettingApply = makeButton(selection, kApply);
    _btnSettingCancel = makeButton(selection, kSettingCancel);

    QWidget* search = makeView();
    _viewSettingNetworkSearch = search;
    _lblWinTitle = new QLabel(search);
    // Keeps Qt from reading markup into the title text.
    _lblWinTitle->setTextFormat(Qt::PlainText);
    CommonFunction::setBottomLeftFrame(_lblWinTitle, kTitle);

    auto* table = new QTableView(search);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No column selection and no column reordering.
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setSectionsMovable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    CommonFunction::setBottomLeftFrame(table, kTable);
    _tableNetworks = table;

    // A range of 0..0 is Qt's busy indicator; shown only while a selection runs.
    _progressSelect = new QProgressBar(search);
    _progressSelect->setRange(0, 0);
    _progressSelect->setTextVisible(false);
    // An explicitly hidden child stays hidden when its view is shown, so the spinner needs its own
    // show().
    _progressSelect->hide();
    CommonFunction::setBottomLeftFrame(_progressSelect, kSpinner);

    _btnSearch = makeButton(search, kRefresh);
    _btnSelect = makeButton(search, kSelect);
    _btnCancel = makeButton(search, kSearchCancel);
}
