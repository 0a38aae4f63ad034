// Shots of the settings tab: the page list beside the page stack, with placeholder pages.
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "Shell/PlaceholderPage.h"
#include "Shell/SettingItemAgent.h"
#include "Module/Settings/SettingsController.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"

#include <QLinearGradient>

#include <memory>
#include <vector>

namespace {

// Keeps what the settings module borrows (the page agents) for the life of the shot.
class SettingsHolder : public QObject {
public:
    ManualScheduler scheduler;
    std::vector<std::unique_ptr<SettingItemAgent>> agents;
};

} // namespace

GALLERY_SHOTS(settings)
{
    gallery.add("settings_tab", "SettingsController: three placeholder pages listed, \"Sound\" selected and shown", [] {
        QWidget* host = galleryWindowPanel(QSize(660, 356));
        auto* holder = new SettingsHolder;
        holder->setParent(host);
        const ModuleContext context { Edition::A, holder->scheduler, NotificationCenter::defaultCenter(), [] {
                                         return nullptr;
                                     } };
        auto* settings = new SettingsController(context, host);
        for (const char* title : { "Network", "Sound", "Diagnostics" }) {
            const QString name = QString::fromLatin1(title);
            holder->agents.push_back(std::make_unique<SettingItemAgent>(new PlaceholderPage(name), name, name));
            settings->addSettingsItem(holder->agents.back().get());
        }
        settings->view()->setParent(host);
        settings->view()->setGeometry(host->rect());
        settings->switch2Setting(QStringLiteral("Sound"));
        return host;
    });
}
