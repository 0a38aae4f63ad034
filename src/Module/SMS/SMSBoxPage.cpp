/*
 * Backs a message list page: it reads the selection from the table, sets the toolbar buttons by
 * it, builds the popup menu, counts used storage slots and holds the retries. Composing, sending
 * and deleting are handed to an SMSComposeFlow, which reaches back into the page through the
 * callbacks made in composeHost. The menu has to be built before startCompose, which passes its
 * actions on to be connected. startCompose in turn must come before the forwarding calls, since
 * apart from isEditorOpen they use the flow without testing for it.
 */
#include "Module/SMS/SMSBoxPage.h"

#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "Module/SMS/SMSBoxTable.h"
#include "Module/SMS/SMSEditWindow.h"
#include "Module/SMS/SMSListModel.h"
#include "Module/SMS/SMSNewMessageSheet.h"
#include "Module/SMS/SMSStorage.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

// The parameter is a reference to an array of exactly four names, so a list of another length does
// not compile. Their order is fixed: init, list, storage, sc.
SMSBoxPage::SMSBoxPage(Scheduler& scheduler, const QString (&retryNames)[4])
    : m_initRetry(scheduler, retryNames[0]),
      m_listRetry(scheduler, retryNames[1]),
      m_storageRetry(scheduler, retryNames[2]),
      m_scRetry(scheduler, retryNames[3])
{
}

SMSBoxPage::~SMSBoxPage() = default;

// ---- Boxes and table --------------------------------------------------------------------------------

const QList<MessageItem>* SMSBoxPage::getViewArrayListByBoxType(int box) const
{
    return m_model->box(box);
}

const QList<MessageItem>& SMSBoxPage::currentViewList() const
{
    return m_model->shown();
}

QList<int> SMSBoxPage::selectedRows() const
{
    // The table helper is a temporary made for this call, so it works on the table and model of
    // the moment.
    return SMSBoxTable(_tableView, m_model).selectedRows();
}

const QList<MessageItem>& SMSBoxPage::fillSelectItemArray()
{
    // The result lives in a member and the reference points at it: the next call replaces the
    // contents, so a caller that needs the list for longer must copy it.
    _arraySelectItem = SMSBoxTable(_tableView, m_model).selectedRecords();
    return _arraySelectItem;
}

void SMSBoxPage::deselectAll()
{
    SMSBoxTable(_tableView, m_model).deselectAndRedraw();
    // Called by hand, so the page follows the cleared selection whether or not the table reports
    // the change itself.
    tableViewSelectionDidChange();
}

void SMSBoxPage::applyToolbarRule(int selectedCount, const ToolbarRule* rule)
{
    // With nothing selected the rule is not looked at, and the resend button is disabled but keeps
    // its visibility.
    if (selectedCount <= 0) {
        for (QPushButton* button : { _btnReply, _btnForward, _btnDelete, _btnResend })
            button->setEnabled(false);
        return;
    }
    // Without a rule the buttons stay as they are, except for the multiple-selection limit below.
    if (rule) {
        _btnReply->setEnabled(rule->reply);
        _btnForward->setEnabled(rule->forward);
        _btnDelete->setEnabled(true);
        // Keep leaves the button untouched, Show enables and shows it, Hide disables and hides it.
        // Any other value only disables it and leaves its visibility alone.
        if (rule->resend != Resend::Keep)
            _btnResend->setEnabled(rule->resend == Resend::Show);
        if (rule->resend == Resend::Hide || rule->resend == Resend::Show)
            _btnResend->setVisible(rule->resend == Resend::Show);
    }
    // Must come after the rule, because it overrides it: with three messages selected, reply and
    // forward end up disabled even if the rule allows them, while delete and resend keep what they
    // were given.
    if (selectedCount >= 2) {
        _btnForward->setEnabled(false);
        _btnReply->setEnabled(false);
    }
}

std::optional<int> SMSBoxPage::openMenu()
{
    const bool progressRunning = _cnsProgressBar && !_cnsProgressBar->isStoped();
    // An empty result means the menu is not to be set up now; it differs from 0, which means that
    // it may open with nothing selected.
    if (progressRunning || !_btnNew->isEnabled() || isEditorOpen())
        return std::nullopt;
    // New does not depend on the selection, so it is enabled before the count is known.
    _menuNew->setEnabled(true);
    return static_cast<int>(selectedRows().size());
}

QMenu* SMSBoxPage::buildPopupMenu()
{
    // The view becomes the parent and so owns the menu. It has to exist before addMenuItem runs,
    // which adds to it.
    _popupMenu = new QMenu(_view);
    _popupMenu->setObjectName(QStringLiteral("_popupMenu"));
    _menuNew = addMenuItem("_menuNew");
    _menuReply = addMenuItem("_menuReply");
    _menuForward = addMenuItem("_menuForward");
    _menuResend = addMenuItem("_menuResend");
    _menuItemDelete = addMenuItem("_menuItemDelete");
    _menuExport = addMenuItem("_menuExport");
    _tableView->setMenu(_popupMenu);
    return _popupMenu;
}

QAction* SMSBoxPage::addMenuItem(const char* name)
{
    // Actions start without text; the object name is what identifies them until a label is set.
    QAction* action = _popupMenu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

bool SMSBoxPage::takeStorageSlot(const QString& store)
{
    // Without known storage counts nothing is counted, and the storage is not reported as full.
    if (!_smsStorageState)
        return false;
    const bool sim = store == SmsKeys::kStorageSim;
    // A reference, so the increment changes the kept state. Any store other than "SIM" counts as
    // modem memory.
    int& used = sim ? _smsStorageState->nSimUsed : _smsStorageState->nMeUsed;
    const int total = sim ? _smsStorageState->nSimTotal : _smsStorageState->nMeTotal;
    ++used;
    // True just for the message that takes the last slot: with 20 in total, going from 19 to 20
    // gives true and from 18 to 19 gives false.
    return used == total;
}

// ---- Chain ------------------------------------------------------------------------------------------

void SMSBoxPage::stopRetries()
{
    m_initRetry.reset();
    m_listRetry.reset();
    m_storageRetry.reset();
    m_scRetry.reset();
}

bool SMSBoxPage::pendingRetry() const
{
    // Covers the same four retries that stopRetries resets; a new one must be added to both.
    return m_initRetry.pending() || m_listRetry.pending() || m_storageRetry.pending() || m_scRetry.pending();
}

// ---- Compose ----------------------------------------------------------------------------------------

SMSComposeFlow::Host SMSBoxPage::composeHost()
{
    // The model must be set by now, since it is dereferenced here. The callbacks capture the page,
    // so the host must not be used after the page is gone.
    SMSComposeFlow::Host host { *m_model, _smsStorage, _cnsProgressBar };
    host.started = [this] { return started(); };
    // Read when the flow asks, not when the host is made, so a later change of box is seen.
    host.currentBox = [this] { return _nCurrentBoxSelected; };
    // The lambda returns the list by value, so the flow's copy survives the next refill of the
    // member. Its records still share their dictionaries with the originals.
    host.selectedRecords = [this] { return fillSelectItemArray(); };
    host.reportSaveResult = [this](int result) { reportSaveResult(result); };
    host.reloadCurrentBox = [this] { reloadCurrentBox(); };
    host.clearSelection = [this] { _tableView->clearSelection(); };
    return host;
}

void SMSBoxPage::startCompose(const SMSComposeFlow::Profile& profile, SMSComposeFlow::Host host,
                              NotificationCenter& center)
{
    // The host is taken by value and moved on, so a caller can adjust what composeHost gave before
    // passing it in. A flow from an earlier call is destroyed here.
    m_compose = std::make_unique<SMSComposeFlow>(profile, std::move(host), center);
    m_compose->connectControls({ _btnNew, _btnReply, _btnForward, _btnDelete, _btnResend, _menuNew, _menuReply,
                                 _menuForward, _menuResend, _menuItemDelete, _tableView });
}

void SMSBoxPage::handleSmsSendReply(const QVariantMap& reply) { m_compose->handleSmsSendReply(reply); }
void SMSBoxPage::handleSmsDeleteReply(const QVariantMap& reply) { m_compose->handleSmsDeleteReply(reply); }
// Tests for the flow because openMenu asks this too, and without a flow no editor can be open.
bool SMSBoxPage::isEditorOpen() const { return m_compose && m_compose->isEditorOpen(); }
// The calls from here down add no conditions of their own; whether an action may run is left to
// the flow and to the buttons' enabled state.
void SMSBoxPage::actionNew() { m_compose->actionNew(); }
void SMSBoxPage::actionReply() { m_compose->actionReply(); }
void SMSBoxPage::actionForward() { m_compose->actionForward(); }
void SMSBoxPage::actionDoubleClickList() { m_compose->actionDoubleClickList(); }
void SMSBoxPage::actionPBSelect() { m_compose->actionPBSelect(); }
void SMSBoxPage::actionSend() { m_compose->actionSend(); }
void SMSBoxPage::actionSaveToDraft() { m_compose->actionSaveToDraft(); }
void SMSBoxPage::actionWinEditNewMessageCancel() { m_compose->actionWinEditNewMessageCancel(); }
void SMSBoxPage::editViewTextChanged() { m_compose->editViewTextChanged(); }
void SMSBoxPage::recipientsEditViewChanged() { m_compose->recipientsEditViewChanged(); }
std::optional<QStringList> SMSBoxPage::getNumbersFromTextFiled() const { return m_compose->getNumbersFromTextFiled(); }
void SMSBoxPage::actionResend() { m_compose->actionResend(); }
void SMSBoxPage::actionDelete() { m_compose->actionDelete(); }
void SMSBoxPage::deleteMessage(const QList<MessageItem>& records) { m_compose->deleteMessage(records); }
SMSEditWindow* SMSBoxPage::editWindow() const { return m_compose->editWindow(); }
bool SMSBoxPage::sendRunning() const { return m_compose->sendRunning(); }
bool SMSBoxPage::deleteRunning() const { return m_compose->deleteRunning(); }
bool SMSBoxPage::requestInFlight() const { return m_compose->requestInFlight(); }
int SMSBoxPage::recipientsCount() const { return m_compose->recipientsCount(); }
int SMSBoxPage::packetCount() const { return m_compose->packetCount(); }
