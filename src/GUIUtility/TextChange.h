#pragma once

// One edit of a text: the range of the text before the edit that was replaced and the text put in
// its place. Field filters judge an edit by these, whether it came from typing, a paste, a drop or
// an input method.

#include <QString>

struct TextChange {
    qsizetype start = 0;   // where the replaced range begins, in the text before the edit
    qsizetype length = 0;  // units replaced
    QString inserted;      // empty for a deletion

    // The edit that turned `before` into `after`. The selection (or the cursor, with length 0)
    // before the edit is taken as the replaced range when it explains the new text; otherwise
    // (a deletion at the cursor, a drop elsewhere, a move) the range is what lies between the
    // longest common start and end of the two texts, widened so it never cuts a surrogate pair.
    static TextChange between(const QString& before, qsizetype selectionStart, qsizetype selectionLength,
                              const QString& after);

    // `before` with the range replaced by `replacement`.
    QString applyTo(const QString& before, const QString& replacement) const;

    bool operator==(const TextChange&) const = default;
};
