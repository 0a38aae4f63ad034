// Feeds arbitrary bytes to the string-table parser: it must never crash, and every error it
// reports must name a line of the input.
#include "Platform/StringTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const StringTable::Result result = StringTable::parse(bytes);
    const qsizetype lines = bytes.count('\n') + 1;
    for (const auto& error : result.errors)
        if (error.line < 1 || error.line > lines || error.message.isEmpty())
            std::abort();
    return 0;
}
