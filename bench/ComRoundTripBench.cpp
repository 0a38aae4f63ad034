// One command's round trip ("AT" → "OK") through ComOperation on a pseudo-terminal, against a
// bare write/poll/read loop on the same pseudo-terminal. Prints the ratio of the two medians.
#include "AT_Sublayer/Port/ComOperation.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "modemsim/ModemSim.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>
#include "RatioReporter.h"

namespace {

modemsim::ModemSim& sim()
{
    static modemsim::ModemSim instance;
    return instance;
}

void viaComOperation(benchmark::State& state)
{
    ComOperation com(std::make_unique<PosixComPort>(), ComClock::system(), Edition::A);
    com.setTrace([](const std::string&) {});
    if (com.openCom(sim().devicePath().c_str()) != ComOperation::Ok) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    AtResponse reply; // the reply as the AT layer gets it: cut into lines and its result
    com.writeCom("ATE0\r", nullptr, 5, reply);
    for (auto _ : state) {
        if (com.writeCom("AT\r", nullptr, 5, reply) != ComOperation::Ok) {
            state.SkipWithError("command failed");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}

// What a minimal client does: write, then poll and read until the final result line.
bool bareCommand(int fd, const char* cmd, std::string& reply)
{
    if (::write(fd, cmd, std::strlen(cmd)) != static_cast<ssize_t>(std::strlen(cmd)))
        return false;
    reply.clear();
    char buffer[5120];
    while (reply.find("OK\r\n") == std::string::npos) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            reply.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void bareLoop(benchmark::State& state)
{
    int fd = ::open(sim().devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    termios attrs {};
    ::tcgetattr(fd, &attrs);
    cfmakeraw(&attrs);
    ::tcsetattr(fd, TCSANOW, &attrs);
    std::string reply;
    bareCommand(fd, "ATE0\r", reply);
    for (auto _ : state) {
        if (!bareCommand(fd, "AT\r", reply)) {
            state.SkipWithError("command failed");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("RoundTrip/bare_write_poll_read", bareLoop)->UseRealTime();
    benchmark::RegisterBenchmark("RoundTrip/ComOperation", viaComOperation)->UseRealTime();
    // Repeated and interleaved by default, so a busy machine weighs on both sides alike; flags
    // given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, { repetitions, interleave, aggregates });
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double bare = reporter.time("RoundTrip/bare_write_poll_read");
    double com = reporter.time("RoundTrip/ComOperation");
    if (bare > 0 && com > 0)
        std::printf("ComOperation round trip / bare loop round trip: %.2f\n", com / bare);
    benchmark::Shutdown();
    return 0;
}
