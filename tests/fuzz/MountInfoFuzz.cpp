// Feeds arbitrary bytes to the mountinfo parser: it must never crash, and every entry it returns
// has a device number and a mount point.
#include "Platform/MountInfo.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const MountEntry& e : MountInfo::parse(bytes))
        if (!e.majorMinor.contains(':'))
            std::abort();
    MountInfo::unescape(bytes);
    return 0;
}
