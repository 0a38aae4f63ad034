// Shots of the communication tab: its frame with the messages page selected, and with the contacts
// page of a started tab (SIM and modem stores filled).
#include "GallerySilentWorker.h"
#include "GalleryRegistry.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/LocalizedText.h"
#include "Module/Communication/CommunicationController.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"

#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace {

// Keeps the tab and what it borrows for the life of the shot.
class GalleryCommHolder : public QObject {
public:
    // The tab is built in the body, when the folder, scheduler, center and worker it is given
    // already exist. The lambda hands out the address of this holder's worker, so the holder has
    // to outlive the tab.
    explicit GalleryCommHolder(Edition edition)
    {
        tab = std::make_unique<CommunicationController>(
            ModuleContext { edition, scheduler, center, [this] { return &worker; } }, folder.path());
    }
    // Destroys the tab while everything it was given is still there. Declaring it as the last
    // member has the same effect, so keep it last.
    ~GalleryCommHolder() override { tab.reset(); }

    // Wraps the value in a notification map and posts it on the tab's own center, so data arrives
    // the way an answer does without a real worker behind it.
    void reply(const QString& name, const QVariant& value)
    {
        QVariantMap r;
        WorkNotification::SetValueObject(r, value);
        center.post(name, r);
    }

    QTemporaryDir folder;
    ManualScheduler scheduler;
    NotificationCenter center;
    GallerySilentWorker worker;
    std::unique_ptr<CommunicationController> tab;
};

QWidget* galleryCommTab(Edition edition, bool showContacts)
{
    auto* holder = new GalleryCommHolder(edition);
    CommunicationController& tab = *holder->tab;
    tab.initModule();
    // Time moves only by hand here. Advancing by the full list delay runs work waiting for it at
    // once, and it has to follow initModule and precede the replies.
    holder->scheduler.advance(PhoneBookContoroller::kListDelayMs);
    QVariantList items;
    items.append(QVariant::fromValue(BLPbItem { 0, QStringLiteral("Anna"), QStringLiteral("+4915112345678"), 1 }));
    items.append(QVariant::fromValue(BLPbItem { 0, QStringLiteral("Bob (work)"), QStringLiteral("0301234567"), 2 }));
    items.append(QVariant::fromValue(BLPbItem { 1, QStringLiteral("Support"), QStringLiteral("+3212345"), 1 }));
    holder->reply(WorkMessage::PB_INIT_LIST, items);
    // The counts must agree with the items above: two entries start with 0 and one with 1, which
    // gives 2 of 250 and 1 of 500.
    holder->reply(WorkMessage::PB_GET_STORAGE_INFO, QVariant::fromValue(BLPBStorageInfo { 250, 2, 500, 1 }));
    holder->reply(WorkMessage::PB_GET_CONSTRAINT, QVariant::fromValue(BLPbConstraint { 40, 20, 20, 14 }));
    TabViewFrame& frame = tab.tabViewFrame();
    if (showContacts)
        frame.switchTab(localizedText(QStringLiteral("IDS_CONTACTS")));
    // The host places the frame as the main window does, and keeps the tab for the shot.
    auto* host = new QWidget;
    host->resize(frame.frameViewSize());
    frame.view()->setParent(host);
    frame.view()->setGeometry(host->rect());
    // From here the host owns the holder. It is added after the view, and Qt deletes children in
    // the order they were added, so the view goes before the tab.
    holder->setParent(host);
    return host;
}

} // namespace

GALLERY_SHOTS(communication_tab)
{
    for (const Edition edition : { Edition::A, Edition::B }) {
        const QString suffix = edition == Edition::A ? QStringLiteral("_a") : QStringLiteral("_b");
        // The edition is captured by value, because the loop variable is gone when the shot is
        // built.
        gallery.add("communication_tab_messages" + suffix,
                    "CommunicationController: the tab's frame, messages page (a placeholder) selected",
                    [edition] { return galleryCommTab(edition, false); });
        gallery.add("communication_tab_contacts" + suffix,
                    "CommunicationController: contacts page selected after the contacts loaded, 2/250, 1/500",
                    [edition] { return galleryCommTab(edition, true); });
    }
}
