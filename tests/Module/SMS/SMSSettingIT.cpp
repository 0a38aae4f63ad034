// The SMS settings page, archive, export and save-as-contact on modemsim through the worker:
// Apply's one alert after the modem answered, the configuration file read back, the validity and
// status-report request reaching the next SMS-SUBMIT, and the files export writes.

#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTextField.h"
#include "Shell/LocalizedText.h"
#include "Module/SMS/SMSSettingPage.h"
#include "Module/SMS/SMSStorage.h"
#include "Platform/PropertyList.h"
#include "support/FilePermissionsEnforced.h"
#include "support/OpenAlerts.h"
#include "support/SmsServiceCentreInput.h"
#include "support/SmsOnModemFixture.h"
#include "support/TextInputDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace SmsSetItWM = WorkMessage;

// The marker text keeps an unreadable file from passing for an empty one in a comparison.
QByteArray smsSetItRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Runs every test once per edition, with the real settings page, worker and serial code on one
// side and the simulated modem on the other.
class SMSSettingIT : public SmsOnModemFixture, public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override
    {
        // Export's dates are local times: the fixture files are in UTC.
        if (const char* tz = std::getenv("TZ"))
            savedTz = tz;
        // Changing the variable is not enough: tzset makes the C library take it up. Both come
        // before setUpSms so the modules start with UTC in force.
        setenv("TZ", "UTC", 1);
        tzset();
        setUpSms(GetParam());
    }
    void TearDown() override
    {
        // The modules are stopped while UTC still applies. A TZ that was not set before is removed
        // rather than set to an empty text, which would not mean the same.
        tearDownSms();
        if (savedTz)
            setenv("TZ", savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    const SMSSettingPage& page() const { return sms->settingPage(); }
    QString text(const char* key) const { return localizedText(QString::fromLatin1(key)); }
    void typeCentre(const QString& number) { typeSmsServiceCentre(page(), number); }
    // Reads the file anew at each call, so a check sees what was stored and not what the
    // configuration object holds in memory.
    QVariantMap storedConfig() const { return PropertyList::readFile(config->systemConfigFilePath()).value.toMap(); }
    std::string modemCentre()
    {
        std::string centre;
        // Copies the text out inside the callback, so nothing refers to the simulator's state once
        // the call is over.
        sim.withState([&](modemsim::ModemState& s) { centre = s.sms.serviceCentre; });
        return centre;
    }
    // Presses Apply; when the modem must answer first, no alert may show before it did. Then
    // exactly one alert: its text (the alert is closed).
    QString applyAndTakeTheAlert(bool waitsForTheModem)
    {
        // click() runs the page's handler before it returns, while the modem's answer needs the
        // event loop, which first runs in pump. That makes the check after it a test of the order.
        page()._btnSMSSettingOK->click();
        if (waitsForTheModem)
            EXPECT_TRUE(alerts::openAlerts(&window).empty()) << "alert before the modem answered";
        EXPECT_TRUE(pump([&] { return !alerts::openAlerts(&window).empty(); }));
        // Gives a late second alert time to appear before the alerts are counted.
        settle();
        EXPECT_EQ(alerts::openAlerts(&window).size(), 1u);
        return alerts::pressFirstAlertOK(&window);
    }

    // Empty when TZ was not set, which is a different case from an empty TZ.
    std::optional<std::string> savedTz;
};

struct SmsSetItApplyCase {
    const char* name;
    std::function<void()> change;
    // False where the outcome is known without the modem: only the file changes, or the input is
    // turned down on the page.
    bool waitsForTheModem;
    // Goes through localizedText like any other key, even where it reads like a sentence.
    const char* alertKey;
    std::function<void()> check;
};

// The cases share one page, one modem and one configuration file, and build on each other: the
// refused and the empty centre are checked against the number set by the third case, and the sound
// switched off in the first is switched on again in the fifth. Reordering or removing a case
// changes what later ones find.
TEST_P(SMSSettingIT, ApplyShowsOneAlertAfterTheModemAnsweredAndStoresWhatSucceeded)
{
    ASSERT_TRUE(startSms());
    ASSERT_TRUE(page()._viewSetting->isEnabled());
    EXPECT_EQ(page()._txtServiceCenter->text(), "+491710760000");
    // With nothing changed there is nothing to apply.
    EXPECT_FALSE(page()._btnSMSSettingOK->isEnabled());
    const bool b = GetParam() == Edition::B;
    const QString key = QStringLiteral("SOUND_SMS_INCOMING");

    const SmsSetItApplyCase cases[] = {
        { "sound only",
          [&] { page()._matrixMessageAlertCheck->cells().at(1)->click(); },
          false, "IDS_SETTING_OK",
          [&] {
              // Cell 1 of this matrix is the off choice and cell 0 the on choice; the file holds
              // them as the texts FALSE and TRUE.
              EXPECT_EQ(storedConfig().value(key).toString(), "FALSE");
              EXPECT_EQ(commandCount("AT+CSCA="), 0);
          } },
        { "service centre",
          [&] { typeCentre(QStringLiteral("+4917000111")); },
          true, "IDS_SETTING_OK",
          [&] { EXPECT_EQ(modemCentre(), "+4917000111"); } },
        { "service centre with validity",
          [&] {
              typeCentre(QStringLiteral("+4917000222"));
              page()._popupBtnVP->setCurrentIndex(2);
          },
          true, "IDS_SETTING_OK",
          [&] {
              EXPECT_EQ(modemCentre(), "+4917000222");
              // The position in the popup is stored as it is: entry 2 gives 2.
              EXPECT_EQ(storedConfig().value(QStringLiteral("SMS_VP")).toInt(), 2);
          } },
        { "status report",
          [&] { page()._matrixDeliveryReportCheck->cells().at(0)->click(); },
          true, "IDS_SETTING_OK",
          [&] {
              // This case waits for the modem although no service centre is sent, so the wait does
              // not depend on AT+CSCA alone.
              EXPECT_EQ(storedConfig().value(QStringLiteral("SOUND_SMS_DELIVERY_REPORT")).toString(), "TRUE");
          } },
        { "service centre refused by the modem, with the sound",
          [&] {
              // Partial success: the modem refuses the centre while the sound is stored all the
              // same. The single alert reports the failure.
              smsNet.failNextServiceCentreSets();
              typeCentre(QStringLiteral("+4917000333"));
              page()._matrixMessageAlertCheck->cells().at(0)->click();
          },
          true, "Faild to set SMS Center",
          [&] {
              EXPECT_EQ(modemCentre(), "+4917000222");
              EXPECT_EQ(storedConfig().value(key).toString(), "TRUE") << "the sound was stored";
              EXPECT_TRUE(page()._btnSMSSettingOK->isEnabled()) << "the typed centre is not the stored one";
              // Cancel puts the modem's number back into the field, so the next case starts from a
              // page that agrees with the modem.
              sms->actionSMSSettingCancel();
              EXPECT_EQ(page()._txtServiceCenter->text(), "+4917000222");
          } },
        { "empty service centre",
          [&] { typeCentre(QString()); },
          false, "Faild to set SMS Center",
          [&] {
              // An empty number never reaches the modem, which keeps its centre.
              EXPECT_EQ(modemCentre(), "+4917000222");
              sms->actionSMSSettingCancel();
          } },
    };
    for (const SmsSetItApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Commands add up over the cases, so each is judged by the increase from here.
        const int centreSets = commandCount("AT+CSCA=");
        c.change();
        // Each change must enable Apply by itself; a click on a disabled button would do nothing.
        ASSERT_TRUE(page()._btnSMSSettingOK->isEnabled());
        EXPECT_EQ(applyAndTakeTheAlert(c.waitsForTheModem), text(c.alertKey));
        // The expectation hangs on the case's name: one starting with "service centre" must send
        // exactly one command, and all others, including "empty service centre", none. Renaming a
        // case can change what is checked.
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("service centre")))
            EXPECT_EQ(commandCount("AT+CSCA="), centreSets + 1);
        else
            EXPECT_EQ(commandCount("AT+CSCA="), centreSets) << "no centre sent";
        if (QString::fromLatin1(c.alertKey) == QLatin1String("IDS_SETTING_OK"))
            EXPECT_EQ(page()._btnSMSSettingOK->isEnabled(), b) << "applied: Apply off, except in edition B";
        c.check();
        // Catches an alert that comes late, after the check or its Cancel.
        settle();
        EXPECT_TRUE(alerts::openAlerts(&window).empty());
    }
}

// TP-VP and TP-SRR of the SMS-SUBMIT that follows each setting.
TEST_P(SMSSettingIT, ValidityAndStatusReportReachTheNextSubmittedMessage)
{
    ASSERT_TRUE(startSms());
    // A separate module that sends SMS_SEND through the message server and observes the reply, so
    // the message takes the same path as one from the program.
    Module probe(QStringLiteral("SmsSettingProbe"), agent->server(), center);
    probe.observe({ SmsSetItWM::SMS_SEND });
    struct Case {
        // The popup entry to choose; vp below is the octet expected for it.
        int code;
        bool report;
        unsigned vp;
    };
    // In the relative format octets up to 143 count steps of 5 minutes, so 0x47 (71) is 72 * 5
    // minutes, or 6 hours. 0xA7 (167) is 24 hours, 0xAD (173) is 173 - 166 = 7 days, and 0xFF is
    // the maximum of 63 weeks.
    const Case cases[] = { { 2, false, 0xA7 }, { 1, true, 0x47 }, { 3, true, 0xAD }, { 0, false, 0xFF } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        page()._popupBtnVP->setCurrentIndex(c.code);
        SMSSettingPage::setOn(page()._matrixDeliveryReportCheck, c.report);
        // Called directly instead of through the button, so the step does not depend on Apply
        // being enabled.
        sms->actionSMSSettingOK();
        // The alert tells that the settings have been applied; sending earlier could still use the
        // old ones.
        ASSERT_TRUE(pump([&] { return !alerts::openAlerts(&window).empty(); }));
        EXPECT_EQ(alerts::pressFirstAlertOK(&window), text("IDS_SETTING_OK"));

        // Messages from earlier rounds stay in the list, so exactly one more is expected.
        const std::size_t sent = smsNet.sentTpdus().size();
        EXPECT_EQ(code(probe, SmsSetItWM::SMS_SEND,
                       { { SmsSetItWM::VALUE_OBJECT,
                           QVariant::fromValue(BLSmsSendItem { QStringLiteral("+4930999"), QStringLiteral("hi") }) } }),
                  0);
        const auto tpdus = smsNet.sentTpdus();
        ASSERT_EQ(tpdus.size(), sent + 1);
        // SMS-SUBMIT: first octet, TP-MR, TP-DA (length in digits, type, digits), TP-PID, TP-DCS, TP-VP.
        const QByteArray tpdu = QByteArray::fromHex(QByteArray::fromStdString(tpdus.back()));
        // octet(2), the address length, is read before the full size can be worked out.
        ASSERT_GT(tpdu.size(), 3);
        // The inner cast matters where char is signed: 0xA7 would otherwise widen to 0xFFFFFFA7.
        const auto octet = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(tpdu.at(i))); };
        // Bits 0-1 hold the message type, bits 3-4 the validity format, bit 5 the report request.
        // 0x31 passes with a report: type 1, (0x31 >> 3) & 3 = 2, bit 5 set. Without a report it
        // would be 0x11.
        const unsigned first = octet(0);
        EXPECT_EQ(first & 0x03u, 0x01u) << "SMS-SUBMIT";
        EXPECT_EQ((first >> 3) & 0x03u, 0x02u) << "relative validity";
        EXPECT_EQ((first & 0x20u) != 0, c.report) << "TP-SRR";
        // Digits are packed two to an octet, rounded up. The number here has 7 digits, so the
        // validity stands at 2 + 2 + 4 + 2 = 10.
        const int vpAt = 2 + 2 + (static_cast<int>(octet(2)) + 1) / 2 + 2;
        ASSERT_GT(tpdu.size(), vpAt);
        EXPECT_EQ(octet(vpAt), c.vp);
    }
}

TEST_P(SMSSettingIT, ArchiveExportAndSaveContactWorkOnTheSelectedMessages)
{
    fileMessage("SM", modemsim::RecRead, incoming("+4930111", u"first", smsOnModemAt(7, 9)));
    // The emoji is not in the 7-bit alphabet, so this message needs 16-bit coding; it also puts a
    // line break and a surrogate pair into the export.
    auto wide = incoming("+4930222", u"second\nline \u00fc \U0001F600", smsOnModemAt(7, 11));
    wide.dcs = 0x08; // UCS-2
    fileMessage("SM", modemsim::RecUnread, wide);
    ASSERT_TRUE(startSms());
    ASSERT_EQ(sms->tableModel()->rowCount(), 2);
    clickRow(0);
    // Adds the row to the selection instead of replacing it.
    clickRow(1, true);
    // A copy of the list, because the getter points at the live one and archiving works on the
    // same data.
    const QList<MessageItem> inbox = *sms->getViewArrayListByBoxType(SMSController::BoxInbox);

    // Archive: copies that keep tag, reference and time; the inbox records stay; the file has them.
    settle();
    // Counted after settling, so writes from the start-up are not blamed on archiving.
    const int writesBefore = commandCount("AT+CMGW");
    sms->actionAchieved();
    const QList<MessageItem>& archive = *sms->getViewArrayListByBoxType(SMSController::BoxArchive);
    ASSERT_EQ(archive.size(), 2);
    EXPECT_EQ(sms->getViewArrayListByBoxType(SMSController::BoxInbox)->size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Equal in content but a record of its own, so a later change to one does not address the
        // other.
        EXPECT_FALSE(archive[i].sameRecord(inbox[i]));
        EXPECT_EQ(archive[i].getReadTag(), inbox[i].getReadTag());
        EXPECT_EQ(archive[i].getMessageRef(), inbox[i].getMessageRef());
        EXPECT_EQ(archive[i].getDateTime(), inbox[i].getDateTime());
        EXPECT_EQ(archive[i].getContent(), inbox[i].getContent());
        EXPECT_EQ(archive[i].getStore(), "LOCAL");
        EXPECT_EQ(archive[i].getBoxType(), "ACHIVEBOX");
        EXPECT_EQ(inbox[i].getBoxType(), "INBOX");
    }
    const QVariantMap file = PropertyList::readFile(sms->storage()->path()).value.toMap();
    // The file's key is ACHIEVEBOX while the items' box type is ACHIVEBOX; the two strings differ
    // and must be used exactly so.
    EXPECT_EQ(file.value(QStringLiteral("ACHIEVEBOX")).toList().size(), 2);
    // A command queued by archiving would have gone out by the end of this.
    settle();
    EXPECT_EQ(commandCount("AT+CMGW"), writesBefore) << "archiving sends nothing";

    // Export: the panel starts in the documents folder with the proposed name; the bytes equal the
    // fixture (UTF-16 in the machine's order behind a mark).
    QTemporaryDir documents;
    // Must be set before the export starts, as the panel takes its folder when it opens. Removed
    // again further down, since the environment belongs to the whole process.
    qputenv("CM_DOCUMENTS_DIR", documents.path().toUtf8());
    const QString target = documents.filePath(QStringLiteral("SMSBackup.txt"));
    sms->actionExport();
    QFileDialog* panel = sms->exportDialog();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->directory().absolutePath(), QDir(documents.path()).absolutePath());
    EXPECT_EQ(panel->selectedFiles().value(0), target);
    // Called through the base class because QFileDialog declares done() as protected. The call is
    // virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(panel)->done(QDialog::Accepted);
    // The fixture is found next to this source file, with one for each edition.
    QByteArray expected = smsSetItRead(QString::fromStdString(
        (std::filesystem::path(__FILE__).parent_path() / "fixtures"
         / (std::string("sms-export-") + editionProgramName(GetParam()) + ".txt"))
            .string()));
    // The fixture is stored little-endian. Swapping each pair turns its mark FF FE into FE FF, and
    // every other unit likewise.
    if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        for (qsizetype i = 0; i + 1 < expected.size(); i += 2)
            std::swap(expected[i], expected[i + 1]);
    EXPECT_EQ(smsSetItRead(target), expected);

    // A read-only target: the alert, the old file byte for byte.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
    // Selects one message instead of two, so a write that went through by mistake would give other
    // bytes than the earlier export.
    clickRow(1);
    sms->actionExport();
    ASSERT_NE(sms->exportDialog(), nullptr);
    {
        FilePermissionsEnforced enforced;
        sms->exportDialog()->selectFile(target);
        // The write happens during this call, so it has to stand inside the scope of the
        // enforcement.
        static_cast<QDialog*>(sms->exportDialog())->done(QDialog::Accepted);
    }
    EXPECT_EQ(alerts::pressAlertOK(&window), text("IDS_SMS_EXPORT_KO"));
    EXPECT_EQ(smsSetItRead(target), expected);
    qunsetenv("CM_DOCUMENTS_DIR");

    // Save as contact: the first number of the message, or "" for a record without one.
    QVariantList saves;
    // Collects what is posted for the phone book and checks that the SMS controller is named as
    // the sender.
    center.addObserver(PhoneBookNotification::PB_SAVE, [&](const QString&, const QVariantMap& info, const void* object) {
        EXPECT_EQ(object, sms.get());
        saves << info.value(PhoneBookNotification::VALUE_OBJECT);
    });
    // The later message stands on row 0, so row 1 is "first" and gives the number expected below.
    clickRow(1);
    sms->actionSaveContact();
    // A draft without a recipient, the case where no number can be taken over.
    MessageItem draft = MessageItem::createMessageItem(GetParam(), nullptr, QStringLiteral("no one yet"), QString(),
                                                       QString(), QDateTime(), 0, QStringLiteral("DRAFTDBOX"));
    ASSERT_EQ(sms->storage()->saveMessageItem(draft), 0);
    // Saving puts the draft only into the storage; the table needs it as well, here after the last
    // record of the box, before a row can be clicked.
    sms->tableModel()->insertRecord(SMSController::BoxDraft,
                                    static_cast<int>(sms->getViewArrayListByBoxType(SMSController::BoxDraft)->size()), draft);
    clickBox(SMSController::BoxDraft);
    clickRow(0);
    sms->actionSaveContact();
    // The name is empty in both: only the number is taken from a message. The order in the final
    // comparison is that of the two calls.
    const QVariantMap from { { "PB_STORE", 2 }, { "PB_NAME", "" }, { "PB_NUMBER", "+4930111" } };
    const QVariantMap none { { "PB_STORE", 2 }, { "PB_NAME", "" }, { "PB_NUMBER", "" } };
    EXPECT_EQ(saves, (QVariantList { from, none }));
}

// The program name in the test's name shows which edition failed.
INSTANTIATE_TEST_SUITE_P(Editions, SMSSettingIT, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
