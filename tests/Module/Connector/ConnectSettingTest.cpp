/*
 * Drives the connection profile page through its actions and notifications and checks the profile
 * list, the default profile, the button states and what reaches the disk. The fixture writes an
 * operator table and a user folder, fills a config with three user profiles, and installs that
 * config and a device with a matching SIM process-wide before a page exists. Tests that need
 * another starting state change the config, the credential store or the files first and then call
 * open(). Each profile list the page posts is recorded, so tests can check both its content and
 * how often it was sent. Most row numbers rest on one layout: two operator rows first, then the
 * user profiles.
 */
#include "GUIUtility/CNSButton.h"
#include "GUIUtility/CNSSecureTextField.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Connector/CNSFourImageButton.h"
#include "Module/Connector/ConnectSetting.h"
#include "Module/Connector/ConnectorNotifications.h"
#include "Shell/ModuleNotificationNames.h"
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/TestApplication.h"
#include "support/TestStringTable.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace CN = ConnectorNotification;

// A bundle whose operator table gives the SIM "46009..." two profiles, and a user folder.
class ConnectSettingStoreDir {
public:
    ConnectSettingStoreDir()
    {
        QDir().mkpath(resources());
        QDir().mkpath(userData());
        // Both operator profiles share the code 46009, which is the first five digits of the test
        // SIM's 460091234567890, so one SIM yields two profiles that differ only in account name.
        const auto line = [](const char* account) {
            return QStringLiteral("%1\t46009\t*99#\tuser\t\tapn.op\t1\t\t\t10.0.0.1\t10.0.0.2\r\n")
                .arg(QString::fromUtf8(account));
        };
        write(QDir(resources()).filePath(QStringLiteral("PredefinedProfile")), line("Op One") + line("Op Two"));
        write(QDir(resources()).filePath(QStringLiteral("PLMN")), QStringLiteral("46009\tNine\r\n"));
    }
    QString resources() const { return dir.filePath(QStringLiteral("resources")); }
    QString userData() const { return dir.filePath(QStringLiteral("data")); }
    // A file that cannot be opened reads as empty bytes. Otherwise the raw content is returned, so
    // a test can search it for a password without going through the config.
    QByteArray userListBytes() const
    {
        QFile file(QDir(userData()).filePath(QStringLiteral("UserAPNList.plist")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    static void write(const QString& path, const QString& text)
    {
        // The tables are written as UTF-16LE with a byte order mark. The file is opened without
        // text mode, so the \r\n endings and the two-byte units reach the disk unchanged.
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(encoder.encode(text));
    }
    QTemporaryDir dir;
};

APNInfo userProfile(const char* name, const char* number = "*99#")
{
    APNInfo profile;
    profile.strAccount = QString::fromUtf8(name);
    profile.strDialNum = QString::fromLatin1(number);
    profile.strApn = QStringLiteral("internet");
    return profile;
}

class ConnectSettingTest : public ::testing::TestWithParam<Edition> {
protected:
    // The config gets its profiles before it is installed, and the observer is registered before a
    // page is built, so posts made during the page's construction are recorded too.
    ConnectSettingTest()
    {
        config = std::make_shared<AppConfig>(AppConfig::Services {
            store.userData(), std::make_shared<Bundle>(store.resources()), credentials });
        for (const char* name : { "Home", "Work", "Travel" })
            config->addUserAPNItem(userProfile(name));
        APPShell_Internal::setAppConfig(config);
        DeviceInfo device;
        device.blOK = true;
        device.strImsi = QStringLiteral("460091234567890");
        APPShell_Internal::setDeviceInfo(device);
        center.addObserver(CN::CONNECTION_UPDATE_PROFILE, [this](const QString&, const QVariantMap& info, const void*) {
            posted.push_back(info.value(CN::KEY_FOR_UPDATE_PROFILE).value<QList<APNInfo>>());
        });
    }
    // The members outlive this body, so the page is destroyed here by hand: otherwise it would
    // still exist when releaseAppShell runs. Alerts left open by a failed test are closed before
    // the page goes, so they do not carry over into the next test.
    ~ConnectSettingTest() override
    {
        for (QMessageBox* box : alerts::openAlerts())
            box->close();
        page.reset();
        releaseAppShell();
    }

    // The page is built on request and not in the fixture's constructor, so a test can first
    // choose a default profile, switch the credential store off or block the profile file.
    ConnectSetting& open()
    {
        page = std::make_unique<ConnectSetting>(context);
        return *page;
    }
    void modemReady() { center.post(CN::CONNECTOR_READY); }
    // The row counts over the whole list, operators included; -1 reports that no row is being
    // dialled any more.
    void dialling(int row) { center.post(CN::SELECTED_PROFILE_INDEX, { { CN::KEY_FOR_PROFILE_INDEX, row } }); }
    QStringList postedNames(size_t i) const
    {
        QStringList names;
        for (const APNInfo& p : posted.at(i))
            names << p.strAccount;
        return names;
    }
    const ConnectSettingView& ui() const { return page->widgets(); }
    QString shownPage() const { return ui().tabViewFrame->tabView()->currentIdentifier(); }

    QApplication& app = ensureTestApplication();
    TestStringTable strings { { "IDS_EDIT", "Edit" },           { "IDS_VIEW", "View" },
                              { "IDS_SET_DEFAULT", "Set" },     { "IDS_OK", "OK" },
                              { "IDS_CANCEL", "Cancel" },       { "IDS_DELETE_ITEM_PROMPT", "Delete it?" },
                              { "IDS_PROFILE_NOT_SAVED", "Not saved" },
                              { "IDS_PROFILE_FILE_NOT_SAVED", "File not written" } };
    ConnectSettingStoreDir store;
    // The config shares this store, so a test that calls setAvailable(false) later still affects
    // the config's saves.
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
    std::shared_ptr<AppConfig> config;
    ManualScheduler clock;
    NotificationCenter center;
    // The last argument yields a null work requester, so this page is tested with notifications
    // and the config alone.
    ModuleContext context { GetParam(), clock, center, [] { return nullptr; } };
    std::unique_ptr<ConnectSetting> page;
    // One element per post, so the size is the number of posts and the last element is the newest
    // list.
    std::vector<QList<APNInfo>> posted;
};

TEST_P(ConnectSettingTest, RowsCodeOperatorsFromNinetyThousandThenUserIndexes)
{
    open();
    modemReady();
    const ProfileListModel& model = page->model();
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.operatorCount(), 2);
    // An operator row codes as 90000 plus its row, and a user row as its row minus the operator
    // count: with two operators, row 1 gives 90001 and row 4 gives 2. The offset lets one number
    // tell the two stores apart. Rows outside 0 to 4 give -1.
    const int expected[] = { 90000, 90001, 0, 1, 2 };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(model.storeIndexOfRow(row), expected[row]) << "row " << row;
    EXPECT_EQ(model.storeIndexOfRow(-1), -1);
    EXPECT_EQ(model.storeIndexOfRow(5), -1);
    EXPECT_EQ(postedNames(posted.size() - 1), (QStringList { "Op One", "Op Two", "Home", "Work", "Travel" }));

    // Without a valid device the page holds user profiles only, coded from 0.
    APPShell_Internal::setDeviceInfo(DeviceInfo {});
    // With no operator rows in front, row 0 is now user index 0, where it was 90000 before.
    page->showAPNSetting();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.storeIndexOfRow(0), 0);
}

TEST_P(ConnectSettingTest, TheListIsPostedOnceForEachChangeAndNeverForARowCount)
{
    open();
    // Returns how many lists were posted while the step ran. Earlier posts do not matter, so the
    // steps can be chained on one page.
    const auto postsOf = [this](auto&& step) {
        const size_t before = posted.size();
        step();
        return posted.size() - before;
    };
    // The table painting and asking for rows posts nothing.
    page->view()->resize(480, 328);
    page->view()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(postsOf([&] {
                  for (int i = 0; i < 5; ++i)
                      page->model().rowCount();
                  ui().tableView->viewport()->repaint();
              }),
              0u);

    EXPECT_EQ(postsOf([&] { modemReady(); }), 1u);
    EXPECT_EQ(postsOf([&] { page->showAPNSetting(); }), 1u);
    // Of the three connection state posts, the one with value 3 makes the page send its list
    // again; value 2 and a post without a value send nothing.
    EXPECT_EQ(postsOf([&] { center.post(ModuleNotification::CONNECT_STATE, { { ModuleNotification::KEY_VALUE_OBJECT, 2 } }); }), 0u);
    EXPECT_EQ(postsOf([&] { center.post(ModuleNotification::CONNECT_STATE, { { ModuleNotification::KEY_VALUE_OBJECT, 3 } }); }), 1u);
    EXPECT_EQ(postsOf([&] { center.post(ModuleNotification::CONNECT_STATE); }), 0u);
    EXPECT_EQ(postsOf([&] {
                  page->actionForAddProfile();
                  ui().txtAccount->setText(QStringLiteral("New"));
                  ui().txtNumber->setText(QStringLiteral("*99#"));
                  page->actionForSaveProfile();
              }),
              1u);
    EXPECT_EQ(postedNames(posted.size() - 1).last(), QStringLiteral("New"));
    EXPECT_EQ(postsOf([&] {
                  page->selectRow(3);
                  page->actionForSetDefaultProfile();
              }),
              1u);
    // Row 4 is user index 2. The post comes from the confirmed deletion, so the alert is answered
    // inside the measured step.
    EXPECT_EQ(postsOf([&] {
                  page->selectRow(4);
                  page->actionForDelProfile();
                  EXPECT_EQ(alerts::pressAlertOK(), QStringLiteral("Delete it?"));
              }),
              1u);
    // Three user profiles plus the added one minus the deleted one leave three, and reset takes
    // the two operator rows out of the posted list.
    EXPECT_EQ(postsOf([&] { page->reset(); }), 1u);
    EXPECT_EQ(posted.back().size(), 3) << "after a reset only the user profiles";
    EXPECT_EQ(postsOf([&] {
                  page->selectRow(1);
                  page->actionForCancelProfile();
                  page->gotoListInterface();
              }),
              0u);
}

// Per row: Edit's title and whether Edit, Delete and Set Default are on.
struct ConnectSettingButtonRow {
    // Row in the whole list, operators first; -1 stands for no selection.
    int row;
    const char* edit;
    bool editOn, deleteOn, setDefaultOn;
};

// Selects the row itself, so the page's selection stays on it afterwards. The trace adds the row
// number to a failure, since the same checks run for many rows.
void expectConnectSettingButtons(ConnectSetting& page, const ConnectSettingButtonRow& want)
{
    page.selectRow(want.row);
    const ConnectSettingView& ui = page.widgets();
    SCOPED_TRACE(testing::Message() << "row " << want.row);
    EXPECT_EQ(ui.imgBtnEdit->text(), QString::fromLatin1(want.edit));
    EXPECT_EQ(ui.imgBtnEdit->isEnabled(), want.editOn);
    EXPECT_EQ(ui.imgBtnDelete->isEnabled(), want.deleteOn);
    EXPECT_EQ(ui.imgBtnSetDef->isEnabled(), want.setDefaultOn);
}

TEST_P(ConnectSettingTest, ButtonsFollowTheSelectedRowWithAUserDefault)
{
    // The move makes the user list Work, Home, Travel, so behind the two operators the default
    // sits in row 2, which is the row the table below treats specially.
    config->setDefaultUserApnItemsByIndex(1); // "Work" to the head of the user list
    open();
    modemReady();
    // Modem ready installs an operator default when none is set, as the next test shows; a default
    // the user chose must survive it.
    ASSERT_TRUE(config->isSetDefaultUserApn() && !config->isFromIMSI()) << "a user default stays";
    EXPECT_EQ(ui().txtDefaultAPN->text(), QStringLiteral("Work"));

    const bool b = GetParam() == Edition::B;
    const ConnectSettingButtonRow rows[] = {
        { 0, "View", true, false, true }, // operator rows: view only, never deleted
        { 1, "View", true, false, true },
        { 2, "Edit", true, b, false },    // the user default: edition B may delete it
        { 3, "Edit", true, true, true },
        { 4, "Edit", true, true, true },
        { -1, "Edit", false, false, false },
    };
    for (const auto& row : rows)
        expectConnectSettingButtons(*page, row);

    // The row being dialled stays until the connection ends.
    dialling(3);
    // Dialling turns off Delete alone: row 3 had all three buttons on in the table above, and Edit
    // and Set Default stay on.
    expectConnectSettingButtons(*page, { 3, "Edit", true, false, true });
    // Row 3 is still selected and is not selected again, so the button can only come back on if
    // the page refreshes it when the notification arrives.
    dialling(-1);
    EXPECT_TRUE(ui().imgBtnDelete->isEnabled()) << "the selected row is freed at once";
}

TEST_P(ConnectSettingTest, ModemReadyMakesTheFirstOperatorProfileTheDefault)
{
    open();
    EXPECT_FALSE(config->isSetDefaultUserApn());
    modemReady();
    ASSERT_TRUE(config->isFromIMSI());
    EXPECT_EQ(config->getDefaultUserAPNItem()->strAccount, QStringLiteral("Op One"));
    EXPECT_EQ(ui().txtDefaultAPN->text(), QStringLiteral("Op One"));
    // Row 0 is the default now, so Set Default is off there, while the other operator row still
    // offers it.
    expectConnectSettingButtons(*page, { 0, "View", true, false, false });
    expectConnectSettingButtons(*page, { 1, "View", true, false, true });
    expectConnectSettingButtons(*page, { 2, "Edit", true, true, true });

    // The set-default action on the row that already is the default clears it.
    page->selectRow(0);
    // Called directly, because the button for this row is off. The action works as a toggle: on
    // the current default it leaves no default at all.
    page->actionForSetDefaultProfile();
    EXPECT_FALSE(config->isSetDefaultUserApn());
    EXPECT_EQ(ui().txtDefaultAPN->text(), QString());
}

TEST_P(ConnectSettingTest, DeletingTheUserDefaultHandsTheDefaultToTheFirstOperatorProfile)
{
    config->setDefaultUserApnItemsByIndex(0);
    open();
    modemReady();
    // Row 2 is the first user row, user index 0, which is the default set above.
    page->selectRow(2);
    page->actionForDelProfile();
    // Cancel keeps it.
    auto boxes = alerts::openAlerts();
    ASSERT_EQ(boxes.size(), 1u);
    for (QAbstractButton* button : boxes.front()->buttons())
        if (button->text() == QStringLiteral("Cancel"))
            button->click();
    // No event loop runs between these steps, so pending deferred deletions are carried out by
    // hand. A closed box is then gone before the next alert is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(config->getUserApnList().size(), 3);

    page->selectRow(2);
    page->actionForDelProfile();
    EXPECT_EQ(alerts::pressAlertOK(), QStringLiteral("Delete it?"));
    // Three profiles minus one leave two, with Work moved up to the front. Together with the two
    // operator rows that makes the four rows checked below.
    ASSERT_EQ(config->getUserApnList().size(), 2);
    EXPECT_EQ(config->getUserApnList().first().strAccount, QStringLiteral("Work"));
    EXPECT_TRUE(config->isFromIMSI());
    EXPECT_EQ(ui().txtDefaultAPN->text(), QStringLiteral("Op One"));
    EXPECT_EQ(page->model().rowCount(), 4);
}

// Delete is allowed when the alert opens and no longer when it is confirmed. The dialled row
// therefore has to be checked again at confirmation, not just when the button is pressed.
TEST_P(ConnectSettingTest, TheRowBeingDialledIsNotDeletedEvenIfAsked)
{
    open();
    modemReady();
    page->selectRow(3);
    page->actionForDelProfile();
    dialling(3); // the connection started while the sheet was open
    alerts::pressAlertOK();
    EXPECT_EQ(config->getUserApnList().size(), 3);
}

TEST_P(ConnectSettingTest, SaveIsOnOnlyWithANameAndANumberBeyondBlanks)
{
    open();
    page->actionForAddProfile();
    EXPECT_EQ(shownPage(), QStringLiteral("TAB_ITEM_ADD"));
    // Both fields need a character other than a blank. Blanks around a name do no harm, so " Home
    // " with a number turns Save on, while three blanks count as empty.
    const struct {
        const char* name;
        const char* number;
        bool on;
    } cases[] = { { "", "", false }, { "Home", "", false }, { "   ", "*99#", false },
                  { "Home", "  ", false }, { " Home ", "*99#", true } };
    for (const auto& c : cases) {
        ui().txtAccount->setText(QString::fromUtf8(c.name));
        ui().txtNumber->setText(QString::fromUtf8(c.number));
        EXPECT_EQ(ui().imgBtnSave->isEnabled(), c.on) << "'" << c.name << "' '" << c.number << "'";
    }
    EXPECT_EQ(ui().txtAccount->textLimitMax(), 64);
    EXPECT_EQ(ui().txtPassward->textLimitMax(), 64);
    EXPECT_EQ(ui().txtNumber->textFormatType(), 1);
}

TEST_P(ConnectSettingTest, EditWritesTheProfileBackAndAnOperatorProfileOpensReadOnly)
{
    open();
    modemReady();
    // Row 3 minus two operator rows is user index 1, which is why the saved profile is read back
    // from position 1.
    page->selectRow(3); // "Work"
    page->actionForEditProfile();
    EXPECT_EQ(ui().txtAccount->text(), QStringLiteral("Work"));
    EXPECT_TRUE(ui().imgBtnSave->isEnabled());
    ui().txtAccount->setText(QStringLiteral("Office"));
    ui().txtPassward->setText(QStringLiteral("pw-office"));
    // The combo box index is stored as the authentication type, so reordering its entries would
    // change what saved profiles mean.
    ui().authenProtocol->setCurrentIndex(2);
    page->actionForSaveProfile();
    EXPECT_EQ(shownPage(), QStringLiteral("TAB_ITEM_MAIN"));
    const APNInfo& saved = config->getUserApnList().at(1);
    EXPECT_EQ(saved.strAccount, QStringLiteral("Office"));
    EXPECT_EQ(saved.nAuthType, 2);
    EXPECT_TRUE(alerts::openAlerts().empty());
    // The raw file is searched, so the password must not appear there as plain text even though
    // the save succeeded.
    EXPECT_FALSE(store.userListBytes().contains("pw-office"));

    page->selectRow(1);
    // A double click on an operator row opens the same form that Add and Edit use, with its fields
    // locked and Save off.
    page->actionForDoubleClickTableView();
    EXPECT_EQ(shownPage(), QStringLiteral("TAB_ITEM_ADD"));
    EXPECT_EQ(ui().txtAccount->text(), QStringLiteral("Op Two"));
    EXPECT_TRUE(ui().txtAccount->isReadOnly());
    EXPECT_TRUE(ui().txtPassward->isReadOnly());
    EXPECT_FALSE(ui().authenProtocol->isEnabled());
    EXPECT_FALSE(ui().imgBtnSave->isEnabled());
    page->actionForCancelProfile();
    // Cancel has to lift the lock again, because the same widgets serve the next Add or Edit.
    EXPECT_TRUE(ui().authenProtocol->isEnabled());
    EXPECT_EQ(shownPage(), QStringLiteral("TAB_ITEM_MAIN"));
}

TEST_P(ConnectSettingTest, SaveWithoutACredentialStoreAlertsAndWritesNoPassword)
{
    // The store goes off before the save, so the password has nowhere to go: the save must alert,
    // keep it out of the file and empty the field.
    credentials->setAvailable(false);
    open();
    page->actionForAddProfile();
    ui().txtAccount->setText(QStringLiteral("Secret"));
    ui().txtNumber->setText(QStringLiteral("*99#"));
    ui().txtPassward->setText(QStringLiteral("hunter2-secret"));
    page->actionForSaveProfile();
    EXPECT_EQ(alerts::openAlertTexts(), QStringList { QStringLiteral("Not saved") });
    EXPECT_FALSE(store.userListBytes().contains("hunter2-secret"));
    EXPECT_TRUE(ui().txtPassward->text().isEmpty());
}

TEST_P(ConnectSettingTest, SaveWhoseFileCannotBeWrittenNamesTheFileNotTheKeyring)
{
    // A folder in the file's place: the atomic rename over it fails, also for root.
    const QString path = QDir(store.userData()).filePath(QStringLiteral("UserAPNList.plist"));
    // The file exists already because the fixture added three user profiles; it has to go before a
    // folder can take its path.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    open();
    page->actionForAddProfile();
    ui().txtAccount->setText(QStringLiteral("Office"));
    ui().txtNumber->setText(QStringLiteral("*99#"));
    page->actionForSaveProfile();
    EXPECT_EQ(alerts::openAlertTexts(), QStringList { QStringLiteral("File not written") });
    EXPECT_FALSE(config->lastProfileSave().fileWritten);
    // A failed write must not leave the new profile in memory either: the list still holds the
    // fixture's three.
    EXPECT_EQ(config->getUserApnList().size(), 3);
}

// The operator profiles follow the SIM of the page's own context, not the process's.
TEST_P(ConnectSettingTest, OperatorProfilesFollowTheFactsOfItsContext)
{
    // These facts start without a device while the process has a valid one, so three rows show
    // that the page reads its own context. The second half swaps the two: the facts get the SIM,
    // the process loses it, and the two operator rows appear.
    SessionFacts facts;
    const ModuleContext own { GetParam(), clock, center, [] { return nullptr; }, facts };
    page = std::make_unique<ConnectSetting>(own);
    modemReady();
    EXPECT_EQ(page->model().rowCount(), 3) << "no device in its facts: user profiles only";

    DeviceInfo device;
    device.blOK = true;
    device.strImsi = QStringLiteral("460091234567890");
    facts.setDeviceInfo(device);
    APPShell_Internal::setDeviceInfo(DeviceInfo {});
    page->showAPNSetting();
    EXPECT_EQ(page->model().rowCount(), 5);
    EXPECT_EQ(page->model().operatorCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Editions, ConnectSettingTest, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
