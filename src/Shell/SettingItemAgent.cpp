/*
 * Carries a settings page with its texts and an optional action. View and target are held through
 * QPointers, which turn null when the object is destroyed, so both the destructor and the action
 * test them first.
 */
#include "Shell/SettingItemAgent.h"

SettingItemAgent::SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString,
                                   Action selectedAction, QObject* target)
    : _view(view), _strIndentifier(identifier), _strTitleString(titleString),
      _actionSelected(std::move(selectedAction)), _target(target)
{
}

SettingItemAgent::SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString)
    : SettingItemAgent(view, identifier, titleString, Action(), nullptr)
{
}

SettingItemAgent::~SettingItemAgent()
{
    // A view already destroyed elsewhere reads as null here and is not deleted twice.
    if (_view && !_view->parent())
        delete _view.data();
}

bool SettingItemAgent::hasSelectorForSelected() const
{
    return _actionSelected && _target;
}

void SettingItemAgent::performSelectorSelected() const
{
    if (hasSelectorForSelected())
        _actionSelected();
}
