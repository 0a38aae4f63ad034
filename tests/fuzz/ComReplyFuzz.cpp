// Feeds arbitrary modem output, cut into arbitrary reads, through ComOperation's reply collection
// and report cutting. Input: first byte picks the expected prefix and edition; then records of
// one length byte and that many bytes, each one read of the port.
#include "AT_Sublayer/Port/ComOperation.h"
#include "support/FakeComPort.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const expects[] = { nullptr, "+CUSD: ", "+CPIN", "+COPS: ", "RING" };
    const uint8_t control = data[0];
    const char* expect = expects[control % 5];
    const Edition edition = (control & 0x80) ? Edition::C : (control & 0x20) ? Edition::B : Edition::A;

    std::deque<std::string> reads;
    for (size_t i = 1; i < size;) {
        size_t len = data[i++];
        len = std::min(len, size - i);
        reads.emplace_back(reinterpret_cast<const char*>(data + i), len);
        i += len;
    }
    auto state = std::make_shared<FakeComPort::State>();
    // The modem's output comes after the command: what is pending before it is set aside.
    state->onWrite = [reads = std::move(reads)](FakeComPort::State& s, const std::string&) mutable {
        s.chunks = std::move(reads);
        s.onWrite = nullptr;
    };
    auto ticks = std::make_shared<std::uint64_t>(0);
    ComOperation com(std::make_unique<FakeComPort>(state), ComClock::virtualTicks(ticks), edition);
    com.setTrace([](const std::string&) {});
    com.openCom("/dev/fuzz");

    std::string reply;
    int result = com.writeCom((control & 0x40) ? "AT+COPS=?\r" : "AT+CMGL=4\r", expect, 2, reply);
    if (result == ComOperation::Ok) {
        // Nothing cut may be lost or invented: every queued line is a whole framed line.
        for (const auto& report : com.getUnsoliciteReportList()) {
            if (report.line.size() < 4 || report.line.compare(0, 2, "\r\n") != 0 ||
                report.line.compare(report.line.size() - 2, 2, "\r\n") != 0)
                __builtin_trap();
        }
    }
    return 0;
}
