// Feeds arbitrary bytes to the computer's contacts file. Whatever loads must take one more contact
// and be written; the written file must read back with every contact as it was plus the new one,
// and a second write of what was read back gives the same bytes.
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PBRecord.h"
#include "fuzz/support/StoreFuzz.h"

#include <QStringList>

#include <cstdint>

using storeFuzz::checkThat;

namespace {

QStringList phoneBookFuzz_text(const PBRecordList& records)
{
    QStringList lines;
    for (const PBRecordPtr& record : records) {
        const std::optional<int> index = record->index();
        lines << record->name() << record->number() << QString::number(record->store())
              << (index ? QString::number(*index) : QStringLiteral("-"));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = storeFuzz::freshFolder();
    storeFuzz::putPart(folder, LocalPhoneBookFile::fileName(),
                       QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    std::optional<PBRecordList> first = LocalPhoneBookFile::load(folder);
    checkThat(first.has_value(), "a file that was read or set aside always loads");
    const QStringList before = phoneBookFuzz_text(*first);
    first->append(PBRecord::create(QStringLiteral("Added After Load"), QStringLiteral("+15550100"), 2));
    checkThat(LocalPhoneBookFile::saveIfLoaded(folder, *first, true), "the contacts are written whatever the file held");
    const QByteArray written = storeFuzz::get(folder, LocalPhoneBookFile::fileName());

    const std::optional<PBRecordList> second = LocalPhoneBookFile::load(folder);
    checkThat(second.has_value(), "what was written reads back");
    const QStringList after = phoneBookFuzz_text(*second);
    checkThat(after.mid(0, before.size()) == before, "every contact reads back as it was");
    checkThat(after.size() == before.size() + 4 && after.at(before.size()) == QStringLiteral("Added After Load"),
              "the new contact is last");

    checkThat(LocalPhoneBookFile::save(folder, *second), "what was read back is written again");
    checkThat(storeFuzz::get(folder, LocalPhoneBookFile::fileName()) == written,
              "a second write of the same contacts gives the same file");
    return 0;
}
