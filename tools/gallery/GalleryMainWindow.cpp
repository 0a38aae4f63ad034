// The main window of editions A and B on a scripted worker end: ready with a filled status strip,
// the diagnostics page with a report, the sound page.

#include "GallerySilentWorker.h"
#include "GalleryRegistry.h"

#include "Core/BusinessMessageParam.h"
#include "Core/DeviceWorkInterfaces.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "MainController/MainController.h"
#include "GUIUtility/CNSCheckBoxButton.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/CredentialStore.h"
#include "Platform/DesktopOpener.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Platform/SilentDesktop.h"
#include "Platform/SoundPlayer.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

// Builds the window, answers its start-up as a ready modem would, lets `arrange` pick a page,
// and hands back a picture of the window (the controller and its shell are gone by then).
QWidget* scriptedMainWindow(Edition edition, const std::function<void(MainController&)>& arrange)
{
    // Declared first so that the folder is removed last, after the shell that was given its path
    // has been released.
    QTemporaryDir data;
    initAppShell(nullptr, AppConfig::Services { data.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
    // Lives outside the inner block because it is the one thing carried out of it; the controller
    // and its helpers are destroyed at the closing brace.
    QPixmap picture;
    {
        // Locals are destroyed in reverse order, so the controller declared below goes before the
        // clock, center, worker, sounds and opener declared here.
        ManualScheduler clock;
        NotificationCenter center;
        GallerySilentWorker worker;
        SilentSoundPlayer sounds;
        SilentDesktopOpener opener;
        std::unique_ptr<WorkNotification> work;
        std::function<void(WorkNotification*)> connect;
        // The controller and its WorkNotification need each other, so the link is made in two
        // steps. The controller hands its "connected" callback to this lambda, which stores it;
        // the notification is then built with the controller's address and passed to that
        // callback. The callback must have been handed over before connect is called, since
        // calling an empty std::function throws.
        MainController controller(MainControllerServices { edition, clock, center, sounds, opener,
                                                           [&](auto connected) { connect = std::move(connected); } });
        work = std::make_unique<WorkNotification>(&controller, QStringLiteral("MainController"), &worker, &center);
        connect(work.get());
        // Posts under the worker's address as sender, as a reply from the worker end. Without a
        // value the dictionary stays empty instead of holding an invalid QVariant.
        const auto reply = [&](const QString& name, const QVariant& value = {}) {
            QVariantMap dictionary;
            if (value.isValid())
                WorkNotification::SetValueObject(dictionary, value);
            center.post(name, dictionary, &worker);
        };
        // The replies follow the order of a start-up: device found, work thread ready, PIN status,
        // equipment, then network and connection state. Notices that go straight through
        // center.post carry no sender, unlike those sent with reply.
        reply(WM::DEVICE_FIND);
        reply(WM::INIT_WORK_THREAD);
        center.post(MN::PIN_STATUS_UPDATE, { { MN::PIN_STATUS, 1 } });
        reply(WM::SYSTEM_GET_EQUIPMENT_INFO,
              QVariant::fromValue(BLEquipmentInfo { "Rorudidir", "RD-3G", "11.608.13.02.00", "356938035643809",
                                                    "262011234567890", {}, {} }));
        center.post(MN::NETWORK_INFO_UPDATE, { { MN::RSSI, 4 },
                                               { MN::OPERATOR, QStringLiteral("Telmora") },
                                               { MN::SPNNAME, QStringLiteral("Telmora Mobile") },
                                               { MN::DISPLAYMASK, 3 },
                                               { MN::BEARER, 4 },
                                               { MN::ROAMSTATE, 1 },
                                               { MN::SELMODE, 0 } });
        center.post(QStringLiteral("CONNECT_STATE"), { { QStringLiteral("KEY_VALUE_OBJECT"), 2 } });
        center.post(QStringLiteral("SMS_UNREAD_COUNT_CHANGED"), { { WM::VALUE_OBJECT, 2 } });
        // Time is moved by hand rather than waited for, so the picture doesn't depend on how fast
        // the machine runs. The step comes after the status notices, so that they are already in
        // place when the clock moves.
        clock.advance(2000);
        // The report repeats the revision, serial number and IMSI of the equipment reply above, so
        // the pages agree with each other. The operator fits too: 26201 is the first five digits
        // of 262011234567890. Change these values together.
        BLDiagInfo diag;
        diag.strRevision = QStringLiteral("11.608.13.02.00");
        diag.strSerialNumber = QStringLiteral("356938035643809");
        diag.strImsi = QStringLiteral("262011234567890");
        diag.strOperator = QStringLiteral("26201");
        diag.nPinState = 1;
        diag.nMode = 0;
        diag.nAcT = 2;
        diag.nRssi = 4;
        diag.nNormalRegState = 4;
        diag.nGprsRegState = 4;
        diag.nPsAttachState = 1;
        reply(WM::SYSTEM_GET_DIAG_INFO, QVariant::fromValue(diag));

        // Runs once every reply has been posted and before the window is shown, so a page opened
        // here already has its data, and the grab sees the page in its final state.
        arrange(controller);
        QMainWindow* window = controller.mainWindow();
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        QApplication::processEvents();
        picture = window->grab();
    }
    // Called after the inner block, when the controller no longer exists, and before the temporary
    // folder goes.
    releaseAppShell();
    // The caller gets a plain label holding the pixels, with no tie to the destroyed window. It
    // has no parent, so the gallery owns and deletes it, and it takes the picture's size so that
    // nothing is cropped or padded.
    auto* shot = new QLabel;
    shot->setPixmap(picture);
    shot->resize(picture.size());
    return shot;
}

} // namespace

// This body runs during static initialisation, before QApplication exists. It may therefore only
// store names, captions and functions; widgets and localized texts have to wait until a stored
// function is called.
GALLERY_SHOTS(main_window)
{
    // Three shots for each of two editions give six, with names such as main_window_ready_a and
    // main_window_sound_b. The suffix keeps the file names distinct.
    for (Edition edition : { Edition::A, Edition::B }) {
        const QString suffix = edition == Edition::A ? QStringLiteral("_a") : QStringLiteral("_b");
        const QString name = edition == Edition::A ? QStringLiteral("A") : QStringLiteral("B");
        // The edition is captured by value because the loop variable is long gone when main calls
        // the function. The empty arrange step leaves the window on the page it starts with.
        gallery.add("main_window_ready" + suffix,
                    "MainController (" + name + "): ready on a roaming modem, connected, two unread messages",
                    [edition] { return scriptedMainWindow(edition, [](MainController&) {}); });
        gallery.add("main_window_diagnostics" + suffix, "MainController (" + name + "): the diagnostics page",
                    [edition] {
                        return scriptedMainWindow(edition, [](MainController& controller) {
                            // The page is found by its localized title. The lookup happens inside
                            // the arrange step, while the shell set up by scriptedMainWindow is
                            // still in place.
                            controller.switch2Setting(localizedText(QStringLiteral("IDS_DIAGNOSTICS")));
                        });
                    });
        gallery.add("main_window_sound" + suffix,
                    "MainController (" + name + "): the sound page, one box changed (Apply enabled)", [edition] {
                        return scriptedMainWindow(edition, [](MainController& controller) {
                            controller.switch2Setting(localizedText(QStringLiteral("IDS_SYSTEM_SETTINGS")));
                            // click() goes through the button's own signals, so the page reacts as
                            // it would to a user, which setting the checked state directly might
                            // not achieve.
                            controller.disconnectedSoundCheck()->click();
                        });
                    });
    }
}
