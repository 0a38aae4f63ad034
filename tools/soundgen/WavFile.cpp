/*
 * Builds the complete file image in memory, then writes it in one call, so the header's sizes are
 * known from the sample count before any byte is output.
 */
#include "WavFile.h"

#include <cstdio>
#include <memory>

namespace WavFile {

namespace {

// Lowest byte first: 44100 in four bytes becomes 44 AC 00 00 in hexadecimal.
void put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The tag must have four characters; its terminating zero is not copied.
void put(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

std::vector<uint8_t> encode(const std::vector<int16_t>& samples, int sampleRate)
{
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    put(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    put(out, 36 + dataBytes, 4);
    put(out, "WAVE");
    put(out, "fmt ");
    put(out, 16, 4);                                   // size of the format chunk
    put(out, 1, 2);                                    // PCM
    put(out, 1, 2);                                    // mono
    put(out, static_cast<uint32_t>(sampleRate), 4);
    put(out, static_cast<uint32_t>(sampleRate) * 2, 4); // bytes a second
    put(out, 2, 2);                                    // bytes a frame
    put(out, 16, 2);                                   // bits a sample
    put(out, "data");
    put(out, dataBytes, 4);
    for (int16_t s : samples)
        put(out, static_cast<uint16_t>(s), 2);
    return out;
}

bool write(const std::string& path, const std::vector<int16_t>& samples, int sampleRate)
{
    const std::vector<uint8_t> bytes = encode(samples, sampleRate);
    // Closes the file on every return path; the deleter is not called for null.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return false;
    // Flushing here reports errors of buffered writes, since the result of the closing fclose is
    // discarded.
    return std::fflush(file.get()) == 0;
}

} // namespace WavFile
