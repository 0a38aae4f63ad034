/*
 * Runs a USSD menu: the chosen row shows a help page, and Send passes a fixed or typed code to the
 * modem through WorkNotification. The constructor builds the views and shows the first row, but
 * sending works only between initModule, which opens the channel, and reset, which drops it. A
 * sent code starts the wait sheet and its timer; a network answer, a refused command or the
 * time-out ends both. An answer that asks for more sets m_dialogueOpen and opens the reply sheet,
 * and that flag decides whether a later reply or cancel may go out. Links in the help pages are
 * sorted by linkTarget.
 */
#include "Module/Account/AccountController_Zanterra.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Shell/APPShell.h"
#include "Module/Account/USSDCodeFilter.h"
#include "Shell/LocalizedText.h"
#include "Platform/Bundle.h"
#include "Platform/DesktopOpener.h"
#include "Platform/NotificationCenter.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <array>

namespace WM = WorkMessage;

namespace {

// The two page names are the keys under which awakeFromNib adds the tabs and
// actionListSelectChanged switches to them.
const QString kZanterraCommonPage = QStringLiteral("ACCOUNT_TAB_COMMON");
const QString kZanterraHistoryPage = QStringLiteral("ACCOUNT_TAB_HISTORY");
// Pages are loaded from this folder, and linkTarget lets the view follow file links only inside
// it.
const QString kZanterraPagesFolder = QStringLiteral("WebUSSD");

// Index = the language's number; empty entries match nothing.
constexpr std::array<const char*, 24> kZanterraLanguages = {
    "en", "nl", "fr", "de", "el", "it", "pl", "", "", "", "", "",
    "",   "",   "",   "",   "",   "",   "",   "", "", "", "", "vi",
};

// The position of a key is its row number, so the order must agree with the Row constants that the
// rest of the class compares with.
const char* const kZanterraMenuKeys[AccountController_Zanterra::kMenuRows] = {
    "IDS_ZANTERRA_BALANCE", "IDS_ZANTERRA_HOTBILL", "IDS_ZANTERRA_RECHARGE", "IDS_ZANTERRA_COMMAND",
    "IDS_ACCOUNT_HISTORY",
};

// Rows with a code field send what the user typed; actionUSSDSend takes the code of the other rows
// from fixedCode.
bool zanterraRowHasCodeField(int row)
{
    return row == AccountController_Zanterra::RowRecharge || row == AccountController_Zanterra::RowCommand;
}

QString zanterraNow(Edition edition)
{
    return ConvertUtilty::DateStringWithoutZone(QDateTime::currentDateTime(), edition);
}

} // namespace

// Edition B leaves the code field as typed; A and C have actionForUSSDCodeInput strip it while the
// user types.
AccountController_Zanterra::Profile AccountController_Zanterra::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::B: return { .filtersCodeField = false };
    case Edition::A:
    case Edition::C: break;
    }
    return { .filtersCodeField = true };
}

AccountController_Zanterra::AccountController_Zanterra(const ModuleContext& context, DesktopOpener& opener,
                                                       LanguageSource languages, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_profile(profileFor(context.edition)),
      m_opener(opener),
      m_languages(std::move(languages))
{
    // Must come before awakeFromNib, which loads the first page and picks its file by this
    // language. It is read only here, so a later change of the preferred language has no effect on
    // this object.
    _nCurrentlanguage = getCurrentLanguage();
    m_views = AccountZanterraWindow::buildViews();
    _tabAgent = std::make_unique<ImageTabItemAgent>(
        m_views._view, BundleImage::named(QStringLiteral("Main_BTN_Account"), QStringLiteral("PNG")),
        moduleIdentifier(), localizedText(QStringLiteral("IDS_ACCOUNT")));
    WebView* web = m_views._webViewTitle;
    // Both web delegates are set before awakeFromNib loads the first page, so that load already
    // finds them in place.
    web->setPolicyDelegate(this, [this](WebView* sender, const QUrl& url) {
        return webViewDecidePolicyForNavigationAction(sender, url);
    });
    web->setUIDelegate(this, [this](WebView* sender, const QUrl& request) {
        return webViewCreateWebViewWithRequest(sender, request);
    });
    if (m_profile.filtersCodeField)
        m_views._txtUSSDCode->setTextChangeActionTarget(this, [this] { actionForUSSDCodeInput(); });
    QObject::connect(m_views._btnUSSDSend, &QPushButton::clicked, this, [this] { actionUSSDSend(); });
    ensureWaitSheet();
    ensureReplySheet();
    awakeFromNib();
}

AccountController_Zanterra::~AccountController_Zanterra()
{
    // The timer task and the channel's handlers hold a bare pointer to this object, so both go
    // before anything else is torn down.
    CommonFunction::releaseTimer(m_context.scheduler, _timerTracker);
    dropChannel();
    // The sheets are reparented to the shell's windows when shown, so they are deleted here by
    // hand and not left to a parent.
    delete _winWaitting.window.data();
    delete _winCommonShow.window.data();
    // The tab agent deletes the view only while no host placed it.
}

// ---- set-up ----------------------------------------------------------------------------------

void AccountController_Zanterra::awakeFromNib()
{
    _tabViewFrame = std::make_unique<TabViewFrame>(1, 2);
    _tabViewFrame->addView(m_views._viewCommon, kZanterraCommonPage);
    _tabViewFrame->addView(m_views._viewHistory, kZanterraHistoryPage);
    QWidget* frame = _tabViewFrame->view();
    frame->setParent(m_views._view);
    CommonFunction::setBottomLeftFrame(frame, AccountZanterraWindow::kTabFrame);
    CommonFunction::setTextBold2Button(m_views._btnUSSDSend);
    localizedUIComponent();
    // The code field and Send stay disabled until initModule has opened a channel to send through.
    setUIEnable(false);

    // The rows and the first service are the program's doing: no cancel goes out for them, so
    // the list's action is connected only afterwards.
    SelectList* menu = m_views._selectlist;
    for (const char* key : kZanterraMenuKeys)
        menu->addListItem(localizedText(QString::fromLatin1(key)));
    menu->selectItemByIndex(RowBalance);
    // Set by hand because the list's action is not connected yet; actionUSSDSend reads this index
    // to choose the code.
    _nCurrentSelectUSSDIndex = RowBalance;
    _tabViewFrame->switchTab(kZanterraCommonPage);
    switchUSSDMenuItem(RowBalance);
    menu->setTarget(this);
    menu->setActionItemSelectedChanged([this](SelectList*) { actionListSelectChanged(); });
}

void AccountController_Zanterra::localizedUIComponent()
{
    m_views._lblAccountTitle->setText(localizedText(QStringLiteral("IDS_ACCOUNT")));
    m_views._lblHistoryTitle->setText(localizedText(QStringLiteral("IDS_ACCOUNT_COMMAND_HISTORY")));
    m_views._btnUSSDSend->setText(localizedText(QStringLiteral("IDS_SEND")));
}

// Called again before each wait, so a sheet that was destroyed in the meantime, for example with
// its parent window, is built anew.
void AccountController_Zanterra::ensureWaitSheet()
{
    if (_winWaitting.window)
        return;
    _winWaitting = AccountZanterraWindow::buildWaitSheet();
    // The wait ends with the answer or the time-out, never by Escape.
    _winWaitting.window->setRejectHandler([] {});
}

// A rebuilt sheet has new buttons, so the texts, the click connections and the reject handler are
// all set again here.
void AccountController_Zanterra::ensureReplySheet()
{
    if (_winCommonShow.window)
        return;
    _winCommonShow = AccountZanterraWindow::buildReplySheet();
    _winCommonShow.send->setText(localizedText(QStringLiteral("IDS_SEND")));
    _winCommonShow.close->setText(localizedText(QStringLiteral("IDS_CLOSE")));
    QObject::connect(_winCommonShow.send, &QPushButton::clicked, this, [this] { actionForERASend(); });
    QObject::connect(_winCommonShow.close, &QPushButton::clicked, this, [this] { actionForERAClose(); });
    // Escape and the close box are Close.
    _winCommonShow.window->setRejectHandler([this] { actionForERAClose(); });
}

QWidget* AccountController_Zanterra::view()
{
    return m_views._view;
}

// ---- module contract ---------------------------------------------------------------------------

void AccountController_Zanterra::initModule()
{
    // A start without a reset in between is allowed: the old channel, a running wait and an open
    // dialogue are ended before the new channel is made.
    dropChannel();
    setUIBlock(false);
    // A reply sheet still open from before does no harm after this: its Send and Close both check
    // the flag and send nothing.
    m_dialogueOpen = false;
    // The name given here is the one handleUSSDSendCmd compares a reply's requester with, so the
    // two must stay the same.
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    using Handler = void (AccountController_Zanterra::*)(const QVariantMap&);
    // dropChannel unregisters the same three names; a message added here has to be added there
    // too.
    const std::pair<const QString*, Handler> handlers[] = {
        { &WM::USSD_SENDCMD, &AccountController_Zanterra::handleUSSDSendCmd },
        { &WM::RPT_RECEIVE_USSD, &AccountController_Zanterra::handleUSSDReceiveUSSD },
        { &WM::SYSTEM_GET_EQUIPMENT_INFO, &AccountController_Zanterra::handleGetEquipmentInfo },
    };
    // The handler is captured by value because the table is a local that is gone when replies
    // arrive.
    for (const auto& [name, handler] : handlers)
        _workNotification->regeditNotifySelector(
            *name, [this, handler](const QString&, const QVariantMap& reply, const void*) { (this->*handler)(reply); });
    setUIEnable(true);
    m_history.clear();
    showHistory();
    // The main window asked for the equipment before this module existed: its record stands for
    // that reply. Later replies still come to the handler.
    const DeviceInfo device = m_context.facts.getDeviceInfo();
    if (device.blOK)
        takeEquipmentRecord(true, device.strImsi);
}

void AccountController_Zanterra::reset()
{
    // Stops the timer and closes the wait sheet first, so no time-out can write to the history
    // after it is cleared below.
    setUIBlock(false);
    // The sheet is closed directly and not through actionForERAClose, which would send a cancel
    // for an open dialogue.
    closeSecondUSSDWindow();
    m_dialogueOpen = false;
    dropChannel();
    m_history.clear();
    showHistory();
    setUIEnable(false);
    _blDeviceOK = false;
}

void AccountController_Zanterra::dropChannel()
{
    // Reached from initModule, reset and the destructor, so a second call with no channel must do
    // nothing.
    if (!_workNotification)
        return;
    for (const QString* name : { &WM::USSD_SENDCMD, &WM::RPT_RECEIVE_USSD, &WM::SYSTEM_GET_EQUIPMENT_INFO })
        _workNotification->unregeditNotifySelector(*name);
    _workNotification.reset();
}

// ---- replies -----------------------------------------------------------------------------------

void AccountController_Zanterra::handleGetEquipmentInfo(const QVariantMap& reply)
{
    // A failed reply changes nothing: the controls and _blDeviceOK keep their last state.
    if (WorkNotification::GetErrorCode(reply) != 0)
        return;
    const BLEquipmentInfo info = WorkNotification::GetValueObject(reply).value<BLEquipmentInfo>();
    takeEquipmentRecord(true, info.strImsi);
}

void AccountController_Zanterra::takeEquipmentRecord(bool ok, const QString& imsi)
{
    // This only ever enables the controls. An empty IMSI leaves them as they are, and reset is
    // what disables them.
    _blDeviceOK = ok;
    if (!imsi.isEmpty())
        setUIEnable(true);
}

void AccountController_Zanterra::handleUSSDSendCmd(const QVariantMap& reply)
{
    // Another module's request is not ours to answer.
    const QString requester = WorkNotification::GetRequester(reply);
    // A reply without a requester counts as this module's own.
    if (!requester.isEmpty() && requester != className())
        return;
    // Operation 1 is the cancel from sendUSSDCancelCmd. Its result is dropped, because a failed
    // cancel would otherwise end the wait of a newer command and show the "no service" message.
    const QVariant request = WorkNotification::GetUserInfo(reply);
    if (request.canConvert<BLUssdSendCmdInfo>() && request.value<BLUssdSendCmdInfo>().nOpCode == 1)
        return;
    // Success does not end the wait: the text comes separately to handleUSSDReceiveUSSD, and until
    // then the wait sheet and the timer stay.
    if (WorkNotification::GetErrorCode(reply) == 0)
        return;
    setUIBlock(false);
    m_dialogueOpen = false;
    const QString text = localizedText(QStringLiteral("IDS_NO_USSD_SERVICE"));
    appendHistoryLine(text);
    showHistory();
    message(text);
}

void AccountController_Zanterra::handleUSSDReceiveUSSD(const QVariantMap& reply)
{
    // The wait ends and the fields are emptied for every report, even one whose value object is
    // not a BLUssdReceive and is ignored below.
    setUIBlock(false);
    clearUI();
    const QVariant object = WorkNotification::GetValueObject(reply);
    if (!object.canConvert<BLUssdReceive>())
        return;
    const BLUssdReceive answer = object.value<BLUssdReceive>();
    // Each answer decides the state afresh: any type other than kReportFurtherAction closes the
    // dialogue, so a later Close or menu change sends no cancel.
    m_dialogueOpen = answer.nReportType == kReportFurtherAction;
    if (!answer.strContent.isEmpty()) {
        CNSLOG(CNSLog::Normal, "ussdReceive text:%s", qUtf8Printable(answer.strContent));
        appendHistoryLine(answer.strContent);
        if (answer.nReportType == kReportFurtherAction) {
            // The text is set before the sheet is shown. When the sheet is already open,
            // showSecondUSSDWindow returns early and the user just sees the new text.
            ensureReplySheet();
            _winCommonShow.info->setText(answer.strContent);
            showSecondUSSDWindow();
        } else {
            message(answer.strContent, keyWindow());
        }
    }
    // The network gave up on the dialogue: usually without a text.
    if (answer.nReportType == kReportTimeOut) {
        // A time-out report that does carry a text leaves two lines in the history, the text and
        // then this one.
        appendHistoryLine(localizedText(QStringLiteral("IDS_TIME_OUT")));
        closeSecondUSSDWindow();
    }
    showHistory();
}

// ---- actions -----------------------------------------------------------------------------------

void AccountController_Zanterra::actionListSelectChanged()
{
    const int row = m_views._selectlist->selectionIndex();
    if (row < 0)
        return;
    _nCurrentSelectUSSDIndex = row;
    // Returns before the cancel at the end, so looking at the history keeps an open dialogue
    // alive; choosing any other row gives it up.
    if (row == RowHistory) {
        _tabViewFrame->switchTab(kZanterraHistoryPage);
        return;
    }
    _tabViewFrame->switchTab(kZanterraCommonPage);
    switchUSSDMenuItem(row);
    sendUSSDCancelCmd();
}

void AccountController_Zanterra::switchUSSDMenuItem(int row)
{
    // The button and the field are set before the page is looked up, so a missing page leaves the
    // old one in the view while the row still works.
    m_views._btnUSSDSend->show();
    m_views._txtUSSDCode->clear();
    m_views._txtUSSDCode->setVisible(zanterraRowHasCodeField(row));
    const QString page = pageName(row, _nCurrentlanguage);
    if (page.isEmpty())
        return;
    const QString path = Bundle::main()->pathForResource(page, QStringLiteral("html"), kZanterraPagesFolder);
    if (path.isEmpty()) {
        CNSLOG(CNSLog::Warnning, "Account: no page \"%s\"", qUtf8Printable(page));
        return;
    }
    m_views._webViewTitle->loadFileUrl(QUrl::fromLocalFile(path));
}

void AccountController_Zanterra::actionForUSSDCodeInput()
{
    NSTextFieldEx* field = m_views._txtUSSDCode;
    const QString text = field->text();
    const QString kept = USSDCodeFilter::filtered(text);
    // Text that needs no change is not set again, which leaves the cursor and selection alone
    // during normal typing.
    if (kept == text)
        return;
    // The cursor stays after the characters that were before it and are kept.
    const int cursor = static_cast<int>(USSDCodeFilter::filtered(text.left(field->cursorPosition())).size());
    // The cursor was worked out from the filtered part left of it: at position 5 with one
    // character dropped before it, it goes to 4. It is restored after setText, which moves it.
    field->setText(kept);
    field->setCursorPosition(cursor);
}

void AccountController_Zanterra::actionUSSDSend()
{
    if (!_workNotification) {
        CNSLOG(CNSLog::Warnning, "Account: Send before the module was started, ignored");
        return;
    }
    const int row = _nCurrentSelectUSSDIndex;
    // The history row has neither a field nor a fixed code, so it would end in the same
    // invalid-input message as an empty field.
    const QString code = zanterraRowHasCodeField(row) ? m_views._txtUSSDCode->text() : fixedCode(row);
    if (code.isEmpty()) {
        message(localizedText(QStringLiteral("IDS_INVALID_INPUT")));
        return;
    }
    // All three values go into one arg call, which fills them in a single pass, so a "%1" typed in
    // the code is not taken for a placeholder.
    m_history.addEntry(QStringLiteral("%1 %2(%3)\r\n").arg(zanterraNow(m_context.edition), code, m_views._btnUSSDSend->text()));
    showHistory();
    // The wait starts before the code goes out, so whichever handler answers finds it running and
    // can end it.
    setUIBlock(true);
    sendUSSDCmd(code);
}

void AccountController_Zanterra::actionForERASend()
{
    // Read before the sheet closes; the sheet closes in every case, even when the answer is empty
    // and nothing is sent.
    const QString answer = _winCommonShow.answer ? _winCommonShow.answer->text() : QString();
    closeSecondUSSDWindow();
    // A sheet left from before the last start answers nothing.
    if (!m_dialogueOpen || !_workNotification || answer.isEmpty())
        return;
    m_history.appendLine(QStringLiteral("%1 %2(%3)\r\n").arg(zanterraNow(m_context.edition), _winCommonShow.send->text(), answer));
    showHistory();
    setUIBlock(true);
    sendUSSDCmd(answer);
}

void AccountController_Zanterra::actionForERAClose()
{
    // Also reached by Escape and the close box. With no open dialogue the cancel below does
    // nothing, so Close is harmless on an old sheet.
    closeSecondUSSDWindow();
    sendUSSDCancelCmd();
}

void AccountController_Zanterra::actionTimeout()
{
    // The task has just run, so its id is forgotten before setUIBlock would try to release it.
    // m_dialogueOpen is left alone: if a reply in a dialogue got no answer, a menu change can
    // still cancel that dialogue.
    _timerTracker.reset();
    setUIBlock(false);
    const QString text = localizedText(QStringLiteral("IDS_TIME_OUT"));
    message(text);
    appendHistoryLine(text);
    showHistory();
}

// ---- web view ------------------------------------------------------------------------------------

WebView* AccountController_Zanterra::webViewCreateWebViewWithRequest(WebView* sender, const QUrl&)
{
    // A link that asks for a new window gets the existing view, so no second window is made.
    return sender;
}

WebView::Policy AccountController_Zanterra::webViewDecidePolicyForNavigationAction(WebView*, const QUrl& url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    // Only pages of the folder load in the view. Web links go to the desktop's browser, and the
    // view itself stays on its page.
    switch (linkTarget(url, pagesFolder())) {
    case LinkTarget::View: return WebView::Policy::Use;
    case LinkTarget::Browser:
        CNSLOG(CNSLog::Normal, "Account: opening %s in the browser", qPrintable(address));
        m_opener.openUrl(address);
        return WebView::Policy::Ignore;
    case LinkTarget::Nowhere: break;
    }
    CNSLOG(CNSLog::Warnning, "Account: link not followed: %s", qPrintable(address));
    return WebView::Policy::Ignore;
}

AccountController_Zanterra::LinkTarget AccountController_Zanterra::linkTarget(const QUrl& url,
                                                                              const QString& folder)
{
    if (!url.isValid())
        return LinkTarget::Nowhere;
    const QString scheme = url.scheme().toLower();
    // Needs a host as well: "http:page" has none and leads nowhere.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? LinkTarget::Nowhere : LinkTarget::Browser;
    if (!url.isLocalFile() || !url.host().isEmpty())
        return LinkTarget::Nowhere;
    // Compared without "..", links and other detours, and only files that exist.
    const QString root = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, which the next check turns into
    // Nowhere.
    const QString target = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (root.isEmpty() || target.isEmpty() || !QFileInfo(target).isFile())
        return LinkTarget::Nowhere;
    // The added slash keeps out neighbours with the same beginning: for the root "/app/WebUSSD",
    // "/app/WebUSSD/a.html" passes and "/app/WebUSSD2/a.html" does not.
    return target.startsWith(root + QLatin1Char('/')) ? LinkTarget::View : LinkTarget::Nowhere;
}

QString AccountController_Zanterra::pagesFolder()
{
    return QDir(Bundle::main()->resourcesPath()).filePath(kZanterraPagesFolder);
}

// ---- tables --------------------------------------------------------------------------------------

int AccountController_Zanterra::languageIndex(const QString& language)
{
    // Zero stands for "en" and for every language not in the table. The match is exact, so "vi"
    // gives 23 but "vi-VN" gives 0.
    int index = 0;
    for (std::size_t i = 0; i < kZanterraLanguages.size(); ++i)
        if (kZanterraLanguages[i][0] != '\0' && language == QLatin1String(kZanterraLanguages[i]))
            index = static_cast<int>(i);
    return index;
}

int AccountController_Zanterra::getCurrentLanguage() const
{
    // Only the first preferred language counts; with no source or an empty list the result is 0.
    const QStringList languages = m_languages ? m_languages() : QStringList();
    return languages.isEmpty() ? 0 : languageIndex(languages.front());
}

QString AccountController_Zanterra::pageName(int row, int language)
{
    static const char* const names[] = { "Balance", "Hot Bill", "Recharge", "Command" };
    // The table has one name for each row before RowHistory, in row order. A row added there needs
    // a name here, or the lookup would read past the end.
    if (row < 0 || row >= RowHistory)
        return QString();
    QString name = QString::fromLatin1(names[row]);
    // The Vietnamese pages differ only by this suffix, for example "Hot Bill_vt"; every other
    // language gets the plain page.
    if (language == kVietnameseLanguage)
        name += QStringLiteral("_vt");
    return name;
}

// The empty default is what makes actionUSSDSend report invalid input for a row without a code of
// its own.
QString AccountController_Zanterra::fixedCode(int row)
{
    switch (row) {
    case RowBalance: return QStringLiteral("*101#");
    case RowHotBill: return QStringLiteral("*112#");
    default: return QString();
    }
}

// ---- sending and the window ------------------------------------------------------------------------

bool AccountController_Zanterra::sendUSSDCmd(const QString& code)
{
    if (!_workNotification)
        return false;
    QVariantMap request;
    // Operation 0 marks a command and 1 a cancel; handleUSSDSendCmd tells their replies apart by
    // this number.
    WorkNotification::SetValueObject(request, QVariant::fromValue(BLUssdSendCmdInfo { 0, code }));
    // True means only that the request was accepted for sending, not that the network answered.
    return _workNotification->sendASyncWorkMessage(WM::USSD_SENDCMD, request) == 0;
}

void AccountController_Zanterra::sendUSSDCancelCmd()
{
    // Only a dialogue of this start that still waits for the user's answer is cancelled.
    if (!m_dialogueOpen || !_workNotification)
        return;
    // Cleared before the device check, so the dialogue is forgotten even when no device is there
    // to cancel it, and a second call sends nothing.
    m_dialogueOpen = false;
    if (!m_context.facts.getIfDeviceFoundOK())
        return;
    QVariantMap request;
    WorkNotification::SetValueObject(request, QVariant::fromValue(BLUssdSendCmdInfo { 1, QString() }));
    _workNotification->sendASyncWorkMessage(WM::USSD_SENDCMD, request);
}

void AccountController_Zanterra::setUIBlock(bool block)
{
    // Released both when a wait starts and when it ends, so at most one timer runs and a new wait
    // gets its full time.
    CommonFunction::releaseTimer(m_context.scheduler, _timerTracker);
    if (!block) {
        // The range 0 to 1 stops the busy animation that the range 0 to 0 below starts.
        if (_winWaitting.indicator)
            _winWaitting.indicator->setRange(0, 1);
        if (_winWaitting.window && _winWaitting.window->isVisible())
            _winWaitting.window->closeSheet();
        return;
    }
    ensureWaitSheet();
    _winWaitting.indicator->setRange(0, 0);
    QWidget* mainWindow = APPShell::getMainWindow();
    // The main window can differ from one wait to the next. The flags are passed along because
    // setParent without them would turn the sheet into an embedded child widget.
    if (_winWaitting.window->parentWidget() != mainWindow)
        _winWaitting.window->setParent(mainWindow, _winWaitting.window->windowFlags());
    _winWaitting.window->openAsSheet();
    _timerTracker = m_context.scheduler.postAfter(kWaitTimeoutMs, [this] { actionTimeout(); });
}

void AccountController_Zanterra::setUIEnable(bool enable)
{
    m_views._txtUSSDCode->setEnabled(enable);
    m_views._btnUSSDSend->setEnabled(enable);
}

void AccountController_Zanterra::clearUI()
{
    m_views._txtUSSDCode->clear();
    // Emptied with each report, so the reply to the next question does not start with the last
    // answer.
    if (_winCommonShow.answer)
        _winCommonShow.answer->clear();
}

void AccountController_Zanterra::showSecondUSSDWindow()
{
    ensureReplySheet();
    SheetDialog* sheet = _winCommonShow.window;
    if (sheet->isVisible())
        return;
    // Uses the modal window as parent, unlike the wait sheet, so the reply sheet opens over
    // whatever is modal at that moment.
    QWidget* window = APPShell::getModalWindow();
    if (sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags());
    sheet->openAsSheet();
}

void AccountController_Zanterra::closeSecondUSSDWindow()
{
    if (_winCommonShow.window && _winCommonShow.window->isVisible())
        _winCommonShow.window->closeSheet();
}

void AccountController_Zanterra::showHistory()
{
    // The history keeps CRLF line ends; the view shows one line break for each.
    QString shown = m_history.text();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_views._textViewHistory->setPlainText(shown);
    // Scrolls to the newest line, since setPlainText puts the view back at the top.
    m_views._textViewHistory->moveCursor(QTextCursor::End);
}

void AccountController_Zanterra::appendHistoryLine(const QString& text)
{
    // The line must end in CRLF like the other entries, because showHistory turns exactly that
    // pair into a line break.
    m_history.appendLine(QStringLiteral("%1 %2\r\n").arg(zanterraNow(m_context.edition), text));
}

QWidget* AccountController_Zanterra::keyWindow()
{
    // No window is active while the user works in another program; the main window is used then.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return APPShell::getMainWindow();
}

void AccountController_Zanterra::message(const QString& text, QWidget* window)
{
    // Callers that pass no window get the main window. Without a running shell the alert sheet is
    // opened directly, so the text is still shown.
    if (!window)
        window = APPShell::getMainWindow();
    if (APPShell* shell = g_APPShell())
        shell->messageOK(text, window);
    else
        APPShell::beginAlertSheet(QString(), text, localizedText(QStringLiteral("IDS_OK")), QString(), {}, {},
                                  QVariant(), window);
}
