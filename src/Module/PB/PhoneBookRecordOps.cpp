/*
 * Finds, removes and updates records by scanning a list for a matching store and location, and
 * sorts a device reply into two new lists. Both values must match, because the same location
 * number can occur in different stores. Null entries in a list are passed over.
 */
#include "Module/PB/PhoneBookRecordOps.h"

#include "Core/BusinessMessageParam.h"
#include "SystemUtility/CNSLog.h"

namespace PhoneBookRecordOps {

PBRecordPtr findRecord(const PBRecordList& list, int store, int index)
{
    for (const PBRecordPtr& record : list)
        if (record && record->store() == store && record->index() == index)
            return record;
    return nullptr;
}

// With records (0, 4), (1, 4) and (1, 7), removing store 1, location 4 returns 1, the row it had
// before the removal. The loop ends there, as the reference into the list is no longer valid.
int removeRecord(PBRecordList& list, int store, int index)
{
    for (qsizetype row = 0; row < list.size(); ++row) {
        const PBRecordPtr& record = list.at(row);
        if (record && record->store() == store && record->index() == index) {
            list.removeAt(row);
            return static_cast<int>(row);
        }
    }
    return -1;
}

// Changes the record object itself, so its other holders see the new texts too.
PBRecordPtr applyUpdate(const PBRecordList* list, const BLPbItem& echo)
{
    const PBRecordPtr record = list ? findRecord(*list, echo.nStore, echo.nIndex) : nullptr;
    if (record) {
        record->setName(echo.strName);
        record->setNumber(echo.strNumber);
    }
    return record;
}

DeviceLists fromListReply(const QVariantList& items)
{
    DeviceLists lists;
    for (const QVariant& value : items) {
        // The type must match exactly; a value that could merely be converted is dropped.
        if (value.metaType() != QMetaType::fromType<BLPbItem>()) {
            ++lists.dropped;
            continue;
        }
        const auto item = value.value<BLPbItem>();
        if (item.nStore != PBRecord::kStoreSim && item.nStore != PBRecord::kStoreMe) {
            CNSLOG(CNSLog::Warnning, "pb item is invaild!");
            ++lists.dropped;
            continue;
        }
        PBRecordPtr record = PBRecord::create(item.strName, item.strNumber, item.nStore, item.nIndex);
        (item.nStore == PBRecord::kStoreSim ? lists.sim : lists.me).append(record);
    }
    return lists;
}

} // namespace PhoneBookRecordOps
