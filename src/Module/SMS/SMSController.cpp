/*
 * Runs one SMS page: it builds the widgets, fills five boxes from the computer's store and the
 * modem, and shows, archives and exports their messages. The constructor builds the page once;
 * initModule creates the store and the channel, and reset drops them again, so code that may run
 * in between checks both for null. After SMS_INIT, each good reply sends the next request: list,
 * storage state, service centre. The model holds the rows by box number, which is also the tab
 * index. Editing, sending and deleting go to the compose flow, the settings to the settings flow.
 */
#include "Module/SMS/SMSController.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSSwitchButtons.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/RecordListTable.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/PopupWindow.h"
#include "GUIUtility/SelectList.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookService.h"
#include "Module/SMS/SMSBoxTable.h"
#include "Module/SMS/SMSBoxes.h"
#include "Module/SMS/SMSComposeFlow.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSExportPanel.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSNewMessageSheet.h"
#include "Module/SMS/SMSSettingsFlow.h"
#include "Module/SMS/SMSStorage.h"
#include "Module/SMS/SMSStoreFullness.h"
#include "Platform/PreferredLanguages.h"
#include "SystemUtility/AppConfig.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QStyle>

#include <algorithm>

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

// Page frames in bottom-left numbers of the 644 x 300 page.
constexpr int kSmsPageWidth = 644;
constexpr int kSmsPageHeight = 300;
// Array order is box order: inbox, outbox, sent, drafts, archive. The buttons step by 96, so the
// last one ends at 549 + 92 = 641, inside the page width of 644.
const QRectF kSmsPageBoxButtons[5] = {
    { 165, 270, 92, 26 }, { 261, 270, 92, 26 }, { 357, 270, 92, 26 }, { 453, 270, 92, 26 }, { 549, 270, 92, 26 }
};
// The bar, table and viewer share the left edge 165 and end at 165 + 479 = 644, the page's right
// edge. The table's top, 128 + 112 = 240, meets the bar's bottom, so changing one height means
// moving its neighbours.
const QRectF kSmsPageOperatorBar(165, 240, 479, 27);
const QPointF kSmsPageOperatorBarImage(165, 240);
const QRectF kSmsPageTable(165, 128, 479, 112);
const QRectF kSmsPageViewer(165, 40, 479, 84);
const QRectF kSmsPageToolButtons[5] = {
    { 165, 6, 90, 28 }, { 261, 6, 90, 28 }, { 357, 6, 90, 28 }, { 453, 6, 90, 28 }, { 549, 6, 90, 28 }
};
// Entry 0 is the SIM row and entry 1 the ME row, for the images and the labels alike.
const QRectF kSmsPageStoreImages[2] = { { 10, 82, 16, 16 }, { 10, 58, 16, 16 } };
const QRectF kSmsPageStoreLabels[2] = { { 32, 80, 128, 20 }, { 32, 56, 128, 20 } };

// A status report's message type (the worker's "nType").
constexpr int kSmsCoreStatusReportType = 2;
// Packet types: a later part of a concatenated message, a replacement message.
constexpr int kSmsCoreLaterPart = 2;
constexpr int kSmsCoreReplacement = 3;

QPushButton* smsCoreButton(QWidget* parent, const QRectF& frame, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps the Enter key from pressing the button when the page sits in a dialog.
    button->setAutoDefault(false);
    CommonFunction::setBottomLeftFrame(button, frame);
    return button;
}

QLabel* smsCoreLabel(QWidget* parent, const QRectF& frame, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps a "<" in a label from being read as markup.
    label->setTextFormat(Qt::PlainText);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

QString smsCoreText(const char* key)
{
    return localizedText(QString::fromLatin1(key));
}

} // namespace

// The order of the body matters: the table exists before the model that is handed to it, and
// awakeFromNib comes last because it uses both. The replies registered here are only recorded,
// since the channel does not exist until initModule.
SMSController::SMSController(const ModuleContext& context, QString userDataFolder)
    : SMSBoxPage(context.scheduler, { QStringLiteral("SMS init"), QStringLiteral("SMS list"),
                                      QStringLiteral("SMS storage state"), QStringLiteral("SMS service centre") }),
      m_context(context),
      m_userDataFolder(std::move(userDataFolder))
{
    buildPage();
    // BoxArchive is the highest box number, so one more is the number of boxes: 4 + 1 = 5. The two
    // functions let the model ask this page for names and dates, so its rows follow the contacts
    // and the edition.
    m_model = new SMSListModel(BoxArchive + 1,
                               [this](const MessageItem& item) { return getNumbersStringByMessageItem(item); },
                               [this](const MessageItem& item) { return dateText(item.getDateTime()); }, _tableView);
    _tableView->setModel(m_model);

    m_context.center.addObserver(
        PhoneBookNotification::PHONEBOOK_UPDATE, [this](const QString&, const QVariantMap&, const void*) {
            // Names follow the contacts; the selection stays.
            m_model->refreshShown(SMSListModel::ColumnFrom);
        },
        this);
    m_context.center.addObserver(
        PhoneBookNotification::PB_INIT_COMPLETE,
        [this](const QString&, const QVariantMap& info, const void*) { handlePBInitComplete(info); }, this);

    // The compose and settings replies join the same list later, from initCompose and
    // initSettings.
    registerReply(WM::SMS_INIT, &SMSController::handleSmsInit);
    registerReply(WM::SMS_GET_LIST, &SMSController::handleSmsGetList);
    registerReply(WM::SMS_GET_STORAGE_STATE, &SMSController::handleSmsGetStorageState);
    registerReply(WM::SMS_GET_SC, &SMSController::handleSmsGetSC);
    registerReply(WM::RPT_RECEIVE_SMS, &SMSController::handleReceiveSMS);

    awakeFromNib();
}

SMSController::~SMSController()
{
    // The channel goes first, so no reply can reach a handler while the members behind it are
    // being destroyed.
    dropChannel();
    m_context.center.removeObserversOf(this);
    // The sheet is a child of the main window, which may have deleted it already; the guarded
    // pointer is null then. The same holds for the view, where deleting null does nothing.
    if (_winNewSMS)
        delete _winNewSMS.data();
    delete _view.data();
}

// ---- Page set-up ----------------------------------------------------------------------------------

void SMSController::buildPage()
{
    _view = new QWidget;
    _view->setObjectName(QStringLiteral("_view"));
    _view->resize(kSmsPageWidth, kSmsPageHeight);
    // Lets eventFilter see the page being shown, which is when a waiting load problem can be
    // reported.
    _view->installEventFilter(this);

    // Names and pointers run in parallel, and each button's position in _CArrayBtnTab becomes its
    // box number. Reordering one array alone would connect a tab to the wrong box.
    const char* boxNames[5] = { "_btnInbox", "_btnOutbox", "_btnSendItems", "_btnDraftbox", "_btnAchivebox" };
    QPushButton** boxes[5] = { &_btnInbox, &_btnOutbox, &_btnSendItems, &_btnDraftbox, &_btnAchivebox };
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = smsCoreButton(_view, kSmsPageBoxButtons[i], boxNames[i]);
        _CArrayBtnTab.append(*boxes[i]);
    }

    _frameOperatorBar = new QWidget(_view);
    _frameOperatorBar->setObjectName(QStringLiteral("_frameOperatorBar"));
    CommonFunction::setBottomLeftFrame(_frameOperatorBar, kSmsPageOperatorBar);

    _tableView = new CNSTableView(_view);
    _tableView->setObjectName(QStringLiteral("_tableView"));
    RecordListTable::setUp(_tableView);
    CommonFunction::setBottomLeftFrame(_tableView, kSmsPageTable);

    _textViewSmsViewer = new QPlainTextEdit(_view);
    _textViewSmsViewer->setObjectName(QStringLiteral("_textViewSmsViewer"));
    _textViewSmsViewer->setReadOnly(true);
    CommonFunction::setBottomLeftFrame(_textViewSmsViewer, kSmsPageViewer);

    const char* toolNames[5] = { "_btnNew", "_btnReply", "_btnForward", "_btnDelete", "_btnResend" };
    QPushButton** tools[5] = { &_btnNew, &_btnReply, &_btnForward, &_btnDelete, &_btnResend };
    for (int i = 0; i < 5; ++i)
        *tools[i] = smsCoreButton(_view, kSmsPageToolButtons[i], toolNames[i]);

    _imageSIMStore = new ImageView(_view);
    _imageSIMStore->setObjectName(QStringLiteral("_imageSIMStore"));
    CommonFunction::setBottomLeftFrame(_imageSIMStore, kSmsPageStoreImages[0]);
    _lblSIMMemory = smsCoreLabel(_view, kSmsPageStoreLabels[0], "_lblSIMMemory");
    _imageMEStore = new ImageView(_view);
    _imageMEStore->setObjectName(QStringLiteral("_imageMEStore"));
    CommonFunction::setBottomLeftFrame(_imageMEStore, kSmsPageStoreImages[1]);
    _lblMEMemory = smsCoreLabel(_view, kSmsPageStoreLabels[1], "_lblMEMemory");

    // The menu must exist before this page adds its own two items. Their actions are connected in
    // initSettings.
    buildPopupMenu();
    _menuAchieve = addMenuItem("_menuAchieve");
    _menuSaveContact = addMenuItem("_menuSaveContact");
}

void SMSController::awakeFromNib()
{
    // The id given to each button is its index, hence its box number, so actionButtonStateChanged
    // can pass the id straight to selectBoxTab.
    _switchButtons = new CNSSwitchButtons(this);
    for (int i = 0; i < _CArrayBtnTab.size(); ++i) {
        _switchButtons->addButton(_CArrayBtnTab.at(i), i);
        // A click and a state change take different ways in, but both end in selectBoxTab, which
        // holds the rules for showing a box.
        connect(_CArrayBtnTab.at(i), &QPushButton::clicked, this,
                [this, button = _CArrayBtnTab.at(i)] { actionTabSelect(button); });
    }
    _switchButtons->setActionStateChangeSelector([this] { actionButtonStateChanged(); });

    _imageSIMRead = BundleImage::named(QStringLiteral("PAGE_SMS_SIM.ico"));
    _imageSIMUnread = BundleImage::named(QStringLiteral("Page_SMS_SIM_Unread.ico"));
    _imageMERead = BundleImage::named(QStringLiteral("Page_SMS_ME.ico"));
    _imageMEUnread = BundleImage::named(QStringLiteral("Page_SMS_Me_Unread.ico"));
    _imageMACRead = BundleImage::named(QStringLiteral("PAGE_SMS_PC.ico"));
    _imageMACUnRead = BundleImage::named(QStringLiteral("PAGE_SMS_PC_Unread.ico"));
    // The order is fixed: read then unread, for SIM, ME and computer in turn.
    m_model->setIcons({ _imageSIMRead, _imageSIMUnread, _imageMERead, _imageMEUnread, _imageMACRead, _imageMACUnRead });
    _imageSIMStore->setImage(_imageSIMRead);
    _imageMEStore->setImage(_imageMERead);

    // The date column shows the longest date this edition writes whole; the text column gives
    // up the room (the viewer below shows the whole message).
    const int dateWidth = RecordListTable::widthForText(_tableView, dateText(RecordListTable::widestDate()));
    // What the columns can share without a horizontal scroll bar: the table less both frame edges
    // and less the vertical scroll bar, which is reserved even while it is hidden.
    const int inner = _tableView->width() - 2 * _tableView->frameWidth()
        - _tableView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _tableView);
    _tableView->setColumnWidth(SMSListModel::ColumnIcon, 28);
    _tableView->setColumnWidth(SMSListModel::ColumnFrom, 130);
    // The subject takes what is left, but at least 80. With an inner width of 462 and a date of
    // 120 it gets 462 - 28 - 130 - 120 = 184; from a date width of 224 on, the minimum applies and
    // the columns may overflow.
    _tableView->setColumnWidth(SMSListModel::ColumnSubject, std::max(80, inner - 28 - 130 - dateWidth));
    _tableView->setColumnWidth(SMSListModel::ColumnDateTime, dateWidth);
    // Must follow setModel, which gives the view a new selection model; a connection made before
    // it would listen to the old one.
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    // A model reset drops the selection without a selectionChanged signal, so the viewer and the
    // buttons would keep showing the old row without this connection.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { tableViewSelectionDidChange(); });
    _tableView->setInitMenuTarget(this, [this] { return initRightClickMenu(); });

    const QPixmap bar = BundleImage::named(QStringLiteral("Profile_Adv_Edit_Title.PNG"));
    // The picture lies below the operator bar in the stacking order, so it does not cover the bar.
    // A missing image leaves the page without it.
    if (!bar.isNull())
        CommonFunction::addImage(bar, _view, kSmsPageOperatorBarImage, CommonFunction::Order::Below, _frameOperatorBar);

    localLizedUIComponent();
    actionTabSelect(_btnInbox);
    enableSMSUI(false);
    updateMemoryIndication();

    // Creates m_compose, which reset and the forwards further down use without a null check, so it
    // has to happen during construction.
    initCompose();
    initSettings();
    // Runs after initSettings so that the settings view exists and is really disabled. The last
    // step of the start chain enables it.
    setSettingEnable(false);
}

void SMSController::localLizedUIComponent()
{
    _btnInbox->setText(smsCoreText("IDS_INBOX"));
    _btnOutbox->setText(smsCoreText("IDS_OUTBOX"));
    _btnSendItems->setText(smsCoreText("IDS_SENT_ITEMS"));
    _btnDraftbox->setText(smsCoreText("IDS_DRAFTS"));
    _btnAchivebox->setText(smsCoreText("IDS_ARCHIVED"));

    const std::pair<QPushButton*, const char*> tools[] = { { _btnNew, "IDS_NEW_SMS" },
                                                           { _btnReply, "IDS_REPLY" },
                                                           { _btnForward, "IDS_FORWARD" },
                                                           { _btnDelete, "IDS_DELETE" },
                                                           { _btnResend, "IDS_RESEND" } };
    for (const auto& [button, key] : tools) {
        button->setText(smsCoreText(key));
        // Tooltips guess whether their text is rich text; escaping shows a translated "<" or "&"
        // as it is written.
        button->setToolTip(smsCoreText(key).toHtmlEscaped());
    }
    _menuNew->setText(smsCoreText("IDS_NEW_SMS"));
    _menuReply->setText(smsCoreText("IDS_REPLY"));
    _menuForward->setText(smsCoreText("IDS_FORWARD"));
    _menuResend->setText(smsCoreText("IDS_RESEND"));
    _menuItemDelete->setText(smsCoreText("IDS_DELETE"));
    _menuExport->setText(smsCoreText("Export"));
    _menuAchieve->setText(smsCoreText("IDS_ARCHIVE"));
    _menuSaveContact->setText(smsCoreText("IDS_SAVE_CONTACT"));
    m_model->setHeaders({ QString(), smsCoreText("IDS_CONTACT_FROM"), smsCoreText("IDS_SUBJECT"),
                          smsCoreText("IDS_DATE_TIME") });
    _imageSIMStore->setToolTip(smsCoreText("IDS_SMS_MEMORY_TIPS_SIM").toHtmlEscaped());
    _imageMEStore->setToolTip(smsCoreText("IDS_SMS_MEMORY_TIPS_ME").toHtmlEscaped());

    // Long archive titles in these languages need the smaller font (edition B: Italian only).
    const QString language = preferredLanguages().value(0).section(u'-', 0, 0).section(u'_', 0, 0);
    // Both lists hold bare language codes, because region and script were cut off above: "nl-BE"
    // and "nl_BE" both become "nl". With no preferred language the code is empty, matches nothing,
    // and the font stays as it is.
    const QStringList small = edition() == Edition::B
        ? QStringList { QStringLiteral("it") }
        : QStringList { QStringLiteral("it"), QStringLiteral("nl"), QStringLiteral("el") };
    if (small.contains(language)) {
        QFont font = _btnAchivebox->font();
        font.setPointSize(11);
        _btnAchivebox->setFont(font);
    }
}

ImageTabItemAgent* SMSController::imageTabItemAgent()
{
    // Made on the first call and kept, so the title has the language of that moment. The
    // controller owns the agent, and the returned pointer lives no longer than the controller.
    if (!_imageTabItemAgent)
        _imageTabItemAgent = std::make_unique<ImageTabItemAgent>(
            _view, BundleImage::named(QStringLiteral("Main_BTN_SMS.PNG")), moduleIdentifier(), smsCoreText("IDS_SMS"));
    return _imageTabItemAgent.get();
}

void SMSController::handlePBInitComplete(const QVariantMap& userInfo)
{
    const QVariant service = userInfo.value(PhoneBookNotification::PB_SERVICE);
    // An empty notification or a value of another type is logged and leaves the service held so
    // far in place.
    if (userInfo.isEmpty() || !service.canConvert<std::shared_ptr<PhoneBookService>>()) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    _phoneBookService = service.value<std::shared_ptr<PhoneBookService>>();
    // Repaints only the names column; rebuilding the boxes would lose the selection.
    m_model->refreshShown(SMSListModel::ColumnFrom);
}

// ---- Lifecycle --------------------------------------------------------------------------------------

void SMSController::initModule()
{
    // A second start without a reset would run two chains; the lookup service stays.
    if (started()) {
        // reset clears the service, and the contacts module may not announce it a second time.
        // Without this copy, a restart would show bare numbers where names were known.
        const std::shared_ptr<PhoneBookService> service = _phoneBookService;
        reset();
        _phoneBookService = service;
    }
    CNSLOG(CNSLog::ForTest, "initModule");
    // The saved boxes are on show before the first request goes out, so they can be read even when
    // the modem does not answer.
    initLocalSMSByIMSI(QString());

    _cnsProgressBar = std::make_unique<CNSProgressBar>(edition(), QStringLiteral("Sending..."), mainWindow());
    _workNotification = std::make_unique<WorkNotification>(this, className(), m_context.workRequester(),
                                                           &m_context.center);
    // Has to come before the first send, so that a reply finds its handler. The channel is new,
    // while the list of registrations has been there since construction.
    applyReplyRegistrations();

    const std::shared_ptr<AppConfig> config = APPShell::getAppConfig();
    // A missing configuration counts as reports switched off.
    const bool reports = config && config->getSMSDeliveryReportEnable();
    send(WM::SMS_SET_STATUS_REPORT, reports ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    startSettings();
    // Starts the chain; the rest is sent from the reply handlers.
    send(WM::SMS_INIT);
    // Covers a page that is already visible, for which no show event will come. On a hidden page
    // the problem stays pending until eventFilter sees it shown.
    showLoadProblemWhenVisible();
}

void SMSController::initLocalSMSByIMSI(const QString& imsi)
{
    // Replaces the store held so far, so pointers obtained from storage() before this call are no
    // longer valid.
    _smsStorage = std::make_unique<SMSStorage>(edition(), m_userDataFolder);
    _smsStorage->initByIMSI(imsi);
    m_pendingLoadProblem = _smsStorage->takeLoadProblem();
    // The store's boxes until the modem's list comes (the inbox holds modem records only).
    rebuildBoxes({});
}

void SMSController::reset()
{
    // First, while the store and the channel still exist: an open editor is kept as a draft, and a
    // send or delete run is ended.
    m_compose->reset();
    // A retry still waiting would otherwise send into a page that is being emptied.
    stopRetries();
    _arraySelectItem.clear();
    resetSettings();
    if (_winNewSMS && _winNewSMS->isVisible())
        _winNewSMS->closeSheet();
    if (_cnsProgressBar && !_cnsProgressBar->isStoped())
        _cnsProgressBar->stop();
    m_model->clearBoxes();

    _blInitComplete = false;
    _blDeleteUnreadSMS = false;
    // The state is zeroed and not removed, so the labels read "0/0" and the next storage reply is
    // compared with zeros, not with no earlier state.
    if (_smsStorageState)
        *_smsStorageState = BLSmsStorageState {};
    _switchButtons->setState(1, BoxInbox);
    actionTabSelect(_btnInbox);
    enableSMSUI(false);
    setSettingEnable(false);
    updateMemoryIndication();

    // The channel is dropped before the store, so no reply can arrive that expects the store to be
    // there. The registrations themselves stay and serve the next initModule.
    dropChannel();
    _cnsProgressBar.reset();
    _smsStorage.reset();
    m_pendingLoadProblem.reset();
    _phoneBookService.reset();
}

void SMSController::registerReply(const QString& name, void (SMSController::*handler)(const QVariantMap&))
{
    // Wraps the member function so that both overloads share one list.
    registerReply(name, [this, handler](const QVariantMap& reply) { (this->*handler)(reply); });
}

void SMSController::registerReply(const QString& name, std::function<void(const QVariantMap&)> handler)
{
    // The list outlives any channel, and initModule replays it on each new one. A reply registered
    // while a channel is running is also connected at once, so callers need not know which state
    // the page is in.
    m_replyRegistrations.emplace_back(name, std::move(handler));
    if (_workNotification)
        _workNotification->regeditNotifySelector(
            name, [h = m_replyRegistrations.back().second](const QString&, const QVariantMap& reply, const void*) {
                h(reply);
            });
}

void SMSController::applyReplyRegistrations()
{
    for (const auto& [name, handler] : m_replyRegistrations)
        _workNotification->regeditNotifySelector(
            name, [h = handler](const QString&, const QVariantMap& reply, const void*) { h(reply); });
}

void SMSController::dropChannel()
{
    // Before the early return, so retries stop even when no channel exists.
    stopRetries();
    if (!_workNotification)
        return;
    // Each name is taken off before the channel goes. A second call, as from the destructor after
    // a reset, finds no channel and has nothing left to do.
    for (const auto& registration : m_replyRegistrations)
        _workNotification->unregeditNotifySelector(registration.first);
    _workNotification.reset();
}

int SMSController::send(const QString& name, const QVariant& value)
{
    // Without a channel the result is 32. The compose flow reads 0 as sent, so any other value
    // tells it that the message did not go out.
    return _workNotification ? _workNotification->sendValue(name, value) : 32;
}

int SMSController::sendRequest(const QString& name, const QVariantMap& userInfo)
{
    return _workNotification ? _workNotification->sendASyncWorkMessage(name, userInfo) : 32;
}

QWidget* SMSController::mainWindow() const
{
    return APPShell::getMainWindow();
}

void SMSController::alert(const QString& key)
{
    // Without a shell the alert is dropped silently; no caller learns of it.
    if (APPShell* shell = g_APPShell())
        shell->messageOK(localizedText(key), mainWindow());
}

void SMSController::reportSaveResult(int result)
{
    // 0 means the write went well, so callers can pass on every result without checking it first.
    if (result != 0)
        alert(QStringLiteral("IDS_SMS_SAVE_KO"));
}

void SMSController::showLoadProblemWhenVisible()
{
    if (!m_pendingLoadProblem || !_view || !_view->isVisible())
        return;
    // Read before the alert because the text depends on it: a read-only store has its own message.
    const bool readOnly = _smsStorage && _smsStorage->isReadOnly();
    CNSLOG(CNSLog::Error, "the saved messages could not be read: %s", qPrintable(*m_pendingLoadProblem));
    // Cleared before the alert opens, so another show event cannot bring the same message twice.
    m_pendingLoadProblem.reset();
    alert(readOnly ? QStringLiteral("IDS_SMS_LOAD_READONLY") : QStringLiteral("IDS_SMS_LOAD_KO"));
}

bool SMSController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _view && event->type() == QEvent::Show && m_pendingLoadProblem) {
        // After the show has finished: the alert is a sheet of the window the page is in.
        m_context.scheduler.postAfter(0, [self = QPointer<SMSController>(this)] {
            if (self)
                self->showLoadProblemWhenVisible();
        });
    }
    // The show event is only watched: the base's answer is returned, so the view still handles the
    // event.
    return QObject::eventFilter(watched, event);
}

void SMSController::setSettingEnable(bool flag)
{
    // Remembered as well as applied, so the wanted state is known even while no settings view
    // exists.
    m_settingEnabled = flag;
    if (_viewSetting)
        _viewSetting->setEnabled(flag);
    settingsEnableChanged(flag);
}

// ---- Start chain ----------------------------------------------------------------------------------

void SMSController::chainFailed(BoundedRetry& retry, const QString& name)
{
    // The first function repeats this step's request, the second runs when the retries are used
    // up. The repeat uses send and not chainSend, because chainSend resets the count and the step
    // would then be tried without end. After giving up, the chain stands still, since only a good
    // reply sends the next request.
    retry.failed([this, name] { send(name); },
                 [this, name] {
                     CNSLOG(CNSLog::Error, "%s: gave up", qPrintable(name));
                     m_context.center.post(MN::MODULE_INIT_FAILED, { { MN::MODULE, className() } }, this);
                 });
}

bool SMSController::chainStepSucceeded(const QVariantMap& reply, BoundedRetry& retry, const QString& name,
                                       const char* what, bool valueFits)
{
    const int error = WorkNotification::GetErrorCode(reply);
    // A reply without an error but with a value of the wrong kind also counts as failed and is
    // retried; the log line then shows error 0.
    if (error != 0 || !valueFits) {
        CNSLOG(CNSLog::Error, "%s failed: %d", what, error);
        chainFailed(retry, name);
        return false;
    }
    retry.succeeded();
    return true;
}

void SMSController::chainSend(BoundedRetry& retry, const QString& name)
{
    // Each step begins with its full number of tries, whatever the steps before it used up.
    retry.reset();
    send(name);
}

void SMSController::handleSmsInit(const QVariantMap& reply)
{
    if (!chainStepSucceeded(reply, m_initRetry, WM::SMS_INIT, "SMS init"))
        return;
    // The list is requested only once the initialisation has succeeded; a failed one is repeated
    // or ends the chain.
    chainSend(m_listRetry, WM::SMS_GET_LIST);
}

void SMSController::handleSmsGetList(const QVariantMap& reply)
{
    if (!chainStepSucceeded(reply, m_listRetry, WM::SMS_GET_LIST, "SMS list"))
        return;
    int dropped = 0;
    const QList<MessageItem> modem =
        SMSBoxes::fromListReply(edition(), WorkNotification::GetValueObject(reply).toList(), &dropped);
    CNSLOG(CNSLog::ForTest, "SMS list: %d listed, %d dropped", static_cast<int>(modem.size()), dropped);
    // Replaces the boxes shown since initLocalSMSByIMSI with the store's records and the modem's
    // together, so a repeated list does not add its messages twice.
    rebuildBoxes(modem);
    // The page is usable from here on, without waiting for the two steps that follow. Only the
    // settings wait for the end of the chain.
    enableSMSUI(true);
    _switchButtons->setState(1, BoxInbox);
    actionTabSelect(_btnInbox);
    // Has to follow enableSMSUI: the first count is taken elsewhere as the sign that the page is
    // filled and enabled.
    checkUnreadSMSCount();
    chainSend(m_storageRetry, WM::SMS_GET_STORAGE_STATE);
}

void SMSController::rebuildBoxes(const QList<MessageItem>& modemRecords)
{
    const SMSBoxes boxes = SMSBoxes::rebuild(_smsStorage.get(), modemRecords);
    // The selected records came from the old boxes and must not be acted on after these are
    // replaced.
    _arraySelectItem.clear();
    // List position is box number, so this order must match the tabs.
    m_model->setBoxes({ boxes.inbox, boxes.outbox, boxes.sent, boxes.drafts, boxes.archive });
}

void SMSController::handleSmsGetStorageState(const QVariantMap& reply)
{
    const QVariant value = WorkNotification::GetValueObject(reply);
    // The type is checked before the value is read, because converting another type would quietly
    // give a default state and show the stores as empty.
    if (!chainStepSucceeded(reply, m_storageRetry, WM::SMS_GET_STORAGE_STATE, "SMS storage state",
                            value.metaType() == QMetaType::fromType<BLSmsStorageState>()))
        return;
    const auto state = value.value<BLSmsStorageState>();
    // Compares the old state with the new one, so it has to run before the new state is stored
    // below.
    for (const SMSStoreFullness::Notice& notice : SMSStoreFullness::notices(_smsStorageState, state))
        m_context.center.post(notice.name, { { MN::KEY_STORAGE, notice.storage } }, this);
    _smsStorageState = state;
    updateMemoryIndication();
    // Once the start is complete, a further storage reply only refreshes the counters. reset
    // clears the flag, so the next start asks for the service centre again.
    if (!_blInitComplete)
        chainSend(m_scRetry, WM::SMS_GET_SC);
}

void SMSController::handleSmsGetSC(const QVariantMap& reply)
{
    if (!chainStepSucceeded(reply, m_scRetry, WM::SMS_GET_SC, "SMS service centre"))
        return;
    // No check on the value: an empty service centre is accepted and still ends the chain.
    _strSMSCenter = WorkNotification::GetValueObject(reply).toString();
    if (edition() != Edition::B)
        CNSLOG(CNSLog::Normal, "Tarvik SMSCenter is  = %s", qPrintable(_strSMSCenter));
    // The last step: from now on storage replies no longer continue the chain, and the settings
    // can be used.
    _blInitComplete = true;
    setSettingEnable(true);
}

// ---- Incoming messages ----------------------------------------------------------------------------

void SMSController::handleReceiveSMS(const QVariantMap& reply)
{
    CNSLOG(CNSLog::ForTest, "receive a message!!!!");
    const QVariant value = WorkNotification::GetValueObject(reply);
    // A reply carrying anything but a list item is ignored, and the selection stays.
    if (value.metaType() != QMetaType::fromType<BLSmsListItem>())
        return;
    const auto item = value.value<BLSmsListItem>();
    const std::optional<MessageItem> converted = SMSBoxes::fromListItem(edition(), item);
    if (converted) {
        const MessageItem& record = *converted;
        // A class 0 message is only displayed: it enters no box, takes no storage slot and leaves
        // the unread count alone. This is tested first, so a status report of class 0 goes to the
        // sheet and not to the popup.
        if (item.nClass == 0) {
            showNewMessageSheet(record);
            return;
        }
        // A report is about a message sent earlier, so it gets a popup and no row.
        if (item.nType == kSmsCoreStatusReportType) {
            showDeliveryReport(item, record);
            return;
        }
        // One row inserted or changed: the rest of the box stays as drawn.
        SMSBoxTable::placeArrival(*m_model, getBoxTypeFromStringType(record.getBoxType()), record,
                                  item.nPacketType == kSmsCoreLaterPart || item.nPacketType == kSmsCoreReplacement,
                                  false);
        // A replacement takes over a message already counted, so the slots and the unread count
        // stay. A later part does take its own slot: one message in three parts uses three,
        // although the parts belong together.
        if (item.nPacketType != kSmsCoreReplacement) {
            // The counter moves on here without asking the modem again. The label is updated
            // before the full notice goes out, so both agree when observers react.
            const bool full = takeStorageSlot(record.getStore());
            updateMemoryIndication();
            if (full)
                m_context.center.post(MN::SMS_STORE_FULL, { { MN::KEY_STORAGE, record.getStore() } }, this);
            checkUnreadSMSCount();
        }
    }
    // Reached for a stored message and also for an item that could not be converted; the two early
    // returns above leave the selection alone.
    deselectAll();
}

void SMSController::showNewMessageSheet(const MessageItem& item)
{
    // The sheet is built for the first message and then reused, so a second message replaces the
    // first on the same sheet. If the main window has taken the sheet with it, a new one is made.
    if (!_winNewSMS) {
        _winNewSMS = new SMSNewMessageSheet(mainWindow());
        _winNewSMS->setTexts(smsCoreText("IDS_CONTACT_FROM"), smsCoreText("IDS_DATE_TIME"), smsCoreText("IDS_CANCEL"));
        // Rejecting the sheet and pressing its button take the same way out.
        _winNewSMS->setRejectHandler([this] { actionNewSMSCancel(); });
        connect(_winNewSMS->_btnNewSmsCancel, &QPushButton::clicked, this, [this] { actionNewSMSCancel(); });
    }
    _winNewSMS->showMessage(getPBNamesByNumbers(item.getNumbers(), false), dateText(item.getDateTime()),
                            item.getContent());
}

void SMSController::actionNewSMSCancel()
{
    if (_winNewSMS)
        _winNewSMS->closeSheet();
}

void SMSController::showDeliveryReport(const BLSmsListItem& item, const MessageItem& record)
{
    QString text = item.strContent;
    // The report's own text wins. Only without one does the status decide: 0 gives the delivered
    // text, any other value the failed text.
    if (text.isEmpty())
        text = smsCoreText(item.nStatusReportStatus == 0 ? "IDS_SMS_DELIVERED_OK" : "IDS_SMS_DELIVERED_KO");
    // All three values go into one arg call, which fills them in a single pass. With chained
    // calls, a "%2" inside a name or a report would be replaced as well.
    const QString message = QStringLiteral("%1\n%2\n%3")
                                .arg(getPBNamesByNumbers(record.getNumbers(), false), text,
                                     dateText(record.getDateTime()));
    PopupWindow* popup = PopupWindow::NewInstance(edition(), m_context.scheduler);
    // Each report opens a popup of its own; this pointer follows the newest one.
    m_reportPopup = popup;
    popup->showByTitle(smsCoreText("IDS_DELIVERY_REPORT"), message, PopupWindow::kDefaultTimeOut);
}

SMSNewMessageSheet* SMSController::newMessageSheet() const
{
    return _winNewSMS;
}

PopupWindow* SMSController::reportPopup() const
{
    return m_reportPopup;
}

QString SMSController::dateText(const QDateTime& date) const
{
    // An invalid date gives an empty text, which leaves the date cell blank.
    return date.isValid() ? ConvertUtilty::DateStringWithoutZone(date, edition()) : QString();
}

// ---- Boxes and table ------------------------------------------------------------------------------

int SMSController::getBoxTypeFromStringType(const QString& boxType)
{
    // An unknown box name gives BoxNone instead of some real box.
    return SMSBoxTable::boxOf(boxType, BoxNone);
}

void SMSController::selectBoxTab(int box)
{
    // Guards the callers that pass an index on unchecked: a button not among the tabs or an empty
    // list selection arrives here as -1, and the box on show stays.
    if (box < 0 || box > BoxArchive) {
        CNSLOG(CNSLog::Error, "Error tab state %d", box);
        return;
    }
    // Set before the selection is cleared, because clearing runs tableViewSelectionDidChange, and
    // the toolbar must then follow the new box's rule.
    _nCurrentBoxSelected = box;
    // The inbox and the archive hold received messages, so the column names the sender; in the
    // other boxes it names the receiver.
    const bool sender = box == BoxInbox || box == BoxArchive;
    m_model->setHeader(SMSListModel::ColumnFrom, smsCoreText(sender ? "IDS_CONTACT_FROM" : "IDS_RECEIVER"));
    _btnResend->setVisible(box == BoxOutbox);
    // Disabled even in the outbox until a row is selected; setCurrentToolBtnState takes over from
    // there.
    _btnResend->setEnabled(false);
    m_model->setUnreadColoured(box == BoxInbox);
    // Cleared before the new box is shown, so row numbers of the old box are not applied to the
    // new one.
    _tableView->clearSelection();
    m_model->showBox(box);
}

void SMSController::actionTabSelect(QAbstractButton* sender)
{
    // The cast only serves the pointer comparison; a button that is not in the list gives -1,
    // which selectBoxTab refuses.
    const int box = _CArrayBtnTab.indexOf(static_cast<QPushButton*>(sender));
    if (box != BoxOutbox) {
        _btnResend->setVisible(false);
        _btnResend->setEnabled(false);
    }
    selectBoxTab(box);
}

void SMSController::actionButtonStateChanged()
{
    const int id = _switchButtons->currentSelectButtonID();
    if (id < 0 || id >= _CArrayBtnTab.size()) {
        CNSLOG(CNSLog::Error, "Error id");
        return;
    }
    selectBoxTab(id);
}

void SMSController::actionBoxSelectChanged()
{
    // The list's index is used as the box number, so its entries must be in tab order.
    if (_selectList)
        selectBoxTab(_selectList->selectionIndex());
}

void SMSController::reloadCurrentBox()
{
    deselectAll();
    updateMemoryIndication();
}


void SMSController::tableViewSelectionDidChange()
{
    const QList<int> rows = selectedRows();
    setCurrentToolBtnState(static_cast<int>(rows.size()));
    const QList<MessageItem>& list = currentViewList();
    // The second test covers a row number beyond the current list, as can happen while the rows
    // change; the viewer is then cleared.
    if (rows.size() == 1 && rows.first() < list.size()) {
        MessageItem item = list.at(rows.first());
        _textViewSmsViewer->setPlainText(getMessageDetail(item));
        // Only a single selected row counts as read. Selecting three unread messages together
        // leaves all three unread and the viewer empty.
        if (item.getReadTag() == SmsKeys::kTagUnread) {
            item.setReadTag(SmsKeys::kTagRead);
            const QString store = item.getStore();
            if (store == SmsKeys::kStorageSim || store == SmsKeys::kStorageMe) {
                // Edition B leaves the modem's read flag as it is.
                if (edition() == Edition::A)
                    sendRequest(WM::SMS_SET_UNREAD_STATUS, { { WM::UNREAD_REF, item.getMessageRef() },
                                                              { WM::UNREAD_TAG, QStringLiteral("FALSE") } });
            } else if (_smsStorage) {
                // A computer record's reference names no modem message: marked here only.
                reportSaveResult(_smsStorage->saveMessageData());
            }
            // After the tag has changed, so the posted count no longer includes this message.
            checkUnreadSMSCount();
            // Only this row is redrawn. A model reset would drop the selection and call this
            // method again, clearing the text just shown.
            m_model->refreshRow(rows.first());
        }
    } else {
        _textViewSmsViewer->clear();
    }
}

void SMSController::setCurrentToolBtnState(int selectedCount)
{
    // By box: inbox, outbox, sent, drafts, archive.
    static constexpr ToolbarRule kRules[] = {
        { true, true, Resend::Hide }, { false, true, Resend::Show }, { false, true, Resend::Off },
        { false, true, Resend::Hide }, { true, true, Resend::Hide },
    };
    const int box = _nCurrentBoxSelected;
    // Without a valid box no rule is passed, which keeps the index inside the five entries. The
    // first flag is true for the inbox and the archive, the boxes where the popup menu offers
    // Reply, so the two need to be changed together.
    applyToolbarRule(selectedCount, box >= 0 && box <= BoxArchive ? &kRules[box] : nullptr);
}

void SMSController::enableSMSUI(bool flag)
{
    if (!flag) {
        _tableView->clearSelection();
        // Called directly as well, because clearing an empty selection sends no signal, and the
        // buttons would then keep their old state.
        setCurrentToolBtnState(0);
    }
    // Enabling touches only New; the other buttons follow the selection.
    _btnNew->setEnabled(flag);
}

int SMSController::initRightClickMenu()
{
    const std::optional<int> count = openMenu();
    // Nothing to set up when no menu opens: 1 says so to the table, and 0 lets it go on.
    if (!count)
        return 1;
    _menuAchieve->setVisible(_nCurrentBoxSelected != BoxArchive);
    // A click beside the rows offers nothing that needs a message; New is left as it is.
    if (*count == 0) {
        for (QAction* item : { _menuReply, _menuForward, _menuResend, _menuItemDelete, _menuExport, _menuSaveContact })
            item->setEnabled(false);
        _menuAchieve->setVisible(false);
        return 0;
    }
    _menuReply->setEnabled(_nCurrentBoxSelected == BoxInbox || _nCurrentBoxSelected == BoxArchive);
    _menuForward->setEnabled(true);
    _menuResend->setEnabled(_nCurrentBoxSelected == BoxOutbox);
    _menuItemDelete->setEnabled(true);
    _menuExport->setEnabled(true);
    // Outside the inbox the item is still visible, except in the archive, but disabled.
    // actionAchieved checks the box again.
    _menuAchieve->setEnabled(_nCurrentBoxSelected == BoxInbox);
    // Narrows what the box allows: with three inbox rows, Delete, Export and Archive remain, while
    // Reply, Forward and Resend need one message.
    if (*count >= 2) {
        _menuReply->setEnabled(false);
        _menuForward->setEnabled(false);
        _menuResend->setEnabled(false);
    }
    _menuSaveContact->setEnabled(*count == 1);
    return 0;
}

QString SMSController::getMessageDetail(const MessageItem& item) const
{
    const QString label = smsCoreText(item.getBoxType() == SmsKeys::kBoxInbox ? "IDS_CONTACT_FROM" : "IDS_RECEIVER");
    return SMSBoxTable::detail(item, label, smsCoreText("IDS_DATE_TIME"), dateText(item.getDateTime()),
                               [this](const QString& number) { return findPhoneBookNameByNumber(number, false); });
}

// ---- Counters -------------------------------------------------------------------------------------

void SMSController::updateMemoryIndication()
{
    // Before the first storage reply the labels show "0/0"; afterwards 3 used of 20 reads "3/20".
    const BLSmsStorageState state = _smsStorageState.value_or(BLSmsStorageState {});
    _lblMEMemory->setText(QStringLiteral("%1/%2").arg(state.nMeUsed).arg(state.nMeTotal));
    _lblSIMMemory->setText(QStringLiteral("%1/%2").arg(state.nSimUsed).arg(state.nSimTotal));
}

int SMSController::checkUnreadSMSCount()
{
    // Counted afresh from the inbox each time, so it cannot drift from the rows. It is posted even
    // when the number has not changed.
    const int unread = SMSBoxTable::unreadCount(*m_model->box(BoxInbox));
    m_context.center.post(MN::SMS_UNREAD_COUNT_CHANGED, { { WM::VALUE_OBJECT, unread } }, this);
    return unread;
}

// ---- Lookups --------------------------------------------------------------------------------------

QString SMSController::findPhoneBookNameByNumber(const QString& number, bool isQueryAllItem) const
{
    // An empty name means unknown, before the contacts are ready as well as for a number nobody
    // has. findDisplayNameByNumber turns it back into the number.
    if (!_phoneBookService)
        return QString();
    // Edition B asks without the ambiguity check: a shared number gives the first contact's name.
    if (edition() == Edition::B)
        return _phoneBookService->fuzzyQueryNameByNumber(number, false);
    return _phoneBookService->fuzzyQueryNameByNumber(number, false, isQueryAllItem);
}

QString SMSController::findDisplayNameByNumber(const QString& number, bool isQueryAllItem) const
{
    const QString name = findPhoneBookNameByNumber(number, isQueryAllItem);
    return name.isEmpty() ? number : name;
}

QString SMSController::getPBNamesByNumbers(const QStringList& numbers, bool isQueryAllItem) const
{
    return SMSBoxTable::joinedNames(
        numbers, [this, isQueryAllItem](const QString& number) { return findPhoneBookNameByNumber(number, isQueryAllItem); });
}

QString SMSController::getNumbersStringByMessageItem(const MessageItem& item) const
{
    return getPBNamesByNumbers(item.getNumbers(), false);
}

std::optional<MessageItem> SMSController::BLSmsListItemToMessageItem(Edition edition, const BLSmsListItem& item)
{
    return SMSBoxes::fromListItem(edition, item);
}

// ---- Compose: the shared flow with this page's texts ------------------------------------------------

void SMSController::initCompose()
{
    // The values are matched by position, so they must keep the order of Profile's fields.
    // className() is the requester, the same name the channel is created with, so replies meant
    // for another page are passed over. The false after it is partsTimesRecipients: a two-part
    // text to three recipients shows 2 and not 6.
    const SMSComposeFlow::Profile profile {
        edition(),
        "IDS_EDIT_SMS",
        "IDS_TO",
        "IDS_CONTACTS",
        "IDS_SAVE",
        "IDS_SEND",
        "IDS_CANCEL",
        "IDS_INVALID_CONTACTS",
        "IDS_SENDING",
        "IDS_DELETING",
        "IDS_SMS_DELETE_REQUEST",
        "IDS_SMS_SEND_KO",
        "IDS_SMS_DELETE_KO",
        SMSRecipientField::ContactNumber::TelNumber,
        className(),
        true,
        false,
        true,
        true,
    };
    SMSComposeFlow::Host host = composeHost();
    // The functions reach the channel and the contacts at the moment of the call, so the flow,
    // made once, keeps working when reset and initModule replace them.
    host.send = [this](const QString& name, const QVariant& value) { return send(name, value); };
    host.names = [this](const QStringList& numbers, bool ambiguityCheck) {
        return getPBNamesByNumbers(numbers, ambiguityCheck);
    };
    // The lookup holds its own share of the service and stays usable even if reset drops the
    // page's share meanwhile.
    host.numberByName = [this] { return SMSComposeFlow::contactNumbers(_phoneBookService); };
    host.showPicker = [this](QWidget* editor) {
        if (_phoneBookService)
            _phoneBookService->showSelectWindow(editor);
    };
    host.mainWindow = [this] { return mainWindow(); };
    // The flow passes finished text and chooses the window, so the page's own alert, which
    // translates a key and uses the main window, does not fit here.
    host.alert = [](const QString& text, QWidget* window) {
        if (APPShell* shell = g_APPShell())
            shell->messageOK(text, window);
    };
    // Only OK runs the confirmed action. Cancel, or a missing shell, does nothing, so a deletion
    // cannot start without an answer.
    host.confirm = [this](const QString& text, std::function<void()> confirmed) {
        if (APPShell* shell = g_APPShell())
            shell->messageOKCancelWithSelector(
                text, mainWindow(),
                [confirmed = std::move(confirmed)](int returnCode, const QVariant&) {
                    if (returnCode == APPShell::AlertDefaultReturn)
                        confirmed();
                },
                QVariant());
    };
    host.unreadDeleted = [this] { checkUnreadSMSCount(); };
    startCompose(profile, std::move(host), m_context.center);
    // Registered during construction and thus on the list before the first channel exists, like
    // the replies in the constructor.
    registerReply(WorkMessage::SMS_SEND, &SMSController::handleSmsSendReply);
    registerReply(WorkMessage::SMS_DELETE, &SMSController::handleSmsDeleteReply);
}

void SMSController::handleSmsSendNotification(const QVariantMap& userInfo) { m_compose->handleSmsSendNotification(userInfo); }
void SMSController::showEditMessageByNumbers(const QString& recipients, const QString& content)
{
    m_compose->showEditMessageByNumbers(recipients, content);
}
void SMSController::handlePhoneBookSelected(const QVariantMap& userInfo) { m_compose->handlePhoneBookSelected(userInfo); }
void SMSController::closeWinEditMessage() { m_compose->closeWinEditMessage(); }
void SMSController::applicationWillSleep() { m_compose->applicationWillSleep(); }

// ---- Settings: the SMSSettingsFlow --------------------------------------------------------------

namespace {

Q_LOGGING_CATEGORY(lcSmsSettings, "cm.sms.settings")

// The computer store, as the contacts module numbers its stores.
constexpr int kSmsSaveContactComputerStore = 2;

} // namespace

void SMSController::initSettings()
{
    // These values also go by position. The registration function puts the settings' replies on
    // the page's list, so they too are connected again after a restart.
    m_settingsFlow = std::make_unique<SMSSettingsFlow>(SMSSettingsFlow::Host {
        edition(),
        [this](const QString& name, const QVariant& value) { return send(name, value); },
        [this](const QString& key) { alert(key); },
        [this](const QString& name, SMSSettingsFlow::ReplyHandler handler) {
            registerReply(name, std::move(handler));
        },
        _strSMSCenter,
        m_settingEnabled,
    });
    // Kept so that setSettingEnable can switch the whole view at once.
    _viewSetting = m_settingsFlow->view();
    // Exported messages are written with getMessageDetail, the text the viewer shows, so a change
    // there changes both.
    m_exportPanel = std::make_unique<SMSExportPanel>(
        [this](const MessageItem& item) { return getMessageDetail(item); },
        [this](const QString& path, const QString& error) {
            // Path and reason go to the log only; the user sees a general alert.
            qCWarning(lcSmsSettings, "export to %s failed: %s", qPrintable(path), qPrintable(error));
            alert(QStringLiteral("IDS_SMS_EXPORT_KO"));
        });

    if (_menuAchieve)
        QObject::connect(_menuAchieve, &QAction::triggered, this, [this] { actionAchieved(); });
    if (_menuExport)
        QObject::connect(_menuExport, &QAction::triggered, this, [this] { actionExport(); });
    if (_menuSaveContact)
        QObject::connect(_menuSaveContact, &QAction::triggered, this, [this] { actionSaveContact(); });
}

void SMSController::resetSettings()
{
    if (m_settingsFlow)
        m_settingsFlow->reset();
    if (m_exportPanel)
        m_exportPanel->close();
}

// No null check: the flow is made in the constructor, well before initModule calls this.
void SMSController::startSettings() { m_settingsFlow->start(); }
SettingItemAgent* SMSController::getSettingItemByID(const QString& identifier)
{
    return m_settingsFlow ? m_settingsFlow->getSettingItemByID(identifier) : nullptr;
}
void SMSController::settingsEnableChanged(bool flag)
{
    if (m_settingsFlow)
        m_settingsFlow->settingsEnableChanged(flag);
}
QFileDialog* SMSController::exportDialog() const { return m_exportPanel ? m_exportPanel->dialog() : nullptr; }

// ---- Archive, export, save as contact ------------------------------------------------------------

void SMSController::actionAchieved()
{
    // The menu already limits this to the inbox; the check holds for any other way in.
    if (currentBox() != BoxInbox)
        return;
    const QList<MessageItem> chosen = fillSelectItemArray();
    SMSStorage* store = storage();
    // Without a store, as before initModule or after reset, nothing is archived.
    if (chosen.isEmpty() || !store)
        return;
    QList<MessageItem> copies;
    copies.reserve(chosen.size());
    for (const MessageItem& item : chosen) {
        // Store and box are changed on a separate copy, because the original stays in the inbox
        // with its own. Archiving therefore adds a record and removes none.
        MessageItem copy = item.copyMe();
        copy.setStore(SmsKeys::kStorageLocal);
        copy.setBoxType(SmsKeys::kBoxArchive);
        copies.append(copy);
    }
    // All copies in one write; a failed write keeps them for the next one.
    const int result = store->saveMessageItems(copies);
    // The one failure that shows no rows: without an archive box the store has not taken the
    // copies. After any other failed write the store still holds them, so the rows are added and
    // the failure is reported afterwards.
    if (result == SMSStorage::NoSuchBox) {
        qCWarning(lcSmsSettings, "archive: the store has no archive box");
        return;
    }
    for (const MessageItem& copy : copies)
        m_model->insertRecord(BoxArchive, static_cast<int>(m_model->box(BoxArchive)->size()), copy);
    reportSaveResult(result);
}

void SMSController::actionExport()
{
    const QList<MessageItem> chosen = fillSelectItemArray();
    // Nothing selected opens no dialog, so the panel can count on at least one message.
    if (chosen.isEmpty() || !m_exportPanel)
        return;
    m_exportPanel->open(mainWindow(), chosen);
}

void SMSController::actionSaveContact()
{
    const QList<MessageItem> chosen = fillSelectItemArray();
    if (chosen.isEmpty())
        return;
    // Only the first number of the first selected message is passed on, with an empty name. The
    // menu offers this for exactly one row, so further rows matter only to other callers.
    const QVariantMap record {
        { QStringLiteral("PB_STORE"), kSmsSaveContactComputerStore },
        { QStringLiteral("PB_NAME"), QString() },
        { QStringLiteral("PB_NUMBER"), chosen.constFirst().getFristNumber() },
    };
    // Posted instead of called, so saving does not depend on the contacts service having been
    // handed to this page.
    m_context.center.post(PhoneBookNotification::PB_SAVE, { { PhoneBookNotification::VALUE_OBJECT, record } }, this);
}
