/*
 * Runs the SMS page: it builds the widgets, fetches messages through the channel and shows one of
 * four boxes at a time. Start-up is a chain in which each good reply sends the next request: init,
 * message list, storage state, service centre; a failed one goes to chainFailed. The model holds
 * the boxes, and a selection change or model reset updates viewer, toolbar and read marks. Saved
 * messages come from the local store, which initModule creates and reset releases last. Composing,
 * export and settings are handed to helper objects.
 */
#include "editions/c/SMSController.h"
#include "editions/c/SMSSettingsSheet.h"

#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/RecordListTable.h"
#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Shell/ModuleNotificationNames.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/SMS/SMSBoxTable.h"
#include "Module/SMS/SMSBoxes.h"
#include "Module/SMS/SMSComposeFlow.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSNewMessageSheet.h"
#include "Module/SMS/SMSStorage.h"
#include "Module/SMS/SMSStoreFullness.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"
#include "editions/c/PhoneBookService.h"
#include "editions/c/SMSMessageSort.h"
#include "editions/c/ZelmoraAlerts.h"
#include "editions/c/ZelmoraAppConfig.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QStyle>

#include <algorithm>

namespace zelmora {

namespace {

namespace WM = WorkMessage;
namespace MN = ModuleNotification;

// Packet type of a later part of a concatenated message: it replaces the listed entry.
constexpr int kZSmsLaterPart = 2;

QPushButton* zSms_button(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps Enter from pressing the button when the page sits inside a dialog.
    button->setAutoDefault(false);
    return button;
}

} // namespace

SMSController::SMSController(const ModuleContext& context, std::function<void()> retryExhausted)
    : SMSBoxPage(context.scheduler, { WM::SMS_INIT, WM::SMS_GET_LIST, WM::SMS_GET_STORAGE_STATE, WM::SMS_GET_SC }),
      m_context(context),
      m_retryExhausted(std::move(retryExhausted)),
      m_channel(context, this, className()),
      m_exportPanel([this](const MessageItem& item) { return getMessageDetail(item); },
                    [this](const QString& path, const QString& error) {
                        // The log gets path and cause; the user sees just the general text.
                        CNSLOG(CNSLog::Error, "export to %s failed: %s", qPrintable(path), qPrintable(error));
                        alert(localizedText(QStringLiteral("IDS_SMS_EXPORT_KO")));
                    })
{
    m_settings = std::make_unique<SMSSettingsSheet>(
        SMSSettingsSheet::Host { m_channel, _strSMSCenter, _blInitComplete, _nPreSetVP });
    buildPage();
    // The model is the module's: a page that outlives the module shows an empty table.
    m_model = new SMSListModel(BoxNone,
                               [this](const MessageItem& item) { return getNumbersStringByMessageItem(item); },
                               [this](const MessageItem& item) { return dateText(item.getDateTime()); }, this);
    // setModel gives the table a new selection model, and awakeFromNib connects to that one, so
    // the order of these two steps matters.
    _tableView->setModel(m_model);
    awakeFromNib();

    const QString toolTip = localizedText("IDS_MAINDLG_SMS");
    m_tabAgent = std::make_unique<ImageTabItemAgent>(
        _view, BundleImage::named(QStringLiteral("Main_BTN_SMS_01"), QStringLiteral("PNG")),
        BundleImage::named(QStringLiteral("Main_BTN_SMS_03"), QStringLiteral("PNG")), moduleIdentifier(), toolTip);

    // Observers once, for the module's life.
    m_context.center.addObserver(
        PhoneBookNotification::PB_INIT_COMPLETE,
        [this](const QString&, const QVariantMap& info, const void*) { handlePBInitComplete(info); }, this);
}

SMSController::~SMSController()
{
    // The observers hold this object, so they go first, before anything they could touch is taken
    // down.
    m_context.center.removeObserversOf(this);
    stopRetries();
    // The sheet is a child of the main window, which may live on, and its handlers capture this
    // page, so it is deleted here by hand.
    if (_winNewSMS)
        delete _winNewSMS.data();
    if (QFileDialog* exportDialog = m_exportPanel.dialog())
        delete exportDialog;
}

// ---- Page set-up ----------------------------------------------------------------------------------

void SMSController::buildPage()
{
    _view = new QWidget;
    _view->setObjectName(QStringLiteral("_viewSMS"));
    auto* layout = new QVBoxLayout(_view);

    auto* boxes = new QHBoxLayout;
    const char* boxNames[4] = { "_btnInbox", "_btnOutbox", "_btnSendItems", "_btnDraftbox" };
    // Names and button pointers run in parallel, in box order: the position a button gets in
    // _CArrayBtnTab is the box number that actionTabSelect reads back.
    QPushButton** boxButtons[4] = { &_btnInbox, &_btnOutbox, &_btnSendItems, &_btnDraftbox };
    for (int i = 0; i < 4; ++i) {
        *boxButtons[i] = zSms_button(_view, boxNames[i]);
        boxes->addWidget(*boxButtons[i]);
        _CArrayBtnTab.append(*boxButtons[i]);
    }
    boxes->addStretch(1);
    layout->addLayout(boxes);

    _tableView = new CNSTableView(_view);
    _tableView->setObjectName(QStringLiteral("_tableView"));
    RecordListTable::setUp(_tableView);
    // Table and viewer share the spare height 3 to 2.
    layout->addWidget(_tableView, 3);

    _textViewSmsViewer = new QPlainTextEdit(_view);
    _textViewSmsViewer->setObjectName(QStringLiteral("_textViewSmsViewer"));
    _textViewSmsViewer->setReadOnly(true);
    layout->addWidget(_textViewSmsViewer, 2);

    auto* tools = new QHBoxLayout;
    const char* toolNames[5] = { "_btnNew", "_btnReply", "_btnForward", "_btnDelete", "_btnResend" };
    QPushButton** toolButtons[5] = { &_btnNew, &_btnReply, &_btnForward, &_btnDelete, &_btnResend };
    for (int i = 0; i < 5; ++i) {
        *toolButtons[i] = zSms_button(_view, toolNames[i]);
        tools->addWidget(*toolButtons[i]);
    }
    tools->addStretch(1);
    layout->addLayout(tools);

    buildPopupMenu();
}

// Wires the widgets made by buildPage and leaves the page disabled. It becomes usable when
// handleSmsGetList or showMessages enables it.
void SMSController::awakeFromNib()
{
    for (QPushButton* button : std::as_const(_CArrayBtnTab)) {
        button->setCheckable(true);
        // clicked answers the user alone; setChecked in selectBoxTab does not emit it, so
        // switching a box in code does not come back here.
        connect(button, &QPushButton::clicked, this, [this, button] { actionTabSelect(button); });
    }

    QHeaderView* header = _tableView->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    // tableViewDidClickTableColumn does the sorting and shows the arrow once a column has been
    // sorted.
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { tableViewDidClickTableColumn(column); });
    // The date column shows the longest date this edition writes whole; the text column takes
    // what is left (the viewer below shows the whole message).
    _tableView->setColumnWidth(ColumnIcon, 28);
    _tableView->setColumnWidth(ColumnNumber, 130);
    _tableView->setColumnWidth(ColumnTime,
                               RecordListTable::widthForText(_tableView, dateText(RecordListTable::widestDate())));
    header->setStretchLastSection(false);
    header->setSectionResizeMode(ColumnContent, QHeaderView::Stretch);
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    // A model reset clears the selection without emitting selectionChanged, so viewer and toolbar
    // would keep the state of the old message without this.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { tableViewSelectionDidChange(); });
    _tableView->setInitMenuTarget(this, [this] { return initRightClickMenu(); });

    const QString png = QStringLiteral("PNG");
    _imageSIMRead = BundleImage::named(QStringLiteral("SMS_SIM"), png);
    _imageSIMUnread = BundleImage::named(QStringLiteral("SMS_SIM_Unread"), png);
    _imageMERead = BundleImage::named(QStringLiteral("SMS_ME"), png);
    _imageMEUnread = BundleImage::named(QStringLiteral("SMS_Me_Unread"), png);
    _imageMACRead = BundleImage::named(QStringLiteral("SMS_PC"), png);
    // No computer unread icon: such a record shows the read one.
    m_model->setIcons({ _imageSIMRead, _imageSIMUnread, _imageMERead, _imageMEUnread, _imageMACRead, _imageMACRead });

    localLizedUIComponent();
    initCompose();
    actionTabSelect(_btnInbox);
    _btnResend->setVisible(false);
    // The tab call above reads _btnNew, which is still enabled at this point, and so leaves three
    // tabs enabled; this call turns them off.
    enableSMSUI(false);
    _view->setEnabled(false);
}

void SMSController::localLizedUIComponent()
{
    _menuNew->setText(localizedText("IDS_PAGE_SMS_NEW"));
    _menuReply->setText(localizedText("IDS_PAGE_SMS_REPLY"));
    _menuForward->setText(localizedText("IDS_PAGE_SMS_FORWARD"));
    _menuResend->setText(localizedText("IDS_PAGE_SMS_RESEND"));
    _menuItemDelete->setText(localizedText("IDS_COMMON_DELETE"));
    _menuExport->setText(localizedText("IDS_PAGE_SMS_EXPORT"));
    _btnInbox->setText(localizedText("IDS_PAGE_SMS_INBOX"));
    _btnOutbox->setText(localizedText("IDS_PAGE_SMS_OUTBOX"));
    _btnSendItems->setText(localizedText("IDS_PAGE_SMS_SENTBOX"));
    _btnDraftbox->setText(localizedText("IDS_PAGE_SMS_DRAFTBOX"));
    _btnNew->setText(localizedText("IDS_PAGE_SMS_NEW"));
    _btnReply->setText(localizedText("IDS_PAGE_SMS_REPLY"));
    _btnForward->setText(localizedText("IDS_PAGE_SMS_FORWARD"));
    _btnDelete->setText(localizedText("IDS_COMMON_DELETE"));
    _btnResend->setText(localizedText("IDS_PAGE_SMS_RESEND"));
    // The list follows the column order: icon, number, text, time. The second one starts with the
    // inbox wording, and selectBoxTab sets it again for each box shown.
    m_model->setHeaders(
        { QString(), localizedText("IDS_PAGE_SMS_FROM"), localizedText("IDS_PAGE_SMS_TEXT"),
          localizedText("IDS_PAGE_SMS_DATETIME") });
}

// ---- Lifecycle --------------------------------------------------------------------------------------

QString SMSController::boxesFolder() const
{
    // A folder set beforehand wins, then the folder of the system configuration file, then the
    // user data path.
    if (!m_boxesFolder.isEmpty())
        return m_boxesFolder;
    if (const std::shared_ptr<AppConfig> config = getAppConfig())
        return QFileInfo(config->systemConfigFilePath()).absolutePath();
    return AppConfig::getUserDataPath();
}

void SMSController::initModule()
{
    // A second start (hosted contacts start it twice) begins from a clean page.
    if (started())
        reset();
    CNSLOG(CNSLog::Normal, "\n\t\tSMS INIT MODULE : ***************************************");
    // Saved messages go into the boxes before the device is asked, so they do not depend on a
    // reply.
    initLocalSMS();
    _cnsProgressBar = std::make_unique<CNSProgressBar>(Edition::C, QStringLiteral("Sending..."), APPShell::getMainWindow());
    m_channel.open();
    registerHandlers();
    // Sent last, since a reply can be handled only once the channel is open and the handlers are
    // in place.
    m_channel.send(WM::SMS_INIT);
}

void SMSController::registerHandlers()
{
    const std::pair<QString, void (SMSController::*)(const QVariantMap&)> handlers[] = {
        { WM::SMS_INIT, &SMSController::handleSmsInit },
        { WM::SMS_GET_LIST, &SMSController::handleSmsGetList },
        { WM::SMS_GET_STORAGE_STATE, &SMSController::handleSmsGetStorageState },
        { WM::SMS_GET_SC, &SMSController::handleSmsGetSC },
        { WM::SMS_SET_SC, &SMSController::handleSmsSetSC },
        { WM::SMS_SET_VALID_PERIOD, &SMSController::handleSmsSetValidPeriod },
        { WM::SMS_SEND, &SMSController::handleSmsSendReply },
        { WM::SMS_DELETE, &SMSController::handleSmsDeleteReply },
        { WM::RPT_RECEIVE_SMS, &SMSController::handleReceiveSMS },
    };
    // handler is captured through a named copy because a structured binding cannot be captured
    // directly before C++20; the member pointer is then called on this page.
    for (const auto& [name, handler] : handlers)
        m_channel.on(name, [this, handler = handler](const QVariantMap& reply) { (this->*handler)(reply); });
}

void SMSController::initLocalSMS()
{
    _smsStorage = std::make_unique<SMSStorage>(Edition::C, boxesFolder());
    _smsStorage->init();
    // A read problem is logged and the start goes on with whatever the store holds.
    if (const std::optional<QString> problem = _smsStorage->takeLoadProblem())
        CNSLOG(CNSLog::Error, "the saved messages could not be read: %s", qPrintable(*problem));
    _arraySelectItem.clear();
    // With no modem records yet, the boxes are built from the store's messages alone.
    rebuildBoxes({});
}

void SMSController::reset()
{
    // An open editor becomes a draft and a send run ends (its unsent kept) while the store is here.
    m_compose->reset();
    m_exportPanel.close();
    stopRetries();
    closeWinSMSCenter();
    if (_winNewSMS && _winNewSMS->isVisible())
        _winNewSMS->closeSheet();
    // Stopped here because the object itself is destroyed further down.
    if (_cnsProgressBar && !_cnsProgressBar->isStoped())
        _cnsProgressBar->stop();
    _arraySelectItem.clear();
    m_model->clearBoxes();
    // Cleared so that the next start asks for the service centre again; handleSmsGetStorageState
    // skips that request while the flag is set.
    _blInitComplete = false;
    _strSMSCenter.clear();
    _smsStorageState.reset();
    actionTabSelect(_btnInbox);
    // Goes after the tab call, which enables the other tabs if the page was still enabled.
    enableSMSUI(false);
    _view->setEnabled(false);
    m_channel.close();
    _cnsProgressBar.reset();
    _smsStorage.reset();
}

// Hands a failed request to its retry object with two actions: send the same request again, or
// give up, log it and tell the owner through m_retryExhausted if one was set. name is captured by
// value, so neither action depends on the argument's lifetime.
void SMSController::chainFailed(BoundedRetry& retry, const QString& name)
{
    retry.failed([this, name] { m_channel.send(name); },
                 [this, name] {
                     CNSLOG(CNSLog::Error, "%s: gave up", qPrintable(name));
                     if (m_retryExhausted)
                         m_retryExhausted();
                 });
}

void SMSController::alert(const QString& text, QWidget* window) const
{
    messageOK(text, window ? window : APPShell::getMainWindow());
}

void SMSController::reportSaveResult(int result)
{
    // Zero is the success value, so the user is disturbed for a failure alone.
    if (result != 0)
        alert(localizedText("IDS_SMS_SAVE_KO"));
}

// ---- Start chain ----------------------------------------------------------------------------------

void SMSController::handleSmsInit(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != 0) {
        chainFailed(m_initRetry, WM::SMS_INIT);
        return;
    }
    m_initRetry.succeeded();
    CNSLOG(CNSLog::Normal, "\n\t\tSMS INIT COMPLETE : ***************************************");
    const std::shared_ptr<AppConfig> config = getAppConfig();
    // -1 stands for no stored choice, also when there is no configuration, and becomes 2; a stored
    // 0 is kept as 0.
    const int stored = config ? config->getSMSValidityPeriod() : -1;
    _nPreSetVP = stored == -1 ? 2 : stored;
    // The chain does not wait for this reply: the list is requested at once, and the period is
    // saved later by handleSmsSetValidPeriod.
    sendSMSVaildPeriod(_nPreSetVP);
    m_listRetry.reset();
    m_channel.send(WM::SMS_GET_LIST);
}

void SMSController::handleSmsGetList(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != 0) {
        CNSLOG(CNSLog::Normal, "\n\t\tSMS GET LIST ERROR : ***************************************");
        chainFailed(m_listRetry, WM::SMS_GET_LIST);
        return;
    }
    m_listRetry.succeeded();
    CNSLOG(CNSLog::Normal, "\n\t\tSMS GET LIST COMPLETE : ***************************************");
    int dropped = 0;
    const QList<MessageItem> modem =
        SMSBoxes::fromListReply(Edition::C, WorkNotification::GetValueObject(reply).toList(), &dropped);
    // Dropped items are counted and logged; the rest of the list is still shown.
    if (dropped > 0)
        CNSLOG(CNSLog::Error, "SMS list: %d items dropped", dropped);
    rebuildBoxes(modem);
    // The page is enabled first because isEnabled is false for a child of a disabled parent:
    // selectBoxTab reads _btnNew that way and would switch off all four tabs.
    _view->setEnabled(true);
    enableSMSUI(true);
    actionTabSelect(_btnInbox);
    m_storageRetry.reset();
    m_channel.send(WM::SMS_GET_STORAGE_STATE);
}

// Builds the four boxes from the local store plus the given modem records and replaces what the
// model held. The remembered selection is dropped, as its items belong to the boxes being
// replaced.
void SMSController::rebuildBoxes(const QList<MessageItem>& modemRecords)
{
    // Sorted newest first by the rebuild.
    const SMSBoxes boxes = SMSBoxes::rebuild(_smsStorage.get(), modemRecords);
    _arraySelectItem.clear();
    m_model->setBoxes({ boxes.inbox, boxes.outbox, boxes.sent, boxes.drafts });
}

// Fills the page from ready lists instead of a reply. Each list is sorted here, newest first, so
// the caller's order does not matter.
void SMSController::showMessages(const QList<MessageItem>& inbox, const QList<MessageItem>& outbox,
                                 const QList<MessageItem>& sent, const QList<MessageItem>& drafts)
{
    QList<QList<MessageItem>> boxes { inbox, outbox, sent, drafts };
    for (QList<MessageItem>& list : boxes)
        sortMessageList(list);
    m_model->setBoxes(boxes);
    _view->setEnabled(true);
    enableSMSUI(true);
    actionTabSelect(_btnInbox);
}

void SMSController::handleSmsGetStorageState(const QVariantMap& reply)
{
    const QVariant value = WorkNotification::GetValueObject(reply);
    // A reply without an error code but with a value of another type also counts as a failure, as
    // value() could turn it into a default state.
    if (WorkNotification::GetErrorCode(reply) != 0 || value.metaType() != QMetaType::fromType<BLSmsStorageState>()) {
        chainFailed(m_storageRetry, WM::SMS_GET_STORAGE_STATE);
        return;
    }
    m_storageRetry.succeeded();
    const auto state = value.value<BLSmsStorageState>();
    // Compares the previous state with the new one, so it has to run before _smsStorageState is
    // overwritten.
    for (const SMSStoreFullness::Notice& notice : SMSStoreFullness::notices(_smsStorageState, state))
        m_context.center.post(notice.name, { { MN::KEY_STORAGE, notice.storage } }, this);
    _smsStorageState = state;
    // Once the start has finished, a further storage reply does not fetch the service centre
    // again.
    if (!_blInitComplete) {
        m_scRetry.reset();
        m_channel.send(WM::SMS_GET_SC);
    }
}

void SMSController::handleSmsGetSC(const QVariantMap& reply)
{
    if (WorkNotification::GetErrorCode(reply) != 0) {
        chainFailed(m_scRetry, WM::SMS_GET_SC);
        return;
    }
    m_scRetry.succeeded();
    _strSMSCenter = WorkNotification::GetValueObject(reply).toString();
    // End of the start chain; an empty service centre also completes it.
    _blInitComplete = true;
}

void SMSController::handleSmsSetValidPeriod(const QVariantMap& reply)
{
    // The configuration keeps its earlier value unless the device accepted the new one.
    if (WorkNotification::GetErrorCode(reply) != 0)
        return;
    CNSLOG(CNSLog::Normal, "\n\t\tSMS VALID PERIOD SET COMPLETE ****************************************");
    if (const std::shared_ptr<AppConfig> config = getAppConfig())
        config->setSMSValidityPeriod(_nPreSetVP);
}

// ---- Incoming messages ----------------------------------------------------------------------------

void SMSController::handleReceiveSMS(const QVariantMap& reply)
{
    const QVariant value = WorkNotification::GetValueObject(reply);
    // Anything but a list item is ignored, and so is one that fromListItem cannot convert.
    if (value.metaType() != QMetaType::fromType<BLSmsListItem>())
        return;
    const auto item = value.value<BLSmsListItem>();
    const std::optional<MessageItem> converted = SMSBoxes::fromListItem(Edition::C, item);
    if (!converted)
        return;
    const MessageItem& record = *converted;
    // Class 0 messages are shown in their own sheet and go no further: they enter no box and take
    // no storage slot.
    if (item.nClass == 0) {
        // Made at the first such message and reused for later ones while it exists.
        if (!_winNewSMS) {
            _winNewSMS = new SMSNewMessageSheet(APPShell::getMainWindow());
            _winNewSMS->setWindowTitle(localizedText("IDS_NEWSMS_TITLE"));
            _winNewSMS->setTexts(localizedText("IDS_PAGE_SMS_FROM"), localizedText("IDS_PAGE_SMS_DATETIME"),
                                 localizedText("IDS_COMMON_CANCEL"));
            _winNewSMS->setRejectHandler([this] { _winNewSMS->closeSheet(); });
            connect(_winNewSMS->_btnNewSmsCancel, &QPushButton::clicked, this, [this] { _winNewSMS->closeSheet(); });
        }
        _winNewSMS->showMessage(getPBNamesByNumbers(record.getNumbers()), dateText(record.getDateTime()),
                                record.getContent());
        return;
    }
    // One row inserted or changed: the rest of the box stays as drawn.
    SMSBoxTable::placeArrival(*m_model, getBoxTypeFromStringType(record.getBoxType()), record,
                              item.nPacketType == kZSmsLaterPart, true);
    // The arrival is booked against its store here, with no new storage request, and a true result
    // is announced as a full store.
    if (takeStorageSlot(record.getStore()))
        m_context.center.post(MN::SMS_STORE_FULL, { { MN::KEY_STORAGE, record.getStore() } }, this);
    deselectAll();
}

QString SMSController::dateText(const QDateTime& date) const
{
    return date.isValid() ? ConvertUtilty::DateStringWithoutZone(date, Edition::C) : QString();
}

// ---- Boxes and table ------------------------------------------------------------------------------

int SMSController::getBoxTypeFromStringType(const QString& boxType)
{
    return SMSBoxTable::boxOf(boxType, BoxNone);
}

void SMSController::selectBoxTab(int box)
{
    // -1 arrives here when actionTabSelect is given a button that is not a tab; the box and the
    // selection then stay as they were.
    if (box < 0 || box >= BoxNone) {
        CNSLOG(CNSLog::Error, "Error tab state %d", box);
        return;
    }
    // Set before the selection and the model change below, because their signals run
    // tableViewSelectionDidChange, which picks the toolbar rule by this number.
    _nCurrentBoxSelected = box;
    for (int i = 0; i < _CArrayBtnTab.size(); ++i) {
        _CArrayBtnTab.at(i)->setChecked(i == box);
        // The tab on show is disabled so that a second click cannot uncheck it. _btnNew tells
        // whether the page is in use: while it is disabled, the tabs are too.
        _CArrayBtnTab.at(i)->setEnabled(i != box && _btnNew->isEnabled());
        CommonFunction::setChosenLook(_CArrayBtnTab.at(i), i == box);
    }
    m_model->setHeader(ColumnNumber, localizedText(box == BoxInbox ? "IDS_PAGE_SMS_FROM" : "IDS_PAGE_SMS_TO"));
    m_model->setUnreadColoured(box == BoxInbox);
    _tableView->clearSelection();
    m_model->showBox(box);
}

void SMSController::actionTabSelect(QPushButton* sender)
{
    const int box = static_cast<int>(_CArrayBtnTab.indexOf(sender));
    _btnResend->setVisible(box == BoxOutbox);
    selectBoxTab(box);
}

void SMSController::enableSMSUI(bool flag)
{
    if (!flag) {
        // Without a selection the toolbar has nothing to act on, so both go back to empty.
        // Enabling does not touch the other tool buttons; the next selection change does that.
        _tableView->clearSelection();
        setCurrentToolBtnState(0);
    }
    _btnNew->setEnabled(flag);
    for (int i = 0; i < _CArrayBtnTab.size(); ++i)
        _CArrayBtnTab.at(i)->setEnabled(flag && i != _nCurrentBoxSelected);
}

void SMSController::reloadCurrentBox()
{
    // No data is fetched: the sort has already changed the rows, and just the selection is
    // dropped.
    deselectAll();
}


void SMSController::tableViewSelectionDidChange()
{
    const QList<int> rows = selectedRows();
    // Done before the early return, so that an empty or multiple selection also reaches the
    // toolbar.
    setCurrentToolBtnState(static_cast<int>(rows.size()));
    const QList<MessageItem>& list = currentViewList();
    // The viewer shows one message or nothing. The bound check turns away a row number beyond the
    // end of the list.
    if (rows.size() != 1 || rows.first() >= list.size()) {
        _textViewSmsViewer->clear();
        return;
    }
    MessageItem item = list.at(rows.first());
    _textViewSmsViewer->setPlainText(getMessageDetail(item));
    if (item.getReadTag() != SmsKeys::kTagUnread)
        return;
    item.setReadTag(SmsKeys::kTagRead);
    const QString store = item.getStore();
    // SIM and modem records cause no write to the local store. For the others nothing is saved
    // while there is no store, as after reset.
    if (store != SmsKeys::kStorageSim && store != SmsKeys::kStorageMe && _smsStorage)
        reportSaveResult(_smsStorage->saveMessageData());
    // Redraws the row, since its icon and colour depend on the read tag.
    m_model->refreshRow(rows.first());
    checkReadAll();
}

void SMSController::checkReadAll()
{
    // Posted each time the inbox is found without an unread message, also when it had none before,
    // so receivers must bear repeats.
    if (SMSBoxTable::unreadCount(*m_model->box(BoxInbox)) == 0)
        m_context.center.post(QStringLiteral("SMS_READALL"), {}, nullptr);
}

void SMSController::setCurrentToolBtnState(int selectedCount)
{
    // By box: inbox, outbox, sent, drafts.
    static constexpr ToolbarRule kRules[] = {
        { true, true, Resend::Keep }, { false, true, Resend::Show }, { false, true, Resend::Keep },
        { false, false, Resend::Keep },
    };
    // A box number outside the table gives a null rule instead of an index past its four entries.
    const int box = _nCurrentBoxSelected;
    applyToolbarRule(selectedCount, box >= 0 && box < BoxNone ? &kRules[box] : nullptr);
}

int SMSController::initRightClickMenu()
{
    // Returns 1 when openMenu yields no count, without setting the items, and 0 once they have
    // been set.
    const std::optional<int> count = openMenu();
    if (!count)
        return 1;
    if (*count == 0) {
        for (QAction* item : { _menuReply, _menuForward, _menuResend, _menuItemDelete, _menuExport })
            item->setEnabled(false);
        return 0;
    }
    // Reply, forward and resend take a single message; delete and export take one or more. Two
    // rows selected in the outbox therefore leave delete and export enabled and the other three
    // disabled.
    _menuReply->setEnabled(_nCurrentBoxSelected == BoxInbox && *count == 1);
    _menuForward->setEnabled(*count == 1 && _nCurrentBoxSelected != BoxDraft);
    _menuResend->setEnabled(_nCurrentBoxSelected == BoxOutbox && *count == 1);
    _menuItemDelete->setEnabled(true);
    _menuExport->setEnabled(true);
    return 0;
}

QString SMSController::getMessageDetail(const MessageItem& item) const
{
    // The label follows the message's own box rather than the tab on show, as the export asks for
    // details through this method too.
    const QString label =
        localizedText(item.getBoxType() == SmsKeys::kBoxInbox ? "IDS_PAGE_SMS_FROM" : "IDS_PAGE_SMS_TO");
    return SMSBoxTable::detail(item, label, localizedText("IDS_PAGE_SMS_DATETIME"), dateText(item.getDateTime()),
                               [this](const QString& number) { return findPhoneBookNameByNumber(number); });
}

// ---- Sorting ----------------------------------------------------------------------------------------

void SMSController::sortMessageList(QList<MessageItem>& list)
{
    // false asks for descending time, so the newest message comes first.
    SMSMessageSort::sortByTime(list, false);
}

void SMSController::tableViewDidClickTableColumn(int column)
{
    // An empty box neither sorts nor flips the stored order.
    if (m_model->shown().isEmpty())
        return;
    QHeaderView* header = _tableView->horizontalHeader();
    header->setSortIndicatorShown(false);
    // Each order starts at 0 (ascending) and flips after its sort, so clicks alternate.
    int order = 0;
    // The orders belong to the columns, not to the boxes, so a click after a tab change carries on
    // the alternation.
    switch (column) {
    case ColumnNumber:
        order = _nToOrder;
        // The sort is handed the function that makes the column's text, contact names included.
        m_model->sortShown([this](QList<MessageItem>& list) {
            SMSMessageSort::sortByNumber(list, getSMSNumberOrder() == 0,
                                         [this](const MessageItem& m) { return getNumbersStringByMessageItem(m); });
        });
        _nToOrder = order == 0 ? 1 : 0;
        break;
    case ColumnContent:
        order = _nSubjectOrder;
        m_model->sortShown([order](QList<MessageItem>& list) { SMSMessageSort::sortByContent(list, order == 0); });
        _nSubjectOrder = order == 0 ? 1 : 0;
        break;
    case ColumnTime:
        order = _nDateOrder;
        m_model->sortShown([order](QList<MessageItem>& list) { SMSMessageSort::sortByTime(list, order == 0); });
        _nDateOrder = order == 0 ? 1 : 0;
        break;
    default:
        // The icon column has no order: the arrow hidden above stays hidden and no column counts
        // as sorted.
        _nLastFoucsColumns = -1;
        return;
    }
    // order still holds the value just used, not the flipped one: the first click on the date
    // column sorts with 0 and shows ascending, the second sorts with 1 and shows descending.
    header->setSortIndicator(column, order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
    _nLastFoucsColumns = column;
    // The rows have moved, so a kept selection would no longer match what the user picked by
    // position.
    reloadCurrentBox();
}

// ---- Lookups --------------------------------------------------------------------------------------

void SMSController::handlePBInitComplete(const QVariantMap& userInfo)
{
    const QVariant service = userInfo.value(kPhoneBookServiceKey);
    // A missing key gives an invalid QVariant and ends here too, with the earlier service still in
    // use.
    if (!service.canConvert<std::shared_ptr<PhoneBookService>>()) {
        CNSLOG(CNSLog::Error, "userinfo is NULL");
        return;
    }
    _phoneBookService = service.value<std::shared_ptr<PhoneBookService>>();
    // Rows drawn before the contacts arrived show bare numbers; the column is refreshed to pick up
    // the names.
    m_model->refreshShown(ColumnNumber);
}

QString SMSController::findPhoneBookNameByNumber(const QString& number) const
{
    // Zelmora itself hosts no contacts page: without a service there are no names.
    return _phoneBookService ? _phoneBookService->fuzzyQueryNameByNumber(number, false) : QString();
}

QString SMSController::findDisplayNameByNumber(const QString& number) const
{
    const QString name = findPhoneBookNameByNumber(number);
    // A number without a contact serves as its own display name.
    return name.isEmpty() ? number : name;
}

QString SMSController::getPBNamesByNumbers(const QStringList& numbers) const
{
    return SMSBoxTable::joinedNames(numbers, [this](const QString& number) { return findPhoneBookNameByNumber(number); });
}

QString SMSController::getNumbersStringByMessageItem(const MessageItem& item) const
{
    return getPBNamesByNumbers(item.getNumbers());
}

// ---- Compose: the shared flow with this edition's texts and rules -----------------------------------

void SMSController::initCompose()
{
    // The entries are matched by position, so their order must follow the declaration of Profile.
    const SMSComposeFlow::Profile profile {
        Edition::C,
        "IDS_SMSDLG_TITLE",
        "IDS_PAGE_SMS_TO",
        "IDS_SMSDLG_CONTACTS",
        "IDS_SMSDLG_SAVE",
        "IDS_SMSDLG_SEND",
        "IDS_COMMON_CANCEL",
        "IDS_SMSDLG_WARNING",
        "IDS_SMSPROGRESSDLG_SENDING",
        "IDS_SMSPROGRESSDLG_DELETING",
        "IDS_PAGE_SMS_QUERY_DELETE_GROUP",
        "IDS_PAGE_SMS_SEND_FAILED",
        "some item delete failed!",
        // A contact's number is taken as it is; any other entry must be a telephone number.
        SMSRecipientField::ContactNumber::NonEmpty,
        QString(), // every send and delete reply is the page's
        false,
        true,
        false,
        false,
    };
    SMSComposeFlow::Host host = composeHost();
    // The flow expects a code rather than a flag, so the channel's true becomes 0 and false
    // becomes 32.
    host.send = [this](const QString& name, const QVariant& value) { return m_channel.send(name, value) ? 0 : 32; };
    host.names = [this](const QStringList& numbers, bool) { return getPBNamesByNumbers(numbers); };
    // Reads the member when called: initCompose runs in the constructor, before PB_INIT_COMPLETE
    // can bring a service.
    host.numberByName = [this] { return SMSComposeFlow::contactNumbers(_phoneBookService); };
    // Without a contacts service the button does nothing.
    host.showPicker = [this](QWidget* editor) {
        if (_phoneBookService)
            _phoneBookService->showSelectWindow(editor, {});
    };
    host.mainWindow = [] { return APPShell::getMainWindow(); };
    host.alert = [this](const QString& text, QWidget* window) { alert(text, window); };
    host.confirm = [](const QString& text, std::function<void()> confirmed) {
        messageOKCancelWithSelector(
            text, APPShell::getMainWindow(),
            [confirmed = std::move(confirmed)](int returnCode, const QVariant&) {
                // Any other answer ends the question without running the action.
                if (returnCode == APPShell::AlertDefaultReturn)
                    confirmed();
            },
            QVariant());
    };
    // Deleting the last unread inbox message leaves none unread, which is announced the same way
    // as reading it.
    host.unreadDeleted = [this] { checkReadAll(); };
    startCompose(profile, std::move(host), m_context.center);
    // Export is no part of the compose flow, so its menu entry is connected here.
    connect(_menuExport, &QAction::triggered, this, [this] { actionExport(); });
}

// ---- Export ----------------------------------------------------------------------------------------

void SMSController::actionExport()
{
    // The items are collected at the moment of the call, so the export covers what is selected
    // then.
    m_exportPanel.open(APPShell::getMainWindow(), fillSelectItemArray());
}

// ---- Settings sheet: the SMSSettingsSheet ---------------------------------------------------------

void SMSController::showSMSSetting() { m_settings->showSMSSetting(); }
void SMSController::actionSMSSettingOK() { m_settings->actionSMSSettingOK(); }
void SMSController::actionSMSSettingCancel() { m_settings->actionSMSSettingCancel(); }
// reset calls this too, before it closes the channel the sheet works with.
void SMSController::closeWinSMSCenter() { m_settings->closeWinSMSCenter(); }
bool SMSController::settingSheetOpen() const { return m_settings->settingSheetOpen(); }
// registerHandlers takes pointers to members of this class, so the settings reply needs this
// forwarder.
void SMSController::handleSmsSetSC(const QVariantMap& reply) { m_settings->handleSmsSetSC(reply); }
// handleSmsInit calls this as well, to send the chosen period at start-up.
int SMSController::sendSMSVaildPeriod(int code) { return m_settings->sendSMSVaildPeriod(code); }
QDialog* SMSController::settingSheet() const { return m_settings->settingSheet(); }
CNSTextField* SMSController::serviceCentreField() const { return m_settings->serviceCentreField(); }
QComboBox* SMSController::validityPopup() const { return m_settings->validityPopup(); }
QCheckBox* SMSController::soundCheckBox() const { return m_settings->soundCheckBox(); }
QPushButton* SMSController::settingOKButton() const { return m_settings->settingOKButton(); }

} // namespace zelmora
