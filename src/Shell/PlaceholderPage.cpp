/*
 * Builds a page from one centred plain-text label and reads the title back from that label,
 * keeping no second copy.
 */
#include "Shell/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
}

QString PlaceholderPage::title() const
{
    return m_title->text();
}
