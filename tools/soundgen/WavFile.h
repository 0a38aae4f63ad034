#pragma once

// Writes 16-bit PCM mono RIFF/WAVE files, the form every sound player reads.

#include <cstdint>
#include <string>
#include <vector>

namespace WavFile {

// The whole file: the 44-byte header (little-endian) and the samples.
std::vector<uint8_t> encode(const std::vector<int16_t>& samples, int sampleRate);
// false when the file cannot be written.
bool write(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);

} // namespace WavFile
