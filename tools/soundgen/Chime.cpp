/*
 * Sums decaying sine notes into a floating-point buffer, fades its end and then scales it to 16
 * bits. Scaling comes last because overlapping notes add up, so the loudest value is known only
 * from the finished mix.
 */
#include "Chime.h"

#include <algorithm>
#include <cmath>

namespace Chime {

std::vector<int16_t> render(const std::vector<Note>& notes, double durationSeconds, int sampleRate, double peak)
{
    const auto count = static_cast<size_t>(durationSeconds * sampleRate);
    std::vector<double> mix(count, 0.0);
    constexpr double kTwoPi = 6.283185307179586;
    constexpr double kAttack = 0.006;
    for (const Note& note : notes) {
        const auto first = static_cast<size_t>(note.startSeconds * sampleRate);
        // A note starting at or past the end adds nothing; one still ringing there is cut off.
        for (size_t i = first; i < count; ++i) {
            const double t = static_cast<double>(i - first) / sampleRate;
            const double envelope = std::min(1.0, t / kAttack) * std::exp(-t / note.decaySeconds);
            // Overtones die away faster than the fundamental, as on a struck bell.
            const double overtone = std::exp(-t / (note.decaySeconds * 0.4));
            mix[i] += envelope * (std::sin(kTwoPi * note.frequencyHz * t)
                                  + 0.25 * overtone * std::sin(kTwoPi * 2.0 * note.frequencyHz * t)
                                  + 0.08 * overtone * std::sin(kTwoPi * 3.0 * note.frequencyHz * t));
        }
    }
    // At 44100 Hz this is 661 samples; the very last is multiplied by 0.
    const auto fade = std::min(count, static_cast<size_t>(0.015 * sampleRate));
    for (size_t k = 0; k < fade; ++k)
        mix[count - 1 - k] *= static_cast<double>(k) / static_cast<double>(fade);

    double loudest = 0.0;
    for (double v : mix)
        loudest = std::max(loudest, std::abs(v));
    // A silent mix gets scale 0 instead of a division by zero. A peak of 0.6 puts the loudest
    // sample near 19660.
    const double scale = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    return samples;
}

} // namespace Chime
