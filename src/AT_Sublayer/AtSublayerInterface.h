/*
 * Sets the contract between the core and the AT layer, together with the functions that create and
 * delete a layer. A caller creates one for an edition, registers the lower callbacks and its own
 * report callback, and then calls the operations. Answers come back through reference parameters
 * or caller-owned buffers, while the return value carries only the result code. Unsolicited lines
 * travel the other way, through the report callback, and operations such as SMSOnReceive turn a
 * raw line into fields.
 */
#pragma once

#include "AT_Sublayer/AtSublayerTypes.h"
#include "AT_Sublayer/Edition.h"

#include <string>
#include <vector>

// The AT layer as the core sees it. Every operation returns a result code (AtResultCodes.h).
// Editions B and C call a subset of it; the slots they lack are simply never called there.
class TInterfaceAtSublayer {
public:
    // Has to be virtual: ATSubLayer_DestroyInstance deletes through this type, and the utilities
    // inside the real layer must be destroyed with it.
    virtual ~TInterfaceAtSublayer() = default;

    // The communication calls depend on the lower callbacks, so RegisterLowerCBs comes first;
    // CAtSublayer answers Failure for a slot that is empty.
    virtual int StartCommunication(const void* param) = 0;
    virtual int EndCommunication() = 0;
    virtual int RestartCommunication() = 0;
    virtual int CancelCurATExecution() = 0;
    // There is room for one receiver. Registering again replaces both the function and its
    // context, and passing a null function turns reports off.
    virtual int RegisterReportCallback(ATUpperReportCallback fn, void* ctx) = 0;
    // Also brings the executor through which the utilities send their commands, so it belongs
    // ahead of the domain operations.
    virtual int RegisterLowerCBs(const TInterfaceAtSublayerLower& lower) = 0;
    // Succeeds even when nothing is registered; fn is then null, so test it before calling.
    virtual int GetUpperReport(ATUpperReportCallback& fn, void*& ctx) = 0;

    virtual int SystemInitComm() = 0;
    virtual int SystemSyncComm() = 0;
    virtual int SystemGetEquipmentInfo(TEquipmentInfo& info) = 0;
    virtual int SystemSetPdpContext(const char* apn, const char* address) = 0;
    virtual int SystemSetPhoneFunctionality(int fun) = 0;
    virtual int SystemGetDeviceStartState(int& state) = 0;
    virtual int SystemSetDeviceStartState(int state) = 0;
    // size describes the caller's buffer and must match it, as the pointer alone does not tell the
    // layer how much it may write.
    virtual int SystemGetCUREF(char* buffer, std::size_t size) = 0;
    virtual int SystemGetMsisdn(char* buffer, std::size_t size) = 0;

    virtual int PINCheckState(int& state) = 0;
    virtual int PINEnable(int enable, const char* pin) = 0;
    // Takes the state as an input, so the caller must already have one, for example from
    // PINCheckState.
    virtual int PINGetInfo(int state, TPinInfo& info) = 0;
    virtual int PINChange(const char* oldPin, const char* newPin) = 0;
    virtual int PINVerify(const char* pin) = 0;
    virtual int PINVerifyPuk(const char* puk, const char* newPin) = 0;
    virtual int PINGetState(int& state) = 0;
    virtual int PINGetSLRetry(int& times) = 0;
    virtual int PINSetSLRetry(int times) = 0;

    virtual int NetworkGetInfo(TNetworkInfo& info) = 0;
    virtual int NetworkGetList(std::vector<TNetworkListItem>& list) = 0;
    // The integers are easy to mix up because the compiler accepts them in any order; CAtSublayer
    // passes them on as given.
    virtual int NetworkSet(int mask, int mode, int format, const char* oper, int act) = 0;
    virtual int NetworkInit() = 0;
    virtual int NetworkGetRegState(int type, int& state) = 0;
    virtual int NetworkGetPSAttachState(int& state) = 0;
    virtual int NetworkGetRssiLevel(int& level) = 0;
    virtual int NetworkSetBand(int band) = 0;
    virtual int NetworkGetBand(int& band) = 0;
    virtual int NetworkSetMode(int mode) = 0;
    virtual int NetworkGetMode(int& mode) = 0;
    virtual int NetworkGetSignalDBValue(int& value) = 0;

    // Edition B passes no flag (useME stays false); edition C forwards to GetConstraint.
    virtual int PBGetConstraint(TPbConstraint& constraint, bool useME = false) = 0;
    virtual int PBInitList(std::vector<TPbItem>& list) = 0;
    // An entry is addressed by store and index together. PBUpdateItem takes no such pair, so its
    // item has to say which entry is meant.
    virtual int PBDeleteItem(int store, int index) = 0;
    virtual int PBUpdateItem(const TPbItem& item) = 0;
    virtual int PBGetStorageInfo(TPbStorageInfo& info) = 0;
    // On success the place of the new entry is read from index; the return value is just the
    // result code.
    virtual int PBAddItem(const TPbNewItem& item, int& index) = 0;

    virtual int SMSInit() = 0;
    virtual int SMSGetServiceCentre(TSmsAddress& address) = 0;
    virtual int SMSSetServiceCentre(const TSmsAddress& address) = 0;
    virtual int SMSGetList(std::vector<TSmsListItem>& list) = 0;
    virtual int SMSGetIncomingSMSInPC(std::vector<TSmsListItem>& list) = 0;
    // ref names one message, and SMSMove and SMSModifyTag take it in the same way. It is a
    // separate value from store, which both the move and the write take as their target.
    virtual int SMSDelete(int ref) = 0;
    virtual int SMSWriteSubmitSMS(const TSmsSendItem& item, int store, bool sent, TSmsListItem& stored) = 0;
    virtual int SMSMove(int ref, int store, TSmsListItem& moved) = 0;
    virtual int SMSSend(const TSmsSendItem& item) = 0;
    // Expects the whole unsolicited line, prefix included, just as the report handler received it.
    virtual int SMSOnReceive(const char* line, TSmsListItem& item, int& packetType) = 0;
    virtual int SMSSetPreferredStorage(int store) = 0;
    virtual int SMSGetPreferredStorage(int& store) = 0;
    virtual int SMSSetValidPeriod(const TSmsValidPeriod& period) = 0;
    virtual int SMSEnableStatusReport(int enable) = 0;
    virtual int SMSGetStorageState(TSmsStorageState& state) = 0;
    // The context and the three callbacks are registered in one call, so they are always replaced
    // together.
    virtual int SMSRegisterPCCallback(void* ctx, SmsPCListCallback list, SmsPCSaveCallback save,
                                      SmsPCDeleteCallback remove, int value) = 0;
    virtual int SMSSetIMSI(const char* imsi) = 0;
    virtual int SMSSetLatinSupport(int support) = 0;
    // The two contexts share a type, so their order is not checked by the compiler.
    virtual int SMSRegisterSMSFilter(SmsFilterCallback filter, SmsFilterNotifyCallback notify, void* ctx,
                                     void* ctx2) = 0;
    virtual int SMSModifyTag(int ref, int read) = 0;

    virtual int CheckUssdState(int& n) = 0;
    // Takes a reference like the check above it, so a literal cannot be passed.
    virtual int SetUssdState(int& n) = 0;
    virtual int SendUssdCmd(const wchar_t* text) = 0;
    virtual int SendUssdCancelCmd() = 0;
    // Meant for the line of a "+CUSD: " report, which the report handler passes up unparsed.
    virtual int UssdOnReceive(const char* line, TUssdItem& item) = 0;

    virtual int CallInit() = 0;
    virtual int CallDial(const char* number) = 0;
    virtual int CallAnswer() = 0;
    virtual int CallHangUp() = 0;
    virtual int CallSendDTMF(char tone) = 0;
    // Gives two separate answers: the result code for the operation itself, and ended for the
    // call.
    virtual int CallHandleCallEnd(bool& ended) = 0;
    virtual int CallHandleRing(std::string& number) = 0;
    virtual int CallCheckState(std::vector<TCallItemState>& calls) = 0;

    virtual int GPSInit() = 0;
    virtual int GPSUninit() = 0;

    // The caller cannot choose a time limit or other setting here; only the command and the place
    // for the reply are open.
    virtual int STKSendCommand(const char* cmd, std::string& reply) = 0;
    virtual int STKHandleReport(const char* line, std::string& reply) = 0;
    virtual int STKInit(std::string& reply) = 0;
    // type and reply are both outputs, so neither needs a value before the call.
    virtual int STKGetCurrentProactiveCommand(int& type, std::string& reply) = 0;
};

// 0 with a new layer in `out`; 1 (out unchanged) when it could not be created.
int ATSubLayer_CreateInstance(TInterfaceAtSublayer*& out, Edition edition);
// Deletes the layer when set and clears the pointer; 0.
int ATSubLayer_DestroyInstance(TInterfaceAtSublayer*& p);
