/*
 * Watches its view through a QPointer, so a view destroyed elsewhere is not deleted again.
 */
#include "Shell/StatusBarItemAgent.h"

StatusBarItemAgent::StatusBarItemAgent(QWidget* statusBarItem, const QString& indentifier)
    : _view(statusBarItem), _strIndentifier(indentifier)
{
}

StatusBarItemAgent::~StatusBarItemAgent()
{
    if (_view && !_view->parent())
        delete _view.data();
}
