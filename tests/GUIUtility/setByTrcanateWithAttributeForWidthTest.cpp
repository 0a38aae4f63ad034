/*
 * Checks the shortening of a text with "..." to a given pixel width, at its start, middle or end.
 * A slow scan written out here serves as the reference, and the function must give the same answer
 * over many texts, fonts, widths and modes. Further tests pin the exact borders of each mode, the
 * rule that whole characters are cut, and the search that finds the longest fitting count. Text is
 * measured with real font metrics, so the application must exist first.
 */
#include "GUIUtility/setByTrcanateWithAttributeForWidth.h"
#include "support/TestApplication.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <random>

namespace {

const QString kDots = QStringLiteral("...");

// Splits a text at grapheme boundaries, so a flag or a letter with its accent is one entry. The
// finder answers -1 at the end of the text, and an empty text gives an empty list.
QStringList characters(const QString& text)
{
    QStringList list;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        list.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return list;
}

// The scan exactly as the behaviour is described: one candidate per removed character, measured
// one after another. Slow on purpose; the function must answer the same.
QString scanAsWritten(const QStringList& chars, const QFont& font, qreal width, int mode)
{
    const QFontMetricsF metrics(font);
    const QString text = chars.join(QString());
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype length = chars.size();
    qsizetype position = 0;
    qsizetype count = 0;
    // Mode 4 starts with nothing removed, so its first candidate is the whole text plus the dots.
    // Mode 3 removes from the front, beginning with one character. Other modes keep the first half
    // and begin by removing two characters after it.
    if (mode == 4) {
        position = length;
        count = 0;
    } else if (mode == 3) {
        position = 0;
        count = 1;
    } else {
        position = length / 2;
        count = 2;
    }
    QString candidate = text;
    while (metrics.horizontalAdvance(candidate) > width) {
        // When shortening at the end, a kept part of one character is not tried. In the middle
        // modes this also catches texts of up to three characters, whose half is at most 1.
        if (mode != 3 && position <= 1)
            return kDots;
        candidate = (chars.mid(0, position) + QStringList { kDots } + chars.mid(position + count)).join(QString());
        // Counting up before the range check drops the last middle candidate. With ten characters,
        // position 5 and count 5 build "ABCDE...", but count is then 6 and 5 + 6 > 10 returns the
        // dots alone.
        count += 1;
        if (mode == 4)
            position -= 1;
        else if (position + count > length)
            return kDots;
    }
    return candidate;
}

QFont pixelFont(int size, bool bold = false, bool italic = false)
{
    QFont font;
    // A size in pixels keeps the measured widths independent of the screen's resolution, which a
    // point size would not.
    font.setPixelSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QString longText(int length, unsigned seed)
{
    // The generator's sequence for a seed is fixed by the C++ standard, and plain modulo avoids
    // the library distributions, whose results differ between implementations. The texts are
    // therefore the same on every platform.
    std::mt19937 random(seed);
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ.,;'iIlWM");
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(static_cast<qsizetype>(random() % alphabet.size())));
    return text;
}

TEST(Truncation, AnswersAsTheScanOverTextsFontsWidthsAndModes)
{
    ensureTestApplication();
    const QStringList corpus {
        "a", "ab", "abc", "abcd", "abcde", "Network Settings", "Profile Management",
        "AVATAR WAVE Tokyo.", "T.T.T.V.W.Y.P.F.", "LT'AV'Wa Yo", "iiiiiiiiiiiiil", "WWWWWWWWW",
        "a  b   c    d     e", "Café crème brûlée", "Настройки сети", "Ρυθμίσεις δικτύου",
        "网络设置和连接管理", "ネットワークの設定", "네트워크 설정", "إعدادات الشبكة", "הגדרות רשת",
        "e\u0301e\u0301e\u0301 accents", "ab\u200Bcd\u200Bef\u200Bgh",
        "\U0001F4F6 Signal \U0001F4F6\U0001F4F6", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7 roaming",
        "<b>SIM &amp; PIN</b>", longText(160, 7), longText(90, 11),
    };
    const QList<QFont> fonts { pixelFont(13), pixelFont(13, true), pixelFont(9), pixelFont(20, false, true) };
    const QList<qreal> widths { 0, 4, 9, 14.5, 20, 27, 33, 45, 60, 80, 101, 150, 200, 400 };
    int shortened = 0;
    for (const QString& text : corpus) {
        // Splitting once per text is enough, because the characters do not depend on font, width
        // or mode; each text then runs through 4 fonts, 14 widths and 4 modes, 224 combinations.
        const QStringList chars = characters(text);
        for (const QFont& font : fonts)
            for (const qreal width : widths)
                for (const int mode : { 3, 4, 5, 0 }) {
                    const QString expected = scanAsWritten(chars, font, width, mode);
                    ASSERT_EQ(setByTrcanateWithAttributeForWidth(text, font, width, mode), expected)
                        << qPrintable(text) << " width " << width << " mode " << mode << " font "
                        << font.pixelSize();
                    // The comparison adds 1 for a shortened result and 0 for a text returned
                    // whole.
                    shortened += expected != text;
                }
    }
    EXPECT_GT(shortened, 1000); // the corpus exercises the shortening, not only the early return
}

TEST(Truncation, TheThreeModes)
{
    ensureTestApplication();
    const QFont font = pixelFont(13);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("ABCDEFGHIJ");
    // Widths are given as the measured width of a sample text, minus a little, so the table holds
    // whatever glyph widths the font has.
    struct Case {
        int mode;
        QString fitsExactly; // the width given is this text's width
        qreal less;          // and this much less
        QString expected;
    };
    // The rows come in pairs around a border: the exact width of "ABCD..." still gives that text,
    // and a quarter pixel less gives the next shorter candidate, "ABC...".
    const Case cases[] = {
        { TruncationMode::End, "ABCDEFGHIJ", 0, "ABCDEFGHIJ" }, // fits: unchanged
        { TruncationMode::End, "ABCD...", 0, "ABCD..." },
        { TruncationMode::End, "ABCD...", 0.25, "ABC..." },
        { TruncationMode::End, "AB...", 0, "AB..." },  // the shortest end candidate: two characters
        { TruncationMode::End, "AB...", 0.25, "..." }, // narrower still: the dots alone
        { TruncationMode::Start, "...HIJ", 0, "...HIJ" },
        { TruncationMode::Start, "...J", 0, "...J" },
        { TruncationMode::Start, "...J", 0.25, "..." },
        { TruncationMode::Middle, "ABCDE...IJ", 0, "ABCDE...IJ" }, // the first half stays whole
        { TruncationMode::Middle, "ABCDE...J", 0, "ABCDE...J" },
        { TruncationMode::Middle, "ABCDE...J", 0.25, "..." },      // the first half alone is never kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(setByTrcanateWithAttributeForWidth(text, font, metrics.horizontalAdvance(c.fitsExactly) - c.less,
                                                     c.mode),
                  c.expected)
            << "mode " << c.mode << " width of " << qPrintable(c.fitsExactly);
    // A single character that does not fit has no shorter form, so the dots are returned even
    // though they are wider than the width asked for.
    EXPECT_EQ(setByTrcanateWithAttributeForWidth("A", font, 1, TruncationMode::End), kDots);
    // An empty text measures 0, which is still more than -1, so even this one does not pass as
    // fitting.
    EXPECT_EQ(setByTrcanateWithAttributeForWidth("", font, -1, TruncationMode::Start), kDots);
}

// A cut falls between whole characters: never inside a surrogate pair, a flag or a letter and its
// accent.
TEST(Truncation, CutsWholeCharactersOnly)
{
    ensureTestApplication();
    const QFont font = pixelFont(13);
    const QStringList texts {
        QString("\U0001F600").repeated(20),
        "x" + QString("\U0001F4F6").repeated(15),
        QString("\U0001F1E9\U0001F1EA").repeated(10),
        QString("e\u0301").repeated(20),
    };
    for (const QString& text : texts) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        const qreal full = QFontMetricsF(font).horizontalAdvance(text);
        // Widths stay below the full width, so every result must have been shortened and contain
        // the dots.
        for (qreal width = 1; width < full; width += 3)
            for (const int mode : { 3, 4, 5 }) {
                const QString result = setByTrcanateWithAttributeForWidth(text, font, width, mode);
                ASSERT_TRUE(QStringView(result).isValidUtf16()) << "width " << width << " mode " << mode;
                // The sample texts have no dots of their own, so the first hit is where the text
                // was cut.
                const qsizetype dots = result.indexOf(kDots);
                ASSERT_GE(dots, 0);
                const qsizetype tail = result.size() - dots - kDots.size();
                // Both edges of the removed part are looked up in the original text. For 40 units
                // shortened to 10 + 3 + 6, the boundaries checked are 10 and 40 - 6 = 34.
                finder.setPosition(dots);
                EXPECT_TRUE(finder.isAtBoundary()) << "width " << width << " mode " << mode;
                finder.setPosition(text.size() - tail);
                EXPECT_TRUE(finder.isAtBoundary()) << "width " << width << " mode " << mode;
            }
    }
}

// The search answers as measuring every count from the longest down: for growing measures, and
// where a measure shrinks just past the boundary or between the points the search probed.
TEST(Truncation, SearchAnswersAsTheFullScanWhereWidthsDip)
{
    using Measure = std::function<qreal(qsizetype)>;
    // The plain reference: measures from the highest count down and returns the first that fits,
    // which is the longest even where a larger count measures less than a smaller one.
    auto scan = [](qsizetype lo, qsizetype hi, qreal width, const Measure& measure) {
        for (qsizetype n = hi; n >= lo; --n)
            if (measure(n) <= width)
                return std::optional<qsizetype>(n);
        return std::optional<qsizetype>();
    };
    const Measure growing = [](qsizetype n) { return qreal(n); };
    // Odd counts measure themselves and even ones measure one less, so 63 and 64 both measure 63,
    // and a width of 63 must give 64.
    const Measure pairs = [](qsizetype n) { return qreal(n - (n % 2 ? 0 : 1)); }; // flat steps
    // Count 14 alone measures 5. A width of 10 fits counts 1 to 10 and also 14, so a search that
    // stops at the first boundary would wrongly answer 10.
    const Measure dipPastBoundary = [](qsizetype n) { return n == 14 ? 5.0 : qreal(n); };
    // Counts 40 to 59 measure 5, so at a width of 35 the answer is 59, although 36 to 39 do not
    // fit.
    const Measure dipProbed = [](qsizetype n) { return n >= 40 && n < 60 ? 5.0 : qreal(n); };
    struct Case {
        const Measure& measure;
        qreal width;
        std::optional<qsizetype> expected;
    };
    const Case cases[] = {
        { growing, 0, std::nullopt }, { growing, 1, 1 }, { growing, 11.5, 11 }, { growing, 500, 100 },
        { pairs, 10, 10 }, { pairs, 63, 64 },
        { dipPastBoundary, 5, 14 }, { dipPastBoundary, 10, 14 }, { dipPastBoundary, 13, 14 },
        { dipPastBoundary, 30, 30 },
        { dipProbed, 63, 63 }, { dipProbed, 35, 59 },
    };
    for (const Case& c : cases) {
        // The expected values are first checked against the plain scan, so a mistake in the table
        // is not taken for one in the search.
        ASSERT_EQ(scan(1, 100, c.width, c.measure), c.expected) << "the table itself, width " << c.width;
        EXPECT_EQ(TruncationSearch::longestFitting(1, 100, c.width, c.measure), c.expected) << "width " << c.width;
    }
    EXPECT_EQ(TruncationSearch::longestFitting(2, 2, 5, growing), 2);
    // A lower bound above the upper one is an empty range and gives no answer, however large the
    // width.
    EXPECT_EQ(TruncationSearch::longestFitting(3, 2, 500, growing), std::nullopt);
}

} // namespace
