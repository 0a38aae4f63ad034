#include "GUIUtility/CNSWaitingWindow.h"

#include "AT_Sublayer/Port/ComOperation.h"
#include "GUIUtility/SheetDialog.h"
#include "Platform/Bundle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CNSWaitingWindow::CNSWaitingWindow(const QString& title, QWidget* modualWin)
    : m_strTitle(title), m_winModual(modualWin), m_scanCancel(processScanCancel())
{
    buildWindow();
}

void CNSWaitingWindow::buildWindow()
{
    // Built in code, so there is no load that could fail.
    auto* win = new SheetDialog(m_winModual.data());
    win->setWindowTitle(QCoreApplication::applicationName());
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(10);

    auto* label = new QLabel(win);
    label->setTextFormat(Qt::PlainText);
    label->setText(m_strTitle);
    column->addWidget(label);

    // A range of 0..0 is Qt's busy indicator.
    auto* indicator = new QProgressBar(win);
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    column->addWidget(indicator);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(
        Bundle::main()->localizedString(QStringLiteral("IDS_CANCEL"), QStringLiteral("Cancel")), win);
    cancel->setAutoDefault(false);
    cancel->setHidden(m_cancelHidden);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    win->setFixedSize(320, 118);

    // The dialog is the context: no click reaches a wait sheet that has gone, since it deletes it.
    QObject::connect(cancel, &QPushButton::clicked, win, [this] { actionCancel(); });
    win->setRejectHandler([this] {
        // Escape and the close box count as Cancel while the button is there.
        if (m_btnCancel && !m_btnCancel->isHidden())
            actionCancel();
    });

    m_winWaitingWindw = win;
    m_progressIndicator = indicator;
    m_btnCancel = cancel;
    m_lableTitle = label;
}

CNSWaitingWindow::~CNSWaitingWindow()
{
    delete m_winWaitingWindw.data();
}

std::unique_ptr<CNSWaitingWindow> CNSWaitingWindow::popupWaitingWindowWithTitle(const QString& title,
                                                                                 QWidget* modualWin)
{
    auto waiting = std::make_unique<CNSWaitingWindow>(title, modualWin);
    waiting->showMe();
    return waiting;
}

void CNSWaitingWindow::setScanCancel(ScanCancel cancelScan)
{
    m_scanCancel = std::move(cancelScan);
}

CNSWaitingWindow::ScanCancel CNSWaitingWindow::processScanCancel()
{
    // Only sets the port's atomic flag: the scan on the worker thread ends at its next poll.
    return [] { ComOperation::GetInstance()->setCopsCancel(); };
}

QWidget* CNSWaitingWindow::window() const
{
    return m_winWaitingWindw.data();
}

bool CNSWaitingWindow::isShown() const
{
    return m_winWaitingWindw && m_winWaitingWindw->isVisible();
}

void CNSWaitingWindow::showMe()
{
    // The window it hung on may have taken the sheet with it when it went.
    if (!m_winWaitingWindw)
        buildWindow();
    else if (m_winWaitingWindw->parentWidget() != m_winModual.data())
        m_winWaitingWindw->setParent(m_winModual.data(), m_winWaitingWindw->windowFlags());
    m_winWaitingWindw->openAsSheet();
}

void CNSWaitingWindow::closeMe()
{
    if (m_winWaitingWindw)
        m_winWaitingWindw->closeSheet();
}

void CNSWaitingWindow::setHidenCancelButton(bool hidden)
{
    m_cancelHidden = hidden;
    if (m_btnCancel)
        m_btnCancel->setHidden(hidden);
}

void CNSWaitingWindow::setCancelActionSelector(std::function<void()> action, QObject* target)
{
    m_actionCancel = std::move(action);
    m_target = target;
    m_hasTarget = target != nullptr;
}

void CNSWaitingWindow::actionCancel()
{
    if (m_scanCancel)
        m_scanCancel();
    if (m_actionCancel && (!m_hasTarget || !m_target.isNull()))
        m_actionCancel();
    else
        closeMe();
}

QLabel* CNSWaitingWindow::titleLabel() const
{
    return m_lableTitle.data();
}

QPushButton* CNSWaitingWindow::cancelButton() const
{
    return m_btnCancel.data();
}

QProgressBar* CNSWaitingWindow::progressIndicator() const
{
    return m_progressIndicator.data();
}
