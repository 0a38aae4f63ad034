#pragma once

// Conversions between the AT layer's T records and the BL values of the work messages. Pure
// functions: what differs by edition comes in through the profile.

#include "AT_Sublayer/Utilities/Network/NetworkTypes.h"
#include "AT_Sublayer/Utilities/PbUtility.h"
#include "AT_Sublayer/SmsCodec/SmsRecords.h"
#include "AT_Sublayer/Utilities/SystemUtility.h"
#include "Core/BusinessMessageParam.h"
#include "Core/BusinessProfile.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <string>

namespace BusinessConvert {

// A zero-terminated text of a fixed buffer, never read past `capacity`: UTF-8 when it is valid
// UTF-8, else bytes one to one (Latin-1); cut to `maxLength` UTF-16 units (< 0: no cut) without
// splitting a surrogate pair.
QString fixedText(const char* text, std::size_t capacity, int maxLength = -1);
// A narrow text of the AT layer that holds UTF-8 (addresses), cut to `maxLength` characters.
QString utf8Text(const std::string& text, int maxLength = -1);
// The narrow form the AT layer takes for numbers, codes and names.
std::string narrow(const QString& text);
// A wide text of a `T` record, whole: a zero character is no end. What a store cannot hold (a NUL,
// a lone surrogate) becomes U+FFFD (PropertyList::storableString), logged, so the text can be kept.
QString wideText(const std::wstring& wide);

// A message's date in the local time zone; invalid when the fields are not a date.
QDateTime dateTime(const TSmsDateTime& t, BusinessProfile::DateZone zone);

BLEquipmentInfo equipmentInfo(const TEquipmentInfo& info, const BusinessProfile& profile);
BLNetworkInfo networkInfo(const TNetworkInfo& info, const BusinessProfile& profile);
BLNetworkListItem networkListItem(const TNetworkListItem& item, const BusinessProfile& profile);

BLPbItem pbItem(const TPbItem& item, const BusinessProfile& profile);
TPbItem pbItem(const BLPbItem& item);
TPbNewItem pbNewItem(const BLPBNewItem& item);

// A listed message: reference, store, tag and kind, address, date and text; the rest stays 0.
BLSmsListItem listedSms(const TSmsListItem& item, const BusinessProfile& profile);
// A received message with its packet type and, where the edition has them, the class, part
// count, completeness and report status.
BLSmsListItem receivedSms(const TSmsListItem& item, int packetType, const BusinessProfile& profile);
TSmsSendItem smsSendItem(const BLSmsSendItem& item);

} // namespace BusinessConvert
