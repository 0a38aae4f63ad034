// SMS codec throughput against python3-gammu's codec on the same corpus. The corpus and gammu's
// timings come from tests/crosscheck/sms_crosscheck.py (gammu timed inside its own process, per
// message, so the interpreter's start-up is not counted). Prints gammu's time per message over
// ours, for encoding and for decoding.
#include "AT_Sublayer/SmsCodec/SmsCodec.h"
#include "support/Subprocess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "RatioReporter.h"

// Measures the SMS encoder and decoder over a corpus and compares them with timings printed by a
// Python script. main runs the script, which leaves two tab-separated files in a temporary folder;
// loadParts and loadPdus turn them into g_parts and g_pdus, the lists that the two benchmark
// functions walk. Both lists must be filled before the benchmarks run, and the folder may go only
// after both files are read. One benchmark iteration is a full pass over the corpus, so main
// divides by the list size to get a time per message.
extern char** environ;

using namespace SmsCodec;
namespace fs = std::filesystem;

namespace {

struct Pdu {
    // Taken from the first column and handed to DecodePduData beside the line; it is not computed
    // from the line's own size.
    int length;
    std::string line;
};

std::vector<TTpduSubmit> g_parts;
std::vector<Pdu> g_pdus;

// The parts of encode.tsv as submits ready for the encoder.
void loadParts(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto f = splitTabs(line);
        // Lines without exactly ten columns are skipped silently, which keeps the fixed indexes
        // below in range.
        if (f.size() != 10)
            continue;
        TTpduSubmit s;
        s.bRejectDuplicates = 1;
        // "-" means no validity period and leaves the format at its default. Otherwise "0,1,0"
        // gives w = 0, d = 1, h = 0.
        if (f[2] != "-") {
            int w = 0, d = 0, h = 0;
            std::sscanf(f[2].c_str(), "%d,%d,%d", &w, &d, &h);
            TSmsValidPeriodToTMsgTimeStamp({1, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(d),
                                            static_cast<std::uint8_t>(h)},
                                           s.tValidPeriod);
            s.bValidPeriodFormat = kVpRelative;
        }
        TSmsAddressToTMsgAddress({f[1]}, s.tDestination);
        // Two hex digits make one octet, so the buffer is sized before the conversion: "00410042"
        // has 8 digits and needs 4 octets. "-" stands for an empty text.
        std::vector<std::uint8_t> utf16(f[9] == "-" ? 0 : f[9].size() / 2);
        HexToOctets(f[9] == "-" ? "" : f[9], utf16);
        std::wstring text;
        // Joins big-endian pairs, 0x00 0x41 becoming 0x0041. A surrogate pair stays as two
        // elements.
        for (std::size_t i = 0; i + 1 < utf16.size(); i += 2)
            text.push_back(static_cast<wchar_t>((utf16[i] << 8) | utf16[i + 1]));
        if (f[4] == "1") {
            s.bDcs = 0x08;
            // nLength counts octets here, hence twice the number of UCS-2 units: 70 units give
            // 140.
            s.tUserData.nLength = 2 * WStringToBigEndianUcs2(text, s.tUserData.data);
        } else {
            s.tUserData.nLength = WStringToDefault7Bit(text, s.tUserData.data, Edition::A);
        }
        // A total of 0, or a column that is not a number, leaves the part without a concatenation
        // header.
        if (std::atoi(f[6].c_str()) > 0) {
            s.bUserDataHeader = 1;
            s.tUserData.nHeaderPresent = 1;
            s.tUserData.bConcatRef = static_cast<std::uint8_t>(std::atoi(f[5].c_str()));
            s.tUserData.bConcatTotal = static_cast<std::uint8_t>(std::atoi(f[6].c_str()));
            s.tUserData.bConcatSeq = static_cast<std::uint8_t>(std::atoi(f[7].c_str()));
        }
        g_parts.push_back(s);
    }
}

void loadPdus(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto f = splitTabs(line);
        if (f.size() == 2)
            g_pdus.push_back({std::atoi(f[0].c_str()), f[1]});
    }
}

void encodeCorpus(benchmark::State& state)
{
    // mr and out live across iterations, so setting them up is not part of the timing.
    std::uint8_t mr = 0;
    TProtocalTpduData out;
    for (auto _ : state) {
        for (const auto& part : g_parts) {
            benchmark::DoNotOptimize(EncodeTpduSubmit(part, out, mr));
            // The hex conversion is timed together with the encoding; DoNotOptimize keeps the
            // compiler from dropping unused results.
            benchmark::DoNotOptimize(TpduToHex(out));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * g_parts.size()));
}

void decodeCorpus(benchmark::State& state)
{
    TPduData pdu;
    for (auto _ : state) {
        for (const auto& p : g_pdus) {
            benchmark::DoNotOptimize(DecodePduData(p.line, p.length, pdu, Edition::A));
            std::wstring text;
            // Must follow DecodePduData, since both the alphabet and the user data come from the
            // pdu it has just filled.
            GetUserDataContent(DecodeDcsAlphabet(pdu.tTpdu.tSubmit.bDcs), pdu.tTpdu.tSubmit.tUserData, text, Edition::A);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * g_pdus.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Climbs from bench/ to the folder above it using the path known at compile time, so the
    // source tree must still be there at run time.
    const fs::path script = fs::path(__FILE__).parent_path().parent_path() / "tests/crosscheck/sms_crosscheck.py";
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/sms-codec-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    std::string output;
    if (runProgram({"/usr/bin/python3", script.string(), "bench", dir.string(), "200"}, output) != 0) {
        std::fprintf(stderr, "gammu baseline failed (is python3-gammu installed?):\n%s\n", output.c_str());
        fs::remove_all(dir);
        return 1;
    }
    double gammuEncode = 0, gammuDecode = 0;
    // The labels must appear in this order; a value that does not match stays 0.
    std::sscanf(output.c_str(), "gammu_encode_ns %lf\ngammu_decode_ns %lf", &gammuEncode, &gammuDecode);
    loadParts(dir / "encode.tsv");
    loadPdus(dir / "bench.tsv");
    // Both lists are in memory by now, so the benchmarks do no file access.
    fs::remove_all(dir);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("SmsCodec/EncodeCorpus", encodeCorpus)->UseRealTime();
    benchmark::RegisterBenchmark("SmsCodec/DecodeCorpus", decodeCorpus)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // A pass of 1,000,000 ns over 500 parts comes out as 2,000 ns per message.
    const double oursEncode = reporter.time("SmsCodec/EncodeCorpus") / g_parts.size();
    const double oursDecode = reporter.time("SmsCodec/DecodeCorpus") / g_pdus.size();
    std::printf("corpus: %zu parts to encode, %zu PDUs to decode\n", g_parts.size(), g_pdus.size());
    // A ratio above 1 means our codec is faster; 0.0 is printed when there is no time to divide
    // by.
    std::printf("encode: ours %.0f ns/message, python3-gammu %.0f ns/message, ratio gammu/ours %.1f\n", oursEncode,
                gammuEncode, oursEncode > 0 ? gammuEncode / oursEncode : 0.0);
    std::printf("decode: ours %.0f ns/message, python3-gammu %.0f ns/message, ratio gammu/ours %.1f\n", oursDecode,
                gammuDecode, oursDecode > 0 ? gammuDecode / oursDecode : 0.0);
    return 0;
}
