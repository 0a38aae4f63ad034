/*
 * Tests derived from this fixture play the worker: the module's requests pile up in the recording
 * worker, and the test posts replies to the notification center that the module listens on.
 * Observers collect the statuses, lock updates and failed modules that the module posts, in their
 * order. State that outlives a controller, and the application shell, are cleared before
 * initModule, so one test does not see what another left. The edition is the test parameter and
 * reaches the module through its context.
 */
#pragma once

// The PIN module on its own: a shell with a shown main window, a recording worker end, replies
// posted as the agent posts them, virtual time, and a string table whose texts name their keys
// ("<IDS_PIN_CODE>"), so a test sees which key a label or an alert took.

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PIN/PINController.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/Editions.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"
#include "support/TextInputDriver.h"

#include "support/OpenAlerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace pintest {

using alerts::openAlerts;
using alerts::pressAlertOK;

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

class PINControllerFixture : public ::testing::TestWithParam<Edition> {
protected:
    // The controller member exists already when this body runs. Its initModule comes last, because
    // the shell, the main window and the observers have to be in place by then.
    PINControllerFixture()
    {
        PINController::resetProcessState();
        releaseAppShell();
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr,
                                                        std::make_shared<MemoryCredentialStore>() });
        APPShell_Internal::setMainTarget(&mainTarget);
        APPShell_Internal::setSwith2SettingSelector([this](const QVariant& page) { switched << page.toString(); });
        mainWindow.resize(600, 400);
        mainWindow.show();
        // Added before initModule, so a status posted during the start is recorded too.
        center.addObserver(MN::PIN_STATUS_UPDATE, [this](const QString&, const QVariantMap& info, const void*) {
            statuses.push_back(info.value(MN::PIN_STATUS).toInt());
        });
        center.addObserver(ModuleNotification::KEY_PIN_ENABLE_UPDATE,
                           [this](const QString&, const QVariantMap& info, const void*) {
                               lockUpdates << info.value(ModuleNotification::KEY_VALUE_OBJECT).toString();
                           });
        center.addObserver(MN::MODULE_INIT_FAILED, [this](const QString&, const QVariantMap& info, const void*) {
            failedModules.push_back(info.value(MN::MODULE).toString());
        });
        pin.initModule();
    }
    ~PINControllerFixture() override
    {
        // Alerts left open by a test are deleted first, while the main window and the shell still
        // exist.
        for (QMessageBox* box : openAlerts())
            delete box;
        releaseAppShell();
    }

    // The reply holds only an error and a value; answerLast also puts the request in. Both name
    // the worker as the sender.
    void answer(const QString& name, int error, const QVariant& value = QVariant())
    {
        center.post(name, workReply(error, value), &worker);
    }
    // The defaults are the attempts left on a fresh SIM: three for the PIN and ten for the PUK.
    // The error is 0, as the check itself succeeded.
    void answerCheck(int state, int pinCount = 3, int pukCount = 10)
    {
        answer(WM::PIN_CHECK_STATE, 0, QVariant::fromValue(BLPinCheckState { state, pinCount, pukCount }));
    }
    // Answers the last request of that name with its request inside, as the worker does.
    void answerLast(const QString& name, int error, const QVariant& value = QVariant())
    {
        center.post(name, workReplyToLast(worker, name, error, value), &worker);
    }
    // A ready SIM whose lock reads as given; the page is then enabled.
    void startReady(bool lockOn)
    {
        // State 1 is a ready SIM; the reply with the lock follows it, in the order in which the
        // module asks.
        answerCheck(1);
        answer(WM::PIN_GET_STATE, 0, lockOn ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        // Forgets the requests of the start, so a test finds only those it causes itself.
        worker.clear();
    }
    QVariant lastRequestValue(const QString& name) const
    {
        // Searched from the newest back, so a request made twice gives its latest value. The
        // result is an invalid variant if the name was never requested.
        for (auto it = worker.requests.rbegin(); it != worker.requests.rend(); ++it)
            if (it->name == name)
                return it->userInfo.value(WM::VALUE_OBJECT);
        return QVariant();
    }

    const PINWindow::VerifySheet& verify() const { return pin.verifySheet(); }
    const PINWindow::ModifyOrPukSheet& modify() const { return pin.modifyOrPukSheet(); }
    const PINWindow::SettingPage& page() const { return pin.settingPage(); }
    // The window pointer can be null, so it is tested before the window is asked.
    bool verifyShown() const { return verify().window && verify().window->isVisible(); }
    bool modifyShown() const { return modify().window && modify().window->isVisible(); }
    void typeCode(QWidget* field, const QString& code) { TextInput::type(field, code); }

    QApplication& app = ensureTestApplication(); // before any widget member
    // The text with %d takes the number of attempts, so a test reads "3 left".
    TestStringTable strings {
        { "IDS_SECURITY_SETTINGS", "Security" }, { "IDS_NETWORK_SETTINGS", "Network" },
        { "IDS_PIN_CODE", "<IDS_PIN_CODE>" }, { "IDS_PUK_CODE", "<IDS_PUK_CODE>" },
        { "IDS_NCK_CODE", "<IDS_NCK_CODE>" }, { "IDS_RCK_CODE", "<IDS_RCK_CODE>" },
        { "IDS_PCK_CODE", "<IDS_PCK_CODE>" }, { "IDS_PIN_REMAINING", "%d left" },
        { "IDS_INCORRECT_CODE", "<IDS_INCORRECT_CODE>" }, { "IDS_PIN_BLOCKED", "<IDS_PIN_BLOCKED>" },
        { "IDS_PIN_NOT_CHANGED", "<IDS_PIN_NOT_CHANGED>" }, { "IDS_SETTING_OK", "<IDS_SETTING_OK>" },
        { "IDS_MODEM_LOCKED", "<IDS_MODEM_LOCKED>" }, { "IDS_APPLY", "<IDS_APPLY>" },
    };
    QTemporaryDir shellDir;
    QWidget mainWindow;
    QObject mainTarget;
    QStringList switched;
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // Members are built in the order they stand here and destroyed in reverse. The clock, the
    // center and the worker therefore come before the context and the controller that use them,
    // and outlive both.
    ModuleContext context { GetParam(), clock, center, [this] { return &worker; } };
    PINController pin { context };
    std::vector<int> statuses;
    QStringList lockUpdates;
    std::vector<QString> failedModules;
};


} // namespace pintest
