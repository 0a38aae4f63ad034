// Feeds arbitrary modem replies to the network utility's readers and checks what must always hold.
// Input: first byte picks the edition; the rest is the reply text.
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "AT_Sublayer/Utilities/Network/NetworkReply.h"
#include "AT_Sublayer/Utilities/Network/OperatorName.h"
#include "AT_Sublayer/Utilities/Network/ServiceProviderFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Aborting makes the fuzzer keep the input that broke the rule, and unlike assert it still works
// in a build with NDEBUG.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Terminated inside the record, and no more characters than the limit (names may be UTF-8).
template <std::size_t N>
void requireTerminated(const std::array<char, N>& text, std::size_t limit)
{
    // The search stops at N, so a record with no terminator fails the next check instead of being
    // read past its end.
    const void* end = std::memchr(text.data(), 0, N);
    require(end != nullptr);
    const std::string_view stored(text.data(), static_cast<std::size_t>(static_cast<const char*>(end) - text.data()));
    require(OperatorName::units(stored) <= limit);
}

} // namespace

// Every reader gets the same reply, whatever command it would answer, so each also meets text
// meant for the others.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // With no bytes there is no edition to pick, and size - 1 below would wrap to a huge length.
    if (size == 0)
        return 0;
    const Edition edition = static_cast<Edition>(data[0] % 3);
    const NetworkProfile& profile = NetworkProfile::forEdition(edition);
    // A view into the fuzzer's buffer with no terminating NUL; an input of one byte gives an empty
    // reply.
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

    for (const auto coding : { OperatorName::Coding::Text, OperatorName::Coding::Ucs2Hex }) {
        TNetworkBaseInfo base;
        const int baseResult = NetworkReply::parseCurrentOperator(reply, profile, coding, base);
        require(baseResult == 0 || baseResult == 1);
        requireTerminated(base.name, profile.operatorNameLimit);

        const auto items = NetworkReply::parseOperatorList(reply, profile, coding);
        // One item for each entry the reader finds, so a name that does not decode cannot silently
        // drop its entry.
        require(items.size() == NetworkReply::readOperatorList(reply).size());
        for (const TNetworkListItem& item : items) {
            require(item.present == 1);
            requireTerminated(item.longName, profile.operatorNameLimit);
            requireTerminated(item.shortName, NetworkReply::kMaxShortNameLength);
            requireTerminated(item.numericName, NetworkReply::kMaxNumericNameLength);
        }
    }
    NetworkReply::parseCharacterSet(reply);

    // The return value is ignored, so the start value must itself be in range: a reply that leaves
    // it untouched still passes.
    int state = 5;
    NetworkReply::parseRegistration(reply, "+CREG: ", state);
    require(state >= 0 && state <= 5);
    state = 0;
    NetworkReply::parseAttach(reply, state);
    require(state >= 0 && state <= 2);
    int rssi = 0;
    if (NetworkReply::parseRssi(reply, rssi) == 0) {
        const int level = NetworkReply::rssiLevel(rssi);
        require(level >= 0 && level <= 5);
        const int dbm = NetworkReply::rssiToDbm(rssi, profile);
        require(dbm >= 0 && dbm <= 114);
    }
    NetworkReply::SysSel sysSel;
    if (NetworkReply::parseSysSel(reply, sysSel) == 0) {
        const int mode = NetworkReply::modeFromValues(sysSel.value1, sysSel.value2, profile);
        require(mode >= 0 && mode <= profile.unknownMode);
    }
    // The result is not checked; the call only has to survive the reply.
    int bearer = -1;
    NetworkReply::parseBearer(reply, profile, bearer);
    std::string imsi;
    if (NetworkReply::parseImsi(reply, imsi) == 0)
        require(!imsi.empty() && imsi.size() <= 15);

    TServiceProviderInfo spn;
    if (ServiceProviderFile::parseSpnReply(reply, spn) == 0) {
        require(spn.valid == 1);
        // The last slot stays zero even when the name fills all the units before it.
        require(spn.name[ServiceProviderFile::kMaxNameUnits] == 0);
    }
    // The reply bytes as a name file straight away, past the hex stage.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.data());
    // The span is cut to the file's size, so longer replies lose their tail.
    const TServiceProviderInfo raw = ServiceProviderFile::decodeServiceProviderName(
        std::span(bytes, std::min(reply.size(), ServiceProviderFile::kSpnFileBytes)));
    require(raw.name[ServiceProviderFile::kMaxNameUnits] == 0);

    std::vector<std::string> plmns;
    if (ServiceProviderFile::parseSpdiReply(reply, profile.spdiChecksTag, plmns) == 0) {
        // Six characters for each network after eight others: a limit of 38 would allow (38 - 8) /
        // 6 = 5.
        require(plmns.size() <= (ServiceProviderFile::kMaxSpdiText - 8) / 6);
        for (const std::string& plmn : plmns)
            require(plmn.size() == 5 || plmn.size() == 6);
    }
    // Small room, so a longer reply makes the decoder stop at a full buffer; all eight units may
    // be used, with no terminator.
    char16_t units[8];
    const auto converted = gsmDecodeUnpacked(std::span(bytes, reply.size()), units, edition);
    require(converted.codesUsed <= reply.size() && converted.unitsWritten <= 8);
    return 0;
}
