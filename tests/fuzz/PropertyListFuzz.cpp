// Feeds arbitrary bytes (XML or binary) to the property-list reader: it must never crash, whatever
// it reads the writer must take (a file once read can always be written again), and the XML
// written must read back.
#include "Platform/PropertyList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto value = PropertyList::parse(bytes);
    if (!value)
        return 0;
    QString error;
    const auto xml = PropertyList::toXml(*value, &error);
    if (!xml) {
        std::fprintf(stderr, "read but not writable: %s\n", qPrintable(error));
        std::abort();
    }
    if (!PropertyList::parse(*xml))
        std::abort();
    return 0;
}
