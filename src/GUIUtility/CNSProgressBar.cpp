/*
 * Runs a progress sheet that is built on the first show() and reused afterwards. Progress goes
 * through setCurrentValue, which updates label and indicator and calls stop() at the maximum; the
 * Cancel button, Escape and the close box meet in actionCancel. The edition's profile chooses
 * between count and fixed text and between the two ways Cancel ends. The widgets are held by
 * guarded pointers, since the sheet hangs on a window this class does not own and can be destroyed
 * with it.
 */
#include "GUIUtility/CNSProgressBar.h"

#include "GUIUtility/SheetDialog.h"
#include "Platform/Bundle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString localized(const char* key, const char* fallback)
{
    return Bundle::main()->localizedString(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

} // namespace

CNSProgressBar::Profile CNSProgressBar::Profile::forEdition(Edition edition)
{
    if (edition == Edition::C)
        return { false, "IDS_CONTACTPROGRESSDLG_PROCESSING", "IDS_COMMON_CANCEL", false, false };
    // The null label key is not read: buildWindow looks it up only when no count is shown.
    return { true, nullptr, "IDS_CANCEL", true, true };
}

CNSProgressBar::CNSProgressBar(Edition edition, QWidget* modalWindow)
    : m_edition(edition), m_profile(Profile::forEdition(edition)), m_forWin(modalWindow)
{
}

CNSProgressBar::CNSProgressBar(Edition edition, const QString& title, QWidget* forWin)
    : CNSProgressBar(edition, forWin)
{
    setTitle(title);
}

CNSProgressBar::~CNSProgressBar()
{
    // Does nothing when the sheet has already gone with its parent window, as the guarded pointer
    // is then null.
    delete m_progressWin.data();
}

void CNSProgressBar::setTitle(const QString& title)
{
    if (!m_profile.showsCount)
        m_strTitle = title;
}

void CNSProgressBar::setModalWindow(QWidget* window)
{
    m_forWin = window;
}

void CNSProgressBar::setTarget(QObject* target)
{
    m_target = target;
    // Kept separately because a guarded pointer whose object has died looks the same as one that
    // was never set.
    m_hasTarget = target != nullptr;
}

void CNSProgressBar::setCancelAction(std::function<void()> action)
{
    m_cancleAction = std::move(action);
}

void CNSProgressBar::setMaxValue(int maxValue)
{
    m_nMaxValue = maxValue;
}

void CNSProgressBar::setDisableCancel(bool disable)
{
    if (m_profile.cancelCanBeDisabled)
        m_disableCancel = disable;
}

QWidget* CNSProgressBar::progressWin() const
{
    return m_progressWin.data();
}

void CNSProgressBar::buildWindow()
{
    // Built in code, so there is no load that could fail.
    auto* win = new SheetDialog(m_forWin.data());
    win->setWindowTitle(QCoreApplication::applicationName());
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(10);

    auto* label = new QLabel(win);
    label->setTextFormat(Qt::PlainText);
    if (!m_profile.showsCount)
        label->setText(localized(m_profile.labelKey, "Processing..."));
    column->addWidget(label);

    auto* indicator = new QProgressBar(win);
    indicator->setTextVisible(false);
    // A maximum of 0 or less gives the range 0 to 0, which QProgressBar draws as a busy indicator.
    indicator->setRange(0, std::max(0, m_nMaxValue));
    indicator->setValue(0);
    column->addWidget(indicator);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(localized(m_profile.cancelKey, "Cancel"), win);
    // An auto-default button in a QDialog takes the Return key, which would cancel the work by
    // accident.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    win->setFixedSize(360, 118);

    // The dialog is the context: no click reaches a bar that has gone, since the bar deletes it.
    QObject::connect(cancel, &QPushButton::clicked, win, [this] { actionCancel(); });
    win->setRejectHandler([this] {
        // Escape and the close box count as Cancel while Cancel can be pressed.
        if (m_btnCancel && m_btnCancel->isEnabled())
            actionCancel();
    });

    m_progressWin = win;
    m_lblTitle = label;
    m_progressIndicator = indicator;
    m_btnCancel = cancel;
}

void CNSProgressBar::show()
{
    if (m_profile.showResetsProgress)
        m_nCurrentValue = 0;
    m_blCanceled = false;
    m_blStoped = false;
    // A sheet that still exists is moved if setModalWindow has named another window since. Its
    // flags are passed along because setParent without them resets the window flags, and the sheet
    // would stop being a window.
    if (!m_progressWin)
        buildWindow();
    else if (m_progressWin->parentWidget() != m_forWin.data())
        m_progressWin->setParent(m_forWin.data(), m_progressWin->windowFlags());
    refreshCount();
    // The maximum may have changed since the sheet was built, so the range is set again.
    m_progressIndicator->setRange(0, std::max(0, m_nMaxValue));
    // The indicator starts empty even where the profile keeps the earlier count; the next
    // setCurrentValue brings the two together again.
    m_progressIndicator->setValue(0);
    m_progressWin->openAsSheet();
    // A Cancel in the previous run may have left the button disabled.
    if (m_profile.showResetsProgress)
        m_btnCancel->setEnabled(true);
}

void CNSProgressBar::refreshCount()
{
    if (m_profile.showsCount && m_lblTitle)
        m_lblTitle->setText(QString::asprintf("%d / %d", m_nCurrentValue, m_nMaxValue));
}

void CNSProgressBar::setCurrentValue(int value)
{
    m_nCurrentValue = value;
    refreshCount();
    // Only the indicator is clamped; the count and its label keep the value as given.
    if (m_progressIndicator)
        m_progressIndicator->setValue(std::clamp(value, 0, std::max(0, m_nMaxValue)));
    // With a maximum of 3, values 1 and 2 only move the bar and 3 closes the sheet. With the
    // initial maximum of 0, any value from 0 up closes it.
    if (value >= m_nMaxValue)
        stop();
}

void CNSProgressBar::AddOneUnitValue()
{
    setCurrentValue(m_nCurrentValue + 1);
}

void CNSProgressBar::stop()
{
    // The parts are tested so that a call before the first show() only sets the flag. The count is
    // left alone, so currentValue() still tells how far the work came.
    if (m_progressWin)
        m_progressWin->closeSheet();
    if (m_progressIndicator)
        m_progressIndicator->setValue(0);
    m_blStoped = true;
}

bool CNSProgressBar::cancelActionSet() const
{
    return m_cancleAction && (!m_hasTarget || !m_target.isNull());
}

void CNSProgressBar::actionCancel()
{
    if (cancelActionSet()) {
        // The action may delete this bar. The weak pointer lives on the stack, so it can still be
        // asked afterwards, and once it has expired no member may be touched. The cancelled flag
        // is set after the action, so isCanceled() does not yet report this cancel from inside it.
        const std::weak_ptr<bool> alive = m_alive;
        m_cancleAction();
        if (alive.expired())
            return;
    }
    if (!m_profile.cancelCanBeDisabled) {
        stop();
        m_blCanceled = true;
        return;
    }
    m_blCanceled = true;
    // With Cancel disabled the sheet waits for stop() or the maximum. The disabled button also
    // makes the reject handler ignore Escape and the close box.
    if (!m_disableCancel)
        stop();
    else if (m_btnCancel)
        m_btnCancel->setEnabled(false);
}

QLabel* CNSProgressBar::titleLabel() const
{
    return m_lblTitle.data();
}

QPushButton* CNSProgressBar::cancelButton() const
{
    return m_btnCancel.data();
}

QProgressBar* CNSProgressBar::progressIndicator() const
{
    return m_progressIndicator.data();
}
