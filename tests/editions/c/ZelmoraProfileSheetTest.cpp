// Edition C's profile sheet and choice sheet on a shown window, over a store in a temporary
// user-data folder whose operator table has two profiles for the SIM: the operator's main profile
// and one without a dial number. Driven with real mouse and key events.
#include "editions/c/ConnectProfileWindow.h"
#include "editions/c/ConnectSelectProfileWindow.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/SheetDialog.h"
#include "Shell/APPShell.h"
#include "Platform/Bundle.h"
#include "Shell/LocalizedText.h"
#include "support/OpenAlerts.h"
#include "support/TestApplication.h"
#include "support/TextInputDriver.h"
#include "support/ZelmoraStoreFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ZProfStore = ZelmoraStoreFixture;

// Expected texts are looked up by key, as wording belongs to the string table and may change
// without breaking a test.
QString zprofText(const char* key)
{
    return localizedText(QString::fromLatin1(key));
}

// Builds a profile that passes the sheet's check for a name and a dial number. The authentication
// type 1 is not the first choice, so a test can tell a loaded value from the initial 0.
APNInfo zprofUser(const QString& account, const QString& apn = QStringLiteral("internet"))
{
    APNInfo profile;
    profile.strAccount = account;
    profile.strDialNum = QStringLiteral("*99#");
    profile.strApn = apn;
    profile.strUserName = QStringLiteral("user");
    profile.nAuthType = 1;
    return profile;
}

class ZelmoraProfileSheetTest : public ::testing::Test {
protected:
    // The order matters: the operator table and the device are in place before the store is
    // opened, the configuration is made global before a sheet is shown, and the main window is
    // visible before a sheet is put on it.
    ZelmoraProfileSheetTest()
    {
        // Two operator profiles for the SIM; the second has no dial number.
        QFile table(QDir(store.resourcesPath()).filePath(QStringLiteral("PredefinedProfile")));
        if (table.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The table is written as little-endian UTF-16 with a byte order mark, fields parted
            // by tabs and rows ended by CR LF. The second column is the operator code that picks a
            // SIM's rows: two rows carry 20820 and one 20810.
            QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
            table.write(utf16.encode(QStringLiteral("Drovanse Rororiz\t20820\t*99#\tuser\tpw\tapn.dr\t1\t\r\n"
                                                    "Drovanse Rororiz WAP\t20820\t\t\t\twap.dr\t0\t\r\n"
                                                    "Other Op\t20810\t*99#\t\t\tapn.other\t0\t\r\n")));
        }
        // Closing flushes the buffered rows to disk, which has to happen before the store is
        // opened below.
        table.close();
        setSIM(ZProfStore::kOperatorSIM);
        config = std::shared_ptr<zelmora::AppConfig>(store.open());
        zelmora::setAppConfig(config);
        mainWindow.resize(700, 500);
        mainWindow.show();
    }
    // Alerts left by a failed test go first, while the sheets that may own them still exist. The
    // sheets follow before the global configuration is cleared, and the shell's device state is
    // reset last so that the next test does not inherit this SIM.
    ~ZelmoraProfileSheetTest() override
    {
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        sheet.reset();
        select.reset();
        zelmora::setAppConfig(nullptr);
        APPShell_Internal::reset();
    }

    // The SIM is held in two places that must agree: the fixture's imsi, which fileRecord()
    // searches by, and the shell's device information. Calling this does not refresh a sheet that
    // is already open; tests show the sheet again afterwards.
    void setSIM(const QString& imsi)
    {
        store.imsi = imsi;
        DeviceInfo device;
        device.blOK = true;
        device.strImsi = imsi;
        APPShell_Internal::setDeviceInfo(device);
    }

    // Profiles are added straight to the configuration and add up over calls, so a second
    // showSheet() without arguments still shows the earlier ones. The wait lets the window be laid
    // out before rows are located for mouse clicks. A failing ASSERT here leaves this helper, not
    // the calling test.
    void showSheet(const QList<APNInfo>& users = {})
    {
        for (const APNInfo& profile : users)
            ASSERT_EQ(config->addUserAPNItem(profile), 0);
        sheet->showOn(&mainWindow);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    // ASSERT macros need a function returning void, so a wrong object name is reported with
    // EXPECT, along with the name, and null is returned.
    template <typename T = QPushButton>
    T* part(const char* name) const
    {
        T* found = sheet->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTableView* table() const { return part<QTableView>("_tableView"); }
    QLineEdit* field(const char* name) const { return part<QLineEdit>(name); }
    SheetDialog* editSheet() const { return sheet->editSheet(); }

    // The point is in viewport coordinates, which is why clicks are sent to the viewport and not
    // to the view. Column 1 is the text column in both sheets' tables.
    QPoint rowPoint(QTableView* view, int row) const
    {
        return view->visualRect(view->model()->index(row, 1)).center();
    }
    void clickRow(int row) { QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rowPoint(table(), row)); }
    // As the system delivers one: press and release, then the double click and its release.
    void doubleClickRow(int row)
    {
        clickRow(row);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, rowPoint(table(), row));
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, rowPoint(table(), row));
    }
    void click(const char* name) { QTest::mouseClick(part(name), Qt::LeftButton); }
    // Select all and Backspace go through the field's key handling, as a user's editing does.
    // Calling clear() would not emit textEdited and would pass by the read-only check.
    void clearField(QLineEdit* edit)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            names << table()->model()->index(row, 1).data().toString();
        return names;
    }
    // The default profile is marked by a picture in column 0, so a row counts as marked when its
    // decoration is a non-null pixmap. If the marker image failed to load, no row would count.
    QList<int> markedRows() const
    {
        QList<int> rows;
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            if (!table()->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().isNull())
                rows << row;
        return rows;
    }
    // Reads the configuration in memory. Tests compare it with fileUserNames() to show that a
    // change reached both memory and disk in the same order.
    QStringList userNames() const
    {
        QStringList names;
        for (const APNInfo& profile : config->getUserApnList())
            names << profile.strAccount;
        return names;
    }
    QStringList fileUserNames() const
    {
        QStringList names;
        for (const QVariant& item : store.plist(QStringLiteral("UserAPNList.plist")).toList())
            names << item.toMap().value(QStringLiteral("ACCOUNT")).toString();
        return names;
    }
    // The SIM's record as the file has it: "name/cancelled".
    QString fileRecord() const
    {
        // The file may hold records for several SIMs, so the search goes by IMSI. "Home/TRUE"
        // would mean that Home is recorded but cancelled as default; a SIM without a record gives
        // an empty string.
        for (const QVariant& item : store.plist(QStringLiteral("defaultApnInfo.plist")).toList()) {
            const QVariantMap record = item.toMap();
            if (record.value(QStringLiteral("IMSI")).toString() == store.imsi)
                return record.value(QStringLiteral("DEFAULT_APN_NAME")).toString() + QLatin1Char('/')
                       + record.value(QStringLiteral("CANCEL_DEFAULT")).toString();
        }
        return QString();
    }
    // A missing file entry or key also ends as an empty string, so compare with "TRUE" or "FALSE"
    // and do not take empty for "FALSE".
    QString fileSetting(const char* key) const
    {
        return store.plist(QStringLiteral("SystemConfig.plist")).toMap().value(QString::fromLatin1(key)).toString();
    }

    // The application is built before the widgets below it, and the store before the configuration
    // opened from it. The constructor body runs after both sheets exist, so they are created
    // before the configuration is set.
    QApplication& app = ensureTestApplication();
    ZProfStore store;
    std::shared_ptr<zelmora::AppConfig> config;
    QWidget mainWindow;
    std::unique_ptr<zelmora::ConnectProfileWindow> sheet = std::make_unique<zelmora::ConnectProfileWindow>();
    std::unique_ptr<zelmora::ConnectSelectProfileWindow> select =
        std::make_unique<zelmora::ConnectSelectProfileWindow>();
};

TEST_F(ZelmoraProfileSheetTest, OperatorRowsComeFirstReadOnlyThenUserRows)
{
    showSheet({ zprofUser("Home") });
    EXPECT_EQ(rowNames(), (QStringList { "Drovanse Rororiz", "Drovanse Rororiz WAP", "Home" }));
    EXPECT_EQ(table()->model()->headerData(1, Qt::Horizontal).toString(), zprofText("IDS_DIALUP_ACCOUNT"));
    // The SIM seen for the first time takes the operator's main profile as its default.
    EXPECT_EQ(markedRows(), QList<int> { 0 });
    EXPECT_FALSE(part("_btnDefault")->isEnabled());

    // storeIndex is the place in the user list, not in the table: with two operator rows ahead,
    // table row 2 is user profile 0. Operator rows have no such place and give -1.
    struct Case {
        int row;
        int storeIndex;
        bool deleteAndModify;
        const char* defaultTitle;
    };
    const Case cases[] = {
        { 0, -1, false, "IDS_DIALUPSETDLG_DEACTIVE" },
        { 1, -1, false, "IDS_DIALUPSETDLG_ACTIVE" },
        { 2, 0, true, "IDS_DIALUPSETDLG_ACTIVE" },
    };
    for (const Case& c : cases) {
        // Adds the row number to a failure message, since the same checks run for three rows.
        SCOPED_TRACE(c.row);
        clickRow(c.row);
        EXPECT_EQ(sheet->selectedRow(), c.row);
        EXPECT_EQ(sheet->getSelectAPNRowIndex(), c.storeIndex);
        EXPECT_TRUE(part("_btnDefault")->isEnabled());
        EXPECT_EQ(part("_btnDefault")->text(), zprofText(c.defaultTitle));
        EXPECT_EQ(part("_btnDelete")->isEnabled(), c.deleteAndModify);
        EXPECT_EQ(part("_btnModify")->isEnabled(), c.deleteAndModify);
    }
    // Modify and Delete do nothing on an operator row, whatever calls them.
    clickRow(1);
    // The buttons are disabled on this row, so the actions are called directly to show that they
    // check the row themselves.
    sheet->actionModify();
    sheet->actionDelete();
    EXPECT_FALSE(editSheet()->isVisible());
    EXPECT_TRUE(alerts::openAlerts().empty());
}

TEST_F(ZelmoraProfileSheetTest, ViewOfAnOperatorProfileIsReadOnlyClosesWithOKAndGivesTheTableBack)
{
    showSheet({ zprofUser("Home") });
    clickRow(1);
    doubleClickRow(1);
    ASSERT_TRUE(editSheet()->isVisible());
    // View mode reuses the edit sheet, so the flag has to be set on opening and cleared on each
    // way out; a leftover flag would make the next edit read-only.
    EXPECT_TRUE(sheet->isViewMode());
    EXPECT_EQ(field("_txtAccount")->text(), QStringLiteral("Drovanse Rororiz WAP"));
    EXPECT_EQ(field("_txtAPN")->text(), QStringLiteral("wap.dr"));
    for (const char* name : { "_txtAccount", "_txtDialNumber", "_txtAPN", "_txtUserName", "_txtPassword" })
        EXPECT_TRUE(field(name)->isReadOnly()) << name;
    EXPECT_FALSE(part<QComboBox>("_popupAuthType")->isEnabled());
    EXPECT_TRUE(part("_btnExitProfile")->isHidden());
    // The table is locked while the edit sheet is open. Each path that closes the sheet has to
    // unlock it, or no row could be chosen afterwards.
    EXPECT_FALSE(table()->isEnabled());
    // No dial number, and still OK closes the view.
    EXPECT_TRUE(part("_btnApply")->isEnabled());
    click("_btnApply");
    EXPECT_FALSE(editSheet()->isVisible());
    EXPECT_FALSE(sheet->isViewMode());
    // OK in view mode must not save: the operator's profile has not been copied into the user
    // list.
    EXPECT_EQ(config->getUserApnList().size(), 1);

    // Escape ends a view like OK; afterwards the table takes a click.
    doubleClickRow(0);
    ASSERT_TRUE(editSheet()->isVisible());
    QTest::keyClick(editSheet(), Qt::Key_Escape);
    EXPECT_FALSE(editSheet()->isVisible());
    clickRow(2);
    EXPECT_EQ(sheet->selectedRow(), 2);
    EXPECT_TRUE(part("_btnModify")->isEnabled());
    // The next edit is not a view.
    click("_btnModify");
    EXPECT_FALSE(field("_txtAccount")->isReadOnly());
    EXPECT_FALSE(part("_btnExitProfile")->isHidden());
}

TEST_F(ZelmoraProfileSheetTest, DefaultOnTheOperatorRowCancelsAndRestoresTheSIMDefault)
{
    showSheet({ zprofUser("Home") });
    clickRow(0);
    click("_btnDefault");
    EXPECT_EQ(fileRecord(), QStringLiteral("Drovanse Rororiz/TRUE"));
    EXPECT_TRUE(markedRows().isEmpty());
    // Pressing Default also drops the selection, which is why the row is clicked again before each
    // further press.
    EXPECT_EQ(sheet->selectedRow(), -1);

    // The record kept the name when it was cancelled, so the same row now offers to activate, and
    // only the second half of the record changes from TRUE to FALSE.
    clickRow(0);
    EXPECT_EQ(part("_btnDefault")->text(), zprofText("IDS_DIALUPSETDLG_ACTIVE"));
    click("_btnDefault");
    EXPECT_EQ(fileRecord(), QStringLiteral("Drovanse Rororiz/FALSE"));
    EXPECT_EQ(markedRows(), QList<int> { 0 });

    // Another operator profile becomes the default in the same record.
    clickRow(1);
    click("_btnDefault");
    EXPECT_EQ(fileRecord(), QStringLiteral("Drovanse Rororiz WAP/FALSE"));
    EXPECT_EQ(markedRows(), QList<int> { 1 });
    // Three changes for one SIM have rewritten one record and not added more.
    EXPECT_EQ(store.plist(QStringLiteral("defaultApnInfo.plist")).toList().size(), 1);
}

TEST_F(ZelmoraProfileSheetTest, DefaultOnAUserRowMovesItFirstAndCancelsTheSIMDefault)
{
    showSheet({ zprofUser("Home"), zprofUser("Work"), zprofUser("Travel") });
    // The chosen profile changes places with the first.
    clickRow(4);
    EXPECT_EQ(part("_btnDefault")->text(), zprofText("IDS_DIALUPSETDLG_ACTIVE"));
    click("_btnDefault");
    // Table row 4 is user profile 2, after two operator rows. It swaps with profile 0, so Home,
    // Work, Travel becomes Travel, Work, Home; moving it to the front by insertion would have
    // given Travel, Home, Work.
    EXPECT_EQ(userNames(), (QStringList { "Travel", "Work", "Home" }));
    EXPECT_EQ(fileUserNames(), userNames());
    EXPECT_EQ(fileSetting("DEFAULT_APN_SET"), QStringLiteral("TRUE"));
    // The operator's default is cancelled in the same step, so that one row at most is marked.
    EXPECT_EQ(fileRecord(), QStringLiteral("Drovanse Rororiz/TRUE"));
    EXPECT_EQ(rowNames().mid(2), userNames());
    // The user default is by position: the first user profile, at table row 2, while
    // DEFAULT_APN_SET is TRUE.
    EXPECT_EQ(markedRows(), QList<int> { 2 });

    // The first user row toggles the user default.
    clickRow(2);
    EXPECT_EQ(part("_btnDefault")->text(), zprofText("IDS_DIALUPSETDLG_DEACTIVE"));
    click("_btnDefault");
    EXPECT_EQ(fileSetting("DEFAULT_APN_SET"), QStringLiteral("FALSE"));
    EXPECT_TRUE(markedRows().isEmpty());
    clickRow(2);
    click("_btnDefault");
    EXPECT_EQ(fileSetting("DEFAULT_APN_SET"), QStringLiteral("TRUE"));
    EXPECT_EQ(markedRows(), QList<int> { 2 });
    // Switching the user default off and on changes the setting alone; the order of the profiles
    // stays.
    EXPECT_EQ(userNames(), (QStringList { "Travel", "Work", "Home" }));
}

TEST_F(ZelmoraProfileSheetTest, AddStartsWithTheDialNumberAndNeedsATrimmedNameAndNumber)
{
    showSheet();
    clickRow(1);
    click("_btnAdd");
    ASSERT_TRUE(editSheet()->isVisible());
    // Add drops the selection made just before, so the new profile is not tied to the operator row
    // that was clicked.
    EXPECT_EQ(sheet->selectedRow(), -1);
    EXPECT_EQ(field("_txtDialNumber")->text(), QStringLiteral("*99#"));
    EXPECT_EQ(field("_txtAccount")->text(), QString());
    EXPECT_EQ(part<QComboBox>("_popupAuthType")->currentIndex(), 0);
    EXPECT_EQ(part<QComboBox>("_popupAuthType")->count(), 3);
    EXPECT_EQ(editSheet()->focusWidget(), field("_txtAccount"));
    EXPECT_FALSE(part("_btnApply")->isEnabled());

    QLineEdit* name = field("_txtAccount");
    QLineEdit* number = field("_txtDialNumber");
    // Typing adds to what the field holds. The three blanks do not count as a name, and "Home "
    // then makes the content "   Home ", which does.
    TextInput::type(name, QStringLiteral("   "));
    EXPECT_FALSE(part("_btnApply")->isEnabled()) << "blank name";
    TextInput::type(name, QStringLiteral("Home "));
    EXPECT_TRUE(part("_btnApply")->isEnabled());
    clearField(number);
    EXPECT_FALSE(part("_btnApply")->isEnabled()) << "no number";
    // The number field takes phone characters only, 40 at most.
    TextInput::type(number, QStringLiteral("*9a9#") + QString(45, QLatin1Char('1')));
    // The letter a is refused, leaving *99# with 4 characters; 36 of the 45 ones then fill the
    // field to 40 and the last 9 are dropped.
    EXPECT_EQ(number->text(), QStringLiteral("*99#") + QString(36, QLatin1Char('1')));
    EXPECT_TRUE(part("_btnApply")->isEnabled());
    clearField(number);
    TextInput::type(number, QStringLiteral("*99***1#"));
    TextInput::type(field("_txtAPN"), QStringLiteral("web.example"));
    TextInput::type(field("_txtUserName"), QStringLiteral("me"));
    TextInput::type(field("_txtPassword"), QStringLiteral("s3cret"));
    EXPECT_EQ(field("_txtPassword")->echoMode(), QLineEdit::Password);
    part<QComboBox>("_popupAuthType")->setCurrentIndex(2);

    click("_btnApply");
    EXPECT_FALSE(editSheet()->isVisible());
    ASSERT_EQ(config->getUserApnList().size(), 1);
    const APNInfo saved = config->getUserApnList().first();
    // Trimming decides whether OK is enabled but does not alter the value, so the blanks on both
    // sides are saved.
    EXPECT_EQ(saved.strAccount, QStringLiteral("   Home ")) << "stored as typed";
    EXPECT_EQ(saved.strDialNum, QStringLiteral("*99***1#"));
    EXPECT_EQ(saved.strApn, QStringLiteral("web.example"));
    EXPECT_EQ(saved.strUserName, QStringLiteral("me"));
    EXPECT_EQ(saved.nAuthType, 2);
    EXPECT_EQ(fileUserNames(), (QStringList { "   Home " }));
    // The password only in the keyring.
    EXPECT_FALSE(store.fileBytes(QStringLiteral("UserAPNList.plist")).contains("s3cret"));
    // The secret is looked for among the values alone, so the test does not depend on how the
    // keyring entries are named.
    EXPECT_TRUE(store.credentials->secrets().values().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(rowNames().size(), 3);
}

TEST_F(ZelmoraProfileSheetTest, ModifySavesAtItsIndexAndEveryWayOutGivesTheTableBack)
{
    showSheet({ zprofUser("Home"), zprofUser("Work", "work.example") });
    // Table row 3 is user profile 1, behind two operator rows; the save further down has to land
    // at index 1, not 3.
    clickRow(3);
    click("_btnModify");
    ASSERT_TRUE(editSheet()->isVisible());
    EXPECT_EQ(field("_txtAccount")->text(), QStringLiteral("Work"));
    EXPECT_EQ(field("_txtAPN")->text(), QStringLiteral("work.example"));
    EXPECT_EQ(part<QComboBox>("_popupAuthType")->currentIndex(), 1);
    EXPECT_TRUE(part("_btnApply")->isEnabled());
    EXPECT_FALSE(table()->isEnabled());

    // Cancel: nothing stored, the table takes a click.
    TextInput::type(field("_txtAccount"), QStringLiteral(" 2"));
    click("_btnExitProfile");
    EXPECT_FALSE(editSheet()->isVisible());
    // The typed " 2" was in the field alone. Leaving by Cancel must not carry it into the
    // configuration.
    EXPECT_EQ(userNames(), (QStringList { "Home", "Work" }));
    clickRow(2);
    EXPECT_EQ(sheet->selectedRow(), 2);

    // Escape is Cancel too.
    click("_btnModify");
    ASSERT_TRUE(editSheet()->isVisible());
    QTest::keyClick(editSheet(), Qt::Key_Escape);
    EXPECT_FALSE(editSheet()->isVisible());
    EXPECT_TRUE(table()->isEnabled());

    clickRow(3);
    click("_btnModify");
    clearField(field("_txtAPN"));
    TextInput::type(field("_txtAPN"), QStringLiteral("office.example"));
    TextInput::type(field("_txtAccount"), QStringLiteral(" 2"));
    click("_btnApply");
    EXPECT_FALSE(editSheet()->isVisible());
    // The profile is replaced where it stood, neither appended nor moved, so Home is still first
    // and with it the user default's position.
    EXPECT_EQ(userNames(), (QStringList { "Home", "Work 2" }));
    EXPECT_EQ(config->getUserApnList().at(1).strApn, QStringLiteral("office.example"));
    EXPECT_EQ(fileUserNames(), userNames());
    EXPECT_EQ(rowNames().mid(2), userNames());
    clickRow(2);
    EXPECT_EQ(sheet->selectedRow(), 2);
}

TEST_F(ZelmoraProfileSheetTest, AFailedSaveShowsTheFailureAndLeavesTheTableUsable)
{
    showSheet({ zprofUser("Home") });
    // Blocked after the profile was stored, so the first save works and the one made by OK is the
    // one that fails.
    store.blockFile(QStringLiteral("UserAPNList.plist"));
    clickRow(2);
    click("_btnModify");
    TextInput::type(field("_txtAccount"), QStringLiteral(" 2"));
    click("_btnApply");
    EXPECT_FALSE(editSheet()->isVisible());
    // The alert names the profile as typed.
    const QString failed = zprofText("IDC_CONTACT_PROGRESS_ADD_FAILURE").replace("%@", "Home 2");
    // The edit sheet has already closed, so the alert is on the profile sheet. The placeholder %@
    // takes the name as edited, although that name was not stored.
    EXPECT_EQ(alerts::openAlertTexts(sheet.get()), QStringList { failed });
    EXPECT_EQ(alerts::pressAlertOK(sheet.get()), failed);
    // The list in memory must not keep a change that the file refused, or the table would show a
    // profile that is gone after a restart.
    EXPECT_EQ(userNames(), QStringList { "Home" });
    EXPECT_TRUE(table()->isEnabled());
    clickRow(1);
    EXPECT_EQ(sheet->selectedRow(), 1);
}

TEST_F(ZelmoraProfileSheetTest, WithoutTheKeyringAddFailsAndNoPasswordReachesTheFile)
{
    showSheet({ zprofUser("Home") });
    // From here on the store cannot keep a password. Saving must then fail as a whole and not fall
    // back to writing it in the file.
    store.credentials->setAvailable(false);
    click("_btnAdd");
    TextInput::type(field("_txtAccount"), QStringLiteral("Secret"));
    TextInput::type(field("_txtPassword"), QStringLiteral("hunter22"));
    click("_btnApply");
    EXPECT_EQ(alerts::pressAlertOK(sheet.get()), zprofText("IDC_CONTACT_PROGRESS_ADD_FAILURE").replace("%@", "Secret"));
    EXPECT_FALSE(store.fileBytes(QStringLiteral("UserAPNList.plist")).contains("hunter22"));
    EXPECT_TRUE(table()->isEnabled());
}

TEST_F(ZelmoraProfileSheetTest, DeleteAsksOnTheSheetAndCancelKeeps)
{
    showSheet({ zprofUser("Home"), zprofUser("Work") });
    clickRow(3);
    click("_btnDelete");
    // This ASSERT also guards the next line, which takes the first alert and needs at least one.
    ASSERT_EQ(alerts::openAlertTexts(sheet.get()), QStringList { zprofText("IDS_DIALUPSETDLG_DEL_WARNING") });
    QMessageBox* box = alerts::openAlerts(sheet.get()).front();
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // The escape button is the one that Escape would press, so this finds Cancel without relying
    // on its text.
    QTest::mouseClick(box->escapeButton(), Qt::LeftButton);
    // Objects released with deleteLater live until deferred deletes are handled. No event loop
    // runs here, so they are flushed by hand; otherwise the old box could still be counted as
    // open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(userNames(), (QStringList { "Home", "Work" }));

    clickRow(3);
    click("_btnDelete");
    EXPECT_EQ(alerts::pressAlertOK(sheet.get()), zprofText("IDS_DIALUPSETDLG_DEL_WARNING"));
    EXPECT_EQ(userNames(), QStringList { "Home" });
    EXPECT_EQ(fileUserNames(), QStringList { "Home" });
    EXPECT_EQ(rowNames().mid(2), QStringList { "Home" });
    // The deleted row was the selected one, so the selection has to be dropped and not slide to a
    // neighbouring row.
    EXPECT_EQ(sheet->selectedRow(), -1);
}

TEST_F(ZelmoraProfileSheetTest, ResetClosesStackedSheetsWithoutTheirEndActionsAndDropsTheOperators)
{
    showSheet({ zprofUser("Home"), zprofUser("Work") });
    clickRow(3);
    click("_btnDelete");
    ASSERT_EQ(alerts::openAlerts(sheet.get()).size(), 1u);
    // Resets with the delete question still open. The box has to vanish without its answer being
    // taken as consent, so Work must survive.
    sheet->reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alerts::openAlerts().empty());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(userNames(), (QStringList { "Home", "Work" })) << "the delete question was not answered";

    showSheet();
    clickRow(2);
    click("_btnModify");
    ASSERT_TRUE(editSheet()->isVisible());
    // The same with the edit sheet on top: both close, and the table is unlocked although neither
    // OK nor Cancel ran.
    sheet->reset();
    EXPECT_FALSE(editSheet()->isVisible());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(table()->isEnabled());

    // The next SIM's operators are fetched again.
    setSIM(ZProfStore::kOtherSIM);
    showSheet();
    // The other SIM matches the 20810 row, so one operator row is shown. Had the earlier list been
    // kept, the two rows of the first SIM would still stand here.
    EXPECT_EQ(rowNames(), (QStringList { "Other Op", "Home", "Work" }));
    // Closed with OK (or closeAll) it forgets them too.
    click("_btnExit");
    EXPECT_FALSE(sheet->isVisible());
    setSIM(ZProfStore::kOperatorSIM);
    showSheet();
    EXPECT_EQ(rowNames(), (QStringList { "Drovanse Rororiz", "Drovanse Rororiz WAP", "Home", "Work" }));
}

TEST_F(ZelmoraProfileSheetTest, WithoutAValidDeviceOnlyUserRowsShow)
{
    // A default DeviceInfo, unlike the one from setSIM(), is not marked as valid, so no operator
    // rows are looked up.
    APPShell_Internal::setDeviceInfo(DeviceInfo {});
    showSheet({ zprofUser("Home") });
    EXPECT_EQ(rowNames(), QStringList { "Home" });
    clickRow(0);
    // Without operator rows the table row and the user index are the same, so the offset must come
    // from the current number of operator rows and not from a fixed 2.
    EXPECT_EQ(sheet->getSelectAPNRowIndex(), 0);
    EXPECT_TRUE(part("_btnDelete")->isEnabled());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ZelmoraProfileSheetTest, ChoiceSheetOKNeedsARowAndItsBoxMakesTheChoiceTheSIMDefault)
{
    const QList<APNInfo> operators = config->getFixApnByIMSI(store.imsi, QString());
    ASSERT_EQ(operators.size(), 2);
    QList<APNInfo> dialled;
    // The action stands in for dialling and records each chosen profile, so the size of the list
    // counts the dials.
    select->setSelectAPNItemAction([&](const APNInfo& profile) { dialled << profile; });
    QTableView* view = select->findChild<QTableView*>(QStringLiteral("_tableViewSelectAPN"));
    auto* ok = select->findChild<QPushButton*>(QStringLiteral("_btnSelectProfileOK"));
    auto* cancel = select->findChild<QPushButton*>(QStringLiteral("_btnSelectProfileCancel"));
    auto* box = select->findChild<QCheckBox*>(QStringLiteral("_chkSetDefault"));
    // Stops here if an object name no longer matches, since the pointers are used unchecked below.
    ASSERT_TRUE(view && ok && cancel && box);
    auto clickChoice = [&](int row) { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(view, row)); };

    select->showMeByArray(operators, &mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(select.get()));
    EXPECT_EQ(select->windowModality(), Qt::WindowModal);
    // Column 1 shows the access point name here, where the profile sheet shows the account name.
    EXPECT_EQ(view->model()->index(1, 1).data().toString(), QStringLiteral("wap.dr"));
    EXPECT_FALSE(ok->isEnabled());
    clickChoice(1);
    EXPECT_TRUE(ok->isEnabled());
    // Without the box: dialled, the SIM's default left alone.
    const QString before = fileRecord();
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(dialled.size(), 1);
    EXPECT_EQ(dialled.first().strAccount, QStringLiteral("Drovanse Rororiz WAP"));
    // Compared with the value read beforehand and not with a fixed text, because this test has not
    // shown the profile sheet and needs no assumption about an existing record.
    EXPECT_EQ(fileRecord(), before);
    EXPECT_FALSE(select->isVisible());

    // Shown again: nothing selected, box off; Cancel and Escape dial nothing.
    box->setChecked(true);
    // The box was ticked by code while the sheet was hidden. Showing the sheet has to clear it, or
    // a later choice would become the default unasked.
    select->showMeByArray(operators, &mainWindow);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(ok->isEnabled());
    clickChoice(0);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(select->isVisible());
    select->showMeByArray(operators, &mainWindow);
    clickChoice(0);
    QTest::keyClick(select.get(), Qt::Key_Escape);
    EXPECT_FALSE(select->isVisible());
    // Still the one dial from the first round, after a row was chosen and then left by Cancel and
    // by Escape.
    EXPECT_EQ(dialled.size(), 1);

    // With the box: dialled and made the SIM's default.
    select->showMeByArray(operators, &mainWindow);
    clickChoice(1);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(dialled.size(), 2);
    EXPECT_EQ(dialled.last().strAccount, QStringLiteral("Drovanse Rororiz WAP"));
    // FALSE in the second half means not cancelled, so the chosen profile is in force as the SIM's
    // default.
    EXPECT_EQ(fileRecord(), QStringLiteral("Drovanse Rororiz WAP/FALSE"));
    EXPECT_EQ(config->getDefaultUserSIMAPNName(), QStringLiteral("Drovanse Rororiz WAP"));
}

// Both sheets with two operator and three user profiles, in the program's English texts, kept as
// <build>/artefacts/zelmora-*.png.
TEST_F(ZelmoraProfileSheetTest, PicturesOfBothSheets)
{
    QTemporaryDir texts;
    // The picture's path is taken from the current main bundle, so this must come before setMain()
    // puts the temporary folder in its place.
    const QString image = Bundle::main()->pathForResource(QStringLiteral("DLG_Dialup_Setting_Default"),
                                                          QStringLiteral("PNG"), QString());
    ASSERT_TRUE(QFile::copy(image, texts.filePath(QStringLiteral("DLG_Dialup_Setting_Default.PNG"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CM_RESOURCES_SOURCE_DIR "/Localizable.strings"),
                            texts.filePath(QStringLiteral("Localizable.strings"))));
    Bundle::setMain(std::make_shared<Bundle>(texts.path()));
    // Pictures already loaded came from the former bundle and would otherwise still be used.
    BundleImage::clearCache();
    // The fixture built its sheets under the former bundle, so new ones are made now to take up
    // the English texts and the real picture.
    sheet = std::make_unique<zelmora::ConnectProfileWindow>();
    select = std::make_unique<zelmora::ConnectSelectProfileWindow>();

    showSheet({ zprofUser("Home"), zprofUser("Work"), zprofUser("Travel with a rather long profile name") });
    // The default marker is a real picture.
    EXPECT_EQ(markedRows(), QList<int> { 0 });
    clickRow(3);
    // The folder is a sibling of the one holding the test program. mkpath also succeeds if it
    // already exists, so repeated runs overwrite the pictures.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(folder);
    const QImage profiles = sheet->grab().toImage();
    ASSERT_FALSE(profiles.isNull());
    EXPECT_TRUE(profiles.save(folder + QStringLiteral("/zelmora-profile-sheet.png")));
    click("_btnModify");
    EXPECT_TRUE(editSheet()->grab().toImage().save(folder + QStringLiteral("/zelmora-profile-edit-sheet.png")));
    // Leaves the edit sheet without saving, so the choice sheet is shown with no edit still open
    // on the window.
    click("_btnExitProfile");

    select->showMeByArray(config->getFixApnByIMSI(store.imsi, QString()), &mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(select.get()));
    EXPECT_TRUE(select->grab().toImage().save(folder + QStringLiteral("/zelmora-choice-sheet.png")));

    // The sheets go before the bundle they were built from, and the cache is emptied last so that
    // later tests do not get pictures from the temporary folder, which is deleted when this test
    // returns. The fixture's destructor then finds both pointers empty, which reset() allows.
    sheet.reset();
    select.reset();
    Bundle::setMain(nullptr);
    BundleImage::clearCache();
}

} // namespace
