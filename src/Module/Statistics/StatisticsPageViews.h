#pragma once

// The Statistics page built in code (layout only): a type-2 tab frame with the current-session
// view (the session table in a titled frame beside the live chart) and the period view (two date
// fields with their calendar buttons, Display, the title, the per-day table, the total labels, OK
// and Send), and the pop-up date window (a calendar in a Qt::Popup frame). Frames are laid out in
// bottom-left numbers of their parent.

#include "AT_Sublayer/Edition.h"

#include <QPointer>

#include <memory>

class CNSDatePicker;
class CNSFourImageButton;
class CNSLineChartView;
class CNSTableView;
class CNSTitleView;
class CNSUnlineFrameView;
class QCalendarWidget;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TabViewFrame;

struct StatisticsPageViews {
    // The page's size inside the frame (client area 1 less the bar and insets).
    static constexpr int kPageWidth = 644;
    static constexpr int kPageHeight = 300;
    static constexpr int kPopupDrop = 17; // the date window sits this far below its button

    explicit StatisticsPageViews(Edition edition);
    // The per-day table's column widths (the total labels stand under the number columns).
    static int dayColumnWidth(int column);
    ~StatisticsPageViews();
    StatisticsPageViews(const StatisticsPageViews&) = delete;
    StatisticsPageViews& operator=(const StatisticsPageViews&) = delete;

    std::unique_ptr<TabViewFrame> tabViewFrame;
    QPointer<QWidget> sessionView;
    QPointer<QWidget> periodView;
    QPointer<CNSUnlineFrameView> sessionFrame;
    QPointer<CNSTitleView> chartFrame;
    QPointer<CNSTableView> traffics;
    QPointer<CNSLineChartView> lineChartView;
    QPointer<QLabel> lblFrom;
    QPointer<QLabel> lblTo;
    QPointer<CNSDatePicker> fromDate;
    QPointer<CNSDatePicker> toDate;
    QPointer<QToolButton> btnOpenFrom;
    QPointer<QToolButton> btnOpenTo;
    QPointer<CNSFourImageButton> btnDisplay;
    QPointer<QLabel> lblTitle;
    QPointer<QPlainTextEdit> statisticsView;
    QPointer<CNSTableView> dataTableView;
    QPointer<QLabel> lblTotal;
    QPointer<QLabel> lblSent;
    QPointer<QLabel> lblReceived;
    QPointer<QLabel> lblDayTotal;
    QPointer<CNSFourImageButton> btnOk;
    QPointer<CNSFourImageButton> btnSend;
    // The pop-up date window; owned here (a top-level window).
    std::unique_ptr<QFrame> winDate;
    QPointer<QCalendarWidget> datePicker;
};
