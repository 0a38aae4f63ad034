#pragma once

// The edition C main controller on virtual time. The worker's end records the requests; replies
// go through the real GUIThreadAgent, delegate the controller, as in the program. Texts are the
// keys themselves (the test bundles have no string table).

#include "Core/GUIThreadAgent.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "Shell/APPShell.h"
#include "Platform/Bundle.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "editions/c/MainController.h"
#include "editions/c/MainWindowView.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeSoundPlayer.h"
#include "support/MainControllerAgent.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

class ZelmoraControllerFixture : public ::testing::Test {
protected:
    ~ZelmoraControllerFixture() override
    {
        controller.reset();
        agent.reset();
        APPShell_Internal::reset();
        APPShell_Internal::setWorkResponser(nullptr);
        Bundle::setMain(nullptr);
        // The images missing from a test bundle must not stay cached as missing for later tests.
        BundleImage::clearCache();
    }

    // A fresh controller on this fixture's clock, centre and sounds whose worker start makes the
    // agent as the program does.
    void buildController(std::function<bool()> smsIncomingSoundEnabled, DesktopOpener* desktop = nullptr,
                         std::function<QVariant(const QString&)> setting = {})
    {
        controller = std::make_unique<zelmora::MainController>(zelmora::MainControllerServices {
            clock, center, sounds,
            [this](const void* delegate, std::function<void(WorkNotification&)> setServer) {
                agent = makeMainControllerAgent(clock, center, delegate, std::move(setServer));
            },
            std::move(smsIncomingSoundEnabled), {}, desktop, std::move(setting) });
    }

    zelmora::MainWindowView& view() const { return controller->view(); }

    QApplication& app = ensureTestApplication();
    QTemporaryDir dir;
    ManualScheduler clock;
    NotificationCenter center;
    FakeSoundPlayer sounds;
    FakeDesktopOpener opener;
    QVariantMap settings;
    RecordingWorkRequester worker;
    std::unique_ptr<GUIThreadAgent> agent;
    std::unique_ptr<zelmora::MainController> controller;
};
