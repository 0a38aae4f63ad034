#pragma once

// A single-line field that judges each insertion before it happens, whether typed, pasted,
// dropped or committed by an input method (deletions always pass):
//   1. the inserted text must pass the format type (checkInput);
//   2. with a limit (setMaxLength, above 0, in UTF-16 units) an insertion that fits is taken; a
//      field already at the limit refuses it; otherwise the field takes the whole characters of it
//      that fit and tells its owner, and the insertion itself is refused.
// A refusal leaves text, cursor and selection as they were.
//
// Format types: 0 (or above 7) anything; 1 digits; 2 the owner's veto callback, then the allowed
// set (whose answer replaces the callback's); 3 the allowed set, when one exists; 4 a first
// character of 0-9, "#", "*" or "+"; 5 every character in the GSM 7-bit alphabet (the extension
// characters included); 6 at least one character outside it; 7 a first character of 0-9, "#" or
// "*". Only editions A and B have this field; they share the standard GSM table.

#include "GUIUtility/LineEditGate.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>

class NSTextFieldEx : public QLineEdit {
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    // Answers whether the inserted text may go in.
    using UserLimitCallback = std::function<bool(const QString& inserted)>;

    explicit NSTextFieldEx(QWidget* parent = nullptr);

    // The limit in UTF-16 units; below 1: none. (Not QLineEdit's own maximum, which cuts.)
    void setMaxLength(int max) { _nLimitMax = max; }
    int limitMax() const { return _nLimitMax; }
    void setFormatType(int type) { _formatType = type; }
    int formatType() const { return _formatType; }
    // The characters allowed by types 2 and 3. A null string is ignored (the set stays); an empty
    // one is a set that allows nothing.
    void setUserLimitCharSetString(const QString& characters);
    std::optional<QString> userLimitCharSet() const { return _userCharSet; }
    // Runs after each user edit that changed the text, while target lives.
    void setTextChangeActionTarget(QObject* target, Callback callback);
    // Type 2's veto, asked while target lives.
    void setUserLimitHandleTarget(QObject* target, UserLimitCallback callback);

    // The format type's test of an inserted text.
    bool checkInput(const QString& inserted);
    // Every character is 0-9.
    static bool isNumberFormat(const QString& text);
    // Every character is in the allowed set (ASCII only: other characters never match).
    bool isMatchUserChartset(const QString& text) const;

private:
    // The rule above for one edit of the text `before`.
    LineEditGate::Verdict judge(const TextChange& change, const QString& before);
    void textDidChange();

    int _nLimitMax = 0;
    int _formatType = 0;
    QPointer<QObject> _theTarget;
    Callback _textChangeCallback;
    QPointer<QObject> _theUserLimitTarget;
    UserLimitCallback _userLimitCallback;
    std::optional<QString> _userCharSet;
};
