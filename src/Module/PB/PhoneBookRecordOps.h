#pragma once

// List work shared by the contacts pages of every edition: records found and removed by the store
// and location the worker echoes (never by row, which a sort or a list change moves), and the list
// reply turned into the SIM and modem lists.

#include "Core/BusinessMessageParam.h"
#include "Core/WorkNotification.h"
#include "Module/PB/PBRecord.h"

#include <QVariantList>

#include <optional>

namespace PhoneBookRecordOps {

// The first record of the list with that store and location, else null.
PBRecordPtr findRecord(const PBRecordList& list, int store, int index);
// Removes that record; its row, or -1 when it is not listed.
int removeRecord(PBRecordList& list, int store, int index);

// The SIM and modem records of a list reply (a list of BLPbItem); items of another type or store
// are counted in `dropped` and skipped.
struct DeviceLists {
    PBRecordList sim;
    PBRecordList me;
    int dropped = 0;
};
DeviceLists fromListReply(const QVariantList& items);

// The request a reply echoes (its user info) when it is of type T, else nullopt.
template <typename T>
std::optional<T> echoOf(const QVariantMap& reply)
{
    const QVariant value = WorkNotification::GetUserInfo(reply);
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

// An answered update: the record of list (may be null) at the echoed store and location takes the
// echoed name and number. That record, or null when it is no longer listed (nothing written).
PBRecordPtr applyUpdate(const PBRecordList* list, const BLPbItem& echo);

} // namespace PhoneBookRecordOps
