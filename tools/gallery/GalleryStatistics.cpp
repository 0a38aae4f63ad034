// Shots of the Statistics tab: the current session after half a minute of traffic (figures and the
// live chart), and the period tab showing twelve stored days with their totals.
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/ConnectorController.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/Statistics/CNSDatePicker.h"
#include "Module/Statistics/StatisticsController.h"
#include "Module/Statistics/StatisticsPageViews.h"
#include "Module/Statistics/TrafficStatics.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/AppConfig.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// A fixed time for both the stored days and the module's clock, so the dates in the shots do not
// change with the day they are made.
const QDateTime kStatGalleryNow(QDate(2026, 3, 12), QTime(15, 30), Qt::LocalTime);

// Keeps the module, its store and what it borrows for the life of the shot.
class StatisticsHolder : public QObject {
public:
    // The order matters: the config is made the shell's, the days are stored in it, and only then
    // is the module built, so that it starts with the history in place.
    explicit StatisticsHolder(Edition edition)
    {
        config = std::make_shared<AppConfig>(AppConfig::Services {
            dir.filePath(QStringLiteral("data")), nullptr, std::make_shared<MemoryCredentialStore>() });
        // Read before it is replaced, for the destructor to put back.
        previousConfig = APPShell::getAppConfig();
        APPShell_Internal::setAppConfig(config);
        TrafficStatics store(edition, config, [] { return kStatGalleryNow; });
        // Runs from the oldest day to today, 1 to 12 March. The remainders vary the amounts
        // without random numbers: 1.2 to 2.6 million bytes sent and 9.5 to 23.9 million received.
        // For d = 11 they are 2 and 5, giving 1,900,000 and 21,500,000.
        for (int d = 11; d >= 0; --d) {
            _TrafficStaticsItem item;
            item.noRoamingSendBytes = quint64(1'200'000 + 350'000 * ((d * 7) % 5));
            item.noRoamingReceiveBytes = quint64(9'500'000 + 2'400'000 * ((d * 3) % 7));
            // Only 8 March has roaming traffic, so the table shows a day with it among days
            // without.
            item.roamingReceiveBytes = d == 4 ? 3'000'000 : 0;
            store.updateDateStatisticsWithItem(item, kStatGalleryNow.addDays(-d));
        }
        module = std::make_unique<StatisticsController>(
            ModuleContext { edition, scheduler, center, [] { return nullptr; } },
            StatisticsController::Services { [] { return kStatGalleryNow; }, [] {} });
        // Posted once the module is built, since a notification sent earlier could not reach it.
        center.post(ConnectorNotification::CONNECTOR_READY);
    }
    // The module goes before the shell's config changes back, so it does not see another config
    // while it shuts down. Holders whose lives overlap must go in reverse order of creation;
    // otherwise the last one puts back the config of a holder already gone.
    ~StatisticsHolder() override
    {
        module.reset();
        APPShell_Internal::setAppConfig(previousConfig);
    }

    // Thirty seconds of a download that ramps up and an upload that stays small.
    void traffic()
    {
        // Value 0 comes before value 2, and both before the first figures, so the module goes
        // through a change of state as the traffic begins.
        center.post(ModuleNotification::CONNECT_STATE, { { ModuleNotification::KEY_VALUE_OBJECT, 0 } });
        center.post(ModuleNotification::CONNECT_STATE, { { ModuleNotification::KEY_VALUE_OBJECT, 2 } });
        quint64 sent = 0, received = 0;
        for (int s = 1; s <= 30; ++s) {
            // Bytes in one second. The wave takes at most 30 from the 40, and the upload stays
            // between 3 and 9 KB, so neither is negative when converted to unsigned.
            const quint64 down = quint64(1024 * (40 + 30 * std::sin(s / 4.0) + s * 2));
            const quint64 up = quint64(1024 * (6 + 3 * std::cos(s / 3.0)));
            sent += up;
            received += down;
            // The order is fixed: time, up rate, down rate, sent, received, total. Division rounds
            // down, and the total is taken from the bytes, not from the rounded texts: the first
            // second shows 8 KB sent and 49 KB received but 58 KB in total.
            const QStringList texts = { QStringLiteral("00:00:%1").arg(s, 2, 10, QLatin1Char('0')),
                                        QStringLiteral("%1 KB/S").arg(up / 1024),
                                        QStringLiteral("%1 KB/S").arg(down / 1024),
                                        QStringLiteral("%1 KB").arg(sent / 1024),
                                        QStringLiteral("%1 KB").arg(received / 1024),
                                        QStringLiteral("%1 KB").arg((sent + received) / 1024) };
            center.post(ConnectorController::NOTIFY_TRAFFIC_STATISTICS,
                        { { ConnectorController::KEY_TEXTS, texts },
                          { ConnectorController::KEY_UP_RATE, QVariant::fromValue<quint64>(up) },
                          { ConnectorController::KEY_DOWN_RATE, QVariant::fromValue<quint64>(down) } });
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<AppConfig> previousConfig;
    ManualScheduler scheduler;
    NotificationCenter center;
    std::unique_ptr<StatisticsController> module;
};

// Plays the traffic for both shots before the period is queried, so the query comes after today's
// new figures. The returned host owns the holder, which keeps the module alive as long as the page
// is shown.
QWidget* statisticsPage(Edition edition, bool period)
{
    QWidget* host = galleryWindowPanel(TabViewFrame::sizeForFrameByAreatype(1));
    auto* holder = new StatisticsHolder(edition);
    holder->setParent(host);
    holder->traffic();
    const StatisticsPageViews& ui = holder->module->views();
    if (period) {
        // Eleven days back with both ends counted makes the twelve stored days. The dates must be
        // set before the click that reads them.
        ui.fromDate->setDate(kStatGalleryNow.date().addDays(-11));
        ui.toDate->setDate(kStatGalleryNow.date());
        ui.btnDisplay->click();
        // The tab is found by its localized title, so the text must be the one the tab was created
        // with.
        ui.tabViewFrame->switchTab(localizedText(QStringLiteral("IDS_STATISTICS_FOR_PERIOD")));
    }
    QWidget* page = holder->module->view();
    page->setParent(host);
    page->setGeometry(host->rect());
    return host;
}

} // namespace

GALLERY_SHOTS(statistics)
{
    for (const Edition edition : { Edition::A, Edition::B }) {
        const QString suffix = edition == Edition::A ? QStringLiteral("_a") : QStringLiteral("_b");
        // Edition is captured by value, because the loop variable may be gone when the shot is
        // built.
        gallery.add("statistics_session" + suffix,
                    "StatisticsController: current session after 30 s of traffic, figures and live chart",
                    [edition] { return statisticsPage(edition, false); });
        gallery.add("statistics_period" + suffix,
                    "StatisticsController: period tab, twelve stored days with today's running sums and totals",
                    [edition] { return statisticsPage(edition, true); });
    }
}
