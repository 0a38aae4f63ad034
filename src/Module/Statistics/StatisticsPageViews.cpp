/*
 * Builds the widgets of both pages and the date window in one constructor and places them by fixed
 * numbers; no signals are connected and no texts are set here. The two pages start without a
 * parent, and their children belong to them through Qt's parent links, so the QPointer members
 * only watch. The destructor therefore deletes a page only while it still has no parent. The
 * table's column widths and the positions of the total labels come from the same constants and
 * have to change together.
 */
#include "Module/Statistics/StatisticsPageViews.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/CNSUnlineFrameView.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/TabViewFrame.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Statistics/CNSDatePicker.h"
#include "Module/Statistics/CNSLineChartView.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// From the foot of the period page upwards: OK and Send from 8 to 38, total labels 44 to 66, table
// 70 to 234, title 238 to 260, date row 266 to 290. A taller part needs the ones above it moved.
constexpr double kStatRowY = 266;  // the date row
constexpr double kStatRowHeight = 24;
constexpr double kStatTableX = 8;
constexpr double kStatTableWidth = 628;
// The per-day table's column widths; the total labels stand under the three number columns.
constexpr double kStatDayColumn = 170;
constexpr double kStatNumberColumn = 148;

QLabel* statPlainLabel(QWidget* parent, const QRectF& frame, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    // Plain text keeps a label from reading markup into whatever text it is given; QLabel's
    // default guesses the format.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

CNSFourImageButton* statStripButton(QWidget* parent, const QRectF& frame)
{
    auto* button = new CNSFourImageButton(parent);
    CommonFunction::setBottomLeftFrame(button, frame);
    button->setAutosizeButton(false);
    button->setImageArray(BundleImage::named(QStringLiteral("Common_Button"), QStringLiteral("PNG")));
    return button;
}

QToolButton* statCalendarButton(QWidget* parent, const QRectF& frame)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(Qt::DownArrow);
    CommonFunction::setBottomLeftFrame(button, frame);
    return button;
}

} // namespace

StatisticsPageViews::StatisticsPageViews(Edition edition)
{
    tabViewFrame = std::make_unique<TabViewFrame>(2, 1, BundleImage::named(QStringLiteral("Page_Statistics"),
                                                                            QStringLiteral("PNG")));

    // ---- current session ----
    sessionView = new QWidget;
    // The page gets its size before its children are placed, because a bottom-left position turns
    // into a Qt position only through the parent's height: y 266 with height 24 lies 300 - 266 -
    // 24 = 10 pixels below the top.
    sessionView->resize(kPageWidth, kPageHeight);
    sessionFrame = new CNSUnlineFrameView(QRectF(8, 8, 220, 284), edition, sessionView);
    traffics = new CNSTableView(sessionFrame);
    // The table starts under the frame's title and reaches down to the frame's foot.
    CommonFunction::setBottomLeftFrame(traffics, QRectF(6, 6, 208, 248));
    traffics->setSelectionMode(QAbstractItemView::NoSelection);
    traffics->setFocusPolicy(Qt::NoFocus);
    traffics->horizontalHeader()->hide();
    traffics->verticalHeader()->hide();
    traffics->setShowGrid(false);
    traffics->horizontalHeader()->setStretchLastSection(true);
    // The session table's 12 rows need 12 * 20 = 240 pixels and fit in the 248 given above without
    // scrolling.
    traffics->verticalHeader()->setDefaultSectionSize(20);
    traffics->setTransparentBackground(true);
    traffics->setFrameShape(QFrame::NoFrame);

    // 8 pixels right of the session frame, which ends at 228; this frame ends at 636 and leaves
    // the same margin of 8 to the page's edge at 644.
    chartFrame = new CNSTitleView(QRectF(236, 8, 400, 284), edition, sessionView);
    lineChartView = new CNSLineChartView(chartFrame);
    CommonFunction::setBottomLeftFrame(lineChartView, QRectF(0, 0, 400, 258));

    // ---- a period ----
    periodView = new QWidget;
    periodView->resize(kPageWidth, kPageHeight);
    lblFrom = statPlainLabel(periodView, QRectF(8, kStatRowY, 60, kStatRowHeight), Qt::AlignRight | Qt::AlignVCenter);
    fromDate = new CNSDatePicker(periodView);
    CommonFunction::setBottomLeftFrame(fromDate, QRectF(72, kStatRowY, 110, kStatRowHeight));
    btnOpenFrom = statCalendarButton(periodView, QRectF(184, kStatRowY, kStatRowHeight, kStatRowHeight));
    lblTo = statPlainLabel(periodView, QRectF(214, kStatRowY, 40, kStatRowHeight), Qt::AlignRight | Qt::AlignVCenter);
    toDate = new CNSDatePicker(periodView);
    CommonFunction::setBottomLeftFrame(toDate, QRectF(258, kStatRowY, 110, kStatRowHeight));
    btnOpenTo = statCalendarButton(periodView, QRectF(370, kStatRowY, kStatRowHeight, kStatRowHeight));
    // The button is 30 high against the row's 24, so it starts 3 lower to share the row's middle
    // line at 278.
    btnDisplay = statStripButton(periodView, QRectF(536, kStatRowY - 3, 100, 30));

    lblTitle = statPlainLabel(periodView, QRectF(kStatTableX, 238, kStatTableWidth, 22), Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    // A text view the page keeps without a use: hidden, no context menu.
    statisticsView = new QPlainTextEdit(periodView);
    statisticsView->setReadOnly(true);
    statisticsView->setContextMenuPolicy(Qt::NoContextMenu);
    statisticsView->hide();

    dataTableView = new CNSTableView(periodView);
    CommonFunction::setBottomLeftFrame(dataTableView, QRectF(kStatTableX, 70, kStatTableWidth, 164));
    dataTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    dataTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    dataTableView->verticalHeader()->hide();
    dataTableView->verticalHeader()->setDefaultSectionSize(20);
    dataTableView->horizontalHeader()->setStretchLastSection(true);
    // The total labels are fixed on the page, so scrolling the table sideways would move its
    // columns away from them.
    dataTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dataTableView->setTransparentBackground(true);

    double x = kStatTableX + 1; // the table's frame
    // x walks along the column edges: 9 for the day, then 179, 327 and 475 for the three numbers.
    // Each label is 4 narrower than its column, so right-aligned totals stop short of the next
    // one.
    lblTotal = statPlainLabel(periodView, QRectF(x + 4, 44, kStatDayColumn - 4, 22), Qt::AlignLeft | Qt::AlignVCenter);
    x += kStatDayColumn;
    // The loop goes over the addresses of the members, so that each new label is stored in the
    // member and not in a copy of its pointer.
    for (QPointer<QLabel>* total : { &lblSent, &lblReceived, &lblDayTotal }) {
        *total = statPlainLabel(periodView, QRectF(x, 44, kStatNumberColumn - 4, 22), Qt::AlignRight | Qt::AlignVCenter);
        QFont font = (*total)->font();
        font.setBold(true);
        (*total)->setFont(font);
        x += kStatNumberColumn;
    }
    // Must follow the loop, which has made the font of lblSent bold.
    lblTotal->setFont(lblSent->font());

    btnOk = statStripButton(periodView, QRectF(428, 8, 100, 30));
    btnSend = statStripButton(periodView, QRectF(536, 8, 100, 30));

    // ---- the pop-up date window ----
    winDate = std::make_unique<QFrame>(nullptr, Qt::Popup);
    // The window has no parent, so winDate alone owns it; the layout and the calendar are its
    // children and go with it.
    winDate->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(winDate.get());
    layout->setContentsMargins(1, 1, 1, 1);
    datePicker = new QCalendarWidget(winDate.get());
    datePicker->setGridVisible(true);
    layout->addWidget(datePicker);
    winDate->adjustSize();
}

// Runs before the members are destroyed. A page that something else has already deleted reads as
// null through its QPointer, and a page with a parent is left for that parent to delete.
StatisticsPageViews::~StatisticsPageViews()
{
    // Pages not placed in the frame yet go with it.
    for (QWidget* page : { sessionView.data(), periodView.data() })
        if (page && !page->parent())
            delete page;
}

// Column 0 is the day, and any other number gets the number width. The constructor does not size
// the table's columns, so whoever attaches the model has to apply these widths for the total
// labels to line up.
int StatisticsPageViews::dayColumnWidth(int column)
{
    return column == 0 ? int(kStatDayColumn) : int(kStatNumberColumn);
}
