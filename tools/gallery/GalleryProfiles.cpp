// Shots of the connection-profiles page: the list with two operator and three user profiles (the
// user default "Work" shown; "Travel", then the default selected), and the editor opened on a user
// profile.
#include "GalleryRegistry.h"

#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Connector/ConnectSetting.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <memory>

namespace {

// The page and what it borrows, for the life of the shot. The process's store and device record
// are swapped in only while the page is filled.
class ProfilesHolder : public QObject {
public:
    // Fills a private profile store, puts it in place of the process's own, and builds the page on
    // it. The store is still swapped in when the constructor returns, so the creator must call
    // restoreProcessFacts once it has finished with the page.
    explicit ProfilesHolder(Edition edition)
    {
        const QString resources = dir.filePath(QStringLiteral("resources"));
        QDir().mkpath(resources);
        // The table is written as little-endian UTF-16. The encoder is stateful and puts the byte
        // order mark in front of its first output, so both rows are encoded in one call.
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QFile table(QDir(resources).filePath(QStringLiteral("PredefinedProfile")));
        // Columns are separated by tabs, and empty ones keep theirs: each row has ten tabs, hence
        // eleven columns. Dropping a tab would shift the later values into the wrong column.
        if (table.open(QIODevice::WriteOnly))
            table.write(encoder.encode(QStringLiteral(
                "Northwind Internet\t00101\t*99#\t\t\tinternet.nw\t0\t\t\t\t\r\n"
                "Northwind Business\t00101\t*99#\tbiz\t\tbiz.nw\t1\t\t\t\t\r\n")));
        // Closing flushes the rows to disk before the bundle on this folder is handed to
        // AppConfig.
        table.close();
        auto config = std::make_shared<AppConfig>(AppConfig::Services {
            dir.filePath(QStringLiteral("data")), std::make_shared<Bundle>(resources),
            std::make_shared<MemoryCredentialStore>() });
        // The order of adding sets the user index: Home is 0, Work is 1 and Travel is 2. The
        // default set below by index 1 is therefore Work.
        for (const char* name : { "Home", "Work", "Travel" }) {
            APNInfo profile;
            profile.strAccount = QString::fromUtf8(name);
            profile.strDialNum = QStringLiteral("*99#");
            profile.strApn = QStringLiteral("internet");
            profile.strUserName = QStringLiteral("user");
            profile.nAuthType = 1;
            config->addUserAPNItem(profile);
        }
        config->setDefaultUserApnItemsByIndex(1);

        // Both values are saved before either is replaced, and the restore function keeps its own
        // copies.
        const std::shared_ptr<AppConfig> previousConfig = APPShell::getAppConfig();
        const DeviceInfo previousDevice = APPShell::getDeviceInfo();
        APPShell_Internal::setAppConfig(config);
        DeviceInfo device;
        device.blOK = true;
        // Begins with 00101, the code in both rows of the table above, so the two operator
        // profiles belong to this SIM. Changing one without the other would break that match.
        device.strImsi = QStringLiteral("001011234567890");
        APPShell_Internal::setDeviceInfo(device);
        // The page is built only after the store and device are swapped in. The ready notice comes
        // next and the selection last, because a row has to exist to be selected. Two operator and
        // three user profiles make rows 0 to 4, so row 4 is the last.
        page = std::make_unique<ConnectSetting>(ModuleContext { edition, scheduler, center, [] { return nullptr; } });
        center.post(ConnectorNotification::CONNECTOR_READY);
        page->selectRow(4);
        m_restore = [previousConfig, previousDevice] {
            APPShell_Internal::setAppConfig(previousConfig);
            APPShell_Internal::setDeviceInfo(previousDevice);
        };
    }
    // The page goes first, while the folder, scheduler and center declared before it still exist.
    ~ProfilesHolder() override { page.reset(); }
    void restoreProcessFacts() { m_restore(); }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    NotificationCenter center;
    std::unique_ptr<ConnectSetting> page;

private:
    std::function<void()> m_restore;
};

// The step runs while the shot's own store and device are in place, so an action such as opening
// the editor works on the sample profiles. The process's values come back straight afterwards,
// before the view is moved to the host, and later shots start from them.
QWidget* profilesPage(Edition edition, const std::function<void(ConnectSetting&)>& step)
{
    const QSize size = TabViewFrame::sizeForFrameByAreatype(2);
    auto* host = new QWidget;
    host->resize(size);
    auto* holder = new ProfilesHolder(edition);
    holder->setParent(host);
    step(*holder->page);
    holder->restoreProcessFacts();
    QWidget* view = holder->page->view();
    view->setParent(host);
    view->setGeometry(host->rect());
    return host;
}

} // namespace

// Each shot builds a fresh holder with its own temporary folder, so the three don't share profiles
// or selection.
GALLERY_SHOTS(profiles)
{
    // The empty step keeps the row 4 selection made by the constructor.
    gallery.add("profiles_list_a",
                "ConnectSetting: two operator and three user profiles, default \"Work\", \"Travel\" selected",
                [] { return profilesPage(Edition::A, [](ConnectSetting&) {}); });
    // Replaces the constructor's selection of row 4 with row 2, still inside the swapped-in store.
    gallery.add("profiles_list_default_b",
                "ConnectSetting (edition B): the default \"Work\" selected: Set Default off, Delete on",
                [] { return profilesPage(Edition::B, [](ConnectSetting& page) { page.selectRow(2); }); });
    // The editor opens on the current selection, so this shot relies on the constructor having
    // selected "Travel". Changing that row changes the profile shown here.
    gallery.add("profiles_editor_a", "ConnectSetting: the editor opened on the user profile \"Travel\"", [] {
        return profilesPage(Edition::A, [](ConnectSetting& page) { page.actionForEditProfile(); });
    });
}
