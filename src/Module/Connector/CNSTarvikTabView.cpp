/*
 * Names each page from the shared counter before adding it; a null view returns early and uses up
 * no number.
 */
#include "Module/Connector/CNSTarvikTabView.h"

int CNSTarvikTabView::s_nextItem = 0;

CNSTarvikTabView::CNSTarvikTabView(QWidget* parent)
    : PageTabView(parent)
{
}

QString CNSTarvikTabView::addItemWithView(QWidget* view)
{
    if (!view)
        return {};
    const QString identifier = QStringLiteral("Item %1").arg(s_nextItem++);
    addPage(identifier, view);
    _arrObjects.append(identifier);
    return identifier;
}
