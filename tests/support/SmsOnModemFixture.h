#pragma once

// The SMS page (SMSController) on the real worker channel and modemsim, offscreen: a shell with a
// main window and a configuration, the page shown in that window, helpers to file messages in the
// simulated modem, to hand the page a contacts lookup, and what the page posted (unread counts,
// full and unfull stores, a start-up given up). The main thread runs on virtual time (the page's
// retries); replies and arriving messages are waited for in bounded polls.

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "Shell/APPShell.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookService.h"
#include "Module/SMS/SMSController.h"
#include "Module/SMS/SMSListModel.h"
#include "GUIUtility/CNSTableView.h"
#include "Platform/CredentialStore.h"
#include "support/DeleteAlerts.h"
#include "support/SmsOnModemHelpers.h"
#include "support/ConfigFixture.h"
#include "support/TestApplication.h"
#include "support/WorkerFixture.h"

#include "GUIUtility/BundleImage.h"
#include "Platform/Bundle.h"
#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"
#include "modemsim/SmsPdu.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class SmsOnModemFixture : protected WorkerFixture {
protected:
    // Starts modemsim and the worker, the shell and its configuration, then makes the page (shown
    // in the main window) with `dataDir` as its user-data folder. Messages filed in modemsim before
    // startSms() are what the page lists.
    void setUpSms(Edition edition)
    {
        smsEdition = edition;
        start(edition);
        initAppShell(&window, AppConfig::Services { shellDir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        config = std::shared_ptr<AppConfig>(configDir.open(std::make_shared<MemoryCredentialStore>()));
        APPShell_Internal::setAppConfig(config);
        APPShell_Internal::setDeviceFoundOK(true);
        const auto record = [](QStringList& into) {
            return [&into](const QString&, const QVariantMap& info, const void*) {
                into << info.value(ModuleNotification::KEY_STORAGE).toString();
            };
        };
        center.addObserver(ModuleNotification::SMS_STORE_FULL, record(fulls));
        center.addObserver(ModuleNotification::SMS_STORE_UNFULL, record(unfulls));
        center.addObserver(ModuleNotification::SMS_UNREAD_COUNT_CHANGED,
                           [this](const QString&, const QVariantMap& info, const void*) {
                               unreadCounts << info.value(WorkMessage::VALUE_OBJECT).toInt();
                           });
        center.addObserver(ModuleNotification::MODULE_INIT_FAILED,
                           [this](const QString&, const QVariantMap&, const void*) { ++initFailures; });
        center.addObserver(WorkMessage::RPT_RECEIVE_SMS,
                           [this](const QString&, const QVariantMap&, const void*) { ++arrivals; });
        ASSERT_EQ(initialise(), 0);
        window.resize(700, 420);
        makeSms();
    }
    // The page again (after tearing the old one down), on the same modem and folder.
    void makeSms()
    {
        sms.reset();
        sms = std::make_unique<SMSController>(smsContext(), dataDir.path());
        sms->view()->setParent(&window);
        window.show();
        sms->view()->show();
    }
    void tearDownSms()
    {
        sms.reset();
        alerts::deleteOpenAlerts(window);
        releaseAppShell();
        stop();
    }
    ModuleContext smsContext()
    {
        return ModuleContext { smsEdition, mainLoop, center, [this] { return agent->server(); } };
    }

    // initModule, then the chain until the service centre was read (bounded).
    bool startSms()
    {
        sms->initModule();
        return pump([&] { return sms->initComplete(); });
    }
    // Waits until `count` more arrivals have reached the page (the worker's detect timer runs).
    bool waitForArrivals(int count)
    {
        const int wanted = arrivals + count;
        return pump([&] { return arrivals >= wanted; }, WorkThread::kDetectIntervalMs);
    }

    // A delivered message as the network sends it.
    static modemsim::IncomingSms incoming(const std::string& from, const std::u16string& text,
                                          modemsim::SmsTimestamp when = {})
    {
        modemsim::IncomingSms sms;
        sms.originator = from;
        sms.text = text;
        sms.scts = when;
        return sms;
    }
    // Files a message straight into a modem store ("SM" or "ME") with a status (modemsim::SmsStat).
    int fileMessage(const std::string& store, int stat, const modemsim::IncomingSms& message)
    {
        return smsNet.file(store, stat, modemsim::smspdu::encodeDeliver(message));
    }

    // Hands the page a contacts lookup over these (name, number) pairs (computer contacts).
    void setContacts(const std::vector<std::pair<QString, QString>>& contacts)
    {
        lists = std::make_shared<PhoneBookLists>();
        for (const auto& [name, number] : contacts)
            lists->local.append(PBRecord::create(name, number, 2));
        lists->rebuildAll();
        service = std::make_shared<PhoneBookService>(smsEdition);
        service->setSimList(lists);
        center.post(PhoneBookNotification::PB_INIT_COMPLETE,
                    { { PhoneBookNotification::PB_SERVICE, QVariant::fromValue(service) } });
    }

    // Clicks a row of the page's table as the user does (Ctrl-click adds it to the selection).
    void clickRow(int row, bool add = false)
    {
        auto* table = sms->view()->findChild<CNSTableView*>(QStringLiteral("_tableView"));
        const QRect at = table->visualRect(sms->tableModel()->index(row, SMSListModel::ColumnSubject));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                          at.center());
    }
    void clickBox(int box)
    {
        static const char* const names[5] = { "_btnInbox", "_btnOutbox", "_btnSendItems", "_btnDraftbox", "_btnAchivebox" };
        QTest::mouseClick(sms->view()->findChild<QPushButton*>(QString::fromLatin1(names[box])), Qt::LeftButton);
    }
    // The column's texts of the box on show.
    QStringList shownColumn(int column) const
    {
        QStringList texts;
        for (int row = 0; row < sms->tableModel()->rowCount(); ++row)
            texts << sms->tableModel()->data(sms->tableModel()->index(row, column)).toString();
        return texts;
    }

    // modemsim's command lines so far that start with prefix ("AT+CMGL").
    int commandCount(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : sim.commandLog())
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    QApplication& app = ensureTestApplication(); // before any widget member
    // The build tree's bundle, whatever an earlier test left: its images and English texts.
    bool smsBundle = (Bundle::setMain(nullptr), BundleImage::clearCache(), true);
    Edition smsEdition = Edition::A;
    QTemporaryDir shellDir;
    QTemporaryDir dataDir;
    ConfigFixture configDir;
    std::shared_ptr<AppConfig> config;
    QWidget window;
    modemsim::SmsNetwork smsNet { sim };
    std::shared_ptr<PhoneBookLists> lists;
    std::shared_ptr<PhoneBookService> service;
    std::unique_ptr<SMSController> sms;
    QStringList fulls;
    QStringList unfulls;
    QList<int> unreadCounts;
    int initFailures = 0;
    int arrivals = 0;
};
