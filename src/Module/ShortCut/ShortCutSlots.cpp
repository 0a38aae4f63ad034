/*
 * Reads and rewrites the slot dictionary without keeping any state. `fromConfig` filters what was
 * stored; the readers accept numbers leniently and treat a missing key and an empty dictionary
 * alike. `makeSlot` writes at least five keys, so its result counts as filled.
 */
#include "Module/ShortCut/ShortCutSlots.h"

namespace ShortCutSlots {

QVariantMap fromConfig(const QVariant& stored)
{
    QVariantMap store;
    if (stored.typeId() != QMetaType::QVariantMap)
        return store;
    const QVariantMap all = stored.toMap();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QVariant value = all.value(slotKey(slot));
        // An empty dictionary is dropped too, so a key in the result means a filled slot.
        if (value.typeId() == QMetaType::QVariantMap && !value.toMap().isEmpty())
            store.insert(slotKey(slot), value);
    }
    return store;
}

QVariantMap slotAt(const QVariantMap& store, int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return {};
    return store.value(slotKey(slot)).toMap();
}

bool isFilled(const QVariantMap& store, int slot)
{
    return !slotAt(store, slot).isEmpty();
}

int typeOf(const QVariantMap& slot)
{
    bool ok = false;
    // Read through text, so a stored 2, "2" or " 2 " all give 2. A number outside `Type` is passed
    // on as it is.
    const int type = slot.value(kType).toString().trimmed().toInt(&ok);
    return ok ? type : TypeNone;
}

bool flagSet(const QVariantMap& slot, const QString& key)
{
    bool ok = false;
    const int flag = slot.value(key).toString().trimmed().toInt(&ok);
    return ok && flag != 0;
}

QString nameOf(const QVariantMap& slot)
{
    const QString name = slot.value(kName).toString();
    return name.isEmpty() ? kBlankName : name;
}

void exchange(QVariantMap& store, int first, int second)
{
    if (first < 0 || first >= kSlotCount || second < 0 || second >= kSlotCount || first == second)
        return;
    // Both are taken out before either goes back. With slot 2 filled and slot 5 empty, `b` is
    // invalid, so key 2 stays missing and only key 5 is written.
    const QVariant a = store.take(slotKey(first));
    const QVariant b = store.take(slotKey(second));
    if (b.isValid())
        store.insert(slotKey(first), b);
    if (a.isValid())
        store.insert(slotKey(second), a);
}

QVariantMap makeSlot(const QString& name, const QString& imagePath, int type, const QString& target,
                     bool softwareLaunch, bool netConnected)
{
    const bool email = type == TypeEmail;
    QVariantMap slot {
        { kName, name.isEmpty() ? kBlankName : name },
        { kType, QString::number(type) },
        { kTarget, target },
        { kSoftwareLaunch, QString::number(!email && softwareLaunch ? 1 : 0) },
        { kNetConnected, QString::number(!email && netConnected ? 1 : 0) },
    };
    if (!imagePath.isEmpty())
        slot.insert(kImage, imagePath);
    return slot;
}

} // namespace ShortCutSlots
