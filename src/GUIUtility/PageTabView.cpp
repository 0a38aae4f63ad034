/*
 * Keeps a list of identifiers in step with the stack's widgets, so that a page is found by
 * identifier and shown by index. Insertions write the list themselves, while removals reach it
 * through widgetRemoved, whoever takes the widget away.
 */
#include "GUIUtility/PageTabView.h"

PageTabView::PageTabView(QWidget* parent) : QStackedWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    // A page whose view is deleted or taken away loses its identifier too.
    connect(this, &QStackedWidget::widgetRemoved, this, [this](int index) {
        if (index >= 0 && index < m_identifiers.size())
            m_identifiers.removeAt(index);
    });
}

int PageTabView::addPage(const QString& identifier, QWidget* view)
{
    return insertPage(count(), identifier, view);
}

int PageTabView::insertPage(int index, const QString& identifier, QWidget* view)
{
    if (!view)
        view = new QWidget;
    // Clamped once for both, so that the list and the stack insert at the same place.
    index = qBound(0, index, count());
    // The list goes first: a first page becomes current during insertWidget(), and a slot on
    // currentChanged can then already read its identifier.
    m_identifiers.insert(index, identifier);
    return insertWidget(index, view);
}

bool PageTabView::selectPage(const QString& identifier)
{
    const int index = indexOfIdentifier(identifier);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

QString PageTabView::currentIdentifier() const
{
    return identifierAt(currentIndex());
}

int PageTabView::indexOfIdentifier(const QString& identifier) const
{
    return m_identifiers.indexOf(identifier);
}

QString PageTabView::identifierAt(int index) const
{
    return index >= 0 && index < m_identifiers.size() ? m_identifiers.at(index) : QString();
}

void PageTabView::setPageView(int index, QWidget* view)
{
    if (index < 0 || index >= count() || !view)
        return;
    QWidget* old = widget(index);
    const bool wasCurrent = currentIndex() == index;
    // With [a, b] and index 0 the list becomes [a, a, b]; the new view enters at 0 and pushes the
    // old one to 1, whose removal leaves [a, b].
    m_identifiers.insert(index, m_identifiers.at(index)); // the old page's entry goes with it below
    insertWidget(index, view);
    removeWidget(old);
    old->deleteLater();
    // Removing the current page makes the stack pick another one, so the new view is selected
    // explicitly.
    if (wasCurrent)
        setCurrentIndex(index);
}
