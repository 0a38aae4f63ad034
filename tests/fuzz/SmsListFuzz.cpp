// "+CMGL"/"+CMGR" replies as the modem might send them, through the list parser and the PDU
// decoder, as the SMS utility uses them.
#include "AT_Sublayer/SmsCodec/SmsCodec.h"
#include "AT_Sublayer/Utilities/Sms/SmsListReply.h"
#include "AT_Sublayer/Utilities/Sms/SmsUtility.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    for (const SmsListReply::Entry& entry : SmsListReply::ParseCmgl(reply)) {
        TMessageListItem item;
        item.nStoreIn = 1;
        item.tItem.nIndex = entry.nIndex;
        if (entry.nPduLen >= 0
            && SmsCodec::DecodePduData(entry.strPdu, entry.nPduLen, item.tItem.tPdu, Edition::A) == 0)
            (void)SmsParts::ToPacket(item, Edition::A);
    }
    SmsListReply::Entry entry;
    if (SmsListReply::ParseCmgr(reply, entry) && entry.nPduLen >= 0) {
        TMessageListItem item;
        if (SmsCodec::DecodePduData(entry.strPdu, entry.nPduLen, item.tItem.tPdu, Edition::C) == 0)
            (void)SmsParts::ToPacket(item, Edition::C);
    }
    return 0;
}
