// Feeds arbitrary bytes to the UTF-16 operator-table readers: no crash, every malformed line
// reported lies within the text, and the PLMN table keeps one slot per line.
#include "SystemUtility/OperatorTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = OperatorTable::decode(bytes);
    if (text.isNull())
        return 0;
    const qsizetype lines = text.count(QStringLiteral("\r\n")) + 1;
    const auto profiles = OperatorTable::parseProfiles(text);
    const auto plmn = OperatorTable::parsePlmn(text);
    if (plmn.entries.size() != lines || profiles.entries.size() + profiles.badLines.size() != lines)
        std::abort();
    for (int line : profiles.badLines)
        if (line < 0 || line >= lines)
            std::abort();
    for (const auto& entry : plmn.entries)
        if (entry.valid && (entry.mccmnc.contains(QLatin1Char('\t')) || entry.name.contains(QLatin1Char('\t'))))
            std::abort();
    return 0;
}
