#pragma once

// A single-line field that corrects the text after each user edit and then tells its owner.
// Filter types (setTextFormatType):
//   1  telephone number: a last character other than 0-9 or one of "#pPtTwW+*" is removed
//   2  name: the limit becomes the UCS-2 or the 7-bit limit, as the whole text needs
//   3  digits only: a last character other than 0-9 is removed (not in edition C)
//   other values: no filter
// Then a text longer than the limit (UTF-16 units; 4000 when none is set) is cut. Only the last
// character is looked at, as typing at the end adds it; a paste or an insertion in the middle is
// judged by the text's last character alone. Cuts and removals take whole characters.

#include "AT_Sublayer/Edition.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class CNSTextField : public QLineEdit {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    struct Profile {
        bool digitsOnlyType; // type 3 exists
    };
    static Profile profileFor(Edition edition);

    explicit CNSTextField(Edition edition, QWidget* parent = nullptr);

    void setTextLimitMax(int max) { _nTextMax = max; }
    // The limits of type 2; the owner sets both before using that type.
    void setTextLimitUnicodeMax(int unicodeMax, int asciiMax);
    void setTextFormatType(int type) { _textFormat = type; }
    // Runs after each user edit, while target lives.
    void setTextChangeCallback(Callback callback, QObject* target);

    int textLimitMax() const { return _nTextMax; }
    int textFormatType() const { return _textFormat; }

private:
    // The text that the filters leave of `text` (type 2 also sets the limit).
    QString filtered(const QString& text);
    void textDidChange();

    Edition m_edition;
    Profile m_profile;
    Callback _selCallback;
    QPointer<QObject> _theTarget;
    int _nTextMax = 0;
    int _nUnicodeMax = 0;
    int _nAsciiMax = 0;
    int _textFormat = 0;
};
