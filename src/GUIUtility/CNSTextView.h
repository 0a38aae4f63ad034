#pragma once

// A multi-line plain-text view (SMS text). After each user edit a text longer than the limit
// (UTF-16 units; 4000 when none is set) is cut at its end, on a character boundary, and the owner
// is told. Edition C has no limit: it only tells the owner.
//
// The cut joins the user's edit in one undo step, so undo returns to the text before the edit.
// Text set with setPlainText (or clear) is the owner's: neither cut nor reported. Changes made
// while the owner's callback runs are not reported again.

#include "AT_Sublayer/Edition.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

class CNSTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    struct Profile {
        bool limited; // the length limit applies
    };
    static Profile profileFor(Edition edition);

    explicit CNSTextView(Edition edition, QWidget* parent = nullptr);

    void setTextLimitMax(int max) { _nTextMax = max; }
    // Runs after each user edit, while target lives.
    void setTextChangeCallback(Callback callback, QObject* target);

    int textLimitMax() const { return _nTextMax; }
    // The text as the document holds it (no line-separator or no-break-space conversion).
    QString string() const;

private:
    void textDidChange();

    Profile m_profile;
    Callback _selCallback;
    QPointer<QObject> _theTarget;
    int _nTextMax = 0;
    bool m_userEdit = false;  // a change with undo recording on: typing, paste, drop, input method
    bool m_handling = false;  // our cut or the owner's callback is running
};
