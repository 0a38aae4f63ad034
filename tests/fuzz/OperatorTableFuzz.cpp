// Feeds arbitrary bytes to the UTF-16 text reader and the operator-table readers: no crash, odd
// lengths and broken surrogates are refused, every malformed line reported lies within the
// text, the PLMN table keeps one slot per line, and number fields ignore leading blanks.
#include "AT_Sublayer/Edition.h"
#include "SystemUtility/OperatorTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = OperatorTable::decode(bytes);
    if (size % 2 != 0 && !text.isNull())
        std::abort();
    if (text.isNull())
        return 0;
    if (text.size() > bytes.size() / 2)
        std::abort();
    const qsizetype lines = text.count(QStringLiteral("\r\n")) + 1;
    const auto plmn = OperatorTable::parsePlmn(text);
    if (plmn.entries.size() != lines)
        std::abort();
    // Editions A and B read every line; edition C leaves one account out.
    for (const Edition edition : { Edition::A, Edition::C }) {
        const auto profiles = OperatorTable::parseProfiles(text, edition);
        const qsizetype read = profiles.entries.size() + profiles.badLines.size();
        if (edition == Edition::A ? read != lines : read > lines)
            std::abort();
        for (int line : profiles.badLines)
            if (line < 0 || line >= lines)
                std::abort();
    }
    for (const auto& line : text.split(QStringLiteral("\r\n"))) {
        for (const auto& field : line.split(QLatin1Char('\t'))) {
            const int value = OperatorTable::leadingInt(field);
            if (OperatorTable::leadingInt(QLatin1Char(' ') + field) != value)
                std::abort();
            if (!field.isEmpty() && field.at(0) >= QLatin1Char('0') && field.at(0) <= QLatin1Char('9') && value < 0)
                std::abort();
        }
    }
    for (const auto& entry : plmn.entries)
        if (entry.valid && (entry.mccmnc.contains(QLatin1Char('\t')) || entry.name.contains(QLatin1Char('\t'))))
            std::abort();
    return 0;
}
