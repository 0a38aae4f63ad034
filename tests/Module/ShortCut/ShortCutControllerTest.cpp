/*
 * Runs the shortcut module in a real window: the page that orders eight slots, the sheet that
 * edits one, the launcher buttons that open them and the settings file behind them. A host builds
 * all this over a temporary folder, with a fake opener and a recorded log, and the tests drive it
 * with clicks, keys and notifications. They compare the slots in memory, the file as read afresh
 * and the launcher. Edits and moves stay in memory until the page's OK writes them and refreshes
 * the launcher, while Cancel returns to the saved slots.
 */
#include "Shell/APPShell.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/ShortCut/ShortCutController.h"
#include "Module/ShortCut/ShortCutEditSheet.h"
#include "Module/ShortCut/ShortCutImages.h"
#include "Module/ShortCut/ShortCutLauncherPanel.h"
#include "Module/ShortCut/ShortCutPageView.h"
#include "Module/ShortCut/ShortCutSlots.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "Platform/XdgDesktopOpener.h"
#include "SystemUtility/AppConfig.h"
#include "support/FakeDesktopOpener.h"
#include "support/FilePermissionsEnforced.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <utility>
#include <vector>

namespace {


// Builds a slot in the form the module stores, with type and flags as strings, so that the result
// can be compared directly with entries of slotStore(). It holds no image entry, so a slot edited
// without choosing a picture must not gain one.
QVariantMap shortCutTest_slot(int type, const QString& name, const QString& target, const char* launch = "0",
                              const char* connected = "0")
{
    return {
        { ShortCutSlots::kName, name },
        { ShortCutSlots::kType, QString::number(type) },
        { ShortCutSlots::kTarget, target },
        { ShortCutSlots::kSoftwareLaunch, QString::fromLatin1(launch) },
        { ShortCutSlots::kNetConnected, QString::fromLatin1(connected) },
    };
}

// The module hosted in a plain window (page at the left, launcher at the right) over a settings
// folder of its own, a fake desktop opener and a recorded log.
class ShortCutHost {
public:
    // `raw`, when given, is stored in place of the shortcuts (a hand-edited file).
    explicit ShortCutHost(const QVariantMap& shortcuts = {}, Edition edition = Edition::A, const QVariant& raw = {})
    {
        // The file is filled before the module is built, because the module reads its slots during
        // construction.
        openConfig();
        if (raw.isValid())
            config->saveConfigObject(raw, ShortCutSlots::kConfigKey);
        else if (!shortcuts.isEmpty())
            config->saveConfigObject(shortcuts, ShortCutSlots::kConfigKey);
        // The edit sheet later takes this window as its parent.
        APPShell_Internal::setMainWindow(&window);
        module = std::make_unique<ShortCutController>(ModuleContext { edition, scheduler, center, [] { return nullptr; } },
                                                      opener);
        // The sink is set after construction, so lines logged by the first read are not recorded.
        // A test that needs them calls initModule() again.
        module->setLogSink([this](int level, const QString& text) { logLines.emplace_back(level, text); });
        page()->setParent(&window);
        page()->move(0, 0);
        panel()->setParent(&window);
        // The panel starts 8 pixels to the right of the page, and the window is sized to hold
        // both, so that clicks can reach either.
        panel()->move(ShortCutPageView::kWidth + 8, 0);
        window.resize(ShortCutPageView::kWidth + 8 + ShortCutLauncherPanel::kWidth, ShortCutPageView::kHeight);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    // The module goes first, while the window, the notification center and the opener still exist.
    // Then the shell's registrations are cleared, so that it keeps no pointer to a window about to
    // end. This would also clear the registrations of a second host, so two hosts must not be
    // alive together.
    ~ShortCutHost()
    {
        module.reset();
        APPShell_Internal::setMainWindow(nullptr);
        APPShell_Internal::setAppConfig(nullptr);
    }

    // The module is not handed the settings but finds them through the shell, so this must run
    // before it is built.
    void openConfig()
    {
        config = std::make_shared<AppConfig>(AppConfig::Services { dir.path(), nullptr, credentials });
        APPShell_Internal::setAppConfig(config);
    }
    // What a fresh read of the settings file holds under "Short Cut Data".
    QVariantMap storedOnDisk() const
    {
        // A second AppConfig over the same folder: it shares no loaded values with the first, so a
        // change that is only in memory does not show up here.
        AppConfig fresh(AppConfig::Services { dir.path(), nullptr, credentials });
        return fresh.getConfigObjectByKey(ShortCutSlots::kConfigKey).toMap();
    }

    ShortCutPageView* page() const { return module->page(); }
    ShortCutEditSheet* sheet() const { return module->editSheet(); }
    // The module returns the panel as a more general type. The cast is unchecked and relies on the
    // module having created this very class.
    ShortCutLauncherPanel* panel() const { return static_cast<ShortCutLauncherPanel*>(module->shortCutListView()); }

    void clickRow(int row)
    {
        QTableView* table = page()->table();
        // The click lands on column 0 in viewport coordinates and selects the row just as a user
        // would.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 0)).center());
    }
    void doubleClickRow(int row)
    {
        QTableView* table = page()->table();
        const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
        // The single click selects the row first, so the double click meets a row that is already
        // selected.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The sheet is a window of its own: clicks reach it once it is on screen.
    bool sheetShown() const { return sheet()->isVisible() && QTest::qWaitForWindowExposed(sheet()); }
    // Picks the sheet's type with the keyboard, as a user stepping through the pop-up does.
    void chooseType(int type)
    {
        QComboBox* popup = sheet()->typePopup;
        // Home leads to the first entry whatever was chosen before, and each Down moves on by one.
        // A type's number must therefore equal its place in the pop-up: TypeApplication is 1 and
        // takes one Down.
        QTest::keyClick(popup, Qt::Key_Home);
        for (int i = 0; i < type; ++i)
            QTest::keyClick(popup, Qt::Key_Down);
    }
    // Reads the names from the table's model, one per row, so empty slots are included and appear
    // as "Blank".
    QStringList shownNames() const
    {
        QStringList names;
        const QAbstractItemModel* model = page()->table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
    // Searches all recorded lines for a part of the text and ignores the level. Tests that care
    // about the level look at logLines.back().
    bool logged(const QString& text) const
    {
        for (const auto& line : logLines)
            if (line.second.contains(text))
                return true;
        return false;
    }

    QApplication& app = ensureTestApplication();
    QTemporaryDir dir;
    // Shared by the host's settings and by the fresh ones that storedOnDisk() opens.
    std::shared_ptr<CredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
    std::shared_ptr<AppConfig> config;
    ManualScheduler scheduler;
    NotificationCenter center;
    // Collects addresses in urls and programs in applications, in the order in which the module
    // asks to open them.
    FakeDesktopOpener opener;
    QWidget window;
    std::unique_ptr<ShortCutController> module;
    // Level and text in order of arrival, so back() is the latest line.
    std::vector<std::pair<int, QString>> logLines;
};

// The rows read A, Blank, C, D and four more blanks. The gap at 1 lies between filled slots, which
// gives the moves both empty and filled neighbours. An empty slot is a missing key, not an empty
// dictionary.
QVariantMap shortCutTest_fourSlots()
{
    // Slots 0, 2 and 3 filled, 1 and 4 to 7 empty.
    return {
        { "0", shortCutTest_slot(ShortCutSlots::TypeBrowser, "A", "www.a.example") },
        { "2", shortCutTest_slot(ShortCutSlots::TypeBrowser, "C", "www.c.example") },
        { "3", shortCutTest_slot(ShortCutSlots::TypeBrowser, "D", "www.d.example") },
    };
}

} // namespace

TEST(ShortCutController, EditionProfileAndTab)
{
    const struct {
        Edition edition;
        const char* toolTipKey;
    } cases[] = { { Edition::A, "Favoritos" }, { Edition::B, "Quicklink" } };
    for (const auto& c : cases) {
        ShortCutHost host({}, c.edition);
        ImageTabItemAgent* agent = host.module->imageTabItemAgent();
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->identifierString(), "SHORTCUT");
        EXPECT_EQ(agent->toolTip(), localizedText(QString::fromLatin1(c.toolTipKey)));
        // The check above looks up the same key twice and would also hold if the lookup merely
        // handed the key back. This one rules that out.
        EXPECT_NE(agent->toolTip(), QString::fromLatin1(c.toolTipKey)) << "the key has an English text";
        EXPECT_FALSE(agent->tabImage().isNull());
        for (const QString& page : host.module->profile().socialHomePages) {
            EXPECT_TRUE(page.startsWith("https://")) << qPrintable(page);
            // webAddress() gives an empty result for an address it refuses, so every home page
            // must also pass the opener's own check.
            EXPECT_FALSE(XdgDesktopOpener::webAddress(page).isEmpty()) << qPrintable(page);
        }
    }
}

// Moves exchange the selected slot with its neighbour; an empty slot moved over a filled one moves
// the shortcut the other way. The order is only in memory until OK.
TEST(ShortCutController, MovesExchangeWithTheNeighbour)
{
    const struct {
        int row;
        bool up;
        QStringList names; // rows 0 to 4 after the move
        int selected;
    } cases[] = {
        { 1, true, { "Blank", "A", "C", "D", "Blank" }, 0 },  // empty over filled
        { 2, true, { "A", "C", "Blank", "D", "Blank" }, 1 },  // filled over empty
        { 2, false, { "A", "Blank", "D", "C", "Blank" }, 3 }, // filled over filled
        { 3, false, { "A", "Blank", "C", "Blank", "D" }, 4 },
        { 5, true, { "A", "Blank", "C", "D", "Blank" }, 4 },  // two empty: nothing changes
    };
    for (const auto& c : cases) {
        // A new host for each case, so that no move builds on the one before.
        ShortCutHost host(shortCutTest_fourSlots());
        ShortCutPageView* page = host.page();
        EXPECT_FALSE(page->okButton()->isEnabled());
        host.clickRow(c.row);
        ASSERT_EQ(host.module->selectedRow(), c.row);
        // For row 2 moved up, slot 2 (C) and the empty slot 1 change places: A, Blank, C, D
        // becomes A, C, Blank, D, and the selection follows C to row 1.
        ShortCutHost::click(c.up ? page->upButton() : page->downButton());
        EXPECT_EQ(host.shownNames().mid(0, 5), c.names) << c.row << (c.up ? " up" : " down");
        EXPECT_EQ(host.module->selectedRow(), c.selected);
        // This holds for row 5 as well: exchanging two empty slots alters no name but still counts
        // as an unsaved move.
        EXPECT_TRUE(host.module->needToSaveMovePosition());
        EXPECT_TRUE(page->okButton()->isEnabled());
        EXPECT_TRUE(page->cancelButton()->isEnabled());
        EXPECT_EQ(host.storedOnDisk(), shortCutTest_fourSlots()) << "nothing written before OK";
    }
}

TEST(ShortCutController, UpAndDownFollowTheSelectedRow)
{
    ShortCutHost host(shortCutTest_fourSlots());
    ShortCutPageView* page = host.page();
    EXPECT_FALSE(page->newButton()->isEnabled());
    EXPECT_FALSE(page->upButton()->isEnabled());
    EXPECT_FALSE(page->downButton()->isEnabled());
    // Called directly, past the disabled buttons, so the methods themselves must cope with no row
    // being selected.
    host.module->actionUpPositon();
    host.module->actionDownPosition();
    EXPECT_FALSE(host.module->needToSaveMovePosition()) << "no row, no move";

    // Rows 0 and 7 are the two ends of the eight slots and allow one direction each. Row 4 has a
    // neighbour on both sides.
    const struct {
        int row;
        bool up, down;
    } rows[] = { { 0, false, true }, { 4, true, true }, { 7, true, false } };
    for (const auto& r : rows) {
        host.clickRow(r.row);
        EXPECT_TRUE(page->newButton()->isEnabled()) << r.row;
        EXPECT_EQ(page->upButton()->isEnabled(), r.up) << r.row;
        EXPECT_EQ(page->downButton()->isEnabled(), r.down) << r.row;
    }
    // Up on row 0 and Down on row 7 do nothing, even when called.
    host.clickRow(0);
    host.module->actionUpPositon();
    host.clickRow(7);
    host.module->actionDownPosition();
    EXPECT_FALSE(host.module->needToSaveMovePosition());
    // Selecting rows and the refused moves have left the slots exactly as they were loaded.
    EXPECT_EQ(host.module->slotStore(), shortCutTest_fourSlots());
}

TEST(ShortCutController, SaveWritesTheOrderAndRefreshesTheLauncher)
{
    ShortCutHost host(shortCutTest_fourSlots());
    // A launcher button is enabled when its slot is filled in the saved data: slot 0 holds A and
    // slot 1 is empty.
    EXPECT_TRUE(host.panel()->slotButton(0)->isEnabled());
    EXPECT_FALSE(host.panel()->slotButton(1)->isEnabled());
    host.clickRow(0);
    // A changes places with the empty slot 1. After OK the key "0" is gone from the file and "1"
    // holds A, with C and D untouched, so there are still three entries.
    ShortCutHost::click(host.page()->downButton());
    ShortCutHost::click(host.page()->okButton());

    const QVariantMap onDisk = host.storedOnDisk();
    EXPECT_FALSE(onDisk.contains("0"));
    EXPECT_EQ(ShortCutSlots::nameOf(onDisk.value("1").toMap()), "A");
    EXPECT_EQ(onDisk.size(), 3);
    EXPECT_FALSE(host.module->needToSaveMovePosition());
    EXPECT_FALSE(host.page()->okButton()->isEnabled());
    EXPECT_FALSE(host.page()->cancelButton()->isEnabled());
    // Saving also refreshed the launcher: the enabled button has moved from slot 0 to slot 1 along
    // with A.
    EXPECT_FALSE(host.panel()->slotButton(0)->isEnabled());
    EXPECT_TRUE(host.panel()->slotButton(1)->isEnabled());
}

TEST(ShortCutController, CancelBringsBackTheSavedOrder)
{
    ShortCutHost host(shortCutTest_fourSlots());
    host.clickRow(2);
    ShortCutHost::click(host.page()->upButton());
    // The first move takes C over the empty slot 1, the second over A, giving C, A, Blank, D. One
    // Cancel undoes both, since it returns to the saved order and not one step back.
    ShortCutHost::click(host.page()->upButton());
    ShortCutHost::click(host.page()->cancelButton());
    EXPECT_EQ(host.module->slotStore(), shortCutTest_fourSlots());
    EXPECT_EQ(host.shownNames().mid(0, 4), (QStringList { "A", "Blank", "C", "D" }));
    // Cancel also drops the selection. -1 means no row, and so New is disabled too.
    EXPECT_EQ(host.module->selectedRow(), -1);
    EXPECT_FALSE(host.page()->newButton()->isEnabled());
    EXPECT_FALSE(host.page()->okButton()->isEnabled());
    EXPECT_FALSE(host.module->needToSaveMovePosition());
}

// A write that fails is logged and keeps the unsaved order, OK and Cancel; OK works once the
// folder takes the file again, and Cancel after a failure goes back to what the file holds.
TEST(ShortCutController, FailedSaveIsLoggedAndKeepsTheState)
{
    ShortCutHost host(shortCutTest_fourSlots());
    host.clickRow(1);
    ShortCutHost::click(host.page()->upButton());
    // The order after the empty slot 1 went above A. It is compared with memory after the failed
    // save and with the file after the later one that succeeds.
    const QVariantMap moved = host.module->slotStore();
    const QByteArray folder = QFile::encodeName(host.dir.path());
    // Mode 0500 takes away write permission on the folder, so no file can be created or replaced
    // in it.
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    {
        // Lives just for the click on OK and has ended before the folder is made writable again.
        FilePermissionsEnforced enforced;
        ShortCutHost::click(host.page()->okButton());
    }
    ::chmod(folder.constData(), 0700);
    EXPECT_TRUE(host.logged("Error: ShortCut Save Changing the Sort Data failed!"));
    // The failure is the latest line and carries level 3.
    EXPECT_EQ(host.logLines.back().first, 3);
    EXPECT_TRUE(host.module->needToSaveMovePosition());
    EXPECT_TRUE(host.page()->okButton()->isEnabled());
    EXPECT_TRUE(host.page()->cancelButton()->isEnabled());
    EXPECT_EQ(host.module->slotStore(), moved);
    // The failed write left the old file whole, still with all its slots.
    EXPECT_EQ(host.storedOnDisk(), shortCutTest_fourSlots());
    EXPECT_TRUE(host.panel()->slotButton(0)->isEnabled()) << "the launcher shows what is saved";

    ShortCutHost::click(host.page()->cancelButton());
    EXPECT_EQ(host.module->slotStore(), shortCutTest_fourSlots());

    host.clickRow(1);
    // The same move as before, made again from the restored order, so the file must now end up
    // equal to the one that could not be written.
    ShortCutHost::click(host.page()->upButton());
    ShortCutHost::click(host.page()->okButton());
    EXPECT_EQ(host.storedOnDisk(), moved);
    EXPECT_FALSE(host.module->needToSaveMovePosition());
}

TEST(ShortCutController, SheetAddsAWebShortcut)
{
    ShortCutHost host(shortCutTest_fourSlots());
    host.clickRow(1);
    ShortCutHost::click(host.page()->newButton());
    ShortCutEditSheet* sheet = host.sheet();
    // A fatal check, because the clicks and keys below mean nothing unless the sheet is on screen.
    ASSERT_TRUE(host.sheetShown());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &host.window);
    // Slot 1 is empty, so the pop-up stands at its first entry. OK is enabled at once, because
    // this type needs no target.
    EXPECT_EQ(sheet->typePopup->currentIndex(), 0);
    EXPECT_FALSE(sheet->name->isVisible()) << "an empty slot shows only the type";
    EXPECT_TRUE(sheet->ok->isEnabled());

    host.chooseType(ShortCutSlots::TypeBrowser);
    EXPECT_TRUE(sheet->name->isVisible());
    EXPECT_FALSE(sheet->browseApplication->isVisible());
    EXPECT_TRUE(sheet->netConnected->isVisible());
    // A web target is typed by hand, whereas for an application the field is read-only and is
    // filled through the browse button.
    EXPECT_FALSE(sheet->target->isReadOnly());
    EXPECT_EQ(sheet->caption->text(), "Internet Browser profile");
    QTest::keyClicks(sheet->name, "News");
    EXPECT_FALSE(sheet->ok->isEnabled()) << "no target yet";
    // The target alone decides whether OK is enabled. A name is not required, and an empty one is
    // stored as "Blank".
    QTest::keyClicks(sheet->target, "news.example");
    EXPECT_TRUE(sheet->ok->isEnabled());
    // Ticks the connection box, which becomes the "1" in the stored slot. The launch box stays
    // untouched and gives "0".
    ShortCutHost::click(sheet->netConnected);
    ShortCutHost::click(sheet->ok);

    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(host.module->slotStore().value("1").toMap(),
              shortCutTest_slot(ShortCutSlots::TypeBrowser, "News", "news.example", "0", "1"));
    EXPECT_EQ(host.shownNames().at(1), "News");
    EXPECT_TRUE(host.module->needToSaveMovePosition());
    EXPECT_TRUE(host.page()->okButton()->isEnabled());
    EXPECT_EQ(host.storedOnDisk(), shortCutTest_fourSlots()) << "written only by the page's OK";

    // Escape closes the sheet and changes nothing.
    host.doubleClickRow(2);
    ASSERT_TRUE(host.sheetShown());
    EXPECT_EQ(sheet->typePopup->currentIndex(), ShortCutSlots::TypeBrowser);
    EXPECT_EQ(sheet->name->text(), "C");
    // Alters the text in the field, so that Escape has something to discard. The slot must still
    // be named C afterwards.
    QTest::keyClicks(sheet->name, "hanged");
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(ShortCutSlots::nameOf(host.module->slotStore().value("2").toMap()), "C");
}

// An e-mail shortcut stores "0" for both flags whatever the (hidden) boxes hold; an empty name is
// "Blank".
TEST(ShortCutController, EmailShortcutStoresNoFlags)
{
    // Starts as a web shortcut with both flags at "1", so both boxes are ticked when the sheet
    // opens.
    ShortCutHost host({ { "4", shortCutTest_slot(ShortCutSlots::TypeBrowser, "Web", "www.x.example", "1", "1") } });
    host.doubleClickRow(4);
    ShortCutEditSheet* sheet = host.sheet();
    ASSERT_TRUE(host.sheetShown());
    EXPECT_TRUE(sheet->softwareLaunch->isChecked());
    EXPECT_TRUE(sheet->netConnected->isChecked());
    host.chooseType(ShortCutSlots::TypeEmail);
    EXPECT_FALSE(sheet->netConnected->isVisible());
    EXPECT_FALSE(sheet->browseApplication->isVisible());
    EXPECT_EQ(sheet->caption->text(), "email client profile");
    // The boxes are hidden and no click could reach them, so they are set directly. The zeros
    // stored afterwards therefore come from the type and not from the boxes.
    sheet->softwareLaunch->setChecked(true);
    sheet->netConnected->setChecked(true);
    QTest::keyClicks(sheet->target, "me@mail.example");
    ShortCutHost::click(sheet->ok);
    EXPECT_EQ(host.module->slotStore().value("4").toMap(),
              shortCutTest_slot(ShortCutSlots::TypeEmail, "Blank", "me@mail.example", "0", "0"));
}

TEST(ShortCutController, TypeNoneRemovesTheShortcutOnceSaved)
{
    ShortCutHost host(shortCutTest_fourSlots());
    host.doubleClickRow(2);
    ShortCutEditSheet* sheet = host.sheet();
    ASSERT_TRUE(host.sheetShown());
    host.chooseType(ShortCutSlots::TypeNone);
    EXPECT_FALSE(sheet->name->isVisible());
    EXPECT_TRUE(sheet->ok->isEnabled());
    // With this type OK takes the key "2" out of the slots in memory and stores no entry without a
    // type. The file follows on the page's OK, leaving A and D, hence the size of 2.
    ShortCutHost::click(sheet->ok);
    EXPECT_FALSE(host.module->slotStore().contains("2"));
    EXPECT_TRUE(host.storedOnDisk().contains("2")) << "still there until the order is saved";
    ShortCutHost::click(host.page()->okButton());
    EXPECT_FALSE(host.storedOnDisk().contains("2"));
    EXPECT_EQ(host.storedOnDisk().size(), 2);
    EXPECT_FALSE(host.panel()->slotButton(2)->isEnabled());
}

// The open panels hang on the sheet, window-modal; what they hand back is checked again, since a
// name can be typed past the filter.
TEST(ShortCutController, OpenPanelsTakeImagesAndApplications)
{
    QTemporaryDir files;
    // The upper-case suffix goes with the check below that the panel's filter ignores case, so
    // "*.png" also finds "photo.PNG".
    const QString picture = files.filePath("photo.PNG");
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture, "PNG"));
    const QString notes = files.filePath("notes.txt");
    const QString program = files.filePath("tool");
    for (const QString& path : { notes, program }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Both files hold the same single byte. The execute permission is what lets this one be taken
    // as a program.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ShortCutHost host;
    host.clickRow(0);
    ShortCutHost::click(host.page()->newButton());
    ASSERT_TRUE(host.sheetShown());
    host.chooseType(ShortCutSlots::TypeApplication);
    ShortCutEditSheet* sheet = host.sheet();
    EXPECT_TRUE(sheet->target->isReadOnly());
    EXPECT_TRUE(sheet->browseApplication->isVisible());

    ShortCutHost::click(sheet->browseImage);
    QFileDialog* panel = host.module->openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), sheet);
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->nameFilters(), QStringList { "Images (*.jpg *.png *.ico)" });
    EXPECT_FALSE(panel->filter() & QDir::CaseSensitive);
    panel->selectFile(picture);
    // QFileDialog makes accept() protected while QDialog has it public. The call through the base
    // is still virtual, so the file dialog's own version runs.
    static_cast<QDialog*>(panel)->accept();
    EXPECT_EQ(sheet->imagePath->text(), picture);
    // The picture is 8 by 8 and has no pixel (18, 18), so the image shown in the sheet must be
    // larger than the file's and still have red there.
    EXPECT_EQ(sheet->image->image().toImage().pixelColor(18, 18), QColor(Qt::red));

    ShortCutHost::click(sheet->browseApplication);
    // Fetched again, since the first panel has ended and this click opened another.
    panel = host.module->openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->directory().absolutePath(), "/usr/share/applications");
    panel->selectFile(program);
    static_cast<QDialog*>(panel)->accept();
    EXPECT_EQ(sheet->target->text(), program);
    EXPECT_TRUE(sheet->ok->isEnabled());

    // Refused: not an image, not a program; a cancelled panel changes nothing.
    ShortCutHost::click(sheet->browseImage);
    // Hands over a result directly, as if a path had been accepted (1) past the filter. The panel
    // itself is still open, so it is closed with reject() before the next one is opened.
    host.module->openPanelDidEnd(1, notes);
    EXPECT_EQ(sheet->imagePath->text(), picture);
    host.module->openPanel()->reject();
    ShortCutHost::click(sheet->browseApplication);
    host.module->openPanelDidEnd(1, notes);
    // 0 stands for a cancelled panel. The path differs from the current target, so a result taken
    // by mistake would show up below.
    host.module->openPanelDidEnd(0, program + "x");
    EXPECT_EQ(sheet->target->text(), program);
    EXPECT_TRUE(host.logged("notes.txt"));
    host.module->openPanel()->reject();

    ShortCutHost::click(sheet->ok);
    const QVariantMap stored = host.module->slotStore().value("0").toMap();
    // This slot does carry an image entry, and it holds the path of the picture, not its data.
    EXPECT_EQ(stored.value(ShortCutSlots::kImage).toString(), picture);
    EXPECT_EQ(stored.value(ShortCutSlots::kTarget).toString(), program);
    EXPECT_EQ(stored.value(ShortCutSlots::kType).toString(), "1");
}

// Each slot's launcher button opens its own slot (tag - 4). Web targets: http and https as typed,
// no scheme gets "http://", other schemes are refused and logged; a mail address is the encoded
// path of a "mailto:" address, so it adds no header field.
TEST(ShortCutController, LauncherOpensTargetsSafely)
{
    const struct {
        int type;
        const char* target;
        const char* opened; // nullptr: refused and logged
    } cases[] = {
        { ShortCutSlots::TypeBrowser, "www.x.example", "http://www.x.example" },
        { ShortCutSlots::TypeBrowser, "https://x.example/a", "https://x.example/a" },
        { ShortCutSlots::TypeBrowser, "HTTP://X.EXAMPLE", "HTTP://X.EXAMPLE" },
        { ShortCutSlots::TypeBrowser, "httpbin.org", "http://httpbin.org" },
        { ShortCutSlots::TypeBrowser, "localhost:8080/a", "http://localhost:8080/a" },
        { ShortCutSlots::TypeBrowser, "ftp://x.example", nullptr },
        { ShortCutSlots::TypeBrowser, "file:///etc", nullptr },
        { ShortCutSlots::TypeBrowser, "javascript:alert(1)", nullptr },
        { ShortCutSlots::TypeBrowser, "", nullptr },
        { ShortCutSlots::TypeEmail, "me@mail.example", "mailto:me@mail.example" },
        { ShortCutSlots::TypeEmail, "me@mail.example?attach=/etc/passwd", "mailto:me@mail.example%3Fattach=/etc/passwd" },
        { ShortCutSlots::TypeEmail, "me@mail.example#x&cc=y@z", "mailto:me@mail.example%23x&cc=y@z" },
    };
    for (const auto& c : cases) {
        ShortCutHost host({ { "5", shortCutTest_slot(c.type, "S", QString::fromUtf8(c.target)) } });
        // The tags 0 to 3 belong to the social buttons, so slot 5 has tag 5 + 4 = 9.
        ShortCutHost::click(host.panel()->buttonWithTag(9));
        // A refused target must leave a log line and no opened address. The checks after this need
        // an address, hence the early continue.
        if (!c.opened) {
            EXPECT_TRUE(host.opener.urls.isEmpty()) << c.target;
            EXPECT_FALSE(host.logLines.empty()) << c.target;
            continue;
        }
        EXPECT_EQ(host.opener.urls, QStringList { QString::fromUtf8(c.opened) }) << c.target;
        // The host works with a fake opener, so the address built is also put to the real opener's
        // check.
        EXPECT_EQ(XdgDesktopOpener::webAddress(QString::fromUtf8(c.opened)).isEmpty(), false)
            << c.opened << " is opened by the desktop opener";
        if (c.type == ShortCutSlots::TypeEmail) {
            // The "?" was encoded as %3F and so belongs to the path. QUrl finds no query, and
            // "attach" stays part of the recipient instead of becoming a field.
            EXPECT_FALSE(QUrl(QString::fromUtf8(c.opened)).hasQuery()) << c.opened;
        }
    }

    ShortCutHost host({ { "0", shortCutTest_slot(ShortCutSlots::TypeApplication, "App", "/opt/app/run") } });
    // An application's target goes to the opener's list of programs as a plain path and not as an
    // address.
    ShortCutHost::click(host.panel()->slotButton(0));
    EXPECT_EQ(host.opener.applications, QStringList { "/opt/app/run" });
    EXPECT_TRUE(host.opener.urls.isEmpty());
}

// The refresh addresses the eight slot buttons by slot and leaves the four social buttons as they
// were; each tag opens what it stands for, and other tags nothing.
TEST(ShortCutController, RefreshWithEightSlotsLeavesSocialButtonsAlone)
{
    // All eight slots are filled, so a refresh that confused slot numbers with tags would
    // overwrite the social buttons at tags 0 to 3.
    QVariantMap eight;
    for (int slot = 0; slot < ShortCutSlots::kSlotCount; ++slot)
        eight.insert(ShortCutSlots::slotKey(slot), shortCutTest_slot(ShortCutSlots::TypeBrowser, QString("S%1").arg(slot),
                                                          QString("www.s%1.example").arg(slot)));
    ShortCutHost host(eight);
    ShortCutLauncherPanel* panel = host.panel();
    std::vector<qint64> socialIcons;
    for (int tag = 0; tag < ShortCutLauncherPanel::kSocialCount; ++tag)
        socialIcons.push_back(panel->buttonWithTag(tag)->icon().cacheKey());
    // Both refreshes run after the social icons were noted. An icon set anew would have another
    // cache key, so equal keys show that those buttons were left alone.
    host.module->resetShortCutInMainWindowView();
    host.module->UpdateShortCutUIInMainWindow();
    for (int tag = 0; tag < ShortCutLauncherPanel::kSocialCount; ++tag) {
        EXPECT_EQ(panel->buttonWithTag(tag)->icon().cacheKey(), socialIcons[size_t(tag)]) << tag;
        EXPECT_TRUE(panel->buttonWithTag(tag)->isEnabled()) << tag;
        EXPECT_TRUE(panel->buttonWithTag(tag)->toolTip().isEmpty()) << tag;
    }
    for (int slot = 0; slot < ShortCutSlots::kSlotCount; ++slot)
        EXPECT_TRUE(panel->slotButton(slot)->isEnabled()) << slot;
    // Four social buttons and eight slot buttons use the tags 0 to 11, so 12 belongs to none.
    EXPECT_EQ(panel->buttonWithTag(12), nullptr);

    // The slot buttons lie below the social ones, inside the panel, apart from each other.
    for (int tag = 0; tag < 12; ++tag) {
        const QRect frame = panel->buttonWithTag(tag)->geometry();
        EXPECT_TRUE(panel->rect().contains(frame)) << tag;
        // Comparing with the lower tags alone is enough, since each pair then comes up once.
        for (int other = 0; other < tag; ++other)
            EXPECT_FALSE(frame.intersects(panel->buttonWithTag(other)->geometry())) << tag << " and " << other;
        if (tag >= 4) {
            // bottom() is the last row of pixels inside button 3, so a greater top already means
            // that the two do not overlap.
            EXPECT_GT(frame.top(), panel->buttonWithTag(3)->geometry().bottom()) << tag;
        }
    }

    // Clicked in tag order, which is why the expected list has the social pages first and then the
    // slots from 0 to 7.
    for (int tag = 0; tag < 12; ++tag)
        ShortCutHost::click(panel->buttonWithTag(tag));
    QStringList expected;
    for (const QString& page : host.module->profile().socialHomePages)
        expected << page;
    for (int slot = 0; slot < ShortCutSlots::kSlotCount; ++slot)
        expected << QString("http://www.s%1.example").arg(slot);
    EXPECT_EQ(host.opener.urls, expected);
    // One tag just past the end and one just before the start: neither may add an address.
    host.module->shortCutBtnPress(12);
    host.module->shortCutBtnPress(-1);
    EXPECT_EQ(host.opener.urls.size(), expected.size());
}

// "CONNECT_STATE" 2 opens the application and web shortcuts flagged for the connection, in slot
// order; e-mail shortcuts never, whatever a hand-edited file says.
TEST(ShortCutController, ConnectionOpensFlaggedApplicationsAndWebPages)
{
    // The launch flag plays no part here: slots 0 and 4 carry it without the connection flag and
    // stay closed. Slot 2 has both flags but is mail, and slot 6 is flagged but its ftp address is
    // refused. That leaves slot 1 as the program and slot 3 as the page.
    const QVariantMap shortcuts {
        { "0", shortCutTest_slot(ShortCutSlots::TypeBrowser, "Off", "www.off.example", "1", "0") },
        { "1", shortCutTest_slot(ShortCutSlots::TypeApplication, "App", "/opt/app/run", "0", "1") },
        { "2", shortCutTest_slot(ShortCutSlots::TypeEmail, "Mail", "me@mail.example", "1", "1") },
        { "3", shortCutTest_slot(ShortCutSlots::TypeBrowser, "Web", "www.on.example", "0", "1") },
        { "4", shortCutTest_slot(ShortCutSlots::TypeApplication, "Quiet", "/opt/quiet/run", "1", "0") },
        { "6", shortCutTest_slot(ShortCutSlots::TypeBrowser, "Ftp", "ftp://x.example", "0", "1") },
    };
    ShortCutHost host(shortcuts);
    namespace MN = ModuleNotification;
    // The states 3 and 1 are posted first to show that flagged shortcuts are not opened on just
    // any change of state.
    host.center.post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, 3 } });
    host.center.post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, 1 } });
    EXPECT_TRUE(host.opener.urls.isEmpty());
    EXPECT_TRUE(host.opener.applications.isEmpty());
    // A notification without a value is logged at level 2 and is not taken for a connection.
    host.center.post(MN::CONNECT_STATE);
    EXPECT_TRUE(host.logged("Connect state is NULL"));
    EXPECT_EQ(host.logLines.back().first, 2);

    host.center.post(MN::CONNECT_STATE, { { MN::KEY_VALUE_OBJECT, 2 } });
    // The whole list is compared, so this also shows that the earlier posts opened nothing.
    EXPECT_EQ(host.opener.applications, QStringList { "/opt/app/run" });
    EXPECT_EQ(host.opener.urls, QStringList { "http://www.on.example" });
    EXPECT_TRUE(host.logged("http://www.on.example")) << "the built address is logged";
    EXPECT_TRUE(host.logged("ftp")) << "the refused one too";
}

// What the file holds is the user's or anyone's: only slot keys with dictionaries count, and a
// picture that does not load shows the type's own.
TEST(ShortCutController, ReadsOnlyWellFormedSlots)
{
    {
        // Stores plain text where a dictionary belongs. The host has its own block so that it
        // ends, and clears the shell's registrations, before the next host makes its own.
        ShortCutHost host({}, Edition::A, QVariant(QStringLiteral("not a dictionary")));
        host.module->initModule(); // read again, now that the log is recorded
        EXPECT_TRUE(host.module->slotStore().isEmpty());
        EXPECT_FALSE(host.logLines.empty());
    }
    // Key "0" holds text and not a dictionary, "8" lies past the last slot, 7, and "x" is no slot
    // number. Just "3" remains.
    ShortCutHost host(QVariantMap {
        { "0", QStringLiteral("text") },
        { "3", shortCutTest_slot(ShortCutSlots::TypeEmail, "", "me@mail.example") },
        { "8", shortCutTest_slot(ShortCutSlots::TypeBrowser, "Nine", "www.x.example") },
        { "x", shortCutTest_slot(ShortCutSlots::TypeBrowser, "X", "www.x.example") },
    });
    EXPECT_EQ(host.module->slotStore().keys(), QStringList { "3" });
    // Row 3 is filled but its name is empty, while row 0 has no slot at all. Both read "Blank".
    EXPECT_EQ(host.shownNames().at(3), "Blank");
    EXPECT_EQ(host.shownNames().at(0), "Blank");

    QVariantMap missingPicture = shortCutTest_slot(ShortCutSlots::TypeEmail, "M", "me@mail.example");
    // A path in the host's folder where no file exists, so loading must fail and the picture for
    // e-mail is used.
    missingPicture.insert(ShortCutSlots::kImage, host.dir.filePath("gone.png"));
    // Equal cache keys mean the same shared picture, which is stricter than two pictures that look
    // alike.
    EXPECT_EQ(ShortCutImages::forSlot(missingPicture).cacheKey(), ShortCutImages::defaultForType(ShortCutSlots::TypeEmail).cacheKey());
    // A type number that is not known, here 7, falls back to the picture for applications.
    EXPECT_EQ(ShortCutImages::forSlot(shortCutTest_slot(7, "Odd", "/x")).cacheKey(),
              ShortCutImages::defaultForType(ShortCutSlots::TypeApplication).cacheKey());
    // A slot without entries gets the picture for empty slots, which is a real image and not a
    // null one, as the next check shows.
    EXPECT_EQ(ShortCutImages::forSlot({}).cacheKey(), ShortCutImages::empty().cacheKey());
    EXPECT_FALSE(ShortCutImages::empty().isNull());
}
