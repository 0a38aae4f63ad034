/*
 * Builds the process-wide set on first use; clear() is reset() plus the device-found flag.
 */
#include "Shell/SessionFacts.h"

SessionFacts& SessionFacts::process()
{
    static SessionFacts instance;
    return instance;
}

void SessionFacts::reset()
{
    m_pinEnable = 0;
    m_simState = 0;
    m_deviceInfo = DeviceInfo();
    m_spn.clear();
}

void SessionFacts::clear()
{
    reset();
    m_deviceFoundOK = false;
}
