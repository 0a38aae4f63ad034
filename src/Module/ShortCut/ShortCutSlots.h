#pragma once

// The shortcuts' slot store as the configuration keeps it under "Short Cut Data": a dictionary
// from the slot numbers "0" to "7" to one dictionary of strings per shortcut; a missing key is an
// empty slot. Pure functions over that dictionary, so moves and edits are tested without a window.

#include <QString>
#include <QVariantMap>

namespace ShortCutSlots {

inline constexpr int kSlotCount = 8;

inline const QString kConfigKey = QStringLiteral("Short Cut Data");
inline const QString kName = QStringLiteral("Short Cut Name");
inline const QString kImage = QStringLiteral("Short Cut Image");
inline const QString kType = QStringLiteral("Short Cut Type");
inline const QString kTarget = QStringLiteral("Short Cut Type Name");
inline const QString kSoftwareLaunch = QStringLiteral("Short Cut Software Launch");
inline const QString kNetConnected = QStringLiteral("Short Cut Net Connected");
inline const QString kBlankName = QStringLiteral("Blank");

// Values of kType; TypeNone is never stored (choosing it empties the slot).
enum Type { TypeNone = 0, TypeApplication = 1, TypeEmail = 2, TypeBrowser = 3 };

inline QString slotKey(int slot) { return QString::number(slot); }

// The store read from the configuration: only the keys "0" to "7" whose values are dictionaries
// are kept, so a hand-edited file cannot put anything else into a slot. Anything else is empty.
QVariantMap fromConfig(const QVariant& stored);

// The slot's dictionary, empty when the slot is empty or out of range.
QVariantMap slotAt(const QVariantMap& store, int slot);
bool isFilled(const QVariantMap& store, int slot);
// The slot's type number; TypeNone for an empty slot or a type that is not a number.
int typeOf(const QVariantMap& slot);
// Whether the slot's flag under `key` is set (a number other than 0).
bool flagSet(const QVariantMap& slot, const QString& key);
// The name shown for the slot: its name, or "Blank".
QString nameOf(const QVariantMap& slot);

// Exchanges the two slots' contents; a filled one moves to the empty one, two empty ones stay.
void exchange(QVariantMap& store, int first, int second);

// What the edit sheet stores: the name (or "Blank"), the image path only when one was chosen,
// type and target, and the two flags as "1" or "0" (always "0" for an e-mail shortcut).
QVariantMap makeSlot(const QString& name, const QString& imagePath, int type, const QString& target,
                     bool softwareLaunch, bool netConnected);

} // namespace ShortCutSlots
