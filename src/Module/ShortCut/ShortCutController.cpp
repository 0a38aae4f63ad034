/*
 * Keeps a working copy of the user's shortcuts, lets a page and an edit sheet change it, and opens
 * entries through the injected opener. The constructor builds page, tab agent and sheet, connects
 * their signals and then loads the configuration; those signals and the connect-state notification
 * drive the rest. Moves and sheet edits change `_dictShortcutData` and set
 * `m_needToSaveMovePosition`; the page's OK writes the store and copies it to `m_savedStore`, and
 * its Cancel copies that back. `oldPopMenuIndex` is the type the sheet shows and must be set
 * before the fields change, because their signals read it.
 */
#include "Module/ShortCut/ShortCutController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/ShortCut/ShortCutEditSheet.h"
#include "Module/ShortCut/ShortCutImages.h"
#include "Module/ShortCut/ShortCutLauncherPanel.h"
#include "Module/ShortCut/ShortCutPageView.h"
#include "Module/ShortCut/ShortCutSlots.h"
#include "Module/ShortCut/ShortCutTableModel.h"
#include "Module/ShortCut/ShortCutTarget.h"
#include "Platform/DesktopOpener.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/AppConfig.h"
#include "SystemUtility/CNSLog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>


ShortCutController::Profile ShortCutController::profileFor(Edition edition)
{
    // The position in this array is the button's tag: `shortCutBtnPress` indexes it directly, so
    // tag 2 opens the third address. Reordering it changes what the buttons open.
    const std::array<QString, 4> socialPages {
        QStringLiteral("https://www.facebook.com/"), QStringLiteral("https://www.youtube.com/"),
        QStringLiteral("https://twitter.com/"), QStringLiteral("https://www.flickr.com/"),
    };
    switch (edition) {
    case Edition::B:
        return { QStringLiteral("Quicklink"), socialPages };
    case Edition::A:
    case Edition::C: // has no such module; a host that makes one gets A's
    default:
        return { QStringLiteral("Favoritos"), socialPages };
    }
}

// The sheet and the page must exist before `awakeFromNib` connects their widgets, and the model
// before the page that shows it. `initModule` comes last because it fills the table and sets the
// state of the page's buttons.
ShortCutController::ShortCutController(const ModuleContext& context, DesktopOpener& opener, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_opener(opener),
      m_profile(profileFor(context.edition)),
      m_log([](int level, const QString& text) { CNSLOG(level, "%s", qPrintable(text)); }),
      m_model(new ShortCutTableModel(this))
{
    // The text goes through "%s", so a percent sign in a path or address is not taken as a format
    // directive.
    const QPixmap tabImage = BundleImage::named(QStringLiteral("Main_BTN_Account"), QStringLiteral("PNG"));
    m_page = new ShortCutPageView(m_model);
    _tabItemAgent = std::make_unique<ImageTabItemAgent>(m_page, tabImage, moduleIdentifier(),
                                                        localizedText(m_profile.toolTipKey));
    m_sheet = new ShortCutEditSheet();
    awakeFromNib();
    m_context.center.addObserver(
        ModuleNotification::CONNECT_STATE,
        [this](const QString&, const QVariantMap& info, const void*) { handleConnectStateChange(info); }, this);
    initModule();
}

// The observer's callback captures `this`, so it is removed before anything is torn down. The open
// panel is a child of the sheet and goes first. The pointers are QPointers, so one whose object a
// parent window already destroyed reads null and the delete does nothing. A launcher panel with a
// parent belongs to that parent and is left alone.
ShortCutController::~ShortCutController()
{
    m_context.center.removeObserversOf(this);
    delete m_openPanel.data();
    delete m_sheet.data();
    if (m_panel && !m_panel->parent())
        delete m_panel.data();
}

QWidget* ShortCutController::view()
{
    return m_page;
}

void ShortCutController::awakeFromNib()
{
    QTableView* table = m_page->table();
    // The selection model is created when the table gets its model, so this connection holds for
    // that model; setting another one on the table would need it made again.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(table, &QAbstractItemView::doubleClicked, this, [this] { actionEditShortCut(); });
    connect(m_page->newButton(), &QPushButton::clicked, this, [this] { actionEditShortCut(); });
    connect(m_page->upButton(), &QPushButton::clicked, this, [this] { actionUpPositon(); });
    connect(m_page->downButton(), &QPushButton::clicked, this, [this] { actionDownPosition(); });
    connect(m_page->okButton(), &QPushButton::clicked, this, [this] { actionSaveMovePosition(); });
    connect(m_page->cancelButton(), &QPushButton::clicked, this, [this] { actionCancelMovePosition(); });

    ShortCutEditSheet* sheet = m_sheet;
    // `activated` comes from a choice by the user, not from `setCurrentIndex`, so
    // `setEditShortcutUIData` can set the row without `actionPopmenu` clearing the fields it is
    // about to fill.
    connect(sheet->typePopup, &QComboBox::activated, this, [this](int row) { actionPopmenu(row); });
    // Unlike `activated`, `textChanged` also fires when code sets or clears the text, so the OK
    // check runs in the middle of filling the sheet.
    connect(sheet->name, &QLineEdit::textChanged, this, [this] { checkEditShortCutOkButton(); });
    connect(sheet->target, &QLineEdit::textChanged, this, [this] { checkEditShortCutOkButton(); });
    connect(sheet->browseImage, &QPushButton::clicked, this, [this] { actionBrowserImage(); });
    connect(sheet->browseApplication, &QPushButton::clicked, this, [this] { actionBrowserApp(); });
    connect(sheet->ok, &QPushButton::clicked, this, [this] { actionEditShortCutOk(); });
    connect(sheet->cancel, &QPushButton::clicked, this, [this] { actionEditShortCutCancel(); });
    // A rejection of the sheet itself takes the same path as its Cancel button, so an open file
    // panel is closed too.
    sheet->setRejectHandler([this] { actionEditShortCutCancel(); });
}

void ShortCutController::initModule()
{
    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
    if (!config)
        log(CNSLog::Error, QStringLiteral("ShortCut: no configuration, the shortcuts start empty"));
    // An absent entry gives an invalid variant and passes without a log line; a value of another
    // type than a map is logged below. Both still go through `fromConfig`.
    const QVariant stored = config ? config->getConfigObjectByKey(ShortCutSlots::kConfigKey) : QVariant();
    if (stored.isValid() && stored.typeId() != QMetaType::QVariantMap)
        log(CNSLog::Error, QStringLiteral("ShortCut: \"Short Cut Data\" is no dictionary, the shortcuts start empty"));
    _dictShortcutData = ShortCutSlots::fromConfig(stored);
    // Working and saved store start equal, which is what the cleared flag and the disabled OK and
    // Cancel stand for.
    m_savedStore = _dictShortcutData;
    m_needToSaveMovePosition = false;
    setOrderButtonsEnabled(false);
    showStore(-1);
    initShortCutUIInMainWindow();
}

QWidget* ShortCutController::shortCutListView()
{
    // The panel is a QPointer: if a host that owned it has destroyed it, it reads null here and a
    // new one is built and connected.
    if (!m_panel)
        initShortCutUIInMainWindow();
    return m_panel;
}

QFileDialog* ShortCutController::openPanel() const
{
    return m_openPanel;
}

// Gives -1 without a selection; callers test for a negative row before using it.
int ShortCutController::selectedRow() const
{
    const QModelIndexList rows = m_page->table()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Hands the working store to the model again and then selects `selectRow`; a negative value
// selects nothing. Everything that changes the store ends here, so table and buttons follow it.
void ShortCutController::showStore(int selectRow)
{
    m_model->setStore(_dictShortcutData);
    if (selectRow >= 0)
        m_page->table()->selectRow(selectRow);
    // Called directly because a selection model emits no `selectionChanged` when its model is
    // reset, and the buttons would otherwise keep the state of the old selection.
    tableViewSelectionDidChange();
}

// Goes together with `m_needToSaveMovePosition`: wherever the flag changes, this is called with
// the same value, so OK and Cancel can be pressed just while there are unsaved changes.
void ShortCutController::setOrderButtonsEnabled(bool enabled)
{
    m_page->okButton()->setEnabled(enabled);
    m_page->cancelButton()->setEnabled(enabled);
}

void ShortCutController::tableViewSelectionDidChange()
{
    // The button edits the selected slot, filled or empty, so it needs a row and nothing else.
    m_page->newButton()->setEnabled(selectedRow() >= 0);
    checkUpAndDownActionUI();
}

void ShortCutController::checkUpAndDownActionUI()
{
    const int row = selectedRow();
    // With slots 0 to 7, row 0 can only go down, row 7 only up, and a row of -1 disables both
    // buttons.
    m_page->upButton()->setEnabled(row > 0);
    m_page->downButton()->setEnabled(row >= 0 && row < ShortCutSlots::kSlotCount - 1);
}

void ShortCutController::actionUpPositon()
{
    moveSelected(-1);
}

void ShortCutController::actionDownPosition()
{
    moveSelected(+1);
}

// Swaps the selected slot with its neighbour in memory. Moving row 3 by -1 gives neighbour 2,
// exchanges 3 and 2 and selects row 2, so repeated clicks carry the same shortcut along. At either
// end, or without a selection, nothing changes and the unsaved flag stays as it was.
void ShortCutController::moveSelected(int delta)
{
    const int row = selectedRow();
    const int neighbour = row + delta;
    if (row < 0 || neighbour < 0 || neighbour >= ShortCutSlots::kSlotCount)
        return;
    if (!m_needToSaveMovePosition) {
        m_needToSaveMovePosition = true;
        setOrderButtonsEnabled(true);
    }
    ShortCutSlots::exchange(_dictShortcutData, row, neighbour);
    showStore(neighbour);
}

// Writes the working store and, once that succeeded, makes it the state that Cancel returns to and
// refreshes the launcher buttons.
void ShortCutController::actionSaveMovePosition()
{
    if (!m_needToSaveMovePosition)
        return;
    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
    const QVariantMap copy = _dictShortcutData;
    if (!config || !config->saveConfigObject(QVariant(copy), ShortCutSlots::kConfigKey)) {
        log(CNSLog::FatalError, QStringLiteral("Error: ShortCut Save Changing the Sort Data failed!"));
        // Leaving here keeps the flag, the enabled buttons and `m_savedStore`, so the user can
        // press OK again or cancel back to the last good state.
        return;
    }
    m_savedStore = copy;
    resetShortCutInMainWindowView();
    m_needToSaveMovePosition = false;
    setOrderButtonsEnabled(false);
}

void ShortCutController::actionCancelMovePosition()
{
    if (!m_needToSaveMovePosition)
        return;
    // The store as last read or written: after a failed write the configuration's memory may
    // already hold the unsaved order.
    _dictShortcutData = m_savedStore;
    m_needToSaveMovePosition = false;
    // The selection is dropped before the old order returns; it would otherwise point at a row
    // that may now hold another shortcut.
    m_page->table()->clearSelection();
    showStore(-1);
    setOrderButtonsEnabled(false);
}

void ShortCutController::actionEditShortCut()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The row is remembered for the time the sheet is open, so its OK writes to the slot it was
    // opened for and does not depend on the selection at that moment.
    m_editRow = row;
    setEditShortcutUIData();
    // The sheet attaches to the main window, or to the window holding the page when there is no
    // main window.
    QWidget* window = APPShell::getMainWindow();
    if (!window)
        window = m_page->window();
    // `setParent` without flags would turn the dialog into a plain child widget, so its window
    // flags are passed along. Reparenting also hides a widget, hence the test that the parent
    // really differs.
    if (window && window != m_sheet.data() && m_sheet->parentWidget() != window)
        m_sheet->setParent(window, m_sheet->windowFlags());
    m_sheet->openAsSheet();
}

// Fills the sheet from the slot `m_editRow`. An empty slot shows type none with the editing
// controls hidden and OK enabled; a filled one shows its stored values.
void ShortCutController::setEditShortcutUIData()
{
    ShortCutEditSheet& sheet = *m_sheet;
    const QVariantMap slot = ShortCutSlots::slotAt(_dictShortcutData, m_editRow);
    if (slot.isEmpty()) {
        // Set before the fields are cleared: the signals of `clear` run the OK check, which reads
        // this type.
        oldPopMenuIndex = ShortCutSlots::TypeNone;
        sheet.typePopup->setCurrentIndex(ShortCutSlots::TypeNone);
        sheet.name->clear();
        sheet.target->clear();
        sheet.imagePath->clear();
        sheet.softwareLaunch->setChecked(false);
        sheet.netConnected->setChecked(false);
        sheet.setEditingControlsVisible(false);
        sheet.ok->setEnabled(true);
        return;
    }
    int type = ShortCutSlots::typeOf(slot);
    // A stored type other than e-mail or browser is edited as an application, matching `openSlot`,
    // which starts such an entry as an application.
    if (type != ShortCutSlots::TypeEmail && type != ShortCutSlots::TypeBrowser)
        type = ShortCutSlots::TypeApplication;
    oldPopMenuIndex = type;
    sheet.typePopup->setCurrentIndex(type);
    sheet.setEditingControlsVisible(true);
    sheet.name->setText(slot.value(ShortCutSlots::kName).toString());
    sheet.imagePath->setText(slot.value(ShortCutSlots::kImage).toString());
    sheet.target->setText(slot.value(ShortCutSlots::kTarget).toString());
    sheet.softwareLaunch->setChecked(ShortCutSlots::flagSet(slot, ShortCutSlots::kSoftwareLaunch));
    sheet.netConnected->setChecked(ShortCutSlots::flagSet(slot, ShortCutSlots::kNetConnected));
    // Must follow `setEditingControlsVisible(true)`, which shows all editing controls; this hides
    // again those the type has no use for.
    showTypeControls(type);
    sheet.image->setImage(ShortCutImages::forSlot(slot, QSize(ShortCutEditSheet::kImageSide, ShortCutEditSheet::kImageSide)));
    // Needed although the fields' signals run the same check: setting a text equal to the present
    // one emits nothing, and OK would keep its state from the previous edit.
    checkEditShortCutOkButton();
}

// Caption, Browse Application, check boxes and the target's editability of a type 1 to 3.
void ShortCutController::showTypeControls(int type)
{
    ShortCutEditSheet& sheet = *m_sheet;
    const bool application = type == ShortCutSlots::TypeApplication;
    const bool email = type == ShortCutSlots::TypeEmail;
    // Fixed captions, as the sheet always showed them.
    sheet.caption->setText(application ? QStringLiteral("Application")
                                       : email ? QStringLiteral("email client profile")
                                               : QStringLiteral("Internet Browser profile"));
    sheet.browseApplication->setVisible(application);
    // E-mail shortcuts have no automatic start, and `launchByConfig` passes over them, so their
    // check boxes are hidden.
    sheet.softwareLaunch->setVisible(!email);
    sheet.netConnected->setVisible(!email);
    // An application's target comes from the file panel, which checks it; addresses are typed by
    // hand.
    sheet.target->setReadOnly(application);
    sheet.target->setEnabled(true);
}

// Shows the picture at `path`, or the type's default when the path is empty or the file can't be
// read as an image. The aspect ratio is ignored, so a 200 by 100 picture is squeezed into the
// square.
void ShortCutController::showSheetImage(const QString& path, int type)
{
    QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    if (picture.isNull())
        picture = ShortCutImages::defaultForType(type);
    // The default may be null as well, and scaling a null pixmap only yields a warning and another
    // null one.
    if (!picture.isNull())
        picture = picture.scaled(ShortCutEditSheet::kImageSide, ShortCutEditSheet::kImageSide, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    m_sheet->image->setImage(picture);
}

// The popup's row is the type number itself. Picking the row already shown returns at once and
// keeps what was typed; going from 1 to 2 clears the fields, since an application's path makes no
// mail address.
void ShortCutController::actionPopmenu(int row)
{
    if (row == oldPopMenuIndex || row < ShortCutSlots::TypeNone || row > ShortCutSlots::TypeBrowser)
        return;
    oldPopMenuIndex = row;
    ShortCutEditSheet& sheet = *m_sheet;
    // The fields are just hidden here. The slot is emptied when the sheet's OK finds this type, so
    // Cancel still leaves the shortcut in place.
    if (row == ShortCutSlots::TypeNone) {
        sheet.setEditingControlsVisible(false);
        sheet.ok->setEnabled(true);
        return;
    }
    sheet.setEditingControlsVisible(true);
    sheet.name->clear();
    sheet.target->clear();
    sheet.imagePath->clear();
    sheet.softwareLaunch->setChecked(false);
    sheet.netConnected->setChecked(false);
    sheet.name->setFocus();
    // Set explicitly because clearing a field that was already empty emits no signal; OK returns
    // once a target is entered.
    sheet.ok->setEnabled(false);
    showTypeControls(row);
    showSheetImage(QString(), row);
}

bool ShortCutController::isImageFileName(const QString& path)
{
    // `suffix` is what follows the last dot, so "a.b.PNG" gives "png" and is accepted, while
    // "photo.jpeg" is not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("png") || suffix == QLatin1String("ico");
}

bool ShortCutController::isApplicationFile(const QString& path)
{
    const QFileInfo file(path);
    // The file test rules out directories, which usually carry the execute permission too. A
    // desktop entry needs no such permission, but its ending must be in lower case.
    return file.isFile() && (path.endsWith(QLatin1String(".desktop")) || file.isExecutable());
}

void ShortCutController::actionBrowserImage()
{
    // Both file panels end in `openPanelDidEnd`; this flag tells it whether the path is a picture
    // or an application.
    isFromBrowserImage = true;
    delete m_openPanel.data();
    auto* panel = new QFileDialog(m_sheet);
    panel->setWindowModality(Qt::WindowModal);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    // Name filters match in any case unless the filter says otherwise.
    panel->setFilter(panel->filter() & ~QDir::CaseSensitive);
    panel->setNameFilter(QStringLiteral("Images (*.jpg *.png *.ico)"));
    m_openPanel = panel;
    connect(panel, &QDialog::finished, this, [this, panel](int code) {
        // The choice is read before the panel is given up, and `deleteLater` is used because this
        // runs inside the panel's own signal. `value(0)` yields an empty path when nothing is
        // selected.
        const QStringList chosen = panel->selectedFiles();
        panel->deleteLater();
        openPanelDidEnd(code == QDialog::Accepted ? 1 : 0, chosen.value(0));
    });
    // `open` returns at once; the result arrives later through `finished`, for acceptance and
    // rejection alike.
    panel->open();
}

void ShortCutController::actionBrowserApp()
{
    isFromBrowserImage = false;
    delete m_openPanel.data();
    auto* panel = new QFileDialog(m_sheet, QString(), QStringLiteral("/usr/share/applications"));
    panel->setWindowModality(Qt::WindowModal);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    // The second filter lets the user reach programs without a desktop entry; `isApplicationFile`
    // then decides whether the chosen file is taken.
    panel->setNameFilters({ QStringLiteral("Applications (*.desktop)"), QStringLiteral("All files (*)") });
    m_openPanel = panel;
    connect(panel, &QDialog::finished, this, [this, panel](int code) {
        const QStringList chosen = panel->selectedFiles();
        panel->deleteLater();
        openPanelDidEnd(code == QDialog::Accepted ? 1 : 0, chosen.value(0));
    });
    panel->open();
}

// Takes the chosen path into the sheet. A cancelled panel or an empty path changes nothing, and a
// file of the wrong kind is logged and leaves the fields as they were.
void ShortCutController::openPanelDidEnd(int returnCode, const QString& path)
{
    if (returnCode != 1 || path.isEmpty())
        return;
    if (isFromBrowserImage) {
        if (!isImageFileName(path)) {
            log(CNSLog::Warnning, QStringLiteral("ShortCut: \"%1\" is no jpg, png or ico file, not taken").arg(path));
            return;
        }
        m_sheet->imagePath->setText(path);
        // If the file has an accepted ending but is no readable image, the default picture of the
        // current type appears while the path stays in the field.
        showSheetImage(path, oldPopMenuIndex);
    } else {
        if (!isApplicationFile(path)) {
            log(CNSLog::Warnning, QStringLiteral("ShortCut: \"%1\" is no desktop entry or program, not taken").arg(path));
            return;
        }
        // Read-only stops typing, not `setText`, and the change enables OK through the field's
        // signal.
        m_sheet->target->setText(path);
    }
    checkEditShortCutOkButton();
}

void ShortCutController::checkEditShortCutOkButton()
{
    // Type row 0 empties the slot: nothing to fill in.
    if (oldPopMenuIndex == ShortCutSlots::TypeNone) {
        m_sheet->ok->setEnabled(true);
        return;
    }
    // The target is the one required field; name and image may stay empty.
    m_sheet->ok->setEnabled(!m_sheet->target->text().isEmpty());
}

// Puts the sheet's contents into the working store; the configuration is written later, by the
// page's OK. The row test covers the initial -1, when no edit has begun.
void ShortCutController::actionEditShortCutOk()
{
    if (m_editRow < 0 || m_editRow >= ShortCutSlots::kSlotCount)
        return;
    const ShortCutEditSheet& sheet = *m_sheet;
    const int type = oldPopMenuIndex;
    if (type == ShortCutSlots::TypeNone) {
        // An empty slot is one without a key in the store, so choosing type none removes the entry
        // instead of storing a blank one.
        _dictShortcutData.remove(ShortCutSlots::slotKey(m_editRow));
    } else {
        _dictShortcutData.insert(ShortCutSlots::slotKey(m_editRow),
                                 ShortCutSlots::makeSlot(sheet.name->text(), sheet.imagePath->text(), type, sheet.target->text(),
                                                 sheet.softwareLaunch->isChecked(), sheet.netConnected->isChecked()));
    }
    m_needToSaveMovePosition = true;
    setOrderButtonsEnabled(true);
    showStore(m_editRow);
    closeEditShortCutWindow();
}

void ShortCutController::actionEditShortCutCancel()
{
    closeEditShortCutWindow();
}

void ShortCutController::closeEditShortCutWindow()
{
    // The panel is the sheet's child, so it ends first; its `finished` handler then reports code 0
    // and no path is taken.
    if (m_openPanel)
        m_openPanel->reject();
    if (m_sheet && m_sheet->isVisible())
        m_sheet->closeSheet();
}

void ShortCutController::initShortCutUIInMainWindow()
{
    if (!m_panel) {
        m_panel = new ShortCutLauncherPanel();
        // Covers the social tags and the slot tags in one run, 0 to 11. The lambda copies `tag`,
        // so each button keeps its own number.
        for (int tag = 0; tag < ShortCutLauncherPanel::kSocialCount + ShortCutLauncherPanel::kSlotButtonCount; ++tag)
            connect(m_panel->buttonWithTag(tag), &QToolButton::clicked, this, [this, tag] { shortCutBtnPress(tag); });
    }
    UpdateShortCutUIInMainWindow();
}

void ShortCutController::resetShortCutInMainWindowView()
{
    UpdateShortCutUIInMainWindow();
}

// Repaints the slot buttons from the working store. Without a panel there is nothing to do;
// building one calls this again.
void ShortCutController::UpdateShortCutUIInMainWindow()
{
    if (!m_panel)
        return;
    const QSize size(ShortCutLauncherPanel::kSlotImageWidth, ShortCutLauncherPanel::kSlotImageHeight);
    for (int slot = 0; slot < ShortCutSlots::kSlotCount; ++slot) {
        QToolButton* button = m_panel->slotButton(slot);
        const QVariantMap entry = ShortCutSlots::slotAt(_dictShortcutData, slot);
        button->setIcon(entry.isEmpty() ? ShortCutImages::empty().scaled(size) : ShortCutImages::forSlot(entry, size));
        button->setEnabled(!entry.isEmpty());
        // Tool tips guess whether a text is rich text, so the name is converted: "<b>Mail</b>"
        // then appears as typed.
        button->setToolTip(entry.isEmpty() ? QString() : Qt::convertFromPlainText(ShortCutSlots::nameOf(entry)));
    }
}

void ShortCutController::shortCutBtnPress(int tag)
{
    if (tag >= 0 && tag < ShortCutLauncherPanel::kSocialCount) {
        if (!m_opener.openUrl(m_profile.socialHomePages[size_t(tag)]))
            log(CNSLog::Error, QStringLiteral("ShortCut: %1 could not be opened").arg(m_profile.socialHomePages[size_t(tag)]));
        return;
    }
    // Slot tags follow the social ones: tag 6 less the first slot tag 4 is slot 2.
    const int slot = tag - ShortCutLauncherPanel::kFirstSlotTag;
    if (slot < 0 || slot >= ShortCutSlots::kSlotCount) {
        log(CNSLog::Warnning, QStringLiteral("ShortCut: no button with tag %1").arg(tag));
        return;
    }
    openSlot(slot, false);
}

// Opens one slot, and an empty one silently does nothing. E-mail and web targets are first turned
// into an address; an empty result means the target was refused, and the reason is logged. Any
// other type is started as an application. `logAddress` is true for web shortcuts started by
// `launchByConfig` and false for a button press.
void ShortCutController::openSlot(int slot, bool logAddress)
{
    const QVariantMap entry = ShortCutSlots::slotAt(_dictShortcutData, slot);
    if (entry.isEmpty())
        return;
    const QString target = entry.value(ShortCutSlots::kTarget).toString();
    const int type = ShortCutSlots::typeOf(entry);
    if (type == ShortCutSlots::TypeEmail || type == ShortCutSlots::TypeBrowser) {
        const ShortCutTarget::Result address =
            type == ShortCutSlots::TypeEmail ? ShortCutTarget::mailAddress(target) : ShortCutTarget::webAddress(target);
        if (address.address.isEmpty()) {
            log(CNSLog::Error, QStringLiteral("ShortCut: slot %1 not opened: %2").arg(slot).arg(address.refusal));
            return;
        }
        if (logAddress)
            log(CNSLog::Normal, QStringLiteral("ShortCut: opening %1").arg(address.address));
        if (!m_opener.openUrl(address.address))
            log(CNSLog::Error, QStringLiteral("ShortCut: %1 could not be opened").arg(address.address));
        return;
    }
    if (!m_opener.openApplication(target))
        log(CNSLog::Error, QStringLiteral("ShortCut: application \"%1\" could not be started").arg(target));
}

void ShortCutController::handleConnectStateChange(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(ModuleNotification::KEY_VALUE_OBJECT);
    if (!value.isValid()) {
        log(CNSLog::Error, QStringLiteral("Connect state is NULL"));
        return;
    }
    // A value that can't be converted to a number reads as 0 and so starts nothing.
    if (value.toInt() == kConnectedState)
        launchByConfig(ShortCutSlots::kNetConnected);
}

void ShortCutController::launchByConfig(const QString& key)
{
    for (int slot = 0; slot < ShortCutSlots::kSlotCount; ++slot) {
        const QVariantMap entry = ShortCutSlots::slotAt(_dictShortcutData, slot);
        const int type = ShortCutSlots::typeOf(entry);
        // The type is tested before the flag, so a flag stored with an e-mail shortcut has no
        // effect.
        if ((type == ShortCutSlots::TypeApplication || type == ShortCutSlots::TypeBrowser) && ShortCutSlots::flagSet(entry, key))
            openSlot(slot, type == ShortCutSlots::TypeBrowser);
    }
}

void ShortCutController::log(int level, const QString& text) const
{
    // Calling an empty `std::function` throws, so a host that sets an empty sink simply gets no
    // log lines.
    if (m_log)
        m_log(level, text);
}
