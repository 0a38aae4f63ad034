// The SMS settings page on a scripted channel: Apply's one alert after every answer, what is
// stored on success and kept on failure, validity codes sent at start-up, Cancel, the settings
// tab's agent, and a reset during an apply.

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/SettingItemAgent.h"
#include "Module/SMS/SMSController.h"
#include "Module/SMS/SMSSettingPage.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PropertyList.h"
#include "SystemUtility/AppConfig.h"
#include "support/OpenAlerts.h"
#include "support/SmsServiceCentreInput.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"
#include "support/TextInputDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace SmsSetWM = WorkMessage;

// Puts a real SMSController into a window, while the worker only records what is requested.
// Nothing answers by itself: a test posts each reply through the notification center, and so
// decides the order of the answers and can look at the page between two of them.
class SMSSettingTest : public ::testing::TestWithParam<Edition> {
protected:
    SMSSettingTest()
    {
        // The configuration lives in a temporary folder and credentials stay in memory, so each
        // test starts without stored settings and leaves none behind.
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        APPShell_Internal::setMainTarget(&switchTarget);
        // Requests to switch the settings page are only written down, so a test can tell whether
        // Cancel asked to leave and for which page.
        APPShell_Internal::setSwith2SettingSelector([this](const QVariant& page) { switchedTo << page.toString(); });
        mainWindow.resize(700, 420);
    }
    ~SMSSettingTest() override
    {
        // The controller goes first, while the shell and its configuration still exist. Left to
        // the member destructors it would outlive releaseAppShell, as these run after this body.
        // Alerts still open are children of the window and are removed before the shell too.
        sms.reset();
        for (QMessageBox* box : mainWindow.findChildren<QMessageBox*>())
            delete box;
        releaseAppShell();
    }

    void makePage()
    {
        // The controller is created but not started, so a test can still look at the page as it is
        // before initModule.
        sms = std::make_unique<SMSController>(context, dataDir.path());
        sms->view()->setParent(&mainWindow);
        mainWindow.show();
    }
    void answer(const QString& name, int error, const QVariant& userValue = QVariant())
    {
        // An error of 0 is success. Without a userValue the reply carries no user info; with one
        // it sits under VALUE_OBJECT, the key the requests use too.
        QVariantMap reply = workReply(error);
        if (userValue.isValid())
            WorkNotification::SetUserInfo(reply, { { SmsSetWM::VALUE_OBJECT, userValue } });
        // The worker is named as the sender. The tests check the page right after this call
        // without running an event loop, so the effects have to be there when post returns.
        center.post(name, reply, &worker);
    }
    // initModule and the chain answered, the centre read: the page is usable.
    void start()
    {
        // The requests come first and the replies follow in the order of the start-up chain.
        sms->initModule();
        answer(SmsSetWM::SMS_INIT, 0);
        answer(SmsSetWM::SMS_GET_LIST, 0, QVariantList());
        // Storage state and centre travel as the reply's own object, not in the user info, so
        // these two are posted without the answer helper.
        center.post(SmsSetWM::SMS_GET_STORAGE_STATE, workReply(0, QVariant::fromValue(BLSmsStorageState { 0, 50, 0, 20 })),
                    &worker);
        center.post(SmsSetWM::SMS_GET_SC, workReply(0, QStringLiteral("+491710760000")), &worker);
        answer(SmsSetWM::SMS_SET_VALID_PERIOD, 0);
        answer(SmsSetWM::SMS_SET_STATUS_REPORT, 0);
        // Drops the start-up requests. What a test finds in the worker afterwards was sent by its
        // own actions.
        worker.clear();
    }
    const SMSSettingPage& page() const { return sms->settingPage(); }
    void typeCentre(const QString& number) { typeSmsServiceCentre(page(), number); }
    // Clicks as a user would, so whatever the page does on a click, such as switching Apply on,
    // happens as well. Row 0 is on, row 1 is off.
    void pickRow(CNSMatrix* group, int row) { group->cells().at(row)->click(); }
    // The configuration file as written.
    QVariantMap storedConfig() const
    {
        // Reads the file from disk instead of asking AppConfig, so a value that was changed only
        // in memory does not count as stored.
        return PropertyList::readFile(APPShell::getAppConfig()->systemConfigFilePath()).value.toMap();
    }
    QString text(const char* key) const { return localizedText(QString::fromLatin1(key)); }

    QApplication& app = ensureTestApplication();
    QTemporaryDir shellDir;
    QTemporaryDir dataDir;
    QWidget mainWindow;
    QObject switchTarget;
    QStringList switchedTo;
    ManualScheduler scheduler;
    NotificationCenter center;
    RecordingWorkRequester worker;
    // Refers to the scheduler, the center and the worker, so it has to be declared after them; the
    // controller uses the context and comes last, which also makes it the first member to be
    // destroyed.
    ModuleContext context { GetParam(), scheduler, center, [this] { return &worker; } };
    std::unique_ptr<SMSController> sms;
};

TEST_P(SMSSettingTest, StartUpSendsTheStoredValidityAndShowsItOutOfRangeAsOneWeek)
{
    struct Case {
        QVariant stored; // invalid: no "SMS_VP" in the file
        int row;
        int week, day, hour;
    };
    // Without a stored code the page shows row 0, the longest period. 2 is taken as it is and
    // gives one day. 7 and -1 lie on either side of the range and both end at row 3, one week.
    const Case cases[] = { { QVariant(), 0, 255, 0, 0 }, { 2, 2, 0, 1, 0 }, { 7, 3, 1, 0, 0 }, { -1, 3, 1, 0, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Has to be stored before the page is made and started, because the start-up request is
        // built from it.
        APPShell::getAppConfig()->saveConfigObject(c.stored, QStringLiteral("SMS_VP"));
        makePage();
        sms->initModule();
        ASSERT_EQ(worker.count(SmsSetWM::SMS_SET_VALID_PERIOD), 1);
        // The iterator is used without a check for end; the assertion above guarantees one match.
        const auto& request = *std::find_if(worker.requests.begin(), worker.requests.end(),
                                            [](const auto& r) { return r.name == SmsSetWM::SMS_SET_VALID_PERIOD; });
        const auto period = request.userInfo.value(SmsSetWM::VALUE_OBJECT).value<BLSmsValidPeriod>();
        EXPECT_EQ(period.bWeek, c.week);
        EXPECT_EQ(period.bDay, c.day);
        EXPECT_EQ(period.bHour, c.hour);
        EXPECT_EQ(page()._popupBtnVP->currentIndex(), c.row);
        // The centre's reply makes the page usable. Apply must still be off: with 7 stored and row
        // 3 shown, the comparison has to use the effective code, or the page would look changed
        // although nobody touched it.
        center.post(SmsSetWM::SMS_GET_SC, workReply(0, QStringLiteral("+491710760000")), &worker);
        EXPECT_FALSE(page()._btnSMSSettingOK->isEnabled()) << "the row shown is the stored code";
        worker.clear();
        // The old controller is removed before the next one is made. Assigning over it would build
        // the new one first, and for a moment two controllers would share the same center.
        sms.reset();
    }
}

// Failures the scripted channel answers with 1: one alert after the last answer, the general text
// unless the centre alone failed, nothing stored that failed, Apply on again.
TEST_P(SMSSettingTest, FailedAnswersGiveOneAlertAfterTheLastAndKeepTheStoredValues)
{
    makePage();
    start();
    // Edition B's Apply button does not follow the waiting state, so some expectations depend on
    // the edition.
    const bool b = GetParam() == Edition::B;

    // Validity fails.
    page()._popupBtnVP->setCurrentIndex(2);
    page()._btnSMSSettingOK->click();
    // Only settings that differ from the stored values are sent; here that is the validity alone.
    ASSERT_EQ(worker.names(), QStringList { SmsSetWM::SMS_SET_VALID_PERIOD });
    EXPECT_EQ(page()._btnSMSSettingOK->isEnabled(), b) << "edition B leaves Apply on while it waits";
    EXPECT_TRUE(alerts::openAlerts(&mainWindow).empty());
    answer(SmsSetWM::SMS_SET_VALID_PERIOD, 1);
    EXPECT_EQ(alerts::openAlertTexts(&mainWindow), QStringList { text("IDS_SMS_SETTING_KO") });
    alerts::pressAlertOK(&mainWindow);
    // The key was absent at the start and a refused code must not create it. Cancel then goes back
    // to row 0, the row for an absent code.
    EXPECT_FALSE(storedConfig().contains(QStringLiteral("SMS_VP")));
    EXPECT_TRUE(page()._btnSMSSettingOK->isEnabled()) << "the old code is the stored one again";
    sms->actionSMSSettingCancel();
    EXPECT_EQ(page()._popupBtnVP->currentIndex(), 0);
    // This Cancel had something to put back, so it stays on the page.
    EXPECT_TRUE(switchedTo.isEmpty());
    worker.clear();

    // Status reports fail: the flag is never stored, not even while the answer is awaited.
    pickRow(page()._matrixDeliveryReportCheck, 0);
    page()._btnSMSSettingOK->click();
    ASSERT_EQ(worker.names(), QStringList { SmsSetWM::SMS_SET_STATUS_REPORT });
    // The flag travels as the text "TRUE", the same form in which it is kept in the file.
    EXPECT_EQ(worker.requests[0].userInfo.value(SmsSetWM::VALUE_OBJECT).toString(), "TRUE");
    EXPECT_EQ(storedConfig().value(QStringLiteral("SOUND_SMS_DELIVERY_REPORT")).toString(), "FALSE");
    answer(SmsSetWM::SMS_SET_STATUS_REPORT, 1);
    EXPECT_EQ(alerts::pressAlertOK(&mainWindow), text("IDS_SMS_SETTING_KO"));
    EXPECT_EQ(storedConfig().value(QStringLiteral("SOUND_SMS_DELIVERY_REPORT")).toString(), "FALSE");
    // The group still shows on while the file says off, so there is still something to apply. The
    // next Apply sends the report again without another click.
    EXPECT_TRUE(page()._btnSMSSettingOK->isEnabled());
    worker.clear();

    // Centre succeeds, then the status report fails: one alert, after the second answer.
    typeCentre(QStringLiteral("+4917000111"));
    page()._btnSMSSettingOK->click();
    // Only the centre was typed, but the report left over from the failed attempt goes along. The
    // centre is sent first.
    ASSERT_EQ(worker.names(), (QStringList { SmsSetWM::SMS_SET_SC, SmsSetWM::SMS_SET_STATUS_REPORT }));
    answer(SmsSetWM::SMS_SET_SC, 0, QStringLiteral("+4917000111"));
    EXPECT_TRUE(alerts::openAlerts(&mainWindow).empty()) << "the report is still unanswered";
    answer(SmsSetWM::SMS_SET_STATUS_REPORT, 1);
    EXPECT_EQ(alerts::openAlertTexts(&mainWindow), QStringList { text("IDS_SMS_SETTING_KO") });
    alerts::pressAlertOK(&mainWindow);
    // The centre took: Cancel puts only the report group back.
    EXPECT_TRUE(sms->restoreUIState());
    // restoreUIState returned true because the report group was put back. The centre field keeps
    // the new number, as that half of the Apply succeeded and is now the stored value.
    EXPECT_EQ(page()._txtServiceCenter->text(), "+4917000111");
    EXPECT_FALSE(SMSSettingPage::isOn(page()._matrixDeliveryReportCheck));
    EXPECT_FALSE(page()._btnSMSSettingOK->isEnabled());
    worker.clear();

    // Centre fails alone: its own text, stored centre unchanged.
    typeCentre(QStringLiteral("+4917000222"));
    page()._btnSMSSettingOK->click();
    // The reply repeats the number that was refused. It must not be taken for the new stored
    // centre.
    answer(SmsSetWM::SMS_SET_SC, 1, QStringLiteral("+4917000222"));
    EXPECT_EQ(alerts::pressAlertOK(&mainWindow), text("Faild to set SMS Center"));
    EXPECT_TRUE(page()._btnSMSSettingOK->isEnabled());
    sms->actionSMSSettingCancel();
    // Back to the number ending in 111, the last one that was accepted, and neither to the refused
    // 222 nor to the number read at start-up.
    EXPECT_EQ(page()._txtServiceCenter->text(), "+4917000111");
    worker.clear();

    // An empty centre is refused before anything is sent.
    typeCentre(QString());
    // An empty field differs from the stored centre, so Apply is on; the refusal happens only when
    // Apply runs.
    ASSERT_TRUE(page()._btnSMSSettingOK->isEnabled());
    page()._btnSMSSettingOK->click();
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_EQ(alerts::pressAlertOK(&mainWindow), text("Faild to set SMS Center"));
    EXPECT_TRUE(page()._btnSMSSettingOK->isEnabled());
}

TEST_P(SMSSettingTest, SoundOnlyIsStoredAndConfirmedAtOnceAndNothingChangedSendsNothing)
{
    makePage();
    start();
    // On is the value for a configuration that never held this key, and it is in the file once the
    // start-up is done.
    EXPECT_EQ(storedConfig().value(QStringLiteral("SOUND_SMS_INCOMING")).toString(), "TRUE");
    pickRow(page()._matrixMessageAlertCheck, 1);
    ASSERT_TRUE(page()._btnSMSSettingOK->isEnabled());
    page()._btnSMSSettingOK->click();
    // The sound setting concerns only the configuration, so no request is made and the alert is
    // already open when click returns.
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_EQ(alerts::pressAlertOK(&mainWindow), text("IDS_SETTING_OK"));
    EXPECT_EQ(storedConfig().value(QStringLiteral("SOUND_SMS_INCOMING")).toString(), "FALSE");
    // The value in memory has to agree with the one written to the file.
    EXPECT_FALSE(APPShell::getAppConfig()->getSMSIncomingSoundEnable());
    // What is shown is now what is stored, so edition A switches Apply off.
    EXPECT_EQ(page()._btnSMSSettingOK->isEnabled(), GetParam() == Edition::B);

    // Apply with nothing changed (edition B's Apply stays on): nothing sent, nothing shown.
    sms->actionSMSSettingOK();
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_TRUE(alerts::openAlerts(&mainWindow).empty());
}

TEST_P(SMSSettingTest, AResetEndsTheWaitWithoutAnAlertAndTheNextStartShowsTheStoredValues)
{
    makePage();
    start();
    page()._popupBtnVP->setCurrentIndex(1);
    pickRow(page()._matrixDeliveryReportCheck, 0);
    page()._btnSMSSettingOK->click();
    // Both requests are outstanding, so the reset happens in the middle of a run.
    ASSERT_EQ(worker.requests.size(), 2u);
    sms->reset();
    // These late answers report success, yet they must neither open an alert nor store anything:
    // code 1 was asked for, and the next start still shows row 0.
    answer(SmsSetWM::SMS_SET_VALID_PERIOD, 0);
    answer(SmsSetWM::SMS_SET_STATUS_REPORT, 0);
    EXPECT_TRUE(alerts::openAlerts(&mainWindow).empty());
    // A reset leaves the page disabled and emptied, with neither sound row chosen, so no old value
    // is on show until the next start.
    EXPECT_FALSE(page()._viewSetting->isEnabled());
    EXPECT_TRUE(page()._txtServiceCenter->text().isEmpty());
    EXPECT_EQ(page()._matrixMessageAlertCheck->selectedIndex(), -1);

    worker.clear();
    // The same controller is started again, so initModule has to work a second time after a reset.
    start();
    EXPECT_TRUE(page()._viewSetting->isEnabled());
    EXPECT_EQ(page()._popupBtnVP->currentIndex(), 0);
    EXPECT_FALSE(SMSSettingPage::isOn(page()._matrixDeliveryReportCheck));
    // The sound group had been cleared by the reset and gets its value back from the
    // configuration.
    EXPECT_TRUE(SMSSettingPage::isOn(page()._matrixMessageAlertCheck));
    EXPECT_EQ(page()._txtServiceCenter->text(), "+491710760000");
    EXPECT_FALSE(page()._btnSMSSettingOK->isEnabled());
}

TEST_P(SMSSettingTest, TheSettingsTabGetsOneAgentAndCancelSwitchesOnlyWhenNothingChanged)
{
    makePage();
    // Agents are looked up by their localized title. A title that belongs to another page gives
    // null.
    EXPECT_EQ(sms->getSettingItemByID(text("IDS_NETWORK_SETTINGS")), nullptr);
    SettingItemAgent* agent = sms->getSettingItemByID(text("IDS_SMS_SETTINGS"));
    ASSERT_NE(agent, nullptr);
    // The second call has to return the agent made by the first, not a new one.
    EXPECT_EQ(sms->getSettingItemByID(text("IDS_SMS_SETTINGS")), agent);
    EXPECT_EQ(agent->view(), page()._viewSetting.data());
    EXPECT_EQ(agent->titleString(), text("IDS_SMS_SETTINGS"));
    EXPECT_FALSE(page()._viewSetting->isEnabled()) << "until the centre was read";

    start();
    // An edit that was never applied; selecting the page in the settings tab has to throw it away.
    page()._txtServiceCenter->setText(QStringLiteral("+1"));
    agent->performSelectorSelected();
    EXPECT_EQ(page()._txtServiceCenter->text(), "+491710760000") << "selecting the page shows the stored values";

    pickRow(page()._matrixMessageAlertCheck, 1);
    // The first Cancel finds a change, puts it back and stays. The second finds nothing to put
    // back and asks for the network settings page, which is the single entry in switchedTo.
    sms->actionSMSSettingCancel();
    EXPECT_TRUE(SMSSettingPage::isOn(page()._matrixMessageAlertCheck));
    EXPECT_TRUE(switchedTo.isEmpty());
    sms->actionSMSSettingCancel();
    EXPECT_EQ(switchedTo, QStringList { text("IDS_NETWORK_SETTINGS") });
}

INSTANTIATE_TEST_SUITE_P(Editions, SMSSettingTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
