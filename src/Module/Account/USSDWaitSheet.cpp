/*
 * Lays out the text over the indicator and runs or rests the indicator by changing its range,
 * which indicatorRunning reads back.
 */
#include "Module/Account/USSDWaitSheet.h"

#include <QVBoxLayout>

USSDWaitSheet::USSDWaitSheet(QWidget* parent)
    : SheetDialog(parent), m_text(new QLabel(this)), m_indicator(new QProgressBar(this))
{
    setObjectName(QStringLiteral("USSDWaitSheet"));
    m_text->setTextFormat(Qt::PlainText);
    m_indicator->setTextVisible(false);
    // A maximum of 1 is the resting state, so a new sheet does not count as running.
    m_indicator->setRange(0, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    column->addWidget(m_text);
    column->addWidget(m_indicator);
    setFixedWidth(280);
    setRejectHandler([] {});
}

void USSDWaitSheet::startIndicator(bool run)
{
    // A range of 0..0 is Qt's busy indicator.
    m_indicator->setRange(0, run ? 0 : 1);
}
