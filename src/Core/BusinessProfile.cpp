/*
 * Builds one constant settings record per edition, starting from the defaults in the struct and
 * overriding only what differs. The records are function-local statics built together on the first
 * call, so callers can hold the returned reference instead of copying it.
 */
#include "Core/BusinessProfile.h"

namespace {

BusinessProfile editionA()
{
    return BusinessProfile {};
}

BusinessProfile editionB()
{
    BusinessProfile p;
    p.constraintAsksBothStores = false;
    p.dateZone = BusinessProfile::DateZone::Current;
    return p;
}

BusinessProfile editionC()
{
    BusinessProfile p;
    p.constraintAsksBothStores = false;
    p.latinSupport = false;
    p.senderFilter = false;
    p.msisdnAndHardwareVersion = false;
    p.gprsState = false;
    p.partAndReportFields = false;
    p.asciiOperatorName = true;
    p.dialByNumber = true;
    p.contactWriteRetries = false;
    p.networkLongNameLimit = 16;
    p.pbNumberLimit = 21;
    return p;
}

} // namespace

const BusinessProfile& BusinessProfile::forEdition(Edition edition)
{
    static const BusinessProfile a = editionA();
    static const BusinessProfile b = editionB();
    static const BusinessProfile c = editionC();
    switch (edition) {
    case Edition::A: return a;
    case Edition::B: return b;
    case Edition::C: return c;
    }
    // Reached only by a value outside the enum, which gets edition A's settings.
    return a;
}
