/*
 * Builds the settings tab: a title above a list of page names, with the chosen page beside the
 * list. addSettingsItem enters an agent's title in the agent map, the list and the page view, and
 * that title is the key that links the three. A selection change reported by the list runs
 * selectItemChanged, which tells the agent, shows the page and then calls the action set from
 * outside.
 */
#include "Module/Settings/SettingsController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/SelectList.h"
#include "Shell/LocalizedText.h"
#include "Shell/SettingItemAgent.h"
#include "SystemUtility/CNSLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 10;
constexpr int kListWidth = 150; // leaves the pages their 480 points
constexpr int kTitleFontSize = 14;

} // namespace

SettingsController::SettingsController(const ModuleContext&, QObject* parent) : QObject(parent)
{
    const QPixmap image = BundleImage::named(QStringLiteral("Main_BTN_Config"), QStringLiteral("PNG"));
    // Must come before the tab agent is made, which is handed the finished _view.
    buildView();
    _tabItemAgent = std::make_unique<ImageTabItemAgent>(_view, image, moduleIdentifier(),
                                                        localizedText(QStringLiteral("IDS_SETTINGS")));
}

// The tab agent deletes the page only while the main window has not placed it.
SettingsController::~SettingsController() = default;

void SettingsController::buildView()
{
    _view = new QWidget;
    // Of the 660 points, two margins of 10, the list's 150 and the spacing of 10 leave 480 for the
    // pages.
    _view->resize(660, 356);
    _lblTitle = new QLabel(_view);
    _lblTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = _lblTitle->font();
    titleFont.setPixelSize(kTitleFontSize);
    titleFont.setBold(true);
    _lblTitle->setFont(titleFont);

    _selectList = new SelectList(_view);
    _selectList->setFixedWidth(kListWidth);
    _selectList->setFontSize(kListFontSize);
    // The list may outlive this module inside the main window: its callback holds it weakly.
    _selectList->setTarget(this);
    _selectList->setActionItemSelectedChanged([this](SelectList*) { selectItemChanged(); });

    _clientView = new PageTabView(_view);

    auto* pages = new QHBoxLayout;
    pages->setSpacing(kMargin);
    // Only the page view gets a stretch factor, so extra width goes to it while the list keeps its
    // fixed width.
    pages->addWidget(_selectList);
    pages->addWidget(_clientView, 1);
    auto* layout = new QVBoxLayout(_view);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin / 2);
    layout->addWidget(_lblTitle);
    layout->addLayout(pages, 1);

    localizedUIComponent();
}

void SettingsController::localizedUIComponent()
{
    _lblTitle->setText(localizedText(QStringLiteral("IDS_SETTINGS")));
}

void SettingsController::addSettingsItem(SettingItemAgent* agent)
{
    if (!agent) {
        CNSLOG(CNSLog::Error, "addSettingsItem: no page agent (a module without that page), skipped");
        return;
    }
    const QString title = agent->titleString();
    // The title is the only key to a page, so a second page with the same one could not be told
    // apart from the first.
    if (_dictSettingItemAgents.contains(title)) {
        CNSLOG(CNSLog::Error, "addSettingsItem: a page titled \"%s\" is already listed, skipped",
               qUtf8Printable(title));
        return;
    }
    // Tested before the insert, so the map never gains a title that has neither a row nor a page.
    if (!_selectList || !_clientView)
        return;
    _dictSettingItemAgents.insert(title, agent);
    _selectList->addListItem(title);
    _clientView->addPage(title, agent->view());
}

void SettingsController::removeSettingsItem(const QString& title)
{
    if (!_selectList)
        return;
    _selectList->removeItemByItemName(title);
    _selectList->reloadData();
}

void SettingsController::switch2Setting(const QString& title)
{
    if (_selectList)
        _selectList->selectItemByItemName(title);
}

QString SettingsController::currentSelection() const
{
    return _selectList ? _selectList->selectionItemName() : QString();
}

void SettingsController::selectItemChanged()
{
    // A negative index means that no row is selected; the page on view then stays and no one is
    // told.
    if (!_selectList || _selectList->selectionIndex() < 0)
        return;
    // Read once, so the agent and the page view get the same title even if the agent's step
    // changes the selection.
    const QString title = _selectList->selectionItemName();
    // The page's own step runs before it is shown, so it can go back to its first state.
    if (SettingItemAgent* agent = _dictSettingItemAgents.value(title))
        agent->performSelectorSelected();
    if (_clientView && _clientView->count() > 0)
        _clientView->selectPage(title);
    // Runs last, so the page view has already been told to switch when the action is called.
    if (_actionSelectChanged && _targetActionSelectChanged)
        _actionSelectChanged();
}

// Replaces the earlier action and target. The target is not called, only tested: with a null one
// selectItemChanged leaves the action out.
void SettingsController::setSettingChangedAction(ChangedAction action, QObject* target)
{
    _actionSelectChanged = std::move(action);
    _targetActionSelectChanged = target;
}
