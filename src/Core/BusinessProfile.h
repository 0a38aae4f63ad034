#pragma once

#include "AT_Sublayer/Edition.h"

// What differs between the editions in the business facade: data here, and the few different
// steps as switches read by the one class.
struct BusinessProfile {
    enum class DateZone {
        AtThatDate, // the local zone's offset on the message's own date
        Current,    // the offset in force now, whatever the date (edition B's date text)
    };

    bool constraintAsksBothStores = true;   // PBGetConstraint with its flag set
    bool latinSupport = true;               // SMSInit also turns on Latin support
    bool senderFilter = true;               // received SMS are filtered by sender
    bool msisdnAndHardwareVersion = true;   // equipment and diagnostics carry them
    bool gprsState = true;                  // network info carries the packet registration
    bool partAndReportFields = true;        // received SMS carry part count and report status
    bool asciiOperatorName = false;         // the operator name is read as ASCII only
    bool dialByNumber = false;              // dial with number, account, password and auth type
    bool contactWriteRetries = true;        // contact add and delete are retried
    int networkLongNameLimit = 64;
    int pbNumberLimit = -1;                 // -1: the whole number
    DateZone dateZone = DateZone::AtThatDate;

    static const BusinessProfile& forEdition(Edition edition);
};
