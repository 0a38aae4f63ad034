#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace modemsim {

// One network the modem can see (TS 27.007 7.3).
struct NetworkOperator {
    std::string longName;
    std::string shortName;
    std::string numeric;      // MCC+MNC
    int accessTechnology = 2; // 0 GSM, 2 UTRAN, 7 E-UTRAN ...
    bool forbidden = false;   // listed with status 3; selecting it fails
};

// Codings of the SIM's service provider name (TS 31.102 annex A).
enum class SpnCoding {
    Gsm7,       // default alphabet, one code per byte
    Ucs2,       // 0x80: 16-bit units
    Ucs2Base81, // 0x81: count, 8-bit base (bits 15 to 8 of the base, shifted by 7), offsets
    Ucs2Base82, // 0x82: count, 16-bit base, offsets
};

// The network side of the modem: operators, registration, signal, band and mode, bearer and the
// SIM's service provider files.
struct NetworkState {
    std::vector<NetworkOperator> operators;
    std::string homeNumeric;  // the subscription's PLMN: registering elsewhere is roaming
    int current = -1;         // index into operators of the registered network; -1 none
    int selectionMode = 0;    // +COPS mode: 0 automatic, 1 manual, 2 deregistered
    int format = 0;           // +COPS format of the read answer: 0 long, 1 short, 2 numeric

    int cregMode = 0;         // +CREG=n
    int cgregMode = 0;        // +CGREG=n
    int cregStat = 0;         // 27.007 stat: 0 not registered, 1 home, 2 searching, 3 denied, 5 roaming
    int cgregStat = 0;
    bool attached = false;

    int rssi = 99;
    int ber = 99;

    // +SYSSEL: band, acquisition order pair, service domain.
    int band = 0;
    int modeValue1 = 0;
    int modeValue2 = 0;
    int domain = 2;
    // Bands this modem does not have: +SYSSEL= with one of them answers a CME error, changes nothing.
    std::vector<int> refusedBands;

    std::string bearer = "NO SERVICE"; // +SSND text

    bool hasSpn = false;
    int spnDisplay = 0;       // display condition byte
    std::u16string spnName;
    SpnCoding spnCoding = SpnCoding::Gsm7;
    std::string spnHexOverride; // when set, "+SPNM:" answers this text as is

    bool hasSpdi = false;
    std::vector<std::string> spdi; // PLMN codes of the display list; "FFFFFF" an unused entry
    std::string spdiHexOverride;   // when set, "+SPDI:" answers this text as is

    // The operator scan takes this long; an ESC aborts it.
    std::chrono::milliseconds scanDelay { 50 };
};

} // namespace modemsim
