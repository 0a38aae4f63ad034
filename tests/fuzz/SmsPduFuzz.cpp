// Feeds arbitrary PDUs to the SMS decoder and checks what must always hold.
// Input: first byte picks the edition and whether the rest is a +CMGR/+CMGL line as text (with the
// TPDU length from the second byte) or raw PDU octets (SC length included) turned into hex.
#include "AT_Sublayer/SmsCodec/SmsCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace SmsCodec;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::string toHex(const uint8_t* data, size_t size)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < size; ++i) {
        s.push_back(kHex[data[i] >> 4]);
        s.push_back(kHex[data[i] & 0x0F]);
    }
    return s;
}

void checkUserData(const TUserData& ud, std::uint8_t dcs, Edition edition)
{
    require(ud.nLength >= 0 && ud.nLength <= kSmsUserDataRoom);
    const int alphabet = DecodeDcsAlphabet(dcs);
    if (alphabet != kAlphabet7Bit)
        require(ud.nLength <= 140);
    if (ud.nHeaderPresent)
        require(ud.bConcatSeq >= 1 && ud.bConcatSeq <= ud.bConcatTotal);
    std::wstring text;
    GetUserDataContent(alphabet, ud, text, edition);
    require(text.size() <= static_cast<size_t>(ud.nLength));
}

void checkAddress(const TMsgAddress& a)
{
    require(a.nType >= 0 && a.nType < 0x80);
    // 20 digits, or 11 GSM characters of up to 3 UTF-8 octets each.
    require(a.szDigits.size() <= 33);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t control = data[0];
    const Edition edition = static_cast<Edition>(control % 3);
    const bool asText = (control & 0x04) != 0;

    std::string line;
    int tpduLength = 0;
    if (asText) {
        tpduLength = data[1] | ((control & 0x08) ? 0x100 : 0);
        line.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    } else {
        line = toHex(data + 1, size - 1);
        const int scOctets = 1 + data[1];
        tpduLength = static_cast<int>(size - 1) - scOctets;
    }

    TPduData pdu;
    if (DecodePduData(line, tpduLength, pdu, edition) != 0)
        return 0;
    require(tpduLength >= 1 && tpduLength <= kSmsTpduRoom);
    require(pdu.tServiceCentre.szDigits.size() <= 20);
    const TTpduData& t = pdu.tTpdu;
    switch (t.nType) {
    case kSmsKindDeliver:
        checkAddress(t.tDeliver.tOriginator);
        checkUserData(t.tDeliver.tUserData, t.tDeliver.bDcs, edition);
        break;
    case kSmsKindSubmit: {
        checkAddress(t.tSubmit.tDestination);
        checkUserData(t.tSubmit.tUserData, t.tSubmit.bDcs, edition);
        // A decoded submit with a numeric destination and room for its data encodes again, and that
        // encoding decodes to the same text.
        TTpduSubmit again = t.tSubmit;
        if (again.bValidPeriodFormat == kVpEnhanced || again.bValidPeriodFormat == kVpAbsolute)
            again.bValidPeriodFormat = kVpNone;
        TProtocalTpduData out;
        std::uint8_t mr = 0;
        if (EncodeTpduSubmit(again, out, mr) == 0) {
            require(out.nLength > 0 && out.nLength <= kSmsTpduRoom);
            TTpduData back;
            require(DecodeTpduData(TpduToHex(out), out.nLength, back, edition) == 0);
            require(back.tSubmit.tUserData.nLength == again.tUserData.nLength || again.bUserDataHeader);
        }
        break;
    }
    case kSmsKindStatusReport:
        checkAddress(t.tStatusReport.tRecipient);
        checkUserData(t.tStatusReport.tUserData, t.tStatusReport.bDcs, edition);
        break;
    default:
        require(false);
    }
    TSmsDateTime dt;
    TMsgTimeStampToTSmsDateTime(t.tDeliver.tServiceCentreTime, dt);
    require(dt.bMonth >= 1 || t.nType != kSmsKindDeliver);
    require(dt.bMonth <= 12 && dt.bDay <= 31 && dt.bHour < 24 && dt.bMinute < 60 && dt.bSecond < 60);
    return 0;
}
