// Feeds arbitrary bytes (XML or binary) to the property-list reader: it must never crash, and
// whatever it reads and the writer accepts must be written as XML that reads back.
#include "Platform/PropertyList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto value = PropertyList::parse(bytes);
    if (!value)
        return 0;
    const auto xml = PropertyList::toXml(*value);
    if (xml && !PropertyList::parse(*xml))
        std::abort();
    return 0;
}
