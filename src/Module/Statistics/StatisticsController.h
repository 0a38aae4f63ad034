#pragma once

// The "Statistics" main tab of editions A and B: a page with two tabs, the current session (six
// figures from the connect module and the live rate chart) and the statistics of a period (two
// date fields, Display, a per-day table from the traffic store and the total labels).
//
// It sends no work message: its data comes from the connect module's "NOTIFY_TRAFFIC_STATISTICS",
// "CONNECT_STATE" and "CONNECTOR_READY" on the injected centre and from the traffic store.
//
// Running sums of the per-second rates estimate the session's bytes on today's row. They restart
// at 0 when a connection comes up or goes down and at the first traffic notification of a new day
// (the connect module has booked the old day's part into its own entry by then). The total labels
// follow the per-day model: every change of it (Display, a traffic notification, reset) updates them.
//
// Main thread only.

#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>

class ImageTabItemAgent;
class StatisticsDayModel;
class StatisticsSessionModel;
struct StatisticsPageViews;

class StatisticsController : public QObject,
                             public ModuleResettable,
                             public ModuleTabOwner,
                             public ModuleViewOwner,
                             public ModuleLaunchObserver {
public:
    using Clock = std::function<QDateTime()>;

    // What differs by edition.
    struct Profile {
        bool resetReloadsSessionTable; // edition B leaves the session table as it is
    };
    static Profile profileFor(Edition edition);

    struct Services {
        Clock now;                 // empty: the system clock
        std::function<void()> beep; // empty: QApplication::beep
    };

    explicit StatisticsController(const ModuleContext& context);
    StatisticsController(const ModuleContext& context, Services services);
    ~StatisticsController() override;
    StatisticsController(const StatisticsController&) = delete;
    StatisticsController& operator=(const StatisticsController&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("STATISTICS_MODULE"); }
    // The six figures of a session that has not started.
    static QStringList startFigures();

    // Clears the date window flag and the sums, disables OK and Send, reloads the per-day table,
    // stops the chart and (edition A) reloads the session table.
    void reset() override;
    ImageTabItemAgent* imageTabItemAgent() override { return _tabAgent.get(); }
    QWidget* view() override { return _view; }
    void didFinishLaunching() override;

    // Actions of the period page.
    void actionForButtonDisplay();
    void actionForButtonFromDate();
    void actionForButtonToDate();
    void actionforSelectDateFromDatePicker();
    void actionForButtonOK();
    void actionForButtonSend();
    void dateFromKeyDownAction();
    void dateToKeyDownAction();
    void initShowTitle();
    void updateTotalLabelsWithDataArray();

    // For tests, the gallery and the benchmark.
    const StatisticsPageViews& views() const { return *m_views; }
    StatisticsSessionModel& sessionModel() const { return *m_sessionModel; }
    StatisticsDayModel& dayModel() const { return *m_dayModel; }
    const QStringList& arrTraffics() const { return _arrTraffics; }
    const QVariantList& arrTrafficsDisplay() const { return _arrTrafficsDisplay; }
    bool isChartDrawing() const { return _isChartDrawing; }
    bool isDatePickerShowForFromDate() const { return _isDatePickerShowForFromDate; }
    quint64 currentDownTraffics() const { return _currentDownTraffics; }
    quint64 currentUpTraffics() const { return _currentUpTraffics; }

private:
    void awakeFromNib();
    void localizedUIComponent();
    void registerObservers();
    void handleNotifyTrafficStatistics(const QVariantMap& userInfo);
    void handleConnectStateChange(const QVariantMap& userInfo);
    void handleConnectorReady();
    void resetRunningSums();
    void showDateWindowUnder(QWidget* button, bool forFromDate);
    QDateTime now() const;
    QString todayKey() const;
    QString dayKeyOf(const QDate& day) const;

    ModuleContext m_context;
    Profile m_profile;
    Clock m_now;
    std::function<void()> m_beep;
    QString m_tabToolTip;
    QStringList _sessionLabels;
    QStringList _arrTraffics;
    QVariantList _arrTrafficsDisplay;
    bool _isChartDrawing = false;
    bool _isDatePickerShowForFromDate = false;
    quint64 _currentDownTraffics = 0;
    quint64 _currentUpTraffics = 0;
    QString m_sumsDay; // the day the running sums belong to; empty: none yet
    std::unique_ptr<StatisticsPageViews> m_views;
    StatisticsSessionModel* m_sessionModel = nullptr; // children of this object
    StatisticsDayModel* m_dayModel = nullptr;
    QPointer<QWidget> _view; // owned by the tab agent until placed
    std::unique_ptr<ImageTabItemAgent> _tabAgent;
};
