#pragma once

// Judges every user edit of a QLineEdit before it is committed. It is the field's validator, so
// Qt applies the verdict inside the edit itself: a refused edit is undone exactly (text, cursor and
// the selection before it, and its undo step dropped); a corrected one is committed once, with one
// set of change signals carrying the corrected text. Typing, paste, drop, input-method commits and
// context-menu actions all pass here.
//
// Only user edits are judged: setText() (and an undo back to the text it set) leaves the field
// unmodified, and that is passed unjudged, so an owner setting the text from a change handler
// never runs the filter again. A correction starts a new undo history, so undo never brings back
// text that the filter refused. The field must keep this validator: do not call setValidator.

#include "GUIUtility/TextChange.h"

#include <QPointer>
#include <QValidator>

#include <functional>
#include <optional>

class QLineEdit;

class LineEditGate : public QValidator {
    Q_OBJECT
public:
    struct Verdict {
        enum Kind { Accept, Refuse, Replace };
        Kind kind = Accept;
        QString text;    // Replace: the field's new text
        qsizetype cursor = 0;  // Replace: where the cursor goes

        static Verdict accept() { return {}; }
        static Verdict refuse() { return {Refuse, {}, 0}; }
        static Verdict replace(QString text, qsizetype cursor) { return {Replace, std::move(text), cursor}; }
    };
    // The edit, the text before it and the text it would leave.
    using Judge = std::function<Verdict(const TextChange& change, const QString& before, const QString& after)>;

    // Installs itself as the field's validator (a child of the field).
    LineEditGate(QLineEdit* field, Judge judge);

    State validate(QString& input, int& pos) const override;

private:
    void rememberSelection();

    QPointer<QLineEdit> m_field;
    Judge m_judge;
    // The committed state: what an edit starts from.
    QString m_text;
    qsizetype m_selectionStart = 0;
    qsizetype m_selectionLength = 0;
    // A refused edit's selection, put back once Qt has undone the edit.
    mutable std::optional<std::pair<qsizetype, qsizetype>> m_selectionToRestore;
};
