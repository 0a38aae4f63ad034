// Feeds arbitrary modem replies to the readers of the system and PIN utilities. The first byte
// picks the PIN state for the lock counters; the rest is the reply.
#include "AT_Sublayer/Utilities/PinReply.h"
#include "AT_Sublayer/Utilities/PinUtility.h"
#include "AT_Sublayer/Utilities/SystemReply.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int state = data[0] % 20;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

    char small[8];
    char large[41];
    SystemReply::trimContent(reply, small);
    SystemReply::trimContent(reply, large);
    if (const auto imsi = SystemReply::imsi(reply); imsi && (imsi->empty() || imsi->size() > 15))
        std::abort();
    if (SystemReply::ownNumber(reply).size() > 21)
        std::abort();
    if (SystemReply::traceHardwareVersion(reply).size() > 2)
        std::abort();
    SystemReply::qcnVersion(reply);
    SystemReply::customerReference(reply);
    SystemReply::deviceStartState(reply);

    if (const auto s = PinReply::pinState(reply); s && (*s < 1 || *s > 17))
        std::abort();
    PinReply::lockStatus(reply);
    PinReply::pinAttempts(reply);
    PinReply::lockAttempts(reply, state);
    PinReply::simLockRetries(reply);
    return 0;
}
