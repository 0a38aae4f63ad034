#pragma once

// The connect module on the real worker channel and modemsim, with one user profile "Home" (no
// number: "*99#") and the states, replies and traffic it posts recorded. The main thread's poll
// runs on virtual time; the link and its traffic run on real threads and are waited for in
// bounded polls.

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Module/Connector/ConnectorController.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/CredentialStore.h"
#include "Platform/NetworkService.h"
#include "support/ConfigFixture.h"
#include "support/TestApplication.h"
#include "support/WorkerFixture.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ConnectorOnModemFixture : protected WorkerFixture {
protected:
    // Starts modemsim and the worker, then creates the module with `now` as its clock.
    void setUpConnector(Edition edition, std::function<QDateTime()> now)
    {
        start(edition);
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr,
                                                        std::make_shared<MemoryCredentialStore>() });
        config = std::shared_ptr<AppConfig>(configDir.open(std::make_shared<MemoryCredentialStore>()));
        APNInfo home;
        home.strAccount = QStringLiteral("Home");
        home.strApn = QStringLiteral("internet");
        home.strPassword = profilePassword;
        config->addUserAPNItem(home);
        APPShell_Internal::setAppConfig(config);
        APPShell_Internal::setDeviceFoundOK(true);
        center.addObserver(ModuleNotification::CONNECT_STATE, [this](const QString&, const QVariantMap& info, const void*) {
            states << info.value(ModuleNotification::KEY_VALUE_OBJECT).toInt();
        });
        center.addObserver(ConnectorNotification::SELECTED_PROFILE_INDEX,
                           [this](const QString&, const QVariantMap& info, const void*) {
                               selected << info.value(ConnectorNotification::KEY_FOR_PROFILE_INDEX).toInt();
                           });
        center.addObserver(ConnectorNotification::CONNECTOR_READY,
                           [this](const QString&, const QVariantMap&, const void*) { ++ready; });
        center.addObserver(ConnectorController::NOTIFY_TRAFFIC_STATISTICS,
                           [this](const QString&, const QVariantMap& info, const void*) { traffic.push_back(info); });
        center.addObserver(WorkMessage::CONNECT_GET_STATISTICS,
                           [this](const QString&, const QVariantMap& reply, const void*) {
                               ++statisticsReplies;
                               const QVariant value = WorkNotification::GetValueObject(reply);
                               // Only replies of a running link count: the module books no other.
                               if (value.metaType() == QMetaType::fromType<BLConnectStatistics>()
                                   && value.value<BLConnectStatistics>().nDurationSeconds != 0)
                                   lastStatistics = value.value<BLConnectStatistics>();
                           });
        ASSERT_EQ(initialise(), 0);
        connector = std::make_unique<ConnectorController>(context(edition),
                                                          ConnectorController::Services { std::move(now), nullptr, [] {} });
    }
    void tearDownConnector()
    {
        connector.reset();
        for (QMessageBox* box : mainWindow.findChildren<QMessageBox*>())
            delete box;
        releaseAppShell();
        stop();
    }
    ModuleContext context(Edition edition)
    {
        return ModuleContext { edition, mainLoop, center, [this] { return agent->server(); } };
    }

    // The module's start up to "CONNECTOR_READY", and the network module's report.
    void startModule()
    {
        connector->initModule();
        ASSERT_TRUE(pump([&] { return ready > 0; }));
        center.post(ModuleNotification::NETWORK_INFO_UPDATE, { { ModuleNotification::OPERATOR, QStringLiteral("Northwind Mobile") },
                                                               { ModuleNotification::GPRSSTATE, 3 },
                                                               { ModuleNotification::ROAMSTATE, 0 } });
    }
    // One poll: a virtual second on both sides, the tick, and its statistics reply.
    void pollOnce()
    {
        const int before = statisticsReplies;
        workerLoop.advance(ConnectorController::kPollIntervalMs);
        mainLoop.advance(ConnectorController::kPollIntervalMs);
        ASSERT_TRUE(pump([&] { return statisticsReplies > before; }));
    }
    // Polls until `done` holds (the link changes on real threads).
    bool pollUntil(const std::function<bool()>& done)
    {
        return eventually([&] {
            if (connector->pollPending())
                pollOnce();
            return done();
        });
    }
    bool lastStateIs(int state) const { return !states.isEmpty() && states.last() == state; }
    // What the link counted so far: sent, received.
    std::pair<quint64, quint64> linkCounters()
    {
        const auto stats = network().statistics(serviceName());
        if (!stats)
            return { 0, 0 };
        const QVariantMap ppp = stats->value(NetworkServiceKeys::PPP).toMap();
        return { ppp.value(NetworkServiceKeys::BytesOut).toULongLong(), ppp.value(NetworkServiceKeys::BytesIn).toULongLong() };
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    QTemporaryDir shellDir;
    ConfigFixture configDir;
    std::shared_ptr<AppConfig> config;
    QWidget mainWindow;
    QString profilePassword; // the profile's, set before setUpConnector
    std::unique_ptr<ConnectorController> connector;
    QList<int> states;
    QList<int> selected;
    int ready = 0;
    int statisticsReplies = 0;
    BLConnectStatistics lastStatistics; // the last reply of a running link
    std::vector<QVariantMap> traffic;
};
