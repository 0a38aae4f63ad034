#pragma once

// The contacts the contacts benches of every edition measure over: numbers "+4917x" and 8 digits
// in the SIM, modem and computer stores; half the queries ask for a contact's number without
// "+49" (found only by the tail match), half for numbers nobody has. Also the worker's list reply
// for the SIM and modem stores, and the replies that make a page ready.

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Module/PB/PhoneBookLists.h"

#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <random>

#include "ShownPageHost.h"

struct ContactsBenchData {
    std::shared_ptr<PhoneBookLists> lists = std::make_shared<PhoneBookLists>();
    QStringList queries;
    QVariantList items; // the list reply
};

inline ContactsBenchData contactsBenchMake(int simCount, int meCount, int localCount, int queryCount)
{
    ContactsBenchData data;
    std::mt19937 random(17);
    int serial = 0;
    const auto fill = [&](PBRecordList& list, int count, int store) {
        for (int i = 0; i < count; ++i, ++serial) {
            const QString number = QStringLiteral("+4917%1%2").arg(serial % 10).arg(10000000 + serial * 37);
            std::optional<int> index;
            if (store != PBRecord::kStoreLocal)
                index = i + 1;
            list.append(PBRecord::create(QStringLiteral("Contact Ünal %1").arg(serial), number, store, index));
        }
    };
    fill(data.lists->sim, simCount, PBRecord::kStoreSim);
    fill(data.lists->me, meCount, PBRecord::kStoreMe);
    fill(data.lists->local, localCount, PBRecord::kStoreLocal);
    data.lists->rebuildAll();
    std::uniform_int_distribution<int> pick(0, static_cast<int>(data.lists->all.size()) - 1);
    for (int i = 0; i < queryCount; ++i) {
        if (i % 2 == 0)
            data.queries << data.lists->all.at(pick(random))->number().mid(3);
        else
            data.queries << QStringLiteral("+4930%1").arg(20000000 + i);
    }
    for (const PBRecordList* list : { &data.lists->sim, &data.lists->me })
        for (const PBRecordPtr& record : *list)
            data.items.append(QVariant::fromValue(
                BLPbItem { record->store(), record->name(), record->number(), record->index().value_or(0) }));
    return data;
}

// The list reply, the store sizes and the limits, posted as the worker's agent would.
inline void contactsBenchReplyReady(ShownPageHost& host, const QVariantList& items)
{
    host.center.post(WorkMessage::PB_INIT_LIST, workReply(0, items), &host.worker);
    host.center.post(WorkMessage::PB_GET_STORAGE_INFO,
                     workReply(0, QVariant::fromValue(BLPBStorageInfo { 250, 250, 500, 500 })), &host.worker);
    host.center.post(WorkMessage::PB_GET_CONSTRAINT,
                     workReply(0, QVariant::fromValue(BLPbConstraint { 20, 14, 20, 14 })), &host.worker);
}
