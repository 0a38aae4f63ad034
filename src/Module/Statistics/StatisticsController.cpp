/*
 * Runs the statistics page: it builds the two tabs, listens to the connect module and feeds the
 * chart and two table models. A traffic notification brings new figures and rates; the figures go
 * to the session table, the rates to the chart while it is drawing, and their running sums to the
 * per-day model. Display reads the chosen period from the traffic store into that same model,
 * whose reset signal refreshes the total labels. Connect states start and stop the chart and
 * restart the sums. Views and models must exist before awakeFromNib() joins them.
 */
#include "Module/Statistics/StatisticsController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTitleView.h"
#include "GUIUtility/CNSUnlineFrameView.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/ConnectorController.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/CNSDatePicker.h"
#include "Module/Statistics/CNSLineChartView.h"
#include "Module/Statistics/StatisticsDayModel.h"
#include "Module/Statistics/StatisticsPageViews.h"
#include "Module/Statistics/StatisticsSessionModel.h"
#include "Module/Statistics/StatisticsText.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

StatisticsController::Profile StatisticsController::profileFor(Edition edition)
{
    return { edition != Edition::B };
}

QStringList StatisticsController::startFigures()
{
    // The order is that of _sessionLabels: duration, upload speed, download speed, sent, received,
    // total. The state 3 branch of handleConnectStateChange() relies on the speeds being at 1 and
    // 2.
    return { QStringLiteral("00:00:00"), QStringLiteral("0 B/S"), QStringLiteral("0 B/S"),
             QStringLiteral("0 B"),      QStringLiteral("0 B"),   QStringLiteral("0 B") };
}

// Empty services mean the system clock and the application beep.
StatisticsController::StatisticsController(const ModuleContext& context)
    : StatisticsController(context, Services {})
{
}

StatisticsController::StatisticsController(const ModuleContext& context, Services services)
    : m_context(context)
    , m_profile(profileFor(context.edition))
    , m_now(std::move(services.now))
    , m_beep(std::move(services.beep))
{
    m_tabToolTip = localizedText(QStringLiteral("IDS_STATISTICS"));
    // Captions are matched to figures by position, so a change of this order needs the same change
    // in startFigures().
    for (const char* key : { "IDS_DURATION", "IDS_UPLOAD_SPEED", "IDS_DOWNLOAD_SPEED", "IDS_DATA_SENT",
                             "IDS_DATA_RECEIVED", "IDS_TOTAL_DATA" })
        _sessionLabels << fillTextPlaceholders(QStringLiteral("%@:"), { localizedText(QString::fromLatin1(key)) });

    m_views = std::make_unique<StatisticsPageViews>(context.edition);
    m_sessionModel = new StatisticsSessionModel(this);
    m_dayModel = new StatisticsDayModel(this);
    awakeFromNib();

    _view = m_views->tabViewFrame->view();
    _tabAgent = std::make_unique<ImageTabItemAgent>(
        _view, BundleImage::named(QStringLiteral("Main_BTN_Statistics"), QStringLiteral("PNG")), moduleIdentifier(),
        m_tabToolTip);
    registerObservers();
    initShowTitle();
    // Attached after awakeFromNib() has put today into both fields, so filling them cannot set off
    // the range checks.
    m_views->fromDate->setDateChangeAction(this, [this] { dateFromKeyDownAction(); });
    m_views->toDate->setDateChangeAction(this, [this] { dateToKeyDownAction(); });
}

StatisticsController::~StatisticsController()
{
    // The observers capture this, so they go first: no notification may arrive once the views are
    // gone.
    m_context.center.removeObserversOf(this);
    // The tables go before their models.
    _tabAgent.reset();
    // The models are children of this object and are deleted by the QObject destructor, which runs
    // after this body.
    m_views.reset();
}

QDateTime StatisticsController::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QString StatisticsController::dayKeyOf(const QDate& day) const
{
    return TrafficStatics::dayKeyFor(m_context.edition, day);
}

QString StatisticsController::todayKey() const
{
    // The day changes at local midnight whatever zone the clock answers in: 23:30 UTC read in a
    // UTC+2 zone already gives the next day's key.
    return dayKeyOf(now().toLocalTime().date());
}

void StatisticsController::awakeFromNib()
{
    StatisticsPageViews& v = *m_views;
    TabViewFrame& frame = *v.tabViewFrame;
    frame.addView(v.sessionView, localizedText(QStringLiteral("IDS_CURRENT_SESSION")));
    frame.addView(v.periodView, localizedText(QStringLiteral("IDS_STATISTICS_FOR_PERIOD")));
    frame.setShowTitle(true);
    frame.switchTab(localizedText(QStringLiteral("IDS_CURRENT_SESSION")));

    v.traffics->setModel(m_sessionModel);
    v.traffics->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The model is set before the widths, because a header has no sections to size until a model
    // gives it columns.
    v.dataTableView->setModel(m_dayModel);
    // The last column takes what is left, so the table never scrolls sideways.
    for (int column = 0; column < StatisticsDayModel::ColumnCount - 1; ++column)
        v.dataTableView->setColumnWidth(column, StatisticsPageViews::dayColumnWidth(column));

    _arrTraffics = startFigures();
    m_sessionModel->setCaptions(_sessionLabels);
    m_sessionModel->setFigures(_arrTraffics);

    const QDate today = now().toLocalTime().date();
    v.fromDate->setDate(today);
    v.toDate->setDate(today);
    v.datePicker->setSelectedDate(today);

    QObject::connect(v.btnDisplay.data(), &QAbstractButton::clicked, this, [this] { actionForButtonDisplay(); });
    QObject::connect(v.btnOpenFrom.data(), &QAbstractButton::clicked, this, [this] { actionForButtonFromDate(); });
    QObject::connect(v.btnOpenTo.data(), &QAbstractButton::clicked, this, [this] { actionForButtonToDate(); });
    QObject::connect(v.btnOk.data(), &QAbstractButton::clicked, this, [this] { actionForButtonOK(); });
    QObject::connect(v.btnSend.data(), &QAbstractButton::clicked, this, [this] { actionForButtonSend(); });
    // A mouse click emits clicked, Enter or a double click emits activated. Both lead to the same
    // action, and running it twice for one pick only sets the same date again.
    QObject::connect(v.datePicker.data(), &QCalendarWidget::clicked, this,
                     [this] { actionforSelectDateFromDatePicker(); });
    QObject::connect(v.datePicker.data(), &QCalendarWidget::activated, this,
                     [this] { actionforSelectDateFromDatePicker(); });
    // Totals follow the per-day model whatever changed it.
    QObject::connect(m_dayModel, &QAbstractItemModel::modelReset, this, [this] { updateTotalLabelsWithDataArray(); });
    QObject::connect(m_dayModel, &QAbstractItemModel::dataChanged, this, [this] { updateTotalLabelsWithDataArray(); });

    // Until the connect module is ready there is nothing to send.
    v.btnOk->setEnabled(false);
    v.btnSend->setEnabled(false);
    localizedUIComponent();
}

void StatisticsController::localizedUIComponent()
{
    StatisticsPageViews& v = *m_views;
    v.btnOk->setText(localizedText(QStringLiteral("IDS_OK")));
    v.btnSend->setText(localizedText(QStringLiteral("IDS_SEND")));
    v.btnDisplay->setText(localizedText(QStringLiteral("IDS_DISPLAY")));
    v.sessionFrame->setTitle(localizedText(QStringLiteral("IDS_CURRENT_SESSION")));
    v.chartFrame->setTitle(localizedText(QStringLiteral("IDS_DIAGRAM_FOR_CURRENT_SESSION")));
    m_dayModel->setColumnTitles({ localizedText(QStringLiteral("IDS_DAY")), localizedText(QStringLiteral("IDS_KB_SENT")),
                                  localizedText(QStringLiteral("IDS_KB_RECEIVED")),
                                  localizedText(QStringLiteral("IDS_KB_TOTAL")) });
    v.lblFrom->setText(localizedText(QStringLiteral("IDS_TIME_FROM")));
    v.lblTo->setText(localizedText(QStringLiteral("IDS_TO")));
    // The pattern is itself looked up as a text before the speed word replaces its placeholder.
    v.lineChartView->setYString(fillTextPlaceholders(localizedText(QStringLiteral("%@ kbps")),
                                                     { localizedText(QStringLiteral("IDS_SPEED")) }));
    v.lineChartView->setDownloadString(localizedText(QStringLiteral("IDS_DOWNLOAD_SPEED")));
    v.lineChartView->setUploadString(localizedText(QStringLiteral("IDS_UPLOAD_SPEED")));
    // The total labels stay empty until the per-day model is first reset, which fills in both the
    // caption and the values.
    for (QLabel* label : { v.lblTotal.data(), v.lblSent.data(), v.lblReceived.data(), v.lblDayTotal.data() }) {
        label->clear();
        label->setToolTip(QString());
    }
}

void StatisticsController::registerObservers()
{
    // The last argument of each registration names this object as the owner; the destructor
    // removes all three by it.
    NotificationCenter& center = m_context.center;
    center.addObserver(
        ConnectorController::NOTIFY_TRAFFIC_STATISTICS,
        [this](const QString&, const QVariantMap& info, const void*) { handleNotifyTrafficStatistics(info); }, this);
    center.addObserver(
        ModuleNotification::CONNECT_STATE,
        [this](const QString&, const QVariantMap& info, const void*) { handleConnectStateChange(info); }, this);
    center.addObserver(
        ConnectorNotification::CONNECTOR_READY,
        [this](const QString&, const QVariantMap&, const void*) { handleConnectorReady(); }, this);
}

void StatisticsController::initShowTitle()
{
    // Runs at creation and on Display, so the title names the period last asked for and does not
    // follow the fields while they are being edited.
    m_views->lblTitle->setText(fillTextPlaceholders(localizedText(QStringLiteral("IDS_STATISTICS_PERIOD")),
                                                    { dayKeyOf(m_views->fromDate->date()),
                                                      dayKeyOf(m_views->toDate->date()) }));
}

void StatisticsController::didFinishLaunching()
{
    CNSLOG(CNSLog::Normal, "statistics: application launched");
}

// ---- notifications ------------------------------------------------------------------------------

void StatisticsController::handleNotifyTrafficStatistics(const QVariantMap& userInfo)
{
    // The first notification of a new day: the connect module has just booked the old day's part
    // into its entry, so the sums that stood for it start again.
    const QString today = todayKey();
    // An empty m_sumsDay, as resetRunningSums() leaves it, also differs from today. The sums are 0
    // then anyway, and this records the day they belong to.
    if (m_sumsDay != today) {
        _currentUpTraffics = 0;
        _currentDownTraffics = 0;
        m_sumsDay = today;
    }
    bool upOk = false, downOk = false;
    const quint64 upRate = userInfo.value(ConnectorController::KEY_UP_RATE).toULongLong(&upOk);
    const quint64 downRate = userInfo.value(ConnectorController::KEY_DOWN_RATE).toULongLong(&downOk);
    // Rates are per second, so each one is added as that many bytes: 2048 followed by 1024 makes
    // 3072. A missing or unreadable rate adds 0.
    _currentUpTraffics = _TrafficStaticsItem::add(_currentUpTraffics, upOk ? upRate : 0);
    _currentDownTraffics = _TrafficStaticsItem::add(_currentDownTraffics, downOk ? downRate : 0);

    const QVariant texts = userInfo.value(ConnectorController::KEY_TEXTS);
    // Without usable texts the previous figures stay on show.
    if (texts.canConvert<QStringList>()) {
        _arrTraffics = texts.toStringList();
        m_sessionModel->setFigures(_arrTraffics);
    }
    // The chart wants kbps with download first: bytes become KB, and times 8 gives kilobits, so 2
    // KB per second is plotted as 16.
    if (_isChartDrawing)
        m_views->lineChartView->setData1(ConvertUtilty::byte2KB(downOk ? downRate : 0) * 8,
                                         ConvertUtilty::byte2KB(upOk ? upRate : 0) * 8);
    // Uses the key read at the top, so the row and the sums belong to the same day even if
    // midnight passes meanwhile. The model's reset then updates the total labels.
    m_dayModel->setRunningSums(today, _currentUpTraffics, _currentDownTraffics);
}

void StatisticsController::resetRunningSums()
{
    // Shared by connect states 2 and 3 and by reset(). Clearing the day lets the next notification
    // claim its own, and passing zeros on rebuilds the per-day rows at once instead of at the next
    // notification.
    _currentUpTraffics = 0;
    _currentDownTraffics = 0;
    m_sumsDay.clear();
    m_dayModel->setRunningSums(todayKey(), 0, 0);
}

void StatisticsController::handleConnectStateChange(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(ModuleNotification::KEY_VALUE_OBJECT);
    bool ok = false;
    const int state = value.toInt(&ok);
    // A missing value or one that is no number must not pass as state 0, which toInt() would
    // answer for it and which would wipe the figures.
    if (!value.isValid() || !ok) {
        CNSLOG(CNSLog::Error, "Connect state is NULL");
        return;
    }
    switch (state) {
    // Only the figures go back to their start; the chart and the sums are left alone. States other
    // than 0, 2 and 3 change nothing.
    case 0:
        _arrTraffics = startFigures();
        m_sessionModel->setFigures(_arrTraffics);
        break;
    case 2:
        // start() empties the samples, so a repeated state 2 must not call it again and lose the
        // lines drawn so far. The sums restart either way.
        if (!_isChartDrawing) {
            m_views->lineChartView->start();
            _isChartDrawing = true;
        }
        resetRunningSums();
        break;
    case 3:
        if (_isChartDrawing) {
            m_views->lineChartView->stop();
            _isChartDrawing = false;
        }
        resetRunningSums();
        // No link, no rate: the last second's rates would read as traffic still flowing. The
        // session's duration and totals stay until the next connect.
        if (_arrTraffics.size() == StatisticsSessionModel::kFigures) {
            const QStringList zero = startFigures();
            // With six figures present, "00:12:05", "3 KB/S", "9 KB/S" and three totals become
            // "00:12:05", "0 B/S", "0 B/S" and the same totals. The size check above keeps the
            // indexes in range.
            _arrTraffics[1] = zero.at(1);
            _arrTraffics[2] = zero.at(2);
            m_sessionModel->setFigures(_arrTraffics);
        }
        break;
    default:
        break;
    }
}

void StatisticsController::handleConnectorReady()
{
    // Lifts what awakeFromNib() and reset() switched off; after a reset, OK and Send stay disabled
    // until this notification comes again.
    m_views->btnOk->setEnabled(true);
    m_views->btnSend->setEnabled(true);
    m_views->btnDisplay->setEnabled(true);
}

// ---- the period ---------------------------------------------------------------------------------

void StatisticsController::showDateWindowUnder(QWidget* button, bool forFromDate)
{
    QFrame& window = *m_views->winDate;
    if (window.isVisible())
        window.close();
    // Both fields share one calendar, and this flag tells actionforSelectDateFromDatePicker()
    // which of them gets the pick. Preselecting a date emits neither clicked nor activated, so it
    // does not count as a pick.
    _isDatePickerShowForFromDate = forFromDate;
    m_views->datePicker->setSelectedDate(forFromDate ? m_views->fromDate->date() : m_views->toDate->date());
    // Screen position of the button's lower left corner, so the window opens directly below it.
    window.move(button->mapToGlobal(QPoint(0, button->height())));
    window.show();
}

void StatisticsController::actionForButtonFromDate()
{
    showDateWindowUnder(m_views->btnOpenFrom, true);
}

void StatisticsController::actionForButtonToDate()
{
    showDateWindowUnder(m_views->btnOpenTo, false);
}

void StatisticsController::actionforSelectDateFromDatePicker()
{
    // Keeps From no later than To. With the 3rd to the 10th set, picking the 15th for From moves
    // To along to the 15th, while picking the 1st for To is ignored. The window closes in both
    // cases.
    const QDate picked = m_views->datePicker->selectedDate();
    if (_isDatePickerShowForFromDate) {
        m_views->fromDate->setDate(picked);
        if (picked > m_views->toDate->date())
            m_views->toDate->setDate(picked);
    } else if (picked >= m_views->fromDate->date()) {
        m_views->toDate->setDate(picked);
    }
    m_views->winDate->close();
}

void StatisticsController::dateFromKeyDownAction()
{
    // A date entered in the field itself is pulled back instead of moving the other end, unlike a
    // calendar pick: with To on the 10th, entering the 12th in From beeps and gives the 10th.
    // Equal dates are a valid one-day period.
    if (m_views->fromDate->date() > m_views->toDate->date()) {
        m_beep ? m_beep() : QApplication::beep();
        m_views->fromDate->setDate(m_views->toDate->date());
    }
}

void StatisticsController::dateToKeyDownAction()
{
    // The mirror case: a To before From beeps and becomes the From date.
    if (m_views->toDate->date() < m_views->fromDate->date()) {
        m_beep ? m_beep() : QApplication::beep();
        m_views->toDate->setDate(m_views->fromDate->date());
    }
}

void StatisticsController::actionForButtonDisplay()
{
    // Puts the range in order without a beep, and before the title and the query read the fields,
    // so both use the same corrected dates.
    if (m_views->toDate->date() < m_views->fromDate->date())
        m_views->toDate->setDate(m_views->fromDate->date());
    initShowTitle();
    const QDate from = m_views->fromDate->date();
    const QDate to = m_views->toDate->date();
    auto config = APPShell::getAppSettings();
    if (!config) {
        CNSLOG(CNSLog::Error, "statistics: no configuration store");
        // Emptied so that the table does not go on showing an earlier period under the new title;
        // setEntries() below still runs.
        _arrTrafficsDisplay.clear();
    } else {
        // The store gets this object's clock, so an injected time applies to both.
        TrafficStatics store(m_context.edition, std::move(config), [this] { return now(); });
        // Noon stands for the whole day: a daylight saving change can skip midnight in some zones,
        // but not noon.
        _arrTrafficsDisplay = store.arrayDateStatisticsFromDate(QDateTime(from, QTime(12, 0)), QDateTime(to, QTime(12, 0)));
    }
    m_dayModel->setEntries(_arrTrafficsDisplay);
}

void StatisticsController::actionForButtonOK()
{
    CNSLOG(CNSLog::Normal, "actionForButtonOK");
}

void StatisticsController::actionForButtonSend()
{
    CNSLOG(CNSLog::Normal, "actionForButtonSend");
}

void StatisticsController::updateTotalLabelsWithDataArray()
{
    const StatisticsTotals totals = m_dayModel->totals();
    m_views->lblTotal->setText(localizedText(QStringLiteral("IDS_TOTAL")));
    const std::pair<QLabel*, quint64> values[] = { { m_views->lblSent, totals.sentBytes },
                                                   { m_views->lblReceived, totals.receivedBytes },
                                                   { m_views->lblDayTotal, totals.totalBytes } };
    for (const auto& [label, bytes] : values) {
        // The same formatter as the table cells, so totals and rows read alike.
        const QString text = StatisticsDayRows::kbText(bytes);
        label->setText(text);
        label->setToolTip(text.toHtmlEscaped());
    }
}

// ---- reset --------------------------------------------------------------------------------------

void StatisticsController::reset()
{
    _isDatePickerShowForFromDate = false;
    m_views->btnOk->setEnabled(false);
    m_views->btnSend->setEnabled(false);
    // The flag must fall together with the chart, or the next state 2 would take it as still
    // drawing and not start it.
    if (_isChartDrawing) {
        m_views->lineChartView->stop();
        _isChartDrawing = false;
    }
    // Clearing the sums reloads the per-day table, which updates the totals.
    resetRunningSums();
    // The figures in _arrTraffics are not changed by a reset; only the table is reloaded.
    if (m_profile.resetReloadsSessionTable)
        m_sessionModel->reloadData();
}
