/*
 * Key presses change the byte buffer through apply(), and showContent() copies the buffer into the
 * read-only line edit. In input type 0 a press also starts a scheduler task that renews itself and
 * repeats the held key until a release, a loss of focus or a new input type ends it. The held key,
 * the last event type and the tick count carry the state from the press to the ticks.
 * setInputType() must come first, since keys are ignored while the type is negative.
 */
#include "GUIUtility/CTextController.h"

#include "Platform/NotificationCenter.h"

#include <QKeyEvent>

namespace {

const QByteArray kAllowedCharacters = "0123456789+*pw";

} // namespace

CTextController::CTextController(Scheduler& scheduler, QWidget* parent) : QLineEdit(parent), m_scheduler(scheduler)
{
    // Keys reach the buffer only through the handlers below.
    setReadOnly(true);
}

CTextController::~CTextController()
{
    // The pending task holds a pointer to this field and must not outlive it.
    stopTick();
}

void CTextController::setInputType(int type)
{
    if (type != 0 && type != 1)
        return;
    // An accepted type drops a repeat in progress and makes the next change post the notification
    // again; a rejected one has returned above and leaves a running repeat alone.
    stopTick();
    m_inputType = type;
    _lastEventType = kKeyUp;
    _index = 0;
    _blFirstInput = true;
}

void CTextController::clear()
{
    _content.clear();
    _ifCleared = true;
    _index = 0;
    showContent();
}

void CTextController::setCharContent(const QByteArray& content)
{
    // This cap is one above the cap for typing. After 52 bytes have been set, two Backspaces are
    // needed before a key appends again, since apply() wants fewer than 51.
    _content = content.left(kMaxCopied);
    showContent();
    if (!_content.isEmpty() && _callBack && _target)
        _callBack(QString::fromLatin1(_content.right(1)));
}

void CTextController::setCallBack(Callback callback, QWidget* target)
{
    _callBack = std::move(callback);
    _target = target;
}

bool CTextController::silenced() const
{
    return _target && _target->isHidden();
}

void CTextController::keyPressEvent(QKeyEvent* event)
{
    const bool ours = event->key() == Qt::Key_Backspace
                      || (!event->text().isEmpty() && kAllowedCharacters.contains(event->text().front().toLatin1())
                          && event->text().front().unicode() < 0x80);
    if (!ours) {
        QLineEdit::keyPressEvent(event); // selection and copy; the field is read-only
        return;
    }
    event->accept();
    // A held key repeats on the timer, not on the system's auto-repeat.
    if (event->isAutoRepeat() || m_inputType < 0 || silenced())
        return;
    _lastEventType = kKeyDown;
    // A second key pressed while the first is down takes over the repeat; the release of the first
    // then no longer matches and stops nothing.
    m_held = {event->key(), event->text()};
    _index = 0;
    apply(m_held, true);
    if (m_inputType == 0)
        armTick();
}

void CTextController::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (event->key() == m_held.key) {
        _lastEventType = kKeyUp;
        stopTick();
    }
    QLineEdit::keyReleaseEvent(event);
}

void CTextController::focusOutEvent(QFocusEvent* event)
{
    // The release of a held key goes elsewhere now.
    _lastEventType = kKeyUp;
    stopTick();
    QLineEdit::focusOutEvent(event);
}

void CTextController::apply(const HeldKey& key, bool newPress)
{
    bool changed = false;
    if (key.key == Qt::Key_Backspace) {
        if (!_content.isEmpty()) {
            _content.chop(1);
            changed = true;
        }
    } else if (_content.size() < kMaxCharacters) {
        _content.append(key.text.front().toLatin1());
        changed = true;
    }
    // Backspace on an empty buffer or a key at the full length ends here, without callback or
    // notification.
    if (!changed)
        return;
    showContent();
    if (newPress && key.key != Qt::Key_Backspace && _callBack && _target) {
        // The callback may delete this field, so the guard is checked before any member is touched
        // again.
        const QPointer<CTextController> self(this);
        _callBack(QString(key.text.front()));
        if (!self)
            return;
    }
    if (_blFirstInput) {
        NotificationCenter::defaultCenter().post(QStringLiteral("TEXT_INPUTTING"));
        _blFirstInput = false;
        if (m_inputType == 0)
            _ifCleared = false;
    }
}

void CTextController::showContent()
{
    setText(QString::fromLatin1(_content));
}

void CTextController::armTick()
{
    stopTick();
    _timer = m_scheduler.postAfter(kTickMs, [this] { tick(); });
}

void CTextController::stopTick()
{
    // The id is zeroed as it is handed to cancel, so a second call does nothing.
    if (_timer != 0)
        m_scheduler.cancel(std::exchange(_timer, 0));
}

void CTextController::tick()
{
    // This task has already fired; clearing its id keeps armTick() from cancelling a spent one.
    _timer = 0;
    if (_lastEventType != kKeyDown || m_inputType != 0)
        return;
    // Renewed before the silence test, so repeating resumes if the target is shown again while the
    // key is down.
    armTick();
    if (silenced())
        return;
    // Four ticks of 30 ms make about 120 ms between repeats, and the same wait follows the press
    // itself.
    if (++_index < kTicksPerRepeat)
        return;
    _index = 0;
    apply(m_held, false);
}
