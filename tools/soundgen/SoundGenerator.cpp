// Makes the bundle's sounds: "Connected.wav" (a rising two-note chime), "Disconnected.wav" (the
// same falling) and "NewSms.wav" (three quick rising blips). Usage: soundgen <output folder>.
#include "Chime.h"
#include "WavFile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;

// Equal-tempered pitches.
constexpr double kG5 = 783.99;
constexpr double kC6 = 1046.50;
constexpr double kE6 = 1318.51;
constexpr double kG6 = 1567.98;

struct Sound {
    const char* fileName;
    std::vector<Chime::Note> notes;
    double seconds;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Sound sounds[] = {
        { "Connected.wav", { { kG5, 0.0, 0.12 }, { kC6, 0.16, 0.14 } }, 0.55 },
        { "Disconnected.wav", { { kC6, 0.0, 0.12 }, { kG5, 0.16, 0.14 } }, 0.55 },
        { "NewSms.wav", { { kC6, 0.0, 0.045 }, { kE6, 0.10, 0.045 }, { kG6, 0.20, 0.07 } }, 0.42 },
    };
    int status = 0;
    for (const Sound& sound : sounds) {
        const std::string path = folder + "/" + sound.fileName;
        if (!WavFile::write(path, Chime::render(sound.notes, sound.seconds, kSampleRate), kSampleRate)) {
            std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
