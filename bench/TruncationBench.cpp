// Shortening a 2,000-character text to 200 points with "..." at the end, against Qt's own
// QFontMetrics::elidedText on the same text and font, in the same run. Prints the ratio of the two
// (ours / Qt's); the scan that measures one candidate per removed character is timed once for
// comparison, and its answer must equal ours.
#include "GUIUtility/setByTrcanateWithAttributeForWidth.h"
#include "support/TestApplication.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include "RatioReporter.h"

namespace {

constexpr int kLength = 2000;
constexpr qreal kWidth = 200;

QString g_text;
QFont g_font;

QString makeText()
{
    const char* const words[] = { "network", "profile", "roaming", "balance", "message", "signal",
                                  "operator", "Wi", "SIM", "PIN", "data", "connect", "3G" };
    std::mt19937 random(2024);
    QString text;
    while (text.size() < kLength) {
        text += QString::fromLatin1(words[random() % std::size(words)]);
        text += QLatin1Char(' ');
    }
    text.truncate(kLength);
    return text;
}

// One candidate per removed character, from the whole text down, as the behaviour is described.
QString scanAsWritten(const QString& text, const QFont& font, qreal width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    for (qsizetype kept = text.size(); kept >= 2; --kept) {
        const QString candidate = text.left(kept) + QStringLiteral("...");
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return QStringLiteral("...");
}

void ours(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(setByTrcanateWithAttributeForWidth(g_text, g_font, kWidth, TruncationMode::End));
}

void qtElidedText(benchmark::State& state)
{
    const QFontMetrics metrics(g_font);
    for (auto _ : state)
        benchmark::DoNotOptimize(metrics.elidedText(g_text, Qt::ElideRight, static_cast<int>(kWidth)));
}

} // namespace

int main(int argc, char** argv)
{
    ensureTestApplication();
    g_text = makeText();
    g_font.setPixelSize(13);

    const QString fast = setByTrcanateWithAttributeForWidth(g_text, g_font, kWidth, TruncationMode::End);
    const auto start = std::chrono::steady_clock::now();
    const QString scanned = scanAsWritten(g_text, g_font, kWidth);
    const double scanMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (fast != scanned) {
        std::fprintf(stderr, "results differ:\n  ours: %s\n  scan: %s\n", qPrintable(fast), qPrintable(scanned));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Truncation/setByTrcanateWithAttributeForWidth", ours)->UseRealTime();
    benchmark::RegisterBenchmark("Truncation/QFontMetrics::elidedText", qtElidedText)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double oursNs = reporter.time("Truncation/setByTrcanateWithAttributeForWidth");
    const double qtNs = reporter.time("Truncation/QFontMetrics::elidedText");
    std::printf("%d characters to %.0f points: \"%s\"\n", kLength, kWidth, qPrintable(fast));
    std::printf("ours %.1f us, elidedText %.1f us, ratio ours/elidedText %.2f (required: at most 10)\n",
                oursNs / 1000, qtNs / 1000, qtNs > 0 ? oursNs / qtNs : 0.0);
    std::printf("one candidate per removed character (same answer): %.1f ms, %.0f times ours\n", scanMs,
                oursNs > 0 ? scanMs * 1e6 / oursNs : 0.0);
    return 0;
}
