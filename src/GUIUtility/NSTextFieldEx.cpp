/*
 * Puts a gate in front of a line field: each change comes to judge(), which tests the inserted
 * text with checkInput() and then measures the resulting length against the limit. The verdict
 * goes back to the gate as accept, refuse or replace. The owner's change callback hangs on
 * textEdited, which Qt does not send for setText().
 */
#include "GUIUtility/NSTextFieldEx.h"

#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "GUIUtility/TextUnits.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/CStringUtility.h"

namespace {

// Plain 0-9 only; QChar::isDigit() would also let digits of other scripts through.
bool isDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

int encodeType(const QString& text)
{
    const std::u16string units = text.toStdU16String();
    return GetEncodeType(units.c_str(), kStandardGsmTable);
}

} // namespace

NSTextFieldEx::NSTextFieldEx(QWidget* parent) : QLineEdit(parent)
{
    new LineEditGate(this, [this](const TextChange& change, const QString& before, const QString&) {
        return judge(change, before);
    });
    connect(this, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void NSTextFieldEx::setUserLimitCharSetString(const QString& characters)
{
    if (!characters.isNull())
        _userCharSet = characters;
}

void NSTextFieldEx::setTextChangeActionTarget(QObject* target, Callback callback)
{
    // The QPointer turns null when the target is destroyed, and textDidChange() then skips the
    // callback, which may have captured that object.
    _theTarget = target;
    _textChangeCallback = std::move(callback);
}

void NSTextFieldEx::setUserLimitHandleTarget(QObject* target, UserLimitCallback callback)
{
    _theUserLimitTarget = target;
    _userLimitCallback = std::move(callback);
}

LineEditGate::Verdict NSTextFieldEx::judge(const TextChange& change, const QString& before)
{
    using Verdict = LineEditGate::Verdict;
    const QString& inserted = change.inserted;
    // A deletion inserts nothing and must leave here: types 4 and 7 answer false for an empty text
    // and would block it.
    if (inserted.isEmpty())
        return Verdict::accept();
    if (!checkInput(inserted))
        return Verdict::refuse();
    if (_nLimitMax < 1)
        return Verdict::accept();
    // Length left once the replaced selection is gone. With limit 5, replacing "cd" in "abcd" by
    // "xyz" keeps 2, and 2 + 3 = 5 fits.
    const qsizetype kept = before.size() - change.length;
    if (kept + inserted.size() <= _nLimitMax)
        return Verdict::accept();
    // Looks at the text before the edit, so a full field refuses an overlong insertion even when
    // the selection it replaces would make room for a part.
    if (before.size() >= _nLimitMax)
        return Verdict::refuse();
    // Take the whole characters that fit; when none does, the insertion is simply refused.
    const QString part = TextUnits::cutTo(inserted, _nLimitMax - kept);
    if (part.isEmpty())
        return Verdict::refuse();
    // With limit 5, "xyz" pasted behind "abc" keeps 3, so the part is "xy" and the position passed
    // on is 3 + 2 = 5.
    return Verdict::replace(change.applyTo(before, part), change.start + part.size());
}

bool NSTextFieldEx::checkInput(const QString& inserted)
{
    switch (_formatType) {
    case 1: return isNumberFormat(inserted);
    case 2: {
        bool passes = true;
        // The callback is asked even when a set exists; without a live owner the text passes this
        // step.
        if (_theUserLimitTarget && _userLimitCallback)
            passes = _userLimitCallback(inserted);
        if (_userCharSet)
            passes = isMatchUserChartset(inserted);
        return passes;
    }
    case 3: return !_userCharSet || isMatchUserChartset(inserted);
    // Tests the start of the insertion, not of the field, so a pasted "1ab" passes.
    case 4: return !inserted.isEmpty() && (isDigit(inserted.front()) || QStringLiteral("#*+").contains(inserted.front()));
    case 5: return encodeType(inserted) == kSmsEncode7Bit;
    case 6:
        CNSLOG(CNSLog::Normal, "checkInput: %s", qPrintable(inserted));
        return encodeType(inserted) == kSmsEncodeUcs2;
    case 7: return !inserted.isEmpty() && (isDigit(inserted.front()) || QStringLiteral("#*").contains(inserted.front()));
    default: return true;
    }
}

bool NSTextFieldEx::isNumberFormat(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool NSTextFieldEx::isMatchUserChartset(const QString& text) const
{
    // No set means no match here, so checkInput() calls this only after seeing that a set exists.
    if (!_userCharSet)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [this](QChar ch) { return ch.unicode() < 0x80 && _userCharSet->contains(ch); });
}

void NSTextFieldEx::textDidChange()
{
    if (_theTarget && _textChangeCallback)
        _textChangeCallback();
}
