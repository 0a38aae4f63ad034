// Shots of the Network settings page: the selection view as a started module shows it, and the
// search view with a scan's operators, one of them selected.
#include "GallerySilentWorker.h"
#include "GalleryRegistry.h"

#include "Core/BusinessMessageParam.h"
#include "Core/DeviceWorkInterfaces.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Module/Netwrok/NetworkController.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableView>
#include <QVariantList>

#include <memory>

namespace {

namespace WM = WorkMessage;

// The worker's end: takes every request and answers none; the shot posts the replies itself.
// Keeps the module and what it borrows for the life of the shot.
class NetworkHolder : public QObject {
public:
    // The context refers to scheduler, center and worker, which are declared before network and so
    // are constructed before it. Moving network above them would hand the controller members that
    // don't exist yet. The lambda captures this, so the holder must stay at one address, which a
    // heap-allocated QObject does.
    explicit NetworkHolder(Edition edition)
        : network(std::make_unique<NetworkController>(ModuleContext { edition, scheduler, center, [this] {
              return &worker;
          } }))
    {
    }
    // Ends the controller while the scheduler, center and worker it was given are still alive.
    ~NetworkHolder() override { network.reset(); }

    // Leaving out the value posts an empty dictionary, as for NETWORK_INIT, which only reports
    // completion. The post names no sender.
    void reply(const QString& name, const QVariant& value = QVariant())
    {
        QVariantMap r;
        if (value.isValid())
            WorkNotification::SetValueObject(r, value);
        center.post(name, r);
    }

    ManualScheduler scheduler;
    NotificationCenter center;
    GallerySilentWorker worker;
    std::unique_ptr<NetworkController> network;
};

// Names are read as UTF-8. State and access values are passed on unchanged, so the caller picks
// the numbers the search view is to show.
BLNetworkListItem scanEntry(const char* longName, const char* numeric, int state, int act)
{
    BLNetworkListItem item;
    item.strLongAlpha = QString::fromUtf8(longName);
    item.strNumericAlpha = QString::fromUtf8(numeric);
    item.nState = state;
    item.nAcT = act;
    return item;
}

// A started module in automatic selection with "3G only" stored.
QWidget* networkPage(Edition edition, NetworkHolder*& holderOut)
{
    // The host is the top-level widget that the gallery deletes. The holder becomes its child, so
    // the controller lives as long as the picture needs it.
    auto* host = new QWidget;
    host->resize(NetworkPageViews::kWidth, NetworkPageViews::kHeight);
    auto* holder = new NetworkHolder(edition);
    holder->setParent(host);
    NetworkController& network = *holder->network;
    // The module is initialised before any reply is posted, so that it is ready to receive them.
    // The replies then follow in turn: init, band, mode and current network.
    network.initModule();
    holder->reply(WM::NETWORK_INIT);
    holder->reply(WM::NETWORK_GET_BAND, 0x3FFFFFFF);
    holder->reply(WM::NETWORK_GET_MODE, 1);
    BLNetworkInfo info;
    // The same numeric code as the first operator in the search shot's list, so the current
    // network is one that the scan also finds.
    info.strOperator = QStringLiteral("00101");
    holder->reply(WM::NETWORK_GET_INFO, QVariant::fromValue(info));
    // The view is taken out of the module's frame and stretched over the host, whose size comes
    // from the page's own constants.
    QWidget* page = network.tabViewFrame()->view();
    page->setParent(host);
    page->setGeometry(host->rect());
    // Lets the caller drive the module further. The pointer is borrowed: it is valid while the
    // host lives and must not be deleted.
    holderOut = holder;
    return host;
}

} // namespace

// Two editions with two views each make four shots. Nothing is built here; each stored function
// creates its own host and module, so a click in one shot cannot affect another.
GALLERY_SHOTS(network)
{
    for (const Edition edition : { Edition::A, Edition::B }) {
        const QString suffix = edition == Edition::A ? QStringLiteral("_a") : QStringLiteral("_b");
        gallery.add("network_selection" + suffix,
                    "NetworkController: selection view, automatic stored, \"Manual\" and \"3G only\" chosen, Apply on",
                    [edition] {
                        NetworkHolder* holder = nullptr;
                        QWidget* host = networkPage(edition, holder);
                        // Cells count from zero, so this clicks the second one. It happens after
                        // the stored settings have arrived; the page thus differs from what is
                        // stored, which is the state the caption describes.
                        holder->network->views()._matrixNetworkSelection->cells()[1]->click();
                        return host;
                    });
        gallery.add("network_search" + suffix, "NetworkController: search view with five operators, the second selected",
                    [edition] {
                        NetworkHolder* holder = nullptr;
                        QWidget* host = networkPage(edition, holder);
                        // Each entry is wrapped in its own QVariant because the reply carries a
                        // QVariantList. The entries mix states 1, 2 and 3 and access values 0, 1
                        // and 2, and one long name tests the column width.
                        const QVariantList list {
                            QVariant::fromValue(scanEntry("Northwind Mobile", "00101", 2, 2)),
                            QVariant::fromValue(scanEntry("Southgate Telco", "00102", 1, 0)),
                            QVariant::fromValue(scanEntry("Eastbay Wireless", "00103", 1, 2)),
                            QVariant::fromValue(scanEntry("Barred Net", "00104", 3, 2)),
                            QVariant::fromValue(scanEntry("A carrier whose name is rather long", "00105", 1, 1)),
                        };
                        // The order matters: the list fills the table, the tab is switched, and
                        // only then is a row selected. Row 1 is the second row, and it must exist
                        // when it is selected.
                        holder->reply(WM::NETWORK_GET_LIST, list);
                        holder->network->tabViewFrame()->switchTab(NetworkController::kSearchView);
                        holder->network->views()._tableNetworks->selectRow(1);
                        return host;
                    });
    }
}
