/*
 * Implements the AT interface as a thin front over nine utilities, each held by value and living
 * exactly as long as the layer. A call goes straight to one utility, and its result code and
 * output parameters come back unchanged. The layer itself holds only the edition, the lower
 * callbacks and the upper report pair. RegisterLowerCBs() has to come before operations that send
 * commands, because it is what passes the executor to the utilities.
 */
#pragma once

#include "AT_Sublayer/AtSublayerInterface.h"
#include "AT_Sublayer/Utilities/CallUtility.h"
#include "AT_Sublayer/Utilities/GPSUtility.h"
#include "AT_Sublayer/Utilities/Network/NetworkUtility.h"
#include "AT_Sublayer/Utilities/PbUtility.h"
#include "AT_Sublayer/Utilities/PinUtility.h"
#include "AT_Sublayer/Utilities/STKUtility.h"
#include "AT_Sublayer/Utilities/Sms/SmsUtility.h"
#include "AT_Sublayer/Utilities/SystemUtility.h"
#include "AT_Sublayer/Utilities/UssdUtility.h"

// Routes each operation of the interface to the domain utility that carries it out.
class CAtSublayer : public TInterfaceAtSublayer {
public:
    // The edition is fixed for the life of the layer; changing it means creating another one.
    explicit CAtSublayer(Edition edition);
    ~CAtSublayer() override = default;

    // These four go to the lower callbacks rather than to a utility, and param is passed on
    // without being looked at.
    int StartCommunication(const void* param) override;
    int EndCommunication() override;
    int RestartCommunication() override;
    int CancelCurATExecution() override;
    int RegisterReportCallback(ATUpperReportCallback fn, void* ctx) override;
    // Takes a copy of the table, registers the report handler if the table has a slot for it, and
    // then distributes the executor.
    int RegisterLowerCBs(const TInterfaceAtSublayerLower& lower) override;
    // ATSublayer_HandleReport reads the pair through this for each line, so a new registration
    // applies from the next line on.
    int GetUpperReport(ATUpperReportCallback& fn, void*& ctx) override;

    // The methods from here to the STK group add no checks of their own: null pointers, ranges and
    // states are left to the utility that gets them.
    int SystemInitComm() override { return m_system.InitComm(); }
    int SystemSyncComm() override { return m_system.SyncComm(); }
    int SystemGetEquipmentInfo(TEquipmentInfo& info) override { return m_system.GetEquipmentInfo(info); }
    int SystemSetPdpContext(const char* apn, const char* address) override { return m_system.SetPdpContext(apn, address); }
    int SystemSetPhoneFunctionality(int fun) override { return m_system.SetPhoneFunctionality(fun); }
    int SystemGetDeviceStartState(int& state) override { return m_system.GetDeviceStartState(state); }
    int SystemSetDeviceStartState(int state) override { return m_system.SetDeviceStartState(state); }
    // The buffer belongs to the caller, and size is passed along so the utility knows how much
    // room there is.
    int SystemGetCUREF(char* buffer, std::size_t size) override { return m_system.GetCUREF(buffer, size); }
    int SystemGetMsisdn(char* buffer, std::size_t size) override { return m_system.GetMsisdn(buffer, size); }

    int PINCheckState(int& state) override { return m_pin.CheckState(state); }
    int PINEnable(int enable, const char* pin) override { return m_pin.Enable(enable, pin); }
    // state is an input here, unlike in PINCheckState and PINGetState, where it is the answer.
    int PINGetInfo(int state, TPinInfo& info) override { return m_pin.GetInfo(state, info); }
    int PINChange(const char* oldPin, const char* newPin) override { return m_pin.Change(oldPin, newPin); }
    int PINVerify(const char* pin) override { return m_pin.Verify(pin); }
    int PINVerifyPuk(const char* puk, const char* newPin) override { return m_pin.VerifyPuk(puk, newPin); }
    int PINGetState(int& state) override { return m_pin.GetState(state); }
    // The counter is reached through GetSLRetryTimes and SetSLRetryTimes of the PIN utility; the
    // names differ but nothing is converted.
    int PINGetSLRetry(int& times) override { return m_pin.GetSLRetryTimes(times); }
    int PINSetSLRetry(int times) override { return m_pin.SetSLRetryTimes(times); }

    int NetworkGetInfo(TNetworkInfo& info) override { return m_network.GetInfo(info); }
    int NetworkGetList(std::vector<TNetworkListItem>& list) override { return m_network.GetList(list); }
    // All five arguments go on in the same order. Four of them are int, so a swapped pair would
    // still compile.
    int NetworkSet(int mask, int mode, int format, const char* oper, int act) override
    {
        return m_network.Set(mask, mode, format, oper, act);
    }
    int NetworkInit() override { return m_network.Init(); }
    int NetworkGetRegState(int type, int& state) override { return m_network.GetRegState(type, state); }
    int NetworkGetPSAttachState(int& state) override { return m_network.GetPSAttachState(state); }
    int NetworkGetRssiLevel(int& level) override { return m_network.GetRssiLevel(level); }
    int NetworkSetBand(int band) override { return m_network.SetBand(band); }
    int NetworkGetBand(int& band) override { return m_network.GetBand(band); }
    int NetworkSetMode(int mode) override { return m_network.SetMode(mode); }
    int NetworkGetMode(int& mode) override { return m_network.GetMode(mode); }
    int NetworkGetSignalDBValue(int& value) override { return m_network.GetSignalDBValue(value); }

    // Not a plain forward: the edition picks between two methods of the phonebook utility. With
    // useME true, edition A calls GetConstraintEx with the flag, while B and C call GetConstraint
    // and drop it.
    int PBGetConstraint(TPbConstraint& constraint, bool useME = false) override;
    int PBInitList(std::vector<TPbItem>& list) override { return m_pb.InitList(list); }
    int PBDeleteItem(int store, int index) override { return m_pb.DeleteItem(store, index); }
    int PBUpdateItem(const TPbItem& item) override { return m_pb.UpdateItem(item); }
    int PBGetStorageInfo(TPbStorageInfo& info) override { return m_pb.GetStorageInfo(info); }
    // index is filled by the utility, so the caller gets the place of the new entry from it and
    // not from the return value.
    int PBAddItem(const TPbNewItem& item, int& index) override { return m_pb.AddItem(item, index); }

    // m_sms gets its executor from RegisterExecAT(), so this call belongs after
    // RegisterLowerCBs().
    int SMSInit() override { return m_sms.Init(); }
    int SMSGetServiceCentre(TSmsAddress& address) override { return m_sms.GetServiceCentre(address); }
    int SMSSetServiceCentre(const TSmsAddress& address) override { return m_sms.SetServiceCentre(address); }
    int SMSGetList(std::vector<TSmsListItem>& list) override { return m_sms.GetList(list); }
    int SMSGetIncomingSMSInPC(std::vector<TSmsListItem>& list) override { return m_sms.GetIncomingSMSInPC(list); }
    int SMSDelete(int ref) override { return m_sms.Delete(ref); }
    // sent is only passed through; nothing is transmitted by this layer itself. SMSSend is the
    // separate route for sending.
    int SMSWriteSubmitSMS(const TSmsSendItem& item, int store, bool sent, TSmsListItem& stored) override
    {
        return m_sms.WriteSubmitSMS(item, store, sent, stored);
    }
    int SMSMove(int ref, int store, TSmsListItem& moved) override { return m_sms.MoveSMS(ref, store, moved); }
    int SMSSend(const TSmsSendItem& item) override { return m_sms.Send(item); }
    // A new-message report carries the raw line upwards without parsing it. Passing that line to
    // this method is what fills item and packetType.
    int SMSOnReceive(const char* line, TSmsListItem& item, int& packetType) override
    {
        return m_sms.Receive(line, item, packetType);
    }
    int SMSSetPreferredStorage(int store) override { return m_sms.SetPreferredStorage(store); }
    int SMSGetPreferredStorage(int& store) override { return m_sms.GetPreferredStorage(store); }
    int SMSSetValidPeriod(const TSmsValidPeriod& period) override { return m_sms.SetValidPeriod(period); }
    int SMSEnableStatusReport(int enable) override { return m_sms.EnableStatusReport(enable); }
    int SMSGetStorageState(TSmsStorageState& state) override { return m_sms.GetStorageState(state); }
    // ctx comes first here, whereas the filter registration below takes its contexts last.
    int SMSRegisterPCCallback(void* ctx, SmsPCListCallback list, SmsPCSaveCallback save, SmsPCDeleteCallback remove,
                              int value) override
    {
        return m_sms.RegisterPCCallback(ctx, list, save, remove, value);
    }
    int SMSSetIMSI(const char* imsi) override { return m_sms.SetIMSI(imsi); }
    int SMSSetLatinSupport(int support) override { return m_sms.SetLatinSupport(support); }
    // Both contexts are void pointers, so exchanging them would compile without a warning; keep
    // the order when editing.
    int SMSRegisterSMSFilter(SmsFilterCallback filter, SmsFilterNotifyCallback notify, void* ctx, void* ctx2) override
    {
        return m_sms.RegisterSMSFilter(filter, notify, ctx, ctx2);
    }
    int SMSModifyTag(int ref, int read) override { return m_sms.ModifySMSTag(ref, read); }

    int CheckUssdState(int& n) override { return m_ussd.CheckUssdState(n); }
    // n is a non-const reference, as in CheckUssdState, so the caller needs a variable even to set
    // a state.
    int SetUssdState(int& n) override { return m_ussd.SetUssdState(n); }
    int SendUssdCmd(const wchar_t* text) override { return m_ussd.SendUssdCmd(text); }
    int SendUssdCancelCmd() override { return m_ussd.SendUssdCancelCmd(); }
    // Counterpart of SMSOnReceive for lines that were reported as number 1, those starting with
    // "+CUSD: ".
    int UssdOnReceive(const char* line, TUssdItem& item) override { return m_ussd.Receive(line, item); }

    // The call, GPS and STK utilities are the three that RegisterExecAT() leaves out in edition C.
    // They exist there too, but hold no executor from this layer.
    int CallInit() override { return m_call.Init(); }
    int CallDial(const char* number) override { return m_call.Dial(number); }
    int CallAnswer() override { return m_call.Answer(); }
    int CallHangUp() override { return m_call.HangUp(); }
    int CallSendDTMF(char tone) override { return m_call.SendDTMF(tone); }
    int CallHandleCallEnd(bool& ended) override { return m_call.HandleCallEnd(ended); }
    // The ring report has a null payload, so the number is not delivered with it and has to be
    // asked for here.
    int CallHandleRing(std::string& number) override { return m_call.HandleRing(number); }
    int CallCheckState(std::vector<TCallItemState>& calls) override { return m_call.CheckCallState(calls); }

    int GPSInit() override { return m_gps.InitGPS(); }
    int GPSUninit() override { return m_gps.UninitGPS(); }

    // The interface has no parameter for the third argument, so each command sent this way uses
    // 5000.
    int STKSendCommand(const char* cmd, std::string& reply) override { return m_stk.SendCommand(cmd, reply, 5000); }
    // Fits the "+STIN:" report, whose payload is a std::string; its c_str() gives the line
    // expected here.
    int STKHandleReport(const char* line, std::string& reply) override { return m_stk.HandleReport(line, reply); }
    int STKInit(std::string& reply) override { return m_stk.Init(reply); }
    int STKGetCurrentProactiveCommand(int& type, std::string& reply) override
    {
        return m_stk.GetCurrentProactiveCommand(type, reply);
    }

    // Hands the executor to the utilities in the fixed order, stopping at the first refusal.
    int RegisterExecAT(const ExecATFn& fn);
    // Read by the report handler, which is a free function and so has no access to m_edition.
    Edition edition() const { return m_edition; }
    // Where the utilities say what they left out (phonebook entries, a missing store, SMS records);
    // the core gives its logger. Without one they write to standard error.
    void SetLogSink(const std::function<void(const std::string&)>& sink)
    {
        // The same sink goes to these two utilities only; the others are given none by this layer.
        m_pb.SetLogSink(sink);
        m_sms.SetLogSink(sink);
    }

private:
    // Must stay the first member: the initialisers below read m_edition, and members are
    // initialised in the order of their declaration. Moved further down, it would be read before
    // it has a value.
    Edition m_edition;
    CSystemUtility m_system { m_edition };
    // Has no initialiser here because the constructor passes it the edition in its own list.
    CSmsUtility m_sms;
    CPinUtility m_pin { m_edition };
    CPbUtility m_pb { m_edition };
    CNetworkUtility m_network { m_edition };
    CUssdUility m_ussd { m_edition };
    // These three take no edition; their use is limited by RegisterExecAT() instead.
    CCallUtility m_call;
    CGPSUtility m_gps;
    CSTKUtility m_stk;
    // Replaced as a whole by RegisterLowerCBs(), so slots of an earlier table do not survive a new
    // registration.
    TInterfaceAtSublayerLower m_lower;
    // While this is null, incoming reports are dropped and the handler still answers Success.
    ATUpperReportCallback m_upperReport = nullptr;
    // Not owned: it is stored and given back as the first argument of each report, so it must stay
    // valid while registered.
    void* m_upperContext = nullptr;
};

// Classifies one unsolicited line and hands it to the upper report callback. Registered through the
// lower RegisterReportHandler when there is one.
int ATSublayer_HandleReport(void* ctx, const char* line);
