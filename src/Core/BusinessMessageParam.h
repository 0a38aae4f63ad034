/*
 * Holds the payload structs of the work messages and registers each of them as a Qt meta-type. A
 * handler compares the stored type of a request with the struct it expects, so sender and handler
 * must use exactly the same struct. The fields start at zero, false or empty, so an object that
 * was only partly filled still has defined values. Several replies are built by listing values in
 * braces, which makes the order of the fields part of the contract.
 */
#pragma once

// The request and result objects of the work messages. Plain values: they cross between the main
// thread and the worker by copy inside a QVariant. Fields are read and written directly.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

struct BLPbItem {
    int nStore = 0;
    QString strName;
    QString strNumber;
    int nIndex = 0;
};

struct BLEquipmentInfo {
    QString strManufacturer;
    QString strModel;
    QString strRevision;
    QString strSerialNumber;
    QString strImsi;
    QString strMsisdn;
    QString strHardwareVersion;
};

// One code serves both directions: the PIN is passed along whether blPinEnable switches the check
// on or off.
struct BLPINEnableInfo {
    bool blPinEnable = false;
    QString strPinCode;
};

struct BLPINChangeInfo {
    QString strOldPin;
    QString strNewPin;
};

struct BLPINVerifyPukInfo {
    QString strPUK;
    QString strNewPin;
};

struct BLPINInfo {
    int nPinCnt = 0;
    int nPukCnt = 0;
};

// Filled by position as state, PIN attempts, PUK attempts. Both counts stay 0 when the state is
// "no SIM", so read nState before trusting them.
struct BLPinCheckState {
    int nState = 0;
    int nPinCnt = 0;
    int nPukCnt = 0;
};

struct BLSmsListItem {
    int nPacketType = 0;
    int nRef = 0;
    int nStoreIn = 0;           // 1 SIM, 2 ME, 4 computer
    int nTag = 0;               // read state
    int nType = 0;
    int nClass = 0;
    int nCompleted = 0;         // every part of a concatenated message is present
    int nTotalPacket = 0;
    int nStatusReportStatus = 0;
    QString strAddress;
    QDateTime dateTime;
    QString strContent;
};

struct BLPBDeleteItem {
    int nStoreIn = 0;
    int nIndex = 0;
};

struct BLPBNewItem {
    int nStoreIn = 0;
    QString strName;
    QString strNumber;
};

// Filled by position, SIM before ME and total before used. BLSmsStorageState has the opposite
// order on both points, so never copy one initialiser to the other.
struct BLPBStorageInfo {
    int nSimTotal = 0;
    int nSimUsed = 0;
    int nMeTotal = 0;
    int nMeUsed = 0;
};

struct BLSmsSendItem {
    QString strNumber;
    QString strContent;
};

struct BLSmsValidPeriod {
    unsigned char bWeek = 0;
    unsigned char bDay = 0;
    unsigned char bHour = 0;
};

// Filled by position, ME before SIM and used before total. All four are int, so a swapped pair
// would compile without a warning.
struct BLSmsStorageState {
    int nMeUsed = 0;
    int nMeTotal = 0;
    int nSimUsed = 0;
    int nSimTotal = 0;
};

struct BLNetworkInfo {
    int nMode = 0;
    int nFormat = 0;
    QString strOperator;
    int nAcT = 0;
    int nDisplayMask = 0;
    QString strSpName;
    int nRssi = 0;
    int nRoamState = 0;
    int nBearer = 0;
    int nGprsState = 0;
};

struct BLNetworkListItem {
    int mode = 0;
    int nState = 0;
    QString strLongAlpha;
    QString strShortAlpha;
    QString strNumericAlpha;
    int nAcT = 0;
};

// nMask is handed on together with the values. With nMask 4 the operator text is passed; with
// nMask 3 a null pointer goes in its place, whatever strOperator holds.
struct BLNetworkSet {
    int nMask = 0;      // bit value 4: strOperator is valid
    int nMode = 0;
    int nFormat = 0;
    QString strOperator;
    int nAcT = 0;
};

struct BLNetRegState {
    int nType = 0;
    int nState = 0;
};

struct BLPbConstraint {
    int nMeMaxNumberLen = 0;
    int nMeMaxNameLen = 0;
    int nSimMaxNumberLen = 0;
    int nSimMaxNameLen = 0;
};

struct BLConnectDialinfo {
    QString strDialNumber;
    QString strAccountName;
    QString strPassword;
    QString strAPN;
    QString strDNS1;
    QString strDNS2;
    int authType = 0;   // 0 none, 1 PAP, 2 CHAP
};

// Byte counts are 64-bit end to end: a long connection passes 4 GiB.
struct BLConnectStatistics {
    unsigned int nDurationSeconds = 0;
    std::uint64_t nSentBytes = 0;
    std::uint64_t nReceivedBytes = 0;
    std::uint64_t nSentBPS = 0;
    std::uint64_t nReceivedBPS = 0;
    std::uint64_t nMaxSentBPS = 0;
    std::uint64_t nMaxReceivedPBS = 0;
};

// Equipment, network and registration data gathered by separate queries. A query that fails leaves
// its fields at a default or a fixed "unread" value, so a filled object does not prove that every
// query worked.
struct BLDiagInfo {
    QString strManufacturer;
    QString strModel;
    QString strRevision;
    QString strSerialNumber;
    QString strImsi;
    QString strMsisdn;
    QString strHardwareVersion;
    int nMode = 0;
    int nFormat = 0;
    QString strOperator;
    int nAcT = 0;
    QString strSpName;
    int nRssi = 0;
    int nRoamState = 0;
    int nBearer = 0;
    int nPinState = 0;
    int nGprsRegState = 0;
    int nNormalRegState = 0;
    int nPsAttachState = 0;
};

struct BLSmsReceive {
    int nPacketType = 0;
    BLSmsListItem SmsItem;
};

// With onORoff false the entry for target is removed and filterList is not looked at. An empty
// target makes the whole request a no-op.
struct BLSmsFilterConfig {
    bool onORoff = false;
    QString target;     // class name of the filtering module
    QStringList filterList;
};

// An nOpCode other than 0 or 1 sends nothing and is still answered as success. strCmdString is
// read for code 0 only.
struct BLUssdSendCmdInfo {
    int nOpCode = 0;    // 0 send, 1 cancel
    QString strCmdString;
};

struct BLUssdReceive {
    int nReportType = 0;
    QString strContent;
};

// The macro needs the complete type and must stand at global scope, hence the block at the end.
// Add a line here for each new struct that travels in a QVariant.
Q_DECLARE_METATYPE(BLPbItem)
Q_DECLARE_METATYPE(BLEquipmentInfo)
Q_DECLARE_METATYPE(BLPINEnableInfo)
Q_DECLARE_METATYPE(BLPINChangeInfo)
Q_DECLARE_METATYPE(BLPINVerifyPukInfo)
Q_DECLARE_METATYPE(BLPINInfo)
Q_DECLARE_METATYPE(BLPinCheckState)
Q_DECLARE_METATYPE(BLSmsListItem)
Q_DECLARE_METATYPE(BLPBDeleteItem)
Q_DECLARE_METATYPE(BLPBNewItem)
Q_DECLARE_METATYPE(BLPBStorageInfo)
Q_DECLARE_METATYPE(BLSmsSendItem)
Q_DECLARE_METATYPE(BLSmsValidPeriod)
Q_DECLARE_METATYPE(BLSmsStorageState)
Q_DECLARE_METATYPE(BLNetworkInfo)
Q_DECLARE_METATYPE(BLNetworkListItem)
Q_DECLARE_METATYPE(BLNetworkSet)
Q_DECLARE_METATYPE(BLNetRegState)
Q_DECLARE_METATYPE(BLPbConstraint)
Q_DECLARE_METATYPE(BLConnectDialinfo)
Q_DECLARE_METATYPE(BLConnectStatistics)
Q_DECLARE_METATYPE(BLDiagInfo)
Q_DECLARE_METATYPE(BLSmsReceive)
Q_DECLARE_METATYPE(BLSmsFilterConfig)
Q_DECLARE_METATYPE(BLUssdSendCmdInfo)
Q_DECLARE_METATYPE(BLUssdReceive)
