/*
 * Corrects a masked field after each change: the gate hands the resulting text to filtered() and
 * either accepts it or puts the corrected text in its place. The owner's callback hangs on
 * textEdited, so setting the text from code does not call it. The edition decides whether the
 * format type counts at all.
 */
#include "GUIUtility/CNSSecureTextField.h"

#include "GUIUtility/LineEditGate.h"
#include "GUIUtility/TextUnits.h"

CNSSecureTextField::Profile CNSSecureTextField::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::A:
    case Edition::B: return {.alwaysDigits = false};
    case Edition::C: return {.alwaysDigits = true};
    }
    return {.alwaysDigits = false};
}

CNSSecureTextField::CNSSecureTextField(Edition edition, QWidget* parent)
    : QLineEdit(parent), m_profile(profileFor(edition))
{
    setEchoMode(QLineEdit::Password);
    new LineEditGate(this, [this](const TextChange&, const QString&, const QString& after) {
        const QString corrected = filtered(after);
        if (corrected == after)
            return LineEditGate::Verdict::accept();
        // The corrected text can end before the cursor, so the cursor is held to its length.
        return LineEditGate::Verdict::replace(corrected, std::min(cursorPosition(), int(corrected.size())));
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        // A target is required: with a null one the callback stays silent, whether it died or was
        // never given.
        if (_selCallback && _theTarget)
            _selCallback();
    });
}

void CNSSecureTextField::setTextChangeCallback(Callback callback, QObject* target)
{
    _selCallback = std::move(callback);
    _theTarget = target;
}

QString CNSSecureTextField::filtered(const QString& text) const
{
    QString result = text;
    if ((m_profile.alwaysDigits || _txtFormatType == 1) && !result.isEmpty()) {
        const QString last = TextUnits::lastCharacter(result);
        // "12a" becomes "12". A character of more than one UTF-16 unit fails the size test and so
        // counts as no digit.
        if (!(last.size() == 1 && last.at(0) >= u'0' && last.at(0) <= u'9'))
            result = TextUnits::withoutLastCharacter(result);
    }
    return TextUnits::cutTo(result, _nTextMax);
}
