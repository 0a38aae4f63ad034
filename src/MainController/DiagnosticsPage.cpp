#include "MainController/DiagnosticsPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DiagnosticsPage::DiagnosticsPage(QWidget* parent)
    : QWidget(parent), m_text(new QTextEdit(this)), m_refresh(new QPushButton(this))
{
    // The report is read by support staff as it is: plain text, never markup.
    m_text->setReadOnly(true);
    m_text->setAcceptRichText(false);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_refresh);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
}
