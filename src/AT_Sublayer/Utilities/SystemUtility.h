#pragma once

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// What GetEquipmentInfo read; each text is zero-terminated. Edition B reads no QCN version,
// edition C nothing after the IMSI: their bits stay clear.
struct TEquipmentInfo {
    static constexpr int kManufacturer = 0x01;
    static constexpr int kModel = 0x02;
    static constexpr int kRevision = 0x04;
    static constexpr int kSerialNumber = 0x08;
    static constexpr int kImsi = 0x10;
    static constexpr int kMsisdn = 0x20;
    static constexpr int kHardwareVersion = 0x40;
    static constexpr int kQcnVersion = 0x80;

    int validity;                // bit set = field read
    char manufacturer[2049];     // "AT+CGMI"
    char model[2049];            // "AT+CGMM"
    char revision[2049];         // "AT+CGMR", the firmware
    char serialNumber[2049];     // "AT+CGSN", the IMEI
    char imsi[16];               // "AT+CIMI"
    char msisdn[22];             // own number from "AT+CNUM"
    char hardwareVersion[41];
    char qcnVersion[2049];       // from "at+CGMR=?"
};

// Modem start-up, equipment identity and phone functionality.
class CSystemUtility : public CAtUtilityBase {
public:
    explicit CSystemUtility(Edition edition) : m_edition(edition) {}

    int InitComm();
    int SyncComm();
    int InitModem();
    int GetEquipmentInfo(TEquipmentInfo& info);
    int GetManufacturer(std::span<char> out);
    int GetModel(std::span<char> out);
    int GetRevision(std::span<char> out);
    int GetSerialNumber(std::span<char> out);
    int GetImsi(std::span<char> out);
    int GetMsisdn(std::span<char> out);
    int GetHardwareVersion(std::span<char> out);
    int GetQcn(std::span<char> out);
    int SetPdpContext(const char* apn, const char* address);
    int SetPhoneFunctionality(int fun);
    int GetDeviceStartState(int& state);
    int SetDeviceStartState(int state);
    int GetCUREF(char* buffer, std::size_t size);
    int GetMsisdn(char* buffer, std::size_t size) { return GetMsisdn(std::span(buffer, buffer ? size : 0)); }

    // See SystemReply::trimContent.
    static int TrimContent(const AtResponse& reply, std::span<char> out);

private:
    int ReadTrimmed(const char* cmd, std::span<char> out);
    int GetTraceHardwareVersion(std::span<char> out);
    int GetHwvHardwareVersion(std::span<char> out);

    Edition m_edition;
};
