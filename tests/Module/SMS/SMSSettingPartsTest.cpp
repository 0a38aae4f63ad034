// The settings page's pure pieces: validity codes, the Apply run's one alert, the on/off groups.

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTextField.h"
#include "Module/SMS/SMSSettingApplyRun.h"
#include "Module/SMS/SMSSettingPage.h"
#include "Module/SMS/SMSValidityCodes.h"

#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// One row of the table: a code as stored, the code it is treated as, and the period expected from
// it. Stored 4 has effective code 3, so its period is that of row 3: week 1, day 0, hour 0.
struct SmsSettingVpCase {
    int stored;
    int effective;
    int week, day, hour;
};

TEST(SMSValidityCodes, StoredCodeGivesPeriodAndOutOfRangeMeansOneWeek)
{
    // Codes 0 to 3 stand for themselves. 4 and -1 sit just outside either end of the range, and
    // both fall back to code 3. 255 as a stored code falls back as well and must not be mixed up
    // with the week value 255, which belongs to code 0.
    const std::vector<SmsSettingVpCase> cases = {
        { 0, 0, 255, 0, 0 }, { 1, 1, 0, 0, 6 }, { 2, 2, 0, 1, 0 }, { 3, 3, 1, 0, 0 },
        { 4, 3, 1, 0, 0 },   { -1, 3, 1, 0, 0 }, { 255, 3, 1, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(SMSValidityCodes::effectiveCode(c.stored), c.effective);
        // The raw stored code goes in here, not the effective one, so periodForCode has to apply
        // the fallback itself.
        const BLSmsValidPeriod period = SMSValidityCodes::periodForCode(c.stored);
        EXPECT_EQ(period.bWeek, c.week);
        EXPECT_EQ(period.bDay, c.day);
        EXPECT_EQ(period.bHour, c.hour);
    }
}

using Setting = SMSSettingApplyRun::Setting;

// A run: what Apply did on the spot, what it sent, then the answers in order. The alert must come
// with the last answer and only then.
struct SmsSettingRunCase {
    const char* name;
    // Results known on the spot, reported between begin and end without a request.
    std::vector<std::pair<Setting, bool>> settled;
    // Settings whose requests went out; the run stays open until each of them has been answered.
    std::vector<Setting> sent;
    std::vector<std::pair<Setting, bool>> answers;
    // No value means that Apply shows nothing at all.
    std::optional<QString> alert;
};

TEST(SMSSettingApplyRun, OneAlertAfterTheLastAnswerNamingTheFailure)
{
    const QString ok = SMSSettingApplyRun::kAllAppliedKey;
    const QString centre = SMSSettingApplyRun::kServiceCentreFailedKey;
    const QString other = SMSSettingApplyRun::kOtherFailedKey;
    // The centre's own text appears only if the centre is the single failure; once another setting
    // fails too, the general text wins. One success without a failure is enough for the success
    // text, while a run that touched no setting ends without an alert.
    const std::vector<SmsSettingRunCase> cases = {
        { "nothing changed", {}, {}, {}, std::nullopt },
        { "sound only", { { Setting::Sound, true } }, {}, {}, ok },
        { "sound not stored", { { Setting::Sound, false } }, {}, {}, other },
        { "centre", {}, { Setting::ServiceCentre }, { { Setting::ServiceCentre, true } }, ok },
        { "centre fails", {}, { Setting::ServiceCentre }, { { Setting::ServiceCentre, false } }, centre },
        { "empty centre refused", { { Setting::ServiceCentre, false } }, {}, {}, centre },
        { "centre and validity",
          {},
          { Setting::ServiceCentre, Setting::ValidityPeriod },
          { { Setting::ServiceCentre, true }, { Setting::ValidityPeriod, true } },
          ok },
        { "validity fails after the centre succeeded",
          {},
          { Setting::ServiceCentre, Setting::ValidityPeriod },
          { { Setting::ServiceCentre, true }, { Setting::ValidityPeriod, false } },
          other },
        { "status report fails", {}, { Setting::StatusReport }, { { Setting::StatusReport, false } }, other },
        { "centre and report both fail",
          {},
          { Setting::ServiceCentre, Setting::StatusReport },
          { { Setting::ServiceCentre, false }, { Setting::StatusReport, false } },
          other },
        { "sound with a failing validity",
          { { Setting::Sound, true } },
          { Setting::ValidityPeriod },
          { { Setting::ValidityPeriod, false } },
          other },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SMSSettingApplyRun run;
        // begin refuses while an earlier run is still waiting, so a fresh run has to accept it.
        ASSERT_TRUE(run.begin());
        for (const auto& [setting, success] : c.settled)
            run.settled(setting, success);
        for (Setting setting : c.sent)
            run.sent(setting);
        // end closes the collecting phase. With nothing outstanding it returns the alert itself:
        // "sound only" gets its text here and the loop below is skipped. With two requests sent,
        // end and the first answer return nothing and the second answer returns the text.
        std::optional<QString> alert = run.end();
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            // The check comes before the answer is fed in, so each pass looks at the previous
            // result: at i = 0 that of end, at i = 1 that of the first answer. The last result is
            // left for the comparison after the loop.
            EXPECT_FALSE(alert.has_value()) << "alert before answer " << i;
            alert = run.answered(c.answers[i].first, c.answers[i].second);
        }
        EXPECT_EQ(alert, c.alert);
        // The run finishes by itself, in end or with the last answer; no call to reset is needed.
        EXPECT_FALSE(run.isRunning());
    }
}

TEST(SMSSettingApplyRun, AnswersOutsideTheRunAndResetGiveNoAlert)
{
    SMSSettingApplyRun run;
    // The start-up's own validity request is answered while no run waits for it.
    EXPECT_FALSE(run.answered(Setting::ValidityPeriod, true).has_value());

    ASSERT_TRUE(run.begin());
    run.sent(Setting::ValidityPeriod);
    EXPECT_FALSE(run.end().has_value());
    // The refused begin must leave the waiting run as it was: the validity answer is still
    // expected two lines further down.
    EXPECT_FALSE(run.begin()) << "a second press while the first waits";
    // A setting that was not sent in this run must not use up the wait for the one that was.
    EXPECT_FALSE(run.answered(Setting::ServiceCentre, true).has_value()) << "not asked in this run";
    EXPECT_TRUE(run.waitsFor(Setting::ValidityPeriod));

    // A reset forgets the outstanding request without an alert. The answer that arrives later then
    // belongs to no run, even though it reports a failure, and a new run can begin.
    run.reset();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(run.answered(Setting::ValidityPeriod, false).has_value()) << "late answer after a reset";
    EXPECT_TRUE(run.begin());
}

// Runs once for each edition in the list at the end, as the page is built from the edition.
class SMSSettingPageTest : public ::testing::TestWithParam<Edition> {
protected:
    // The page's images were looked up in the test's string-table bundle: forget them.
    ~SMSSettingPageTest() override { BundleImage::clearCache(); }
    // Widgets need a living QApplication, so it is obtained while the fixture is built, before a
    // test body creates the page.
    QApplication& app = ensureTestApplication();
};

TEST_P(SMSSettingPageTest, ControlsAreNamedAndTheGroupsAnswerWhetherTheyChanged)
{
    TestStringTable texts({ { "IDS_DEFAULT", "longest" }, { "IDS_ONE_WEEK", "week" }, { "IDS_TURN_ON", "on" } });
    SMSSettingPage page(GetParam());
    page.localize();
    // Takes over the root view and deletes it at the end of the test. Being declared after page,
    // it is destroyed first, while page still exists.
    std::unique_ptr<QWidget> view(page._viewSetting.data());
    // findChild searches by object name, so the page has to give these names to its widgets as
    // well as to its members.
    for (const char* name : { "_txtServiceCenter", "_popupBtnVP", "_matrixMessageAlertCheck",
                              "_matrixDeliveryReportCheck", "_btnSMSSettingOK", "_btnSMSSettingCancel",
                              "_frameViewServiceCenter", "_frameViewValidity", "_frameViewSMSReport",
                              "_frameViewMSGAlert", "_lblSMSSetting", "_lblServiceCenter", "_lblValidityPeriod" })
        EXPECT_NE(view->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(page._txtServiceCenter->textFormatType(), 1);
    // Row number and validity code are the same thing: row 0 is the longest period, row 3 one
    // week. The count is asserted first because the rows below are read by number.
    ASSERT_EQ(page._popupBtnVP->count(), SMSValidityCodes::kCount);
    EXPECT_EQ(page._popupBtnVP->itemText(0), QStringLiteral("longest"));
    EXPECT_EQ(page._popupBtnVP->itemText(3), QStringLiteral("week"));
    EXPECT_EQ(page._matrixMessageAlertCheck->cells().at(0)->text(), QStringLiteral("on"));

    CNSMatrix* sound = page._matrixMessageAlertCheck;
    // Index -1 means that neither row is chosen. isOn answers false for this just as it does for
    // off, so only the index tells the two apart.
    EXPECT_EQ(sound->selectedIndex(), -1);
    EXPECT_FALSE(SMSSettingPage::isOn(sound));
    EXPECT_TRUE(SMSSettingPage::setOn(sound, false)) << "nothing shown yet: showing off is a change";
    // setOn returns whether the display changed, so repeating the same value gives false.
    EXPECT_FALSE(SMSSettingPage::setOn(sound, false));
    EXPECT_TRUE(SMSSettingPage::setOn(sound, true));
    EXPECT_TRUE(SMSSettingPage::isOn(sound));
    // Row 0 is on and row 1 is off.
    EXPECT_EQ(sound->selectedIndex(), 0);

    SMSSettingPage::deselect(sound);
    EXPECT_EQ(sound->selectedIndex(), -1);
    EXPECT_FALSE(SMSSettingPage::isOn(sound));
    // Still one choice at a time once a row is shown again.
    SMSSettingPage::setOn(sound, true);
    // Clearing the group must not cost it its exclusive behaviour: with row 0 checked, a click on
    // row 1 has to uncheck row 0.
    sound->cells().at(1)->click();
    EXPECT_EQ(sound->selectedIndex(), 1);
    EXPECT_FALSE(sound->cells().at(0)->isChecked());
}

// The edition's program name becomes the suffix of each test name; GoogleTest needs these suffixes
// to be unique.
INSTANTIATE_TEST_SUITE_P(Editions, SMSSettingPageTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
