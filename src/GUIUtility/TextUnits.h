#pragma once

// Whole-character edits of UTF-16 text. Lengths and limits count UTF-16 units, but a cut or a
// removal never leaves half of a surrogate pair behind.

#include <QString>

namespace TextUnits {

// The largest length of at most maxUnits units that ends on a character boundary: a cut that
// would fall inside a surrogate pair keeps one unit less. maxUnits below 0 counts as 0.
qsizetype cutLength(const QString& text, qsizetype maxUnits);
// The text cut to cutLength(text, maxUnits).
QString cutTo(const QString& text, qsizetype maxUnits);
// The last character (one unit, or both units of a pair); empty for an empty text.
QString lastCharacter(const QString& text);
// The text without its last character.
QString withoutLastCharacter(const QString& text);

} // namespace TextUnits
