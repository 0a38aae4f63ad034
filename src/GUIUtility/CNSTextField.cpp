/*
 * Each text a gate proposes for the field passes through filtered(), which applies the format
 * type's rule to the last character or picks a limit from the whole text, and then cuts to that
 * limit. The gate lets an unchanged result stand and puts a corrected one in its place. The
 * owner's callback hangs on textEdited, which Qt does not emit for setText().
 */
#include "GUIUtility/CNSTextField.h"

#include "GUIUtility/LineEditGate.h"
#include "GUIUtility/TextUnits.h"
#include "SystemUtility/CStringUtility.h"

namespace {

constexpr int kTextFieldDefaultMax = 4000;

bool isDigit(const QString& character)
{
    return character.size() == 1 && character.at(0) >= u'0' && character.at(0) <= u'9';
}

bool isTelephoneCharacter(const QString& character)
{
    // A last character made of a surrogate pair has two units, so the size test rejects it before
    // at(0) is compared.
    return isDigit(character) || (character.size() == 1 && QStringLiteral("#pPtTwW+*").contains(character.at(0)));
}

} // namespace

CNSTextField::Profile CNSTextField::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::A:
    case Edition::B: return {.digitsOnlyType = true};
    case Edition::C: return {.digitsOnlyType = false};
    }
    return {.digitsOnlyType = true};
}

CNSTextField::CNSTextField(Edition edition, QWidget* parent)
    : QLineEdit(parent), m_edition(edition), m_profile(profileFor(edition))
{
    new LineEditGate(this, [this](const TextChange&, const QString&, const QString& after) {
        const QString corrected = filtered(after);
        if (corrected == after)
            return LineEditGate::Verdict::accept();
        // The correction can be shorter than the cursor's position: a cursor at 5 in a text
        // corrected to 4 units goes to 4.
        return LineEditGate::Verdict::replace(corrected, std::min(cursorPosition(), int(corrected.size())));
    });
    connect(this, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void CNSTextField::setTextLimitUnicodeMax(int unicodeMax, int asciiMax)
{
    _nUnicodeMax = unicodeMax;
    _nAsciiMax = asciiMax;
}

void CNSTextField::setTextChangeCallback(Callback callback, QObject* target)
{
    _selCallback = std::move(callback);
    _theTarget = target;
}

QString CNSTextField::filtered(const QString& text)
{
    // Zero stands for no limit set. The default is stored, so textLimitMax() answers 4000 after
    // the first run.
    if (_nTextMax == 0)
        _nTextMax = kTextFieldDefaultMax;
    QString result = text;
    if (!result.isEmpty()) {
        const QString last = TextUnits::lastCharacter(result);
        switch (_textFormat) {
        case 1:
            if (!isTelephoneCharacter(last))
                result = TextUnits::withoutLastCharacter(result);
            break;
        case 2: {
            const std::u16string units = result.toStdU16String();
            // This overwrites the limit on every run with non-empty text. With limits of 6 and 14,
            // a ten-character name that gains one character needing UCS-2 is cut to 6. The last
            // choice remains when the type changes, until setTextLimitMax() replaces it.
            _nTextMax = isUnicodeString(units.c_str(), m_edition) ? _nUnicodeMax : _nAsciiMax;
            break;
        }
        case 3:
            if (m_profile.digitsOnlyType && !isDigit(last))
                result = TextUnits::withoutLastCharacter(result);
            break;
        default: break;
        }
    }
    return TextUnits::cutTo(result, _nTextMax);
}

void CNSTextField::textDidChange()
{
    // The guarded pointer turns null when the target is destroyed; a null target also keeps the
    // callback from running.
    if (_selCallback && _theTarget)
        _selCallback();
}
