// Drives the SMS utility's public operations against a scripted modem: the "+CMGF", "+CPMS",
// "+CSCA" and "+CMGW" readers, the listing, and the reception of "+CMTI"/"+CDSI" reports with
// the reads that follow them. Input: first byte picks the operation, the edition and the store;
// the rest are the modem's replies cut at NUL bytes (see ScriptedModem). For a report, the first
// piece is the report line.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"
#include "AT_Sublayer/Utilities/Sms/SmsUtility.h"
#include "support/ScriptedModem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A received 7-bit "Hello" from +491712233445, through the service centre +491710760000.
constexpr std::string_view kDeliverPdu = "07919471010670F0040B919471213243F500004220101010100005C8329BFD06";

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// What a modem in PDU mode with one message in each store answers.
ScriptedModem::Fallback wellBehaved(Edition edition)
{
    return [edition](std::string_view cmd) -> std::string {
        if (startsWith(cmd, "AT+CPMS?"))
            return "\r\n+CPMS: \"SM\",1,10,\"ME\",1,20,\"SM\",1,10\r\n\r\nOK\r\n";
        if (startsWith(cmd, "AT+CPMS="))
            return "\r\n+CPMS: 1,10,1,20,1,10\r\n\r\nOK\r\n";
        if (startsWith(cmd, "AT+CMGF?"))
            return "\r\n+CMGF: 0\r\n\r\nOK\r\n";
        if (startsWith(cmd, "AT+CMGR="))
            return "\r\n+CMGR: 1,,24\r\n" + std::string(kDeliverPdu) + "\r\n\r\nOK\r\n";
        if (startsWith(cmd, "AT+CMGL="))
            return "\r\n+CMGL: 1,1,,24\r\n" + std::string(kDeliverPdu) + "\r\n\r\nOK\r\n";
        if (startsWith(cmd, "AT+CMGW=") || startsWith(cmd, "AT+CMGS="))
            return "\r\n> ";
        if (!cmd.empty() && cmd.back() == '\x1a')
            return "\r\n+CMGW: 7\r\n\r\nOK\r\n";
        if (startsWith(cmd, "AT+CSCA?"))
            return edition == Edition::C ? "\r\n+CSCA: \"+491710760000\",145\r\n\r\nOK\r\n"
                                         : "\r\n+CSCA: \"002B003400390031003700310030003700360030003000300030\",145\r\n\r\nOK\r\n";
        return "\r\nOK\r\n";
    };
}

bool knownStorage(int id)
{
    return id != SmsCodec::kSmsUnknownStorage;
}

void checkListed(const TSmsListItem& item)
{
    fuzzRequire(item.nCompleted == 0 || item.nCompleted == 1);
    fuzzRequire(item.nStoreIn == kSmsStoreSim || item.nStoreIn == kSmsStoreMe || item.nStoreIn == kSmsStorePc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t control = data[0];
    static constexpr Edition editions[] = { Edition::A, Edition::B, Edition::C };
    const Edition edition = editions[(control >> 3) % 3];
    const int store = (control & 0x80) ? kSmsStoreSim : kSmsStoreMe;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    ScriptedModem modem(input, wellBehaved(edition));
    CSmsUtility sms(edition);
    sms.SetLogSink([](const std::string&) {});
    sms.RegisterExecAT(modem.executor());

    switch (control % 8) {
    case 0: {
        int pduMode = -1;
        if (sms.GetMessageFormat(pduMode) == AtResult::Success)
            fuzzRequire(pduMode == 0 || pduMode == 1);
        break;
    }
    case 1: {
        TSmsStorageState state;
        sms.GetStorageState(state);
        int used = 0, total = 0;
        sms.GetStorageInfo(store, used, total);
        break;
    }
    case 2: {
        int id1 = -1, id2 = -1, id3 = -1;
        if (sms.GetPreferredMessageStorage(id1, id2, id3) == AtResult::Success)
            fuzzRequire(knownStorage(id1) && knownStorage(id2) && knownStorage(id3));
        int preferred = 0;
        if (sms.GetPreferredStorage(preferred) == AtResult::Success)
            fuzzRequire(preferred == kSmsStoreSim || preferred == kSmsStoreMe);
        break;
    }
    case 3:
        sms.SetPreferredStorage(store);
        sms.SetMemoryOfWrite(store == kSmsStoreSim ? 3 : 1);
        break;
    case 4: {
        TSmsAddress address;
        if (sms.GetServiceCentre(address) == AtResult::Success && edition != Edition::C)
            fuzzRequire(address.szNumber.size() <= 22); // 21 characters and the "+" the type adds
        break;
    }
    case 5: {
        // A two-part message, so the write, the read-back and the table all get two turns.
        TSmsSendItem item;
        item.szNumber = "+491712233445";
        item.strContent = std::wstring(200, L'a');
        TSmsListItem stored;
        if (sms.WriteSubmitSMS(item, store, (control & 0x40) != 0, stored) == AtResult::Success)
            checkListed(stored);
        break;
    }
    case 6: {
        // A report arrives after a listing that went well; the fuzzed replies answer the reads
        // the report starts.
        const std::string line = modem.take();
        ScriptedModem lister({}, wellBehaved(edition));
        sms.RegisterExecAT(lister.executor());
        std::vector<TSmsListItem> list;
        fuzzRequire(sms.GetList(list) == AtResult::Success);
        sms.RegisterExecAT(modem.executor());
        TSmsListItem item;
        int packetType = -1;
        if (sms.Receive(line.c_str(), item, packetType) == AtResult::Success) {
            fuzzRequire(packetType >= -1 && packetType <= 3);
            checkListed(item);
        }
        break;
    }
    default: {
        std::vector<TSmsListItem> list;
        if (sms.GetList(list) == AtResult::Success)
            for (const TSmsListItem& item : list)
                checkListed(item);
        break;
    }
    }
    return 0;
}
