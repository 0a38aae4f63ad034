/*
 * Builds the sheet in its constructor: the text above, the answer field below it and the two
 * buttons at the lower right. The labels stay empty for the owner to fill.
 */
#include "Module/Account/USSDReplySheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

USSDReplySheet::USSDReplySheet(QWidget* parent)
    : SheetDialog(parent),
      m_info(new QLabel(this)),
      m_answer(new QLineEdit(this)),
      m_send(new QPushButton(this)),
      m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("USSDReplySheet"));
    m_info->setTextFormat(Qt::PlainText);
    m_info->setWordWrap(true);
    m_info->setMinimumHeight(80);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_answer->setMaxLength(160);
    // Enter sends the answer; Close gives up auto-default, or it would take Enter over while it
    // has the focus.
    m_send->setDefault(true);
    m_close->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addWidget(m_send);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(10);
    column->addWidget(m_info, 1);
    column->addWidget(m_answer);
    column->addLayout(buttons);
    setFixedWidth(360);
}
