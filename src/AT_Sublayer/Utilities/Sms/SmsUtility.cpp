/*
 * Drives a modem's SMS functions with AT commands: it cuts outgoing text into parts, sends or
 * stores them, chooses storages and reads single messages back. Text runs from PacketMsg through
 * the codec's TPDU encoder to SubmitThroughPrompt, which waits for the ">" prompt before handing
 * over the hexadecimal body. Stored parts are read back and gathered in the list table. Storage,
 * message format and character set are modem state that outlasts a command, so methods set or
 * check what they depend on first. The edition chosen at construction changes commands, encodings
 * and checks.
 */
#include "AT_Sublayer/Utilities/Sms/SmsUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"
#include "AT_Sublayer/Utilities/Sms/SmsListReply.h"
#include "AT_Sublayer/Utilities/Sms/SmsReply.h"

#include <array>
#include <cstdio>
#include <iostream>

namespace {

constexpr char kCtrlZ = '\x1a';

// A reply that ends in a final error: the modem is not waiting for a body.
bool endsInError(const AtResponse& reply)
{
    // None means that no final result has come yet, so the prompt may still open and the caller
    // has to cancel it.
    const ReplyReader::FinalResult final = ReplyReader::finalResult(reply);
    return final != ReplyReader::FinalResult::None && final != ReplyReader::FinalResult::Ok;
}

// For commands whose answer is only a final result. It is used after WriteComm succeeded, because
// a completed exchange can still carry an error.
int okOrFailure(const AtResponse& reply)
{
    return ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

// The buffer holds 63 characters and snprintf cuts off the rest, so this suits short commands and
// not message bodies.
std::string format(const char* fmt, int a)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, a);
    return buffer;
}

std::string format(const char* fmt, int a, int b)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, a, b);
    return buffer;
}

} // namespace

// ---- Pure pieces ---------------------------------------------------------------------------------

namespace SmsParts {

// The sizes returned count characters, not septets, because PacketMsg slices the text with them.
// Empty text gives one part of size 0.
std::vector<std::size_t> SplitDefault7Bit(std::wstring_view text, Edition edition)
{
    std::size_t septets = 0;
    // A character of the extension table costs two septets, so the limit is on cost and not on
    // length. A cost below 1 is counted as 1.
    for (wchar_t ch : text)
        septets += std::max(1, gsmSeptetCost(static_cast<char32_t>(ch), edition));
    if (septets <= 160)
        return { text.size() };
    std::vector<std::size_t> parts;
    std::size_t chars = 0;
    std::size_t used = 0;
    for (wchar_t ch : text) {
        const std::size_t cost = static_cast<std::size_t>(std::max(1, gsmSeptetCost(static_cast<char32_t>(ch), edition)));
        // In a concatenated message the header takes 7 of the 160 septets, leaving 153. 161 plain
        // letters give parts of 153 and 8. A two-septet character at 152 used would reach 154, so
        // it moves whole to the next part.
        if (used + cost > 153) {
            parts.push_back(chars);
            chars = 0;
            used = 0;
        }
        chars++;
        used += cost;
    }
    if (chars > 0)
        parts.push_back(chars);
    return parts;
}

std::vector<std::size_t> SplitUcs2(std::wstring_view text)
{
    // 70 units fit in a single message and 67 beside a concatenation header. 150 units give parts
    // of 67, 67 and 16.
    if (text.size() <= 70)
        return { text.size() };
    std::vector<std::size_t> parts;
    for (std::size_t left = text.size(); left > 0; left -= std::min<std::size_t>(left, 67))
        parts.push_back(std::min<std::size_t>(left, 67));
    return parts;
}

// Arrays compare element by element, so the order year to second decides. Equal times are not
// newer.
bool IsNewer(const TSmsDateTime& a, const TSmsDateTime& b)
{
    const std::array<int, 6> x { a.wYear, a.bMonth, a.bDay, a.bHour, a.bMinute, a.bSecond };
    const std::array<int, 6> y { b.wYear, b.bMonth, b.bDay, b.bHour, b.bMinute, b.bSecond };
    return x > y;
}

// Flattens a decoded message into the form the list table takes. The message type decides which of
// the TPDU structures is valid, and only that one is read.
TMsgPacket ToPacket(const TMessageListItem& item, Edition edition)
{
    TMsgPacket p;
    const TTpduData& t = item.tItem.tPdu.tTpdu;
    p.nIndex = item.tItem.nIndex;
    p.nStoreIn = item.nStoreIn;
    p.nStatus = item.tItem.nStatus;
    p.nType = t.nType;
    const TUserData* ud = nullptr;
    std::uint8_t dcs = 0;
    TMsgTimeStamp stamp;
    switch (t.nType) {
    case kSmsKindDeliver:
        ud = &t.tDeliver.tUserData;
        dcs = t.tDeliver.bDcs;
        p.bPid = t.tDeliver.bPid;
        p.szAddress = SmsCodec::MsgAddressToText(t.tDeliver.tOriginator);
        stamp = t.tDeliver.tServiceCentreTime;
        break;
    case kSmsKindStatusReport:
        ud = &t.tStatusReport.tUserData;
        dcs = t.tStatusReport.bDcs;
        p.bPid = t.tStatusReport.bPid;
        p.nSRStatus = t.tStatusReport.bStatus;
        p.szAddress = SmsCodec::MsgAddressToText(t.tStatusReport.tRecipient);
        stamp = t.tStatusReport.tServiceCentreTime;
        break;
    // Any type other than deliver and status report is read as a submit, which carries no service
    // centre time.
    default:
        ud = &t.tSubmit.tUserData;
        dcs = t.tSubmit.bDcs;
        p.bPid = t.tSubmit.bPid;
        p.szAddress = SmsCodec::MsgAddressToText(t.tSubmit.tDestination);
        break;
    }
    p.nClass = SmsCodec::DecodeDcsClass(dcs);
    // Without a header the concatenation fields keep their defaults, and the table files the
    // message as part 1 of 1.
    p.bConcat = ud->nHeaderPresent != 0;
    if (p.bConcat) {
        p.bConcatRef = ud->bConcatRef;
        p.bConcatTotal = ud->bConcatTotal;
        p.bConcatSeq = ud->bConcatSeq;
    }
    // A submit leaves stamp unfilled, so it is not converted and tDateTime keeps its default.
    if (t.nType != kSmsKindSubmit)
        SmsCodec::TMsgTimeStampToTSmsDateTime(stamp, p.tDateTime);
    // The alphabet comes from the coding scheme picked up in the switch, so the text can be
    // decoded only after it.
    SmsCodec::GetUserDataContent(SmsCodec::DecodeDcsAlphabet(dcs), *ud, p.strText, edition);
    return p;
}

} // namespace SmsParts

// ---- Settings ------------------------------------------------------------------------------------

CSmsUtility::CSmsUtility(Edition edition) : m_edition(edition) {}

// With no log callback set, messages go to standard error.
void CSmsUtility::Log(const std::string& text) const
{
    if (m_log)
        m_log(text);
    else
        std::cerr << "SMS: " << text << '\n';
}

// Only remembered here; PacketMsg puts it into parts built from now on.
int CSmsUtility::SetValidPeriod(const TSmsValidPeriod& period)
{
    m_validPeriod = period;
    return AtResult::Success;
}

// Edition C stores the setting too, but PacketMsg requests no report there.
int CSmsUtility::EnableStatusReport(int enable)
{
    m_statusReport = enable;
    return AtResult::Success;
}

int CSmsUtility::SetLatinSupport(int support)
{
    m_latinSupport = support;
    return AtResult::Success;
}

// ---- Segmenting ----------------------------------------------------------------------------------

int CSmsUtility::PacketMsg(const TSmsSendItem& item, std::vector<TTpduSubmit>& parts, int& encoding)
{
    // The fields common to all parts are set up once in `part`; the loop at the end copies it and
    // adds the text slice, the header and the report request.
    parts.clear();
    const bool editionC = m_edition == Edition::C;
    TTpduSubmit part;
    part.bRejectDuplicates = 1;
    part.bValidPeriodFormat = m_validPeriod.bEnabled ? SmsCodec::kVpRelative : SmsCodec::kVpNone;
    // The "+" is not sent as a digit. It becomes the number type, so "+123" goes out as
    // international with the digits "123".
    const bool international = !item.szNumber.empty() && item.szNumber[0] == '+';
    part.tDestination.nType = international ? SmsCodec::kTypeInternational : SmsCodec::kTypeUnknown;
    part.tDestination.szDigits = international ? item.szNumber.substr(1) : item.szNumber;
    SmsCodec::TSmsValidPeriodToTMsgTimeStamp(m_validPeriod, part.tValidPeriod);
    const std::uint8_t reportRequest = editionC ? 0 : static_cast<std::uint8_t>(m_statusReport ? 1 : 0);

    encoding = SmsCodec::kEncode7Bit;
    // Empty text still yields one part without user data, so parts holds at least one entry on
    // return.
    if (item.strContent.empty()) {
        part.bStatusReportRequest = reportRequest;
        parts.push_back(part);
        return AtResult::Success;
    }

    std::wstring text = item.strContent;
    // Characters from 0x80 to 0xFF are replaced before the encoding is chosen, so the choice rests
    // on the replaced text. Edition C does this whatever the setting.
    const bool latin = editionC || m_latinSupport;
    if (latin)
        for (wchar_t& ch : text)
            if (ch >= 0x80 && ch <= 0xFF)
                ch = static_cast<wchar_t>(gsmLatamReplacement(static_cast<char32_t>(ch)));
    encoding = SmsCodec::GetEncodeType(text, m_edition);
    // This must come before the split, since the sizes have to fit the text that is sliced below.
    // Edition C keeps the replaced text even in UCS-2.
    if (latin && !editionC && encoding == SmsCodec::kEncodeUcs2)
        text = item.strContent; // a UCS-2 message keeps its accents

    std::vector<std::size_t> sizes;
    if (encoding == SmsCodec::kEncode7Bit) {
        sizes = SmsParts::SplitDefault7Bit(text, m_edition);
    } else {
        // A coding scheme of 0x08 selects the UCS-2 alphabet; the 7-bit branch leaves the default.
        part.bDcs = 0x08;
        sizes = SmsParts::SplitUcs2(text);
    }
    const bool several = sizes.size() > 1;
    // The parts of a message share one reference, by which the receiver joins them. A single-part
    // message uses none up.
    const std::uint8_t reference = m_bRef;
    if (several)
        m_bRef++;
    std::size_t from = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        TTpduSubmit p = part;
        // A view into `text`, which must stay unchanged until the loop ends.
        const std::wstring_view slice = std::wstring_view(text).substr(from, sizes[i]);
        from += sizes[i];
        TUserData& ud = p.tUserData;
        if (encoding == SmsCodec::kEncode7Bit)
            ud.nLength = SmsCodec::WStringToDefault7Bit(slice, ud.data, m_edition);
        else
            ud.nLength = 2 * SmsCodec::WStringToBigEndianUcs2(slice, ud.data);
        if (several) {
            p.bUserDataHeader = 1;
            ud.nHeaderPresent = 1;
            ud.bConcatRef = reference;
            ud.bConcatTotal = static_cast<std::uint8_t>(sizes.size());
            ud.bConcatSeq = static_cast<std::uint8_t>(i + 1);
        }
        // Only the last part asks for a report, so a message of three parts brings one report and
        // not three.
        p.bStatusReportRequest = i + 1 == sizes.size() ? reportRequest : 0;
        parts.push_back(p);
    }
    return AtResult::Success;
}

// ---- Message format ------------------------------------------------------------------------------

int CSmsUtility::GetMessageFormat(int& pduMode)
{
    AtResponse reply;
    int result = WriteComm(reply, "AT+CMGF?\r", "+CMGF: ", 1000);
    if (result != AtResult::Success)
        return result;
    return SmsReply::ParseMessageFormat(reply, pduMode) ? AtResult::Success : AtResult::Failure;
}

int CSmsUtility::SetMessageFormat(int pduMode)
{
    AtResponse reply;
    // pduMode runs opposite to the command's value: 1 sends "0" for PDU mode, 0 sends "1" for text
    // mode.
    const std::string cmd = std::string("AT+CMGF=") + (pduMode ? "0" : "1") + "\r";
    int result = WriteComm(reply, cmd.c_str(), nullptr, 1000);
    if (result != AtResult::Success)
        return result;
    return okOrFailure(reply);
}

// Makes sure the modem is in PDU mode: a modem left in text mode is switched back rather than
// silently sending or storing nothing.
bool CSmsUtility::IsPduMode(int& result)
{
    // Whenever this answers false, result holds an error, so callers can return it as it is.
    int pdu = 0;
    result = GetMessageFormat(pdu);
    if (result != AtResult::Success)
        return false;
    if (pdu == 1)
        return true;
    Log("modem was in text mode; switching to PDU mode");
    result = SetMessageFormat(1);
    return result == AtResult::Success;
}

// ---- Sending -------------------------------------------------------------------------------------

int CSmsUtility::SendEscape()
{
    // Escape at the prompt abandons the message body. SubmitThroughPrompt ignores the result,
    // since it already has an error to report.
    AtResponse reply;
    return WriteComm(reply, "\x1b", "OK", 1000);
}

int CSmsUtility::Send(const TSmsSendItem& item)
{
    // Segmenting comes before any exchange with the modem, so a message of several parts uses up a
    // concatenation reference even if the mode check then fails.
    std::vector<TTpduSubmit> parts;
    int encoding = 0;
    PacketMsg(item, parts, encoding);
    int result = AtResult::Success;
    if (!IsPduMode(result))
        return result;
    return SendInPduMode(parts);
}

int CSmsUtility::SendInPduMode(const std::vector<TTpduSubmit>& parts)
{
    if (parts.empty())
        return AtResult::Failure;
    // Parts go out in order and the first failure ends the loop; parts before it have been sent by
    // then.
    for (const TTpduSubmit& part : parts) {
        TProtocalTpduData tpdu;
        int result = SmsCodec::EncodeTpduSubmit(part, tpdu, m_bMr);
        if (result != AtResult::Success)
            return result;
        bool retry = false;
        result = SendMessageInPduMode(tpdu, retry);
        // One repeat at most, and only when the modem's answer allows it. It sends the TPDU
        // already encoded rather than encoding the part again.
        if (result != AtResult::Success && retry) {
            retry = false;
            result = SendMessageInPduMode(tpdu, retry);
        }
        if (result != AtResult::Success)
            return result;
    }
    return AtResult::Success;
}

int CSmsUtility::SubmitThroughPrompt(const std::string& cmd, const std::string& body, const char* expect,
                                     int bodyTimeoutMs, AtResponse& reply)
{
    // Two exchanges share `reply`: the command up to the prompt, then the body. On Success it
    // holds the answer to the body, which the caller must still check for an error.
    int result = WriteComm(reply, cmd.c_str(), ">", 2000);
    if (result != AtResult::Success || !SmsReply::PromptOpened(reply)) {
        // A prompt that came late or not at all may still open: close it, so the modem does not
        // take the next command for a message body.
        if (result != AtResult::Success || !endsInError(reply))
            SendEscape();
        // An exchange that succeeded but brought no prompt, such as an error reply, must not pass
        // for Success.
        return result != AtResult::Success ? result : AtResult::Failure;
    }
    // Ctrl-Z ends the body and makes the modem act on it.
    const std::string line = body + kCtrlZ;
    result = WriteComm(reply, line.c_str(), expect, bodyTimeoutMs);
    // With no expected answer the modem may still be collecting the body, so the input is closed
    // before the next command.
    if (result != AtResult::Success)
        SendEscape();
    return result;
}

int CSmsUtility::SendMessageInPduMode(const TProtocalTpduData& tpdu, bool& retry)
{
    retry = false;
    AtResponse reply;
    // The leading "00" is an empty service centre field, so the modem uses its own centre. The
    // length in the command leaves that byte out: a TPDU of 20 bytes announces 20 and sends 42
    // hexadecimal digits.
    const int result = SubmitThroughPrompt(format("AT+CMGS=%d\r", tpdu.nLength), "00" + SmsCodec::TpduToHex(tpdu),
                                           "+CMGS: ", 60000, reply);
    // retry stays false here: after a failed exchange the message may have gone out, and a repeat
    // could deliver it twice.
    if (result != AtResult::Success)
        return result;
    if (!SmsReply::ParseSent(reply)) {
        // Of the modem's errors only code 500 leads to a repeat; others go straight back to the
        // caller.
        retry = SmsReply::IsCmsError(reply, 500);
        return AtResult::Failure;
    }
    return AtResult::Success;
}

// ---- Storing -------------------------------------------------------------------------------------

int CSmsUtility::WriteSubmitSMS(const TSmsSendItem& item, int store, bool sent, TSmsListItem& stored)
{
    std::vector<TTpduSubmit> parts;
    int encoding = 0;
    PacketMsg(item, parts, encoding);
    if (store == kSmsStoreSim) {
        int used = 0, total = 0;
        int result = GetStorageInfo(kSmsStoreSim, used, total);
        if (result != AtResult::Success)
            return result;
        // Room is checked before the first part is written, for the SIM only. With 20 places, 18
        // used and 3 parts, 2 are free and the answer is 4.
        if (total - used < static_cast<int>(parts.size()))
            return 4;
    }
    int result = AtResult::Success;
    if (!IsPduMode(result))
        return result;
    if (store != kSmsStoreSim && store != kSmsStoreMe)
        return 3;
    // From here on the codec's storage id is used; `store` is the number the callers and the list
    // table use.
    const int id = store == kSmsStoreSim ? kStorageSm : kStorageMe;
    result = SetMemoryOfWrite(id);
    if (result != AtResult::Success)
        return result;
    std::vector<TMessageListBaseItem> written;
    result = WriteInPduMode(parts, id, sent, written);
    if (result != AtResult::Success)
        return result;
    // Row -1 files a new row, and the call then sets row so that the following parts join it. A
    // part the row refuses gets a row of its own, and `stored` then describes the last row used.
    int row = -1;
    for (const TMessageListBaseItem& base : written) {
        TMessageListItem listed { store, base };
        if (row < 0 || AddItemIntoListTable(listed, row) != AtResult::Success) {
            row = -1;
            AddItemIntoListTable(listed, row);
        }
    }
    return MergePackets(row, stored);
}

int CSmsUtility::WriteInPduMode(const std::vector<TTpduSubmit>& parts, int storageId, bool sent,
                                std::vector<TMessageListBaseItem>& written)
{
    const int store = storageId == kStorageSm ? kSmsStoreSim : kSmsStoreMe;
    std::vector<int> indexes;
    auto undo = [&] {
        for (int index : indexes)
            DeleteInStore(store, index);
    };
    for (const TTpduSubmit& part : parts) {
        TProtocalTpduData tpdu;
        int result = SmsCodec::EncodeTpduSubmit(part, tpdu, m_bMr);
        if (result != AtResult::Success) {
            undo();
            return result;
        }
        bool retry = false;
        int index = 0;
        result = WriteMessageInPduMode(tpdu, sent, retry, index);
        // A second attempt at most, with the same TPDU.
        if (result != AtResult::Success && retry)
            result = WriteMessageInPduMode(tpdu, sent, retry, index);
        if (result != AtResult::Success)
            return result;
        // Kept in part order, so that the read-back below returns the parts in the order they were
        // cut.
        indexes.push_back(index);
    }
    // Read back from the store that was written, never from whatever store reads happen to use.
    for (int index : indexes) {
        TMessageListItem item;
        int result = ReadMessageItem(storageId, index, item);
        if (result != AtResult::Success)
            return result;
        // What goes on to the list table is the message as the modem stored it, not the part as it
        // was built.
        written.push_back(item.tItem);
    }
    return AtResult::Success;
}

int CSmsUtility::WriteMessageInPduMode(const TProtocalTpduData& tpdu, bool sent, bool& retry, int& index)
{
    retry = false;
    AtResponse reply;
    // The status tag is passed as the command's status value, so the modem files the message as
    // sent or unsent.
    const std::string cmd = format("AT+CMGW=%d,%d\r", tpdu.nLength, sent ? kSmsTagStoredSent : kSmsTagStoredUnsent);
    const int result = SubmitThroughPrompt(cmd, "00" + SmsCodec::TpduToHex(tpdu), "+CMGW: ", 60000, reply);
    if (result != AtResult::Success)
        return result;
    if (!SmsReply::ParseWrittenIndex(reply, index)) {
        // Any answer without a readable index allows a repeat, unlike sending, where only error
        // 500 does. A failed exchange returned above with retry false.
        retry = true;
        return AtResult::Failure;
    }
    return AtResult::Success;
}

// ---- Start-up and storages -----------------------------------------------------------------------

int CSmsUtility::Init()
{
    // The fourth AT+CNMI value routes status reports: 2 has them stored and announced by "+CDSI",
    // 0 turns that off. Edition C uses 0, in line with PacketMsg, which requests no reports there.
    const bool editionC = m_edition == Edition::C;
    struct Step {
        std::string cmd;
        int ms;
    };
    const Step steps[] = {
        { editionC ? "AT+CNMI=2,1,0,0,1\r" : "AT+CNMI=2,1,0,2,0\r", 1000 },
        { "AT+CSCB=1\r", editionC ? 1000 : 10000 },
        { "AT+CMMS=2\r", 1000 },
        { "AT+CMGF=0\r", 1000 },
    };
    // The steps run in order and the first failure ends start-up, leaving earlier settings in
    // force. PDU mode, which sending, storing and reading need, comes last.
    for (const Step& step : steps) {
        AtResponse reply;
        int result = WriteComm(reply, step.cmd.c_str(), nullptr, step.ms);
        if (result != AtResult::Success)
            return result;
        if (!ReplyReader::succeeded(reply))
            return AtResult::Failure;
    }
    return AtResult::Success;
}

int CSmsUtility::GetStorageInfo(int store, int& used, int& total)
{
    // The counts come from a selecting command, so asking also changes the modem's storage for
    // reading and deleting. Any store other than the SIM is asked as "ME".
    AtResponse reply;
    const char* cmd = store == kSmsStoreSim ? "AT+CPMS=\"SM\"\r" : "AT+CPMS=\"ME\"\r";
    int result = WriteComm(reply, cmd, "+CPMS: ", 1000);
    if (result != AtResult::Success)
        return result;
    return SmsReply::ParseStorageCounts(reply, used, total) ? AtResult::Success : AtResult::Failure;
}

int CSmsUtility::GetStorageState(TSmsStorageState& state)
{
    // The SIM is asked last and so stays the selected read storage afterwards.
    int result = GetStorageInfo(kSmsStoreMe, state.nMEUsed, state.nMETotal);
    if (result != AtResult::Success)
        return result;
    return GetStorageInfo(kSmsStoreSim, state.nSIMUsed, state.nSIMTotal);
}

int CSmsUtility::SetMemoryOfReadAndDeleted(int id)
{
    AtResponse reply;
    // Naming one storage changes only the first of the three, for reading and deleting; those for
    // writing and receiving stay.
    const std::string cmd = "AT+CPMS=\"" + SmsCodec::GetMemStorageString(id) + "\"\r";
    // Whatever error WriteComm gives comes back as Timeout, here and in
    // SetPreferredMessageStorage. A refusal by the modem is Failure.
    if (WriteComm(reply, cmd.c_str(), "+CPMS: ", 3000) != AtResult::Success)
        return AtResult::Timeout;
    return okOrFailure(reply);
}

int CSmsUtility::GetPreferredMessageStorage(int& id1, int& id2, int& id3)
{
    AtResponse reply;
    int result = WriteComm(reply, "AT+CPMS?\r", "+CPMS", 3000);
    if (result != AtResult::Success)
        return result;
    return SmsReply::ParsePreferredStorages(reply, id1, id2, id3) ? AtResult::Success : AtResult::Failure;
}

int CSmsUtility::SetPreferredMessageStorage(int id1, int id2, int id3)
{
    AtResponse reply;
    const std::string cmd = "AT+CPMS=\"" + SmsCodec::GetMemStorageString(id1) + "\",\""
                            + SmsCodec::GetMemStorageString(id2) + "\",\"" + SmsCodec::GetMemStorageString(id3) + "\"\r";
    if (WriteComm(reply, cmd.c_str(), "+CPMS", 3000) != AtResult::Success)
        return AtResult::Timeout;
    return okOrFailure(reply);
}

int CSmsUtility::SetMemoryOfWrite(int id)
{
    // The command takes storages by position, so the first and third are read and sent back
    // unchanged around the new second one.
    int id1 = 0, id2 = 0, id3 = 0;
    int result = GetPreferredMessageStorage(id1, id2, id3);
    if (result != AtResult::Success)
        return result;
    return SetPreferredMessageStorage(id1, id, id3);
}

int CSmsUtility::GetPreferredStorage(int& store)
{
    int id1 = 0, id2 = 0, id3 = 0;
    int result = GetPreferredMessageStorage(id1, id2, id3);
    if (result != AtResult::Success)
        return result;
    // The third storage is where new messages arrive. Any id other than kStorageMe is reported as
    // the SIM.
    store = id3 == kStorageMe ? kSmsStoreMe : kSmsStoreSim;
    return AtResult::Success;
}

int CSmsUtility::SetPreferredStorage(int store)
{
    int id1 = 0, id2 = 0, id3 = 0;
    int result = GetPreferredMessageStorage(id1, id2, id3);
    if (result != AtResult::Success)
        return result;
    int wanted = kStorageMe;
    // Outside edition C, with m_pcRegistered set, a request for the SIM still directs new messages
    // to the ME storage.
    if (store == kSmsStoreSim)
        wanted = (m_edition != Edition::C && m_pcRegistered) ? kStorageMe : kStorageSm;
    // Records the store asked for, not the one sent to the modem, and does so before the command's
    // outcome is known.
    if (m_edition != Edition::C)
        m_preferredStorage = store;
    // Outside edition C a request for the SIM is sent even if the modem already reports the wanted
    // storage; other requests are skipped when nothing would change.
    const bool onlyWhenDifferent = m_edition == Edition::C || store != kSmsStoreSim;
    if (onlyWhenDifferent && id3 == wanted)
        return AtResult::Success;
    return SetPreferredMessageStorage(id1, id2, wanted);
}

int CSmsUtility::SelectTeCharacterSet(int id, int page, int part)
{
    // Two ids build their name from a parameter: id 3 with page 437 gives "PCCP437", id 6 with
    // part 1 gives "8859-1". Others come from the codec's table, and an empty name fails before
    // anything is sent.
    std::string name;
    if (id == 3)
        name = format("PCCP%03d", page);
    else if (id == 6)
        name = format("8859-%d", part);
    else
        name = SmsCodec::GetTeCharSetString(id);
    if (name.empty())
        return AtResult::Failure;
    AtResponse reply;
    const std::string cmd = "AT+CSCS=\"" + name + "\"\r";
    int result = WriteComm(reply, cmd.c_str(), nullptr, 1000);
    if (result != AtResult::Success)
        return result;
    return okOrFailure(reply);
}

// ---- Service centre ------------------------------------------------------------------------------

int CSmsUtility::SetServiceCentre(const TSmsAddress& address)
{
    // The number is checked in full before the first command, so a bad one leaves the modem's
    // character set and centre alone.
    const std::string& number = address.szNumber;
    const bool international = !number.empty() && number[0] == '+';
    if (number.size() > (international ? 21u : 20u))
        return AtResult::Failure;
    // Only digits after an optional "+": the number goes inside a quoted AT argument.
    for (std::size_t i = international ? 1 : 0; i < number.size(); ++i)
        if (number[i] < '0' || number[i] > '9')
            return AtResult::Failure;
    const bool editionC = m_edition == Edition::C;
    // The modem reads the quoted number in the selected character set, so the selection must come
    // first and match the encoding below.
    int result = SelectTeCharacterSet(editionC ? 2 : 5);
    if (result != AtResult::Success)
        return result;
    // Outside edition C each character becomes four hexadecimal digits: "+49" is sent as
    // "002B00340039" with type 145.
    std::string encoded;
    for (char c : number)
        encoded += editionC ? std::string(1, c) : format("00%02X", static_cast<unsigned char>(c));
    const std::string cmd = "AT+CSCA=\"" + encoded + "\"," + std::to_string(international ? 145 : 129) + "\r";
    AtResponse reply;
    result = WriteComm(reply, cmd.c_str(), nullptr, 1000);
    if (result != AtResult::Success)
        return result;
    if (!ReplyReader::succeeded(reply))
        return AtResult::Failure;
    // The remembered centre changes only after the modem has accepted the new one.
    m_serviceCentre = address;
    return AtResult::Success;
}

int CSmsUtility::GetServiceCentre(TSmsAddress& address)
{
    const bool editionC = m_edition == Edition::C;
    // The same selection as in SetServiceCentre, so a number written there is read back in the
    // same encoding.
    int result = SelectTeCharacterSet(editionC ? 2 : 5);
    if (result != AtResult::Success)
        return result;
    AtResponse reply;
    result = WriteComm(reply, "AT+CSCA?\r", "+CSCA: ", 1000);
    if (result != AtResult::Success)
        return result;
    // Edition C reads the centre in "IRA"; the others asked for "UCS2", which some modems ignore.
    std::string number;
    if (!SmsReply::ParseServiceCentre(reply, !editionC, number))
        return AtResult::Failure;
    address.szNumber = number;
    return AtResult::Success;
}

// ---- Reading one message -------------------------------------------------------------------------

int CSmsUtility::ReadMessageItem(int id, int index, TMessageListItem& item)
{
    // An index has meaning only within one storage, so the storage is selected before the message
    // is read.
    int result = SetMemoryOfReadAndDeleted(id);
    if (result != AtResult::Success)
        return result;
    if (m_edition == Edition::C) {
        result = SelectTeCharacterSet(2);
        if (result != AtResult::Success)
            return result;
    }
    int pdu = 0;
    result = GetMessageFormat(pdu);
    if (result != AtResult::Success)
        return result;
    // Text mode is an error here; unlike IsPduMode, reading does not switch the modem over.
    if (pdu != 1)
        return AtResult::Failure;
    result = ReadMessageItemBase(index, item.tItem);
    if (result != AtResult::Success)
        return result;
    item.nStoreIn = id == kStorageSm ? kSmsStoreSim : kSmsStoreMe;
    return AtResult::Success;
}

int CSmsUtility::ReadMessageItemBase(int index, TMessageListBaseItem& item)
{
    AtResponse reply;
    const std::string cmd = format("AT+CMGR=%d\r", index);
    int result = WriteComm(reply, cmd.c_str(), "+CMGR: ", 3000);
    if (result != AtResult::Success)
        return result;
    SmsListReply::Entry entry;
    // ParseCmgr already demands a PDU line; the length is tested apart because the decoder needs
    // it.
    if (!ReplyReader::succeeded(reply) || !SmsListReply::ParseCmgr(reply, entry) || entry.nPduLen < 0)
        return AtResult::Failure;
    // Edition C rejects a message whose status cannot be read. Other editions accept it with the
    // default status of 4.
    if (m_edition == Edition::C && !entry.bStatusRead)
        return AtResult::Failure;
    // Built aside and moved over at the end, so the caller's item stays untouched on failure.
    TMessageListBaseItem out;
    if (SmsCodec::DecodePduData(entry.strPdu, entry.nPduLen, out.tPdu, m_edition) != AtResult::Success) {
        Log("message " + std::to_string(index) + " does not decode");
        return AtResult::Failure;
    }
    out.nIndex = index;
    out.nStatus = entry.nStatus;
    out.strPdu = entry.strPdu;
    out.nPduLen = entry.nPduLen;
    item = std::move(out);
    return AtResult::Success;
}
