/*
 * Runs the account page: it reads a menu file chosen by IMSI and language, shows the entries as
 * list rows, and sends the USSD code behind a pressed button. A send opens the wait sheet and a
 * timer; the network's report closes both and ends in a message box or in the reply sheet, whose
 * answer goes out as the next code. initModule() opens the worker channel and reset() drops it.
 * Both raise the session number, so that sheets and dialogues of an earlier session can no longer
 * send.
 */
#include "Module/Account/AccountController.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/APPShell.h"
#include "Module/Account/USSDCodeTemplate.h"
#include "Module/Account/USSDDecode.h"
#include "Module/Account/USSDReplySheet.h"
#include "Module/Account/USSDWaitSheet.h"
#include "Shell/LocalizedText.h"
#include "Platform/Bundle.h"
#include "Platform/PreferredLanguages.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace WM = WorkMessage;

namespace {

// The menu file's LANGUAGE_ID by index; empty entries are languages no menu file carries.
const char* const kAccountLanguages[25] = {
    "en", "nl", "fr", "de", "el", "it", "pl", "", "pt-BR", "es", "pt-PT", "", "",
    "",   "",   "ru", "",   "",   "",   "ar", "uk", "", "", "vi", "id",
};

// The names dropChannel() unregisters. They must match the handler table in initModule(), or a
// registration outlives its channel's use.
const QString* const kAccountReplies[] = { &WM::USSD_SENDCMD, &WM::RPT_RECEIVE_USSD, &WM::SYSTEM_GET_EQUIPMENT_INFO };

// Values of nReportType: 1 opens the reply sheet and 5 ends the dialogue. Other values with text
// go to a message box.
constexpr int kAccountReportFurtherAction = 1;
constexpr int kAccountReportTimeOut = 5;
// Values of nOpCode in the request. The reply carries the request back, which is how
// handleUSSDSendCmd() tells a cancel from a send.
constexpr int kAccountOpSend = 0;
constexpr int kAccountOpCancel = 1;
constexpr int kAccountInputMaxWhenUnset = 80;

// Copies each wide character as one UTF-16 unit, so a surrogate pair stored as two characters
// stays a pair. Each value has to fit in 16 bits.
QString accountWide(const std::wstring& text)
{
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (wchar_t unit : text)
        result.append(QChar(static_cast<char16_t>(unit)));
    return result;
}

} // namespace

// Gathers the edition differences in one place. The switch has no default label, so a compiler can
// warn when Edition gains a value; A and C share the return at the end.
AccountController::Profile AccountController::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::B:
        return { .sendEmptyCode = true, .exactLanguage = true, .rowsShowItemTitles = true,
                 .showsCommandLabel = false };
    case Edition::A:
    case Edition::C: break;
    }
    return { .sendEmptyCode = false, .exactLanguage = false, .rowsShowItemTitles = false, .showsCommandLabel = true };
}

// Shows the default menu at once, before any device is known. No channel exists until
// initModule(), so the page can be displayed but cannot send yet.
AccountController::AccountController(const ModuleContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_profile(profileFor(context.edition)), m_views(std::make_unique<AccountView>())
{
    awakeFromNib();
    _nCurrentPaidType = kDefaultPaidType;
    _blDeviceOK = false;
    // An empty IMSI matches no file prefix, so this yields Default.dat, or an empty path when that
    // is absent.
    _strUSSDFilePath = getUSSDDataFileNameByIMSI(QString());
    if (!_strUSSDFilePath.isEmpty())
        loadUIByData();
    // The tip is taken from the menu only if groups were read. It is settled here once, since the
    // tab item is built with it; menus loaded later do not change it.
    const bool readTip = _pAccountData && !_pAccountData->groups.empty();
    m_tabToolTip = readTip ? accountWide(_pAccountData->strTip) : localizedText(QStringLiteral("IDS_ACCOUNT"));
    _tabAgent = std::make_unique<ImageTabItemAgent>(m_views->_view,
                                                    BundleImage::named(QStringLiteral("Main_BTN_Account"),
                                                                       QStringLiteral("PNG")),
                                                    moduleIdentifier(), m_tabToolTip);
}

AccountController::~AccountController()
{
    // The timer goes first because its callback uses this object. The sheets are deleted by hand:
    // they get reparented to the shell's windows, so the page's views do not own them.
    CommonFunction::releaseTimer(m_context.scheduler, _timerTracker);
    dropChannel();
    delete _winWaitting.data();
    delete _winCommonShow.data();
    // The agent keeps the view only while it is not placed; the views go after it.
    _tabAgent.reset();
    m_views.reset();
}

// ---- set-up ----------------------------------------------------------------------------------

void AccountController::awakeFromNib()
{
    AccountView& v = *m_views;
    // The button's position is captured by value and later serves as the index into the current
    // item's buttons.
    for (std::size_t k = 0; k < v._cmdButtonCArray.size(); ++k)
        QObject::connect(v._cmdButtonCArray[k], &QPushButton::clicked, this,
                         [this, k] { actionUSSDSendCmd(static_cast<int>(k)); });
    setUIHiden(true);
    setUIEnable(false);
    if (m_profile.showsCommandLabel)
        v._lableCommand->setText(localizedText(QStringLiteral("IDS_ACCOUNT_USSD_COMMAND")));
    v._lableHistory->setText(localizedText(QStringLiteral("IDS_ACCOUNT_COMMAND_HISTORY")));
    ensureSheets();
}

// Creates only the sheets that are missing, with their texts and connections, so it can be called
// before each use.
void AccountController::ensureSheets()
{
    if (!_winWaitting) {
        _winWaitting = new USSDWaitSheet;
        _winWaitting->textLabel()->setText(localizedText(QStringLiteral("IDS_ACCOUNT_WAITING")));
    }
    if (!_winCommonShow) {
        _winCommonShow = new USSDReplySheet;
        _winCommonShow->closeButton()->setText(localizedText(QStringLiteral("IDS_CLOSE")));
        _winCommonShow->sendButton()->setText(localizedText(QStringLiteral("IDS_SEND")));
        QObject::connect(_winCommonShow->sendButton(), &QPushButton::clicked, this, [this] { actionForERASend(); });
        QObject::connect(_winCommonShow->closeButton(), &QPushButton::clicked, this, [this] { actionForERAClose(); });
        // A rejected sheet takes the same path as the Close button, so the network dialogue is
        // cancelled either way.
        _winCommonShow->setRejectHandler([this] { actionForERAClose(); });
    }
}

// ---- module contract ---------------------------------------------------------------------------

QWidget* AccountController::view()
{
    return m_views->_view;
}

ImageTabItemAgent* AccountController::imageTabItemAgent()
{
    return _tabAgent.get();
}

void AccountController::initModule()
{
    // A second call does nothing while the channel exists. After reset() the channel is gone, and
    // this call opens a new one.
    if (_workNotification)
        return;
    ++m_session;
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    using Handler = void (AccountController::*)(const QVariantMap&);
    // Ties each message name to its member function; the lambda below copies the member pointer,
    // since this table ends with the function.
    const std::pair<const QString*, Handler> handlers[] = {
        { &WM::USSD_SENDCMD, &AccountController::handleUSSDSendCmd },
        { &WM::RPT_RECEIVE_USSD, &AccountController::handleUSSDReceiveUSSD },
        { &WM::SYSTEM_GET_EQUIPMENT_INFO, &AccountController::handleGetEquipmentInfo },
    };
    for (const auto& [name, handler] : handlers)
        _workNotification->regeditNotifySelector(
            *name, [this, handler](const QString&, const QVariantMap& reply, const void*) { (this->*handler)(reply); });

    // The main window asked for the equipment before this module existed: its record stands
    // for that reply. Later replies to its requests reach the handler too.
    const DeviceInfo record = m_context.facts.getDeviceInfo();
    if (record.blOK) {
        // Set before the menu is chosen, because building the menu reads this flag to enable the
        // buttons.
        _blDeviceOK = true;
        chooseMenuFor(record.strImsi);
    }
    setUIEnable(true);
}

void AccountController::reset()
{
    // The channel goes first, so nothing the closing sheets do reaches the modem.
    dropChannel();
    // The marks for the open dialogue and the reply sheet now belong to an older session, so a
    // late click on Send or Close reaches no modem.
    ++m_session;
    CommonFunction::releaseTimer(m_context.scheduler, _timerTracker);
    m_waiting = false;
    closeSheets();
    _history.clear();
    m_views->_textViewHistory->clear();
    _lastModuleID.clear();
    _strIMSI.clear();
    _strUSSDFilePath.clear();
    _blDeviceOK = false;
    // With the IMSI forgotten, the page falls back to the default menu until equipment is reported
    // again.
    _strUSSDFilePath = getUSSDDataFileNameByIMSI(QString());
    if (!_strUSSDFilePath.isEmpty())
        loadUIByData();
}

void AccountController::dropChannel()
{
    if (!_workNotification)
        return;
    // The observers are taken off before the channel object is destroyed, as their lambdas point
    // back to this controller.
    for (const QString* name : kAccountReplies)
        _workNotification->unregeditNotifySelector(*name);
    _workNotification.reset();
}

void AccountController::closeSheets()
{
    if (_winWaitting) {
        _winWaitting->startIndicator(false);
        _winWaitting->closeSheet();
    }
    if (_winCommonShow)
        _winCommonShow->closeSheet();
}

bool AccountController::replySheetShown() const
{
    return _winCommonShow && _winCommonShow->isVisible();
}

bool AccountController::waitSheetShown() const
{
    return _winWaitting && _winWaitting->isVisible();
}

// ---- equipment and menu file --------------------------------------------------------------------

void AccountController::handleGetEquipmentInfo(const QVariantMap& reply)
{
    // A failed query changes nothing: an earlier device and its menu stay in use.
    if (WorkNotification::GetErrorCode(reply) != 0)
        return;
    const QVariant value = WorkNotification::GetValueObject(reply);
    // The flag has to be set before chooseMenuFor(), which may rebuild the page and enable its
    // buttons from it.
    _blDeviceOK = true;
    if (value.canConvert<BLEquipmentInfo>())
        chooseMenuFor(value.value<BLEquipmentInfo>().strImsi);
    // When the IMSI is empty or no file was found, the menu was not rebuilt and its buttons may
    // still be disabled from before. Redrawing the current row enables them.
    if (m_currentRow >= 0 && !m_buildingMenu)
        setUiForUSSDByTitle(m_currentRow);
}

// Loads the menu for an IMSI. An empty IMSI keeps the present menu. One that matches no prefix
// gets Default.dat, and the menu stays only if that file is absent as well.
void AccountController::chooseMenuFor(const QString& imsi)
{
    if (imsi.isEmpty())
        return;
    _strIMSI = imsi;
    const QString path = getUSSDDataFileNameByIMSI(imsi);
    if (path.isEmpty())
        return;
    _strUSSDFilePath = path;
    loadUIByData();
}

// Returns the first name, in sorted order, whose part before the first dot begins the IMSI. With
// "001.dat" and "00101.dat", the IMSI 001010123456789 gets "001.dat", because a dot sorts before a
// digit. The list is taken by value, so sorting leaves the caller's copy alone.
QString AccountController::menuFileNameFor(QStringList fileNames, const QString& imsi)
{
    if (imsi.isEmpty())
        return QString();
    // By name, so the choice does not depend on the file system's order.
    std::sort(fileNames.begin(), fileNames.end());
    for (const QString& name : fileNames) {
        // Only the text up to the first dot counts, so "00101.x.dat" has the prefix "00101".
        // "Default" never begins an IMSI, which consists of digits.
        const QString prefix = name.section(QLatin1Char('.'), 0, 0);
        // An empty prefix would match every IMSI.
        if (!prefix.isEmpty() && name.endsWith(QLatin1String(".dat")) && imsi.startsWith(prefix))
            return name;
    }
    return QString();
}

// Looks for a file by prefix first and for Default.dat second. An empty result means that neither
// exists, and callers then skip loading.
QString AccountController::getUSSDDataFileNameByIMSI(const QString& imsi) const
{
    const QDir folder(Bundle::main()->resourcesPath() + QStringLiteral("/AccountData"));
    QStringList names;
    for (const QFileInfo& file : folder.entryInfoList({ QStringLiteral("*.dat") }, QDir::Files | QDir::NoDotAndDotDot))
        if (file.isFile())
            names << file.fileName();
    const QString chosen = menuFileNameFor(names, imsi);
    if (!chosen.isEmpty())
        return folder.absoluteFilePath(chosen);
    const QFileInfo fallback(folder.absoluteFilePath(QStringLiteral("Default.dat")));
    return fallback.isFile() ? fallback.absoluteFilePath() : QString();
}

// Goes through the whole table, so the last match wins, and no match gives 0, English. By prefix,
// "de-DE" matches "de" and gives 3, while "pt-PT" matches entries 8 and 10 and gives 10. With
// exact matching "de-DE" equals no entry and gives 0.
int AccountController::languageIndexFor(const QString& preferred, Edition edition)
{
    const bool exact = profileFor(edition).exactLanguage;
    int result = 0;
    for (int index = 0; index < 25; ++index) {
        const QString entry = QString::fromLatin1(kAccountLanguages[index]);
        if (entry.isEmpty())
            continue;
        if (exact) {
            // Edition B's table has no Portuguese entries.
            if (index != 8 && index != 10 && preferred == entry)
                result = index;
        } else if (preferred.startsWith(entry.left(2))) {
            result = index;
        }
    }
    return result;
}

int AccountController::getCurrentLanguage() const
{
    // An empty preference list yields an empty string here, which matches no entry and so selects
    // index 0.
    return languageIndexFor(preferredLanguages().value(0), m_context.edition);
}

// ---- the menu ------------------------------------------------------------------------------------

void AccountController::loadUIByData()
{
    AccountView& v = *m_views;
    // While this is set, selection changes raised by the list are ignored; otherwise filling it
    // could redraw the page or cancel a dialogue.
    m_buildingMenu = true;
    setUIHiden(true);
    setUIEnable(false);
    v._selectlist->removeAllItem();
    m_rowPositions.clear();
    m_currentRow = -1;
    _strCurrentSelection.clear();
    const int language = getCurrentLanguage();

    // Replacing the data ends the life of every item pointer handed out by getAccountItemByRow(),
    // so none may be kept across a load.
    _pAccountData = std::make_unique<_TAccountData>();
    const std::string path = _strUSSDFilePath.toStdString();
    GetUSSDDataFromFile(path, *_pAccountData, language);
    // A menu file without groups in the wanted language is read again in language 0. A fresh
    // structure keeps remains of the first attempt out of it.
    if (_pAccountData->groups.empty() && language != 0) {
        _pAccountData = std::make_unique<_TAccountData>();
        GetUSSDDataFromFile(path, *_pAccountData, 0);
    }
    CNSLOG(CNSLog::Normal, "USSD menu %s: language %d, %d groups", qUtf8Printable(_strUSSDFilePath), language,
           static_cast<int>(_pAccountData->groups.size()));

    if (!_pAccountData->groups.empty()) {
        v._selectlist->setListStly(2);
        v._selectlist->setTitleBgImage(BundleImage::named(QStringLiteral("SettingTree_Group.png")));
        v._selectlist->setRowHight(24);
        int firstOfLastShown = -1;
        for (int g = 0; g < static_cast<int>(_pAccountData->groups.size()); ++g) {
            const _TAccountGroupItem& group = _pAccountData->groups[static_cast<std::size_t>(g)];
            // Type 0 groups are shown to everyone; others only when their type equals the current
            // paid type.
            if (group.nTypeFor != 0 && group.nTypeFor != _nCurrentPaidType)
                continue;
            // The group's title takes the next row, so its first item comes one later. With no
            // rows yet the title is row 0 and the item row 1; after three items the next title is
            // row 4 and its first item row 5.
            const int firstRow = static_cast<int>(m_rowPositions.size()) + 1;
            addMenuRowsOfGroup(g);
            // A group without items adds just a title row, which cannot be selected as an entry.
            if (!group.items.empty())
                firstOfLastShown = firstRow;
        }
        // With no group shown there is no item to show: the controls stay hidden.
        if (firstOfLastShown >= 0) {
            // The first item of the last shown group that has items becomes the selection. The
            // current row, name and page are set by hand, since the list's callback is muted
            // during the build.
            v._selectlist->selectItemByIndex(firstOfLastShown);
            m_currentRow = firstOfLastShown;
            if (const _TAccountUSSDItem* item = getAccountItemByRow(firstOfLastShown))
                _strCurrentSelection = accountWide(item->strName);
            setUiForUSSDByTitle(firstOfLastShown);
        }
    }
    // The flag is tested at the time of the call, so the same callback also stays quiet during
    // later rebuilds and group changes.
    v._selectlist->setActionItemSelectedChanged([this](SelectList*) {
        if (!m_buildingMenu)
            actionListSelectChanged();
    });
    m_buildingMenu = false;
}

// Adds list rows and m_rowPositions entries in step: the title gets an empty entry, each item its
// group and item index. Row lookups depend on both having the same length and order.
void AccountController::addMenuRowsOfGroup(int groupIndex)
{
    SelectList* list = m_views->_selectlist;
    const _TAccountGroupItem& group = _pAccountData->groups[static_cast<std::size_t>(groupIndex)];
    list->addListTitleItem(accountWide(group.strName));
    m_rowPositions.emplace_back(std::nullopt);
    for (int i = 0; i < static_cast<int>(group.items.size()); ++i) {
        const _TAccountUSSDItem& item = group.items[static_cast<std::size_t>(i)];
        // Only the visible text differs by edition; lookups by name use strName in either case.
        list->addListItem(accountWide(m_profile.rowsShowItemTitles ? item.strTitle : item.strName));
        m_rowPositions.emplace_back(std::pair(groupIndex, i));
    }
}

// Appends the group's rows at the end of the list, wherever the group stands in the file. An index
// out of range is ignored.
void AccountController::insertGroup(int groupIndex)
{
    if (!_pAccountData || groupIndex < 0 || groupIndex >= static_cast<int>(_pAccountData->groups.size()))
        return;
    // The former value is put back afterwards rather than false, so a call made during a build
    // does not end the muting early.
    const bool building = std::exchange(m_buildingMenu, true);
    addMenuRowsOfGroup(groupIndex);
    m_buildingMenu = building;
}

// Takes out the group's rows but leaves its data loaded, so insertGroup() can add it again. A
// group with no item rows is not found, and nothing is removed.
void AccountController::removeGroup(int groupIndex)
{
    // The group's item rows, and its title row: the title row just before its first item.
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(m_rowPositions.size()); ++row) {
        const auto& position = m_rowPositions[static_cast<std::size_t>(row)];
        if (!position || position->first != groupIndex)
            continue;
        // Checked only at the group's first item. The row before it is removed only if it is a
        // title, that is, an empty entry.
        if (rows.empty() && row > 0 && !m_rowPositions[static_cast<std::size_t>(row - 1)])
            rows.push_back(row - 1);
        rows.push_back(row);
    }
    const bool building = std::exchange(m_buildingMenu, true);
    // Removal runs from the bottom up, because taking out a row shifts those below it: with rows
    // 4, 5 and 6, removing 4 first would move the other two.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        m_views->_selectlist->removeItemByIndex(*it);
        m_rowPositions.erase(m_rowPositions.begin() + *it);
    }
    m_buildingMenu = building;
}

// Translates a list row into its menu item; null for a title row, a row out of range or no data.
// The pointer is good until the next loadUIByData().
const _TAccountUSSDItem* AccountController::getAccountItemByRow(int row) const
{
    if (!_pAccountData || row < 0 || row >= static_cast<int>(m_rowPositions.size()))
        return nullptr;
    const auto& position = m_rowPositions[static_cast<std::size_t>(row)];
    if (!position)
        return nullptr;
    return &_pAccountData->groups[static_cast<std::size_t>(position->first)]
                .items[static_cast<std::size_t>(position->second)];
}

// Finds the first listed item by strName, even where the rows display strTitle. Items of groups
// that are not listed are not found.
const _TAccountUSSDItem* AccountController::getAccountItemByName(const QString& name) const
{
    for (int row = 0; row < static_cast<int>(m_rowPositions.size()); ++row)
        if (const _TAccountUSSDItem* item = getAccountItemByRow(row); item && accountWide(item->strName) == name)
            return item;
    return nullptr;
}

void AccountController::actionListSelectChanged()
{
    const int row = m_views->_selectlist->selectionIndex();
    const _TAccountUSSDItem* item = getAccountItemByRow(row);
    // A click on a group title or an empty selection keeps the current item and its page.
    if (!item)
        return;
    m_currentRow = row;
    _strCurrentSelection = accountWide(item->strName);
    m_views->_tabViewFrame->switchTab(QString::fromLatin1(AccountView::kPageCommon));
    setUiForUSSDByTitle(row);
    // Choosing another entry abandons the dialogue begun from the previous one, so the network is
    // told to end it.
    sendUSSDCancelCmd();
}

void AccountController::setUiForUSSDByTitle(int row)
{
    const _TAccountUSSDItem* item = getAccountItemByRow(row);
    // Set before the reset below, which stacks the input rows by this count. At most two inputs
    // are shown, even if the file lists more.
    m_shownInputs = item ? std::min<int>(2, static_cast<int>(item->inputs.size())) : 0;
    resetALLCompoment();
    // Without an item the page stays as the reset left it, with no buttons or inputs visible.
    if (!item)
        return;
    AccountView& v = *m_views;
    v._lableCommonViewTitle->setText(accountWide(item->strTitle));
    v._lableCommonViewStrings->setText(accountWide(item->strPrompt));
    for (int k = 0; k < m_shownInputs; ++k)
        InitInputControlSettingByName(item->inputs[static_cast<std::size_t>(k)], k);
    // The page has room for four buttons; further ones in the file are ignored here and refused in
    // actionUSSDSendCmd().
    const int buttons = std::min<int>(4, static_cast<int>(item->buttons.size()));
    for (int k = 0; k < buttons; ++k) {
        QPushButton* button = v._cmdButtonCArray[static_cast<std::size_t>(k)];
        button->setText(accountWide(item->buttons[static_cast<std::size_t>(k)].strName));
        button->show();
        // Until the equipment has been reported, buttons are visible but disabled.
        // handleGetEquipmentInfo() redraws the row once it has.
        button->setEnabled(_blDeviceOK);
    }
}

// Hides every button and input; the caller then shows just what its item needs.
void AccountController::resetALLCompoment()
{
    AccountView& v = *m_views;
    for (QPushButton* button : v._cmdButtonCArray)
        button->hide();
    for (std::size_t k = 0; k < v._inputCArray.size(); ++k) {
        v._inputCArray[k]->hide();
        v._inputTitleCArray[k]->hide();
    }
    v.stackInputRows(m_shownInputs);
}

void AccountController::InitInputControlSettingByName(const _TAccountInputItem& input, int index)
{
    if (index < 0 || index > 1)
        return;
    AccountView& v = *m_views;
    NSTextFieldEx* field = v._inputCArray[static_cast<std::size_t>(index)];
    // Only an input with a limitation gets a character set. Otherwise the format type goes back to
    // 0, as the same field may have served a limited input before.
    if (!input.strLimitation.empty()) {
        field->setFormatType(3);
        field->setUserLimitCharSetString(accountWide(input.strLimitation));
    } else {
        field->setFormatType(0);
    }
    field->setText(accountWide(input.strText));
    // A length of 0 or less in the menu file means unset and gives 80 characters.
    field->setMaxLength(input.nMaxLength < 1 ? kAccountInputMaxWhenUnset : input.nMaxLength);
    field->show();
    // The title label was hidden by resetALLCompoment(), so an input without a title shows none
    // left from another item.
    if (!input.strTitle.empty()) {
        QLabel* title = v._inputTitleCArray[static_cast<std::size_t>(index)];
        title->setText(accountWide(input.strTitle));
        title->show();
    }
}

// A field not in use counts as empty, so text left in it by another item cannot slip into a code.
QString AccountController::inputTextShown(int index) const
{
    return index < m_shownInputs ? m_views->_inputCArray[static_cast<std::size_t>(index)]->text() : QString();
}

// ---- sending -------------------------------------------------------------------------------------

void AccountController::actionUSSDSendCmd(int buttonIndex)
{
    const _TAccountUSSDItem* item = getAccountItemByRow(m_currentRow);
    // The index is checked against the present item, since the buttons are fixed widgets and the
    // item behind them changes.
    if (!item || buttonIndex < 0 || buttonIndex >= std::min<int>(4, static_cast<int>(item->buttons.size())))
        return;
    const QString code = accountWide(item->buttons[static_cast<std::size_t>(buttonIndex)].strCode);
    // The item's code is a template filled from the two inputs. When the outcome says not to send,
    // the user gets an alert and no wait sheet opens.
    const USSDCodeTemplate::Outcome outcome =
        USSDCodeTemplate::resolve(code, inputTextShown(0), inputTextShown(1), m_profile.sendEmptyCode);
    if (!outcome.send) {
        alert(QStringLiteral("IDS_NO_USSD_SERVICE"));
        return;
    }
    // The wait sheet opens before the send, so that sendUSSDCmd() can close it again on failure.
    setUIBlock(true);
    sendUSSDCmd(outcome.code);
}

// Hands a finished code to the worker. The caller has already opened the wait sheet; if the send
// fails, this closes it and alerts, otherwise the sheet waits for a report or the timer.
void AccountController::sendUSSDCmd(const QString& code)
{
    CNSLOG(CNSLog::Normal, "USSD Send: %s", qUtf8Printable(code));
    // A missing channel gives -1 and so takes the same failure path as a refused message.
    const int sent = _workNotification
        ? _workNotification->sendASyncWorkMessage(
              WM::USSD_SENDCMD, { { WM::VALUE_OBJECT, QVariant::fromValue(BLUssdSendCmdInfo { kAccountOpSend, code }) } })
        : -1;
    if (sent != 0) {
        CNSLOG(CNSLog::Error, "USSD code not sent: %d", sent);
        setUIBlock(false);
        alert(QStringLiteral("IDS_NO_USSD_SERVICE"));
        return;
    }
    // Marked only after a successful send; sendUSSDCancelCmd() compares it to see whether this
    // session has a dialogue to cancel.
    m_dialogueSession = m_session;
}

void AccountController::sendUSSDCancelCmd()
{
    // Only a dialogue this session opened is cancelled; after a reset there is none.
    if (!m_context.facts.getIfDeviceFoundOK() || !_workNotification || m_dialogueSession != m_session)
        return;
    // The result is not awaited, and handleUSSDSendCmd() drops the reply. The session mark stays,
    // so a later cancel in the same session is sent as well.
    _workNotification->sendASyncWorkMessage(
        WM::USSD_SENDCMD, { { WM::VALUE_OBJECT, QVariant::fromValue(BLUssdSendCmdInfo { kAccountOpCancel, QString() }) } });
}

void AccountController::handleUSSDSendCmd(const QVariantMap& reply)
{
    // Replies fan out to every module that observes the name: only ours count.
    if (WorkNotification::GetRequester(reply) != className())
        return;
    // The reply to a cancel says nothing about a waiting code, so even a failed cancel must not
    // close the wait sheet.
    const QVariant request = WorkNotification::GetUserInfo(reply);
    if (request.canConvert<BLUssdSendCmdInfo>() && request.value<BLUssdSendCmdInfo>().nOpCode == kAccountOpCancel)
        return;
    // Success only means the code went out: the wait sheet stays for the network's report. A
    // failure arriving after the wait has ended raises no second alert.
    if (WorkNotification::GetErrorCode(reply) == 0 || !m_waiting)
        return;
    setUIBlock(false);
    alert(QStringLiteral("IDS_NO_USSD_SERVICE"));
}

void AccountController::handleUSSDReceiveUSSD(const QVariantMap& reply)
{
    // Waiting ends before the reply is examined, so a failed or unreadable report also releases
    // the user. The inputs are emptied for the next step.
    setUIBlock(false);
    clearUI();
    const QVariant value = WorkNotification::GetValueObject(reply);
    if (WorkNotification::GetErrorCode(reply) != 0 || !value.canConvert<BLUssdReceive>())
        return;
    const BLUssdReceive answer = value.value<BLUssdReceive>();
    // A network time-out usually comes without text: it ends the dialogue all the same.
    if (answer.nReportType == kAccountReportTimeOut) {
        if (_winCommonShow)
            _winCommonShow->closeSheet();
        return;
    }
    // A report without text has nothing to show, and ending the wait above was all it needed.
    if (answer.strContent.isEmpty())
        return;
    CNSLOG(CNSLog::Normal, "ussdReceive text:%s", qUtf8Printable(answer.strContent));
    if (answer.nReportType == kAccountReportFurtherAction) {
        ensureSheets();
        _winCommonShow->infoLabel()->setText(answer.strContent);
        // Ties the sheet to this session, so its buttons act only until the next reset().
        m_replySession = m_session;
        showSecondUSSDWindow();
        return;
    }
    // The message belongs to the window the user is in, or to the main window when the application
    // has no active one.
    QWidget* keyWindow = QApplication::activeWindow();
    showMessage(answer.strContent, keyWindow ? keyWindow : APPShell::getMainWindow());
}

// ---- the reply sheet ------------------------------------------------------------------------------

void AccountController::showSecondUSSDWindow()
{
    ensureSheets();
    // A sheet already open stays as it is; its caller has just replaced the text.
    if (_winCommonShow->isVisible())
        return;
    QWidget* window = APPShell::getModalWindow();
    // The window flags are passed along because setParent() without them would turn the sheet into
    // an embedded child widget.
    if (_winCommonShow->parentWidget() != window)
        _winCommonShow->setParent(window, _winCommonShow->windowFlags());
    _winCommonShow->openAsSheet();
}

void AccountController::actionForERASend()
{
    // The sheet closes in any case, but only a reply sheet of the current session with a live
    // channel may send.
    const bool ours = m_replySession == m_session && _workNotification;
    if (_winCommonShow)
        _winCommonShow->closeSheet();
    if (!ours)
        return;
    const QString answer = _winCommonShow ? _winCommonShow->answerField()->text() : QString();
    // An empty answer closes the sheet without sending anything, and no cancel goes out either.
    if (answer.isEmpty())
        return;
    // The answer goes out as typed, without the template step of the menu codes. It is written to
    // the history before the send, so an answer that fails to go out is listed too.
    WriteHistory(_winCommonShow->sendButton()->text(), answer);
    setUIBlock(true);
    sendUSSDCmd(answer);
}

void AccountController::actionForERAClose()
{
    // A sheet from before a reset closes silently; one of this session also cancels the dialogue
    // the network is holding open.
    const bool ours = m_replySession == m_session;
    if (_winCommonShow)
        _winCommonShow->closeSheet();
    if (ours)
        sendUSSDCancelCmd();
}

// ---- waiting, history, controls ------------------------------------------------------------------

void AccountController::setUIBlock(bool block)
{
    // Both directions use the wait sheet without a null check, so it has to exist from here on.
    ensureSheets();
    if (block) {
        m_waiting = true;
        _winWaitting->startIndicator(true);
        QWidget* window = APPShell::getMainWindow();
        if (_winWaitting->parentWidget() != window)
            _winWaitting->setParent(window, _winWaitting->windowFlags());
        if (!_winWaitting->isVisible())
            _winWaitting->openAsSheet();
        // A running timer is released first, so a second send starts the full wait again instead
        // of inheriting what was left.
        CommonFunction::releaseTimer(m_context.scheduler, _timerTracker);
        // The tracker is cleared first, so the release inside setUIBlock(false) does not touch a
        // timer that has already fired.
        _timerTracker = m_context.scheduler.postAfter(kWaitTimeoutMs, [this] {
            _timerTracker.reset();
            actionTimeout();
        });
        return;
    }
    // From here on a late failure reply to the send is ignored by handleUSSDSendCmd().
    m_waiting = false;
    CommonFunction::releaseTimer(m_context.scheduler, _timerTracker);
    _winWaitting->startIndicator(false);
    _winWaitting->closeSheet();
}

// Ends the wait on this side only: no cancel is sent, and a report that comes later is still
// shown.
void AccountController::actionTimeout()
{
    setUIBlock(false);
    alert(QStringLiteral("IDS_TIME_OUT"));
}

void AccountController::WriteHistory(const QString& title, const QString& code)
{
    // Builds a line such as "<time> Send(1)". The three values are filled in by one arg() call, so
    // a percent sign in the code is not taken for a placeholder.
    _history.addEntry(QStringLiteral("%1 %2(%3)\r\n")
                          .arg(ConvertUtilty::DateStringWithoutZone(QDateTime::currentDateTime(), m_context.edition), title, code));
    QString shown = _history.text();
    // The history keeps its CR LF line ends; only the copy for the text view is reduced to LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_views->_textViewHistory->setPlainText(shown);
}

void AccountController::setUIEnable(bool enable)
{
    for (QPushButton* button : m_views->_cmdButtonCArray)
        button->setEnabled(enable);
}

// Switches the visibility of all buttons and inputs at once. The title and prompt are cleared
// whichever way it is called.
void AccountController::setUIHiden(bool hide)
{
    AccountView& v = *m_views;
    for (QPushButton* button : v._cmdButtonCArray)
        button->setHidden(hide);
    for (std::size_t k = 0; k < v._inputCArray.size(); ++k) {
        v._inputCArray[k]->setHidden(hide);
        v._inputTitleCArray[k]->setHidden(hide);
    }
    v._lableCommonViewTitle->clear();
    v._lableCommonViewStrings->clear();
}

// Empties the page's inputs and the reply sheet's answer, so the next dialogue step starts without
// the former answer.
void AccountController::clearUI()
{
    for (NSTextFieldEx* field : m_views->_inputCArray)
        field->clear();
    if (_winCommonShow)
        _winCommonShow->answerField()->clear();
}

void AccountController::alert(const QString& key)
{
    showMessage(localizedText(key), APPShell::getMainWindow());
}

void AccountController::showMessage(const QString& text, QWidget* window)
{
    APPShell* shell = g_APPShell();
    // Without a shell the text is not displayed, and only the log records that.
    if (!shell) {
        CNSLOG(CNSLog::Error, "no shell for a message box");
        return;
    }
    shell->messageOK(text, window);
}

// Cancels the dialogue when this module was the one shown last, then remembers the new one. Going
// from here to another module cancels; arriving from elsewhere does not. reset() clears the
// memory, so the first change after it never cancels.
void AccountController::handleModuleIsChanged(const QString& current)
{
    if (_lastModuleID == moduleIdentifier())
        sendUSSDCancelCmd();
    _lastModuleID = current;
}

// Converts to the numbering that groups use in nTypeFor: 0 becomes 2 and 1 stays 1. Any other
// value becomes 0, which as a paid type matches only the groups meant for everyone.
int AccountController::paidTypeFromInternalType(int internalType)
{
    switch (internalType) {
    case 0: return 2;
    case 1: return 1;
    default: return 0;
    }
}
