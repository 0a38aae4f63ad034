#pragma once

// Shortens a text to a width with "...": at the end, at the start or in the middle. Texts are cut
// between whole characters (grapheme clusters), never inside a surrogate pair or between a letter
// and its accent.

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace TruncationMode {
constexpr int Start = 3; // "...ending"
constexpr int End = 4;   // "beginn..."
constexpr int Middle = 5; // "begi...ing"; any mode other than 3 and 4 is middle
} // namespace TruncationMode

// The text when it is at most `width` wide drawn in `font`; otherwise the candidate that keeps the
// most characters and fits: in end mode the longest beginning (two characters at least) followed
// by "..."; in start mode "..." followed by the longest ending (one character at least, the first
// always dropped); in middle mode the first half (n / 2 characters), "..." and the longest ending
// that drops two characters or more after that half and keeps one at least. "..." alone when no
// candidate fits.
QString setByTrcanateWithAttributeForWidth(const QString& text, const QFont& font, qreal width, int mode);

namespace TruncationSearch {
// The largest n in [lo, hi] whose measure is at most `width`, the answer of measuring every n from
// hi down, for measures that grow with n (a local dip is detected and measured in full); none
// when no n fits.
std::optional<qsizetype> longestFitting(qsizetype lo, qsizetype hi, qreal width,
                                        const std::function<qreal(qsizetype)>& measure);
} // namespace TruncationSearch
