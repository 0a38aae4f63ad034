#include "GUIUtility/setByTrcanateWithAttributeForWidth.h"

#include <QFontMetricsF>
#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kEllipsis = QStringLiteral("...");

// Candidates past the found boundary that are measured as well, to catch a width that shrinks
// when a character is added (kerning against the dots, contextual shaping).
constexpr qsizetype kCheckedPastBoundary = 8;

// Offsets of the character boundaries, 0 first and text.size() last.
QList<qsizetype> characterBoundaries(const QString& text)
{
    QList<qsizetype> boundaries { 0 };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        boundaries.append(finder.position());
    if (boundaries.last() != text.size())
        boundaries.append(text.size());
    return boundaries;
}

class Candidates {
public:
    Candidates(const QString& text, int mode)
        : m_text(text), m_mode(mode), m_bounds(characterBoundaries(text)), m_count(m_bounds.size() - 1),
          m_half(m_count / 2)
    {
    }

    // The range of kept counts the scan can answer with: the beginning kept in end mode, the
    // ending kept otherwise. Empty when only "..." can be the answer.
    std::pair<qsizetype, qsizetype> range() const
    {
        if (m_mode == TruncationMode::End)
            return { 2, m_count };
        if (m_mode == TruncationMode::Start)
            return { 1, m_count - 1 };
        if (m_half <= 1)
            return { 1, 0 };
        return { 1, m_count - m_half - 2 };
    }

    QString at(qsizetype kept) const
    {
        if (m_mode == TruncationMode::End)
            return m_text.left(m_bounds[kept]) + kEllipsis;
        const QString ending = m_text.mid(m_bounds[m_count - kept]);
        if (m_mode == TruncationMode::Start)
            return kEllipsis + ending;
        return m_text.left(m_bounds[m_half]) + kEllipsis + ending;
    }

private:
    const QString& m_text;
    int m_mode;
    QList<qsizetype> m_bounds;
    qsizetype m_count;
    qsizetype m_half;
};

} // namespace

// Widths grow with what is kept, so the boundary is found by galloping up from the shortest
// candidate and bisecting: a long text costs a few short measurements instead of one long one per
// character. Kerning against the dots or contextual shaping can take back a little width when a
// character is added, never the advance of several characters: so the candidates just past the
// boundary are measured too, and where any measured width is seen to shrink, every candidate is
// measured from the longest down, as a plain scan would.
std::optional<qsizetype> TruncationSearch::longestFitting(qsizetype lo, qsizetype hi, qreal width,
                                                         const std::function<qreal(qsizetype)>& measure)
{
    if (lo > hi)
        return std::nullopt;
    std::vector<std::pair<qsizetype, qreal>> measured;
    auto fits = [&](qsizetype kept) {
        const qreal w = measure(kept);
        measured.emplace_back(kept, w);
        return w <= width;
    };

    qsizetype good = lo - 1; // fits
    qsizetype bad = hi + 1;  // does not fit
    if (fits(lo)) {
        good = lo;
        for (qsizetype step = 1; good < hi; step *= 2) {
            const qsizetype probe = std::min(hi, good + step);
            if (!fits(probe)) {
                bad = probe;
                break;
            }
            good = probe;
        }
        while (bad - good > 1) {
            const qsizetype middle = good + (bad - good) / 2;
            (fits(middle) ? good : bad) = middle;
        }
    } else {
        bad = lo;
    }

    bool growing = true;
    for (qsizetype kept = bad + 1; kept <= std::min(hi, bad + kCheckedPastBoundary); ++kept)
        growing = !fits(kept) && growing;
    std::sort(measured.begin(), measured.end());
    for (std::size_t i = 1; i < measured.size() && growing; ++i)
        growing = measured[i].second >= measured[i - 1].second;
    if (growing)
        return good >= lo ? std::optional<qsizetype>(good) : std::nullopt;

    for (qsizetype kept = hi; kept >= lo; --kept)
        if (measure(kept) <= width)
            return kept;
    return std::nullopt;
}

QString setByTrcanateWithAttributeForWidth(const QString& text, const QFont& font, qreal width, int mode)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const Candidates candidates(text, mode);
    const auto [lo, hi] = candidates.range();
    const auto kept = TruncationSearch::longestFitting(lo, hi, width,
                                     [&](qsizetype n) { return metrics.horizontalAdvance(candidates.at(n)); });
    return kept ? candidates.at(*kept) : kEllipsis;
}
