#pragma once

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"
#include "AT_Sublayer/Utilities/Sms/SmsInternal.h"
#include "AT_Sublayer/Utilities/Sms/SmsListTable.h"
#include "AT_Sublayer/SmsCodec/SmsRecords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// SMS in PDU mode: segmenting and sending, the message stores and their lists, reception, the
// sender filter and the computer-side store.
class CSmsUtility : public CAtUtilityBase {
public:
    explicit CSmsUtility(Edition edition);

    // ---- Settings and sending
    int SetValidPeriod(const TSmsValidPeriod& period);
    int EnableStatusReport(int enable);
    int SetLatinSupport(int support);
    int PacketMsg(const TSmsSendItem& item, std::vector<TTpduSubmit>& parts, int& encoding);
    int Send(const TSmsSendItem& item);
    int SendInPduMode(const std::vector<TTpduSubmit>& parts);
    // The command, its "> " prompt, then the body (hexadecimal PDU line) and Ctrl-Z; ESC after any
    // failed or late prompt and after a failed body.
    int SubmitThroughPrompt(const std::string& cmd, const std::string& body, const char* expect, int bodyTimeoutMs,
                            AtResponse& reply);
    int SendMessageInPduMode(const TProtocalTpduData& tpdu, bool& retry);
    int WriteSubmitSMS(const TSmsSendItem& item, int store, bool sent, TSmsListItem& stored);
    int WriteInPduMode(const std::vector<TTpduSubmit>& parts, int storageId, bool sent,
                       std::vector<TMessageListBaseItem>& written);
    int WriteMessageInPduMode(const TProtocalTpduData& tpdu, bool sent, bool& retry, int& index);
    int GetMessageFormat(int& pduMode); // 1 PDU mode, 0 text mode
    int SetMessageFormat(int pduMode);

    // ---- Store and lists
    int Init();
    int GetStorageInfo(int store, int& used, int& total);
    int GetStorageState(TSmsStorageState& state);
    int SetMemoryOfReadAndDeleted(int id);
    int GetPreferredMessageStorage(int& id1, int& id2, int& id3);
    int SetPreferredMessageStorage(int id1, int id2, int id3);
    int SetMemoryOfWrite(int id);
    int GetPreferredStorage(int& store);
    int SetPreferredStorage(int store);
    int GetServiceCentre(TSmsAddress& address);
    int SetServiceCentre(const TSmsAddress& address);
    int SelectTeCharacterSet(int id, int page = 0, int part = 0);
    int ReadMessageItem(int id, int index, TMessageListItem& item);
    int ReadMessageItemBase(int index, TMessageListBaseItem& item);
    int GetMessageList(int mask, int stat, std::vector<TMessageListItem>& list);
    int InitList();
    int GetList(std::vector<TSmsListItem>& list);
    int AddMsgItemToListTable(const TMessageListItem& item, int& isNew, int& row, int& classZero, int& replaced,
                              bool onReceive);
    int AddItemIntoListTable(const TMessageListItem& item, int& row);
    int MergePackets(int row, TSmsListItem& out) const;
    int Delete(int ref);
    int DeleteMsg(CMsgListTableItem& row);
    int DeletePacket(int index);
    int ModifySMSTag(int ref, int unread);
    int MoveSMS(int ref, int store, TSmsListItem& moved);
    int CopySMSToSIM(TMessageListItem& item, bool unread);
    int CopySMSToME(TMessageListItem& item, bool unread);

    // ---- Reception, filter, computer store
    int Receive(const char* line, TSmsListItem& item, int& packetType);
    int RegisterSMSFilter(SmsFilterCallback filter, SmsFilterNotifyCallback notify, void* ctx, void* ctx2);
    int RegisterPCCallback(void* ctx, SmsPCListCallback list, SmsPCSaveCallback save, SmsPCDeleteCallback remove,
                           int value);
    int SetIMSI(const char* imsi);
    int GetIncomingSMSInPC(std::vector<TSmsListItem>& list);
    int CopySMSToPC(TMessageListItem& item);
    int MoveSMSFromMEToPreferredStorage(TMessageListItem& item);
    int GetMessageListPC(std::vector<TMessageListBaseItem>& list);

    // Where dropped messages and other oddities are reported; stderr until set.
    void SetLogSink(std::function<void(const std::string&)> sink) { m_log = std::move(sink); }
    Edition edition() const { return m_edition; }

private:
    void Log(const std::string& text) const;
    int SendEscape();
    int SelectStorageOf(int store); // the read/delete storage that holds items of `store`
    int DeleteInStore(int store, int index);
    // Writes the item's PDU to the store with `status` in the command; the item then records
    // `recordedStatus` when given, else `status`.
    int CopyToStore(TMessageListItem& item, int storageId, int status, std::optional<int> recordedStatus = std::nullopt);
    int RewriteUnread(TMessageListItem& item);
    int ReadPart(int store, int index, TMessageListItem& item);
    bool IsPduMode(int& result);
    int ApplyFilter(const TSmsListItem& item, int& matched, std::wstring& target, int& deleteIt);

    Edition m_edition;
    TSmsValidPeriod m_validPeriod {};
    int m_statusReport = 0;
    int m_latinSupport = 1;
    std::uint8_t m_bRef = 0; // concatenation reference
    std::uint8_t m_bMr = 1;  // TP-MR
    int m_preferredStorage = kSmsStoreMe;
    bool m_initialised = false;
    TSmsAddress m_serviceCentre;
    SmsListTable m_table;

    SmsFilterCallback m_filter = nullptr;
    SmsFilterNotifyCallback m_filterNotify = nullptr;
    void* m_filterCtx = nullptr;
    void* m_filterCtx2 = nullptr;
    void* m_pcCtx = nullptr;
    SmsPCListCallback m_pcList = nullptr;
    SmsPCSaveCallback m_pcSave = nullptr;
    SmsPCDeleteCallback m_pcDelete = nullptr;
    int m_pcValue = 0;
    bool m_pcRegistered = false;
    bool m_pcListed = false;
    std::string m_imsi;
    std::function<void(const std::string&)> m_log;
};

// Pure pieces of the utility, unit-tested without a port.
namespace SmsParts {
// Character counts of the parts of a 7-bit text: one part up to 160 septets, else parts of at
// most 153 septets with an escape pair never split.
std::vector<std::size_t> SplitDefault7Bit(std::wstring_view text, Edition edition);
// Same for UCS-2: one part up to 70 characters, else parts of 67.
std::vector<std::size_t> SplitUcs2(std::wstring_view text);
// True when date a is later than date b (year, month, day, hour, minute, second in order).
bool IsNewer(const TSmsDateTime& a, const TSmsDateTime& b);
// The part as the table sees it.
TMsgPacket ToPacket(const TMessageListItem& item, Edition edition);
} // namespace SmsParts
