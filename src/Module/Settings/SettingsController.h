#pragma once

// The settings tab ("SETTINGS") of editions A and B: a list of the pages on the left and, beside
// it, the page picked in the list. It owns no settings of its own; the main window adds the pages
// of the other modules (each a `SettingItemAgent`) and switches to a page by its title. The title
// keys a page everywhere: list row, page identifier and agent.
//
// The agents stay their modules' (modules live as long as the main window); the page views pass
// to this module's page stack when added.

#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"

#include "GUIUtility/PageTabView.h"
#include "GUIUtility/SelectList.h"

#include <QHash>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ImageTabItemAgent;
class SettingItemAgent;

class SettingsController : public QObject,
                           public ModuleInitializable,
                           public ModuleTabOwner,
                           public ModuleViewOwner {
    Q_OBJECT
public:
    using ChangedAction = std::function<void()>;

    static constexpr int kListFontSize = 13;

    explicit SettingsController(const ModuleContext& context, QObject* parent = nullptr);
    ~SettingsController() override;
    SettingsController(const SettingsController&) = delete;
    SettingsController& operator=(const SettingsController&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("SETTINGS"); }
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent.get(); }
    QWidget* view() override { return _view; }
    // Nothing to start: the pages' modules start themselves.
    void initModule() override {}

    // Appends the page: a list row and a page, both under the agent's title. A null agent (a
    // module without that page) or a title already listed is logged and skipped.
    void addSettingsItem(SettingItemAgent* agent);
    // Removes the list row of that title; the page and the agent stay.
    void removeSettingsItem(const QString& title);
    // Selects the row of that title as a user's click would; a title without a row changes nothing.
    void switch2Setting(const QString& title);
    // The title of the selected row, empty without a selection.
    QString currentSelection() const;
    // The page change: the page's own selected step first, then the page is shown, then the
    // changed callback.
    void selectItemChanged();
    // Called after each page change while the target (not owned) lives.
    void setSettingChangedAction(ChangedAction action, QObject* target);

    // The views, for the main window's layout and for tests.
    SelectList* selectList() const { return _selectList; }
    PageTabView* clientView() const { return _clientView; }
    QLabel* titleLabel() const { return _lblTitle; }

private:
    void buildView();
    void localizedUIComponent();

    QPointer<QWidget> _view;
    QPointer<QLabel> _lblTitle;
    QPointer<SelectList> _selectList;
    QPointer<PageTabView> _clientView;
    std::unique_ptr<ImageTabItemAgent> _tabItemAgent;
    QHash<QString, SettingItemAgent*> _dictSettingItemAgents;
    ChangedAction _actionSelectChanged;
    QPointer<QObject> _targetActionSelectChanged;
};
