/*
 * Sends an AT command through execATOnPort and logs the command before and the reply after, both
 * passed through maskSecrets.
 */
#include "Core/ExecAT.h"

#include "AT_Sublayer/SecretMask.h"
#include "AT_Sublayer/Port/ComExecutor.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "SystemUtility/CNSLog.h"

int g_ExecAT(ComOperation& port, Edition edition, const char* cmd, const char* expect, int timeoutMs,
             AtResponse& reply)
{
    const bool editionC = edition == Edition::C;
    CNSLOG(CNSLog::Normal, "\nSEND: >>\n%s", maskSecrets(cmd ? cmd : "").c_str());
    // Edition C passes null here, whatever expect the caller gave.
    const int result = execATOnPort(port, cmd, editionC ? nullptr : expect, timeoutMs, reply, editionC);
    CNSLOG(CNSLog::Normal, "\nRECEIVE: <<%s", maskSecrets(reply.text()).c_str());
    return result;
}

ExecATFn makeExecAT(ComOperation& port, Edition edition)
{
    // The port is captured by reference and must outlive the returned function; the edition is
    // copied.
    return [&port, edition](const char* cmd, const char* expect, int timeoutMs, AtResponse& reply) {
        return g_ExecAT(port, edition, cmd, expect, timeoutMs, reply);
    };
}
