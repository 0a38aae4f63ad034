#pragma once

// A telephone-number field that reads the keyboard itself instead of editing like a line edit.
// Its text is an 8-bit buffer of at most 51 characters from "0123456789+*pw". A new press (a key
// down that is not an auto-repeat) of an allowed key appends it and hands the character to the
// callback; Backspace removes the last character. In the key-repeat input type a held key also
// acts on every 4th tick of a 30 ms timer (without the callback). The first change after
// setInputType posts "TEXT_INPUTTING". While the callback's target view is hidden, keys do
// nothing. Other ways of editing (paste, drop, input methods) are closed: the field is read-only.

#include "Platform/Scheduler.h"

#include <QByteArray>
#include <QLineEdit>
#include <QPointer>

#include <functional>

class CTextController : public QLineEdit {
    Q_OBJECT
public:
    using Callback = std::function<void(const QString& character)>;

    static constexpr int kTickMs = 30;
    static constexpr int kTicksPerRepeat = 4;
    static constexpr int kMaxCharacters = 51;
    static constexpr int kMaxCopied = 52; // setCharContent copies at most this many bytes
    static constexpr int kKeyDown = 10;
    static constexpr int kKeyUp = 11;

    explicit CTextController(Scheduler& scheduler, QWidget* parent = nullptr);
    ~CTextController() override;

    // 0: with key repeat, 1: without; other values change nothing. Keys do nothing before.
    void setInputType(int type);
    // Empties the text.
    void clear();
    QByteArray charContent() const { return _content; }
    // Takes at most 52 bytes of the text and hands its last character to the callback (none for
    // an empty text).
    void setCharContent(const QByteArray& content);
    // The callback runs while target lives; target's being hidden silences the keys.
    void setCallBack(Callback callback, QWidget* target);

    int inputType() const { return m_inputType; }
    int lastEventType() const { return _lastEventType; }
    bool firstInput() const { return _blFirstInput; }
    bool ifCleared() const { return _ifCleared; }
    bool repeatTimerRunning() const { return _timer != 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct HeldKey {
        int key = 0;
        QString text;
    };

    bool silenced() const;
    // Applies one press or repeat of the key.
    void apply(const HeldKey& key, bool newPress);
    void showContent();
    void armTick();
    void stopTick();
    void tick();

    Scheduler& m_scheduler;
    Scheduler::TaskId _timer = 0;
    QByteArray _content;
    int _lastEventType = kKeyUp;
    int _index = 0; // ticks since the last repeat
    bool _blFirstInput = false;
    bool _ifCleared = false;
    int m_inputType = -1;
    HeldKey m_held;
    Callback _callBack;
    QPointer<QWidget> _target;
};
