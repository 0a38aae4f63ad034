// Feeds arbitrary bytes to the computer's SMS boxes file and its record reader. The first byte
// picks the edition and whether the file is a SIM's own; the rest is the file. Whatever loads must
// take a new draft and be written (a record that was read never makes a write fail), the written
// file must read back with every box as it was plus the draft, another SIM's file stays as it
// was, and a second write of what was read back gives the same bytes.
#include "Module/SMS/MessageItem.h"
#include "Module/SMS/SMSStorage.h"
#include "fuzz/support/StoreFuzz.h"

#include <QDateTime>
#include <QStringList>

#include <cstdint>
#include <cstdio>

using storeFuzz::checkThat;

namespace {

const QString kSmsFuzzImsi = QStringLiteral("001010123456789");
const QString kSmsFuzzBoxes[] = { SmsKeys::kBoxSent, SmsKeys::kBoxOutbox, SmsKeys::kBoxDraft, SmsKeys::kBoxArchive };

// A record as the file keeps it: dates in whole seconds (the XML form), whatever field holds them.
MessageItem smsFuzz_stored(const MessageItem& item)
{
    const auto xml = PropertyList::toXml(*item.getMessageDictionary());
    checkThat(xml.has_value(), "a record that was read can be written");
    const QVariant stored = PropertyList::parse(*xml).value_or(QVariant());
    return MessageItem::initWithDictionary(item.edition(), std::make_shared<QVariantMap>(stored.toMap()));
}

// What a box holds, as text: every reader of the record, so each of them runs on what was read.
// stored: each record as the file keeps it.
QStringList smsFuzz_boxText(const SMSStorage& storage, const QString& box, bool stored = false)
{
    QStringList lines;
    const QList<MessageItem>* list = storage.getMessageListByBoxType(box);
    if (!list)
        return lines;
    for (const MessageItem& read : *list) {
        const MessageItem item = stored ? smsFuzz_stored(read) : read;
        lines << item.getNumbers().join(QLatin1Char(';')) << item.getContent() << item.getReadTag() << item.getStore()
              << item.getDateTime().toString(Qt::ISODateWithMs) << QString::number(item.getMessageRef())
              << item.getBoxType() << QString::number(item.getSegment()) << item.getFristNumber();
    }
    return lines;
}

void smsFuzz_open(SMSStorage& storage, bool perSim)
{
    if (perSim)
        storage.initByIMSI(kSmsFuzzImsi);
    else
        storage.init();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const Edition kEditions[] = { Edition::A, Edition::B, Edition::C };
    const Edition edition = kEditions[data[0] % 3];
    const bool perSim = (data[0] & 4) != 0 && edition != Edition::C;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    const QString folder = storeFuzz::freshFolder();
    const QString name = perSim ? QStringLiteral("SMSInBox_") + kSmsFuzzImsi : QStringLiteral("LocalSMS.plist");
    const QString other = perSim ? QStringLiteral("LocalSMS.plist") : QStringLiteral("SMSInBox_001019999999999");
    const QByteArray otherBytes = *PropertyList::toXml(QVariantMap { { QStringLiteral("DRAFT"), QVariantList {} } });
    storeFuzz::putPart(folder, name, bytes);
    storeFuzz::put(folder, other, otherBytes);

    SMSStorage first(edition, folder);
    smsFuzz_open(first, perSim);
    checkThat(!first.isReadOnly(), "a file that was read or set aside never leaves the store read-only");
    QList<QStringList> before;
    for (const QString& box : kSmsFuzzBoxes)
        before << smsFuzz_boxText(first, box, true);
    const std::optional<QVariant> original = PropertyList::parse(bytes);
    const bool loadedFromFile = storeFuzz::exists(folder, name);

    const QStringList numbers { QStringLiteral("+15550100") };
    const MessageItem draft = MessageItem::createMessageItem(
        edition, &numbers, QStringLiteral("draft after load"), QString(), QString(),
        QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC), 0, SmsKeys::kBoxDraft);
    checkThat(first.saveMessageItem(draft) == SMSStorage::Saved, "a draft is saved whatever the file held");
    const QByteArray written = storeFuzz::get(folder, name);

    SMSStorage second(edition, folder);
    smsFuzz_open(second, perSim);
    checkThat(!second.takeLoadProblem(), "what was written reads back");
    for (int i = 0; i < int(std::size(kSmsFuzzBoxes)); ++i) {
        QStringList expected = before.at(i);
        if (kSmsFuzzBoxes[i] == SmsKeys::kBoxDraft)
            expected << smsFuzz_boxText(first, SmsKeys::kBoxDraft, true).mid(expected.size());
        const QStringList got = smsFuzz_boxText(second, kSmsFuzzBoxes[i]);
        if (got != expected)
            std::fprintf(stderr, "%s: read back [%s], expected [%s]\n", qPrintable(kSmsFuzzBoxes[i]),
                         qPrintable(got.join(QLatin1Char('|'))), qPrintable(expected.join(QLatin1Char('|'))));
        checkThat(got == expected, "every box reads back as it was, plus the draft");
    }
    const QList<MessageItem>& drafts = second.getDarftList();
    checkThat(!drafts.isEmpty() && drafts.last().getContent() == QStringLiteral("draft after load"), "the draft is last");

    // Keys the edition does not use (another edition's boxes, anything else) are written back.
    if (loadedFromFile && original && original->typeId() == QMetaType::QVariantMap) {
        const QVariantMap writtenMap = PropertyList::parse(written).value_or(QVariant()).toMap();
        for (const QString& key : original->toMap().keys())
            checkThat(writtenMap.contains(key), "every key of the file survives a rewrite");
    }
    checkThat(storeFuzz::get(folder, other) == otherBytes, "another SIM's file is not touched");

    checkThat(second.saveMessageData() == SMSStorage::Saved, "what was read back is written again");
    checkThat(storeFuzz::get(folder, name) == written, "a second write of the same records gives the same file");
    return 0;
}
