/*
 * Replaces the AT calls with gmock methods that do no work of their own: a test scripts results
 * and checks which calls the layer above makes. A call with neither an expectation nor a default
 * action returns 0 and leaves its output arguments as the caller had them. Data comes back through
 * references or buffers, so a script often needs two actions, one that fills the output and one
 * that returns the code.
 */
#pragma once

// A gmock stand-in for the AT layer's interface, for tests of what sits above it.

#include "AT_Sublayer/AtSublayerInterface.h"
#include "AT_Sublayer/ATSublayer.h"

#include <gmock/gmock.h>

// Expectations must be set before the code under test makes its calls; gmock leaves mixing the two
// undefined. Once a method has an expectation, a call that doesn't match it fails the test, while
// a method without one just logs a warning, which NiceMock silences. Because of override, a
// signature that drifts from the interface breaks the build.
class MockAtSublayer : public TInterfaceAtSublayer {
public:
    MOCK_METHOD(int, StartCommunication, (const void*), (override));
    MOCK_METHOD(int, EndCommunication, (), (override));
    MOCK_METHOD(int, RestartCommunication, (), (override));
    MOCK_METHOD(int, CancelCurATExecution, (), (override));
    // Nothing is stored here, so GetUpperReport doesn't give back what was registered. A test that
    // wants to send reports must capture arguments 0 and 1, for example with SaveArg, and call the
    // callback itself.
    MOCK_METHOD(int, RegisterReportCallback, (ATUpperReportCallback, void*), (override));
    MOCK_METHOD(int, RegisterLowerCBs, (const TInterfaceAtSublayerLower&), (override));
    MOCK_METHOD(int, GetUpperReport, (ATUpperReportCallback&, void*&), (override));
    MOCK_METHOD(int, SystemInitComm, (), (override));
    MOCK_METHOD(int, SystemSyncComm, (), (override));
    MOCK_METHOD(int, SystemGetEquipmentInfo, (TEquipmentInfo&), (override));
    MOCK_METHOD(int, SystemSetPdpContext, (const char*, const char*), (override));
    MOCK_METHOD(int, SystemSetPhoneFunctionality, (int), (override));
    MOCK_METHOD(int, SystemGetDeviceStartState, (int&), (override));
    MOCK_METHOD(int, SystemSetDeviceStartState, (int), (override));
    // The text goes into the caller's buffer, so a script copies it with SetArrayArgument and
    // includes the ending zero: ABC takes 4 characters, and the size passed must allow for them.
    MOCK_METHOD(int, SystemGetCUREF, (char*, std::size_t), (override));
    MOCK_METHOD(int, SystemGetMsisdn, (char*, std::size_t), (override));
    MOCK_METHOD(int, PINCheckState, (int&), (override));
    // A plain literal as the expected string compares pointers, not text; StrEq compares the
    // characters. The same holds for the other C string parameters.
    MOCK_METHOD(int, PINEnable, (int, const char*), (override));
    MOCK_METHOD(int, PINGetInfo, (int, TPinInfo&), (override));
    MOCK_METHOD(int, PINChange, (const char*, const char*), (override));
    MOCK_METHOD(int, PINVerify, (const char*), (override));
    MOCK_METHOD(int, PINVerifyPuk, (const char*, const char*), (override));
    MOCK_METHOD(int, PINGetState, (int&), (override));
    MOCK_METHOD(int, PINGetSLRetry, (int&), (override));
    MOCK_METHOD(int, PINSetSLRetry, (int), (override));
    MOCK_METHOD(int, NetworkGetInfo, (TNetworkInfo&), (override));
    MOCK_METHOD(int, NetworkGetList, (std::vector<TNetworkListItem>&), (override));
    MOCK_METHOD(int, NetworkSet, (int, int, int, const char*, int), (override));
    MOCK_METHOD(int, NetworkInit, (), (override));
    MOCK_METHOD(int, NetworkGetRegState, (int, int&), (override));
    MOCK_METHOD(int, NetworkGetPSAttachState, (int&), (override));
    MOCK_METHOD(int, NetworkGetRssiLevel, (int&), (override));
    MOCK_METHOD(int, NetworkSetBand, (int), (override));
    MOCK_METHOD(int, NetworkGetBand, (int&), (override));
    MOCK_METHOD(int, NetworkSetMode, (int), (override));
    MOCK_METHOD(int, NetworkGetMode, (int&), (override));
    MOCK_METHOD(int, NetworkGetSignalDBValue, (int&), (override));
    MOCK_METHOD(int, PBGetConstraint, (TPbConstraint&, bool), (override));
    MOCK_METHOD(int, PBInitList, (std::vector<TPbItem>&), (override));
    MOCK_METHOD(int, PBDeleteItem, (int, int), (override));
    MOCK_METHOD(int, PBUpdateItem, (const TPbItem&), (override));
    MOCK_METHOD(int, PBGetStorageInfo, (TPbStorageInfo&), (override));
    MOCK_METHOD(int, PBAddItem, (const TPbNewItem&, int&), (override));
    MOCK_METHOD(int, SMSInit, (), (override));
    MOCK_METHOD(int, SMSGetServiceCentre, (TSmsAddress&), (override));
    MOCK_METHOD(int, SMSSetServiceCentre, (const TSmsAddress&), (override));
    MOCK_METHOD(int, SMSGetList, (std::vector<TSmsListItem>&), (override));
    MOCK_METHOD(int, SMSGetIncomingSMSInPC, (std::vector<TSmsListItem>&), (override));
    MOCK_METHOD(int, SMSDelete, (int), (override));
    // The output item is argument 3, counting from 0, so a script fills it with SetArgReferee at
    // index 3, placed before Return in DoAll, which takes its result from the last action.
    MOCK_METHOD(int, SMSWriteSubmitSMS, (const TSmsSendItem&, int, bool, TSmsListItem&), (override));
    MOCK_METHOD(int, SMSMove, (int, int, TSmsListItem&), (override));
    MOCK_METHOD(int, SMSSend, (const TSmsSendItem&), (override));
    MOCK_METHOD(int, SMSOnReceive, (const char*, TSmsListItem&, int&), (override));
    MOCK_METHOD(int, SMSSetPreferredStorage, (int), (override));
    MOCK_METHOD(int, SMSGetPreferredStorage, (int&), (override));
    MOCK_METHOD(int, SMSSetValidPeriod, (const TSmsValidPeriod&), (override));
    MOCK_METHOD(int, SMSEnableStatusReport, (int), (override));
    MOCK_METHOD(int, SMSGetStorageState, (TSmsStorageState&), (override));
    MOCK_METHOD(int, SMSRegisterPCCallback, (void*, SmsPCListCallback, SmsPCSaveCallback, SmsPCDeleteCallback, int), (override));
    MOCK_METHOD(int, SMSSetIMSI, (const char*), (override));
    MOCK_METHOD(int, SMSSetLatinSupport, (int), (override));
    MOCK_METHOD(int, SMSRegisterSMSFilter, (SmsFilterCallback, SmsFilterNotifyCallback, void*, void*), (override));
    MOCK_METHOD(int, SMSModifyTag, (int, int), (override));
    MOCK_METHOD(int, CheckUssdState, (int&), (override));
    MOCK_METHOD(int, SetUssdState, (int&), (override));
    // The text is wide, so an expected value needs an L literal inside StrEq.
    MOCK_METHOD(int, SendUssdCmd, (const wchar_t*), (override));
    MOCK_METHOD(int, SendUssdCancelCmd, (), (override));
    MOCK_METHOD(int, UssdOnReceive, (const char*, TUssdItem&), (override));
    MOCK_METHOD(int, CallInit, (), (override));
    MOCK_METHOD(int, CallDial, (const char*), (override));
    MOCK_METHOD(int, CallAnswer, (), (override));
    MOCK_METHOD(int, CallHangUp, (), (override));
    MOCK_METHOD(int, CallSendDTMF, (char), (override));
    MOCK_METHOD(int, CallHandleCallEnd, (bool&), (override));
    MOCK_METHOD(int, CallHandleRing, (std::string&), (override));
    MOCK_METHOD(int, CallCheckState, (std::vector<TCallItemState>&), (override));
    MOCK_METHOD(int, GPSInit, (), (override));
    MOCK_METHOD(int, GPSUninit, (), (override));
    MOCK_METHOD(int, STKSendCommand, (const char*, std::string&), (override));
    MOCK_METHOD(int, STKHandleReport, (const char*, std::string&), (override));
    MOCK_METHOD(int, STKInit, (std::string&), (override));
    // Two outputs: index 0 takes the number and index 1 the string, and scripting just one leaves
    // the other as the caller set it.
    MOCK_METHOD(int, STKGetCurrentProactiveCommand, (int&, std::string&), (override));
};
