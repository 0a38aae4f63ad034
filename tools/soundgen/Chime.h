#pragma once

// Short chimes made of bell-like notes: each note a sine with two softer overtones, a few
// milliseconds of attack and an exponential decay. Plain C++, so the bundle's sounds are made
// without any sound library.

#include <cstdint>
#include <vector>

namespace Chime {

struct Note {
    double frequencyHz;
    double startSeconds;
    double decaySeconds; // time for the note to fall to 1/e
};

// Mono samples at sampleRate over durationSeconds, the loudest at `peak` of full scale, the last
// 15 ms faded to silence so the sound ends without a click.
std::vector<int16_t> render(const std::vector<Note>& notes, double durationSeconds, int sampleRate,
                            double peak = 0.6);

} // namespace Chime
