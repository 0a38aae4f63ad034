#pragma once

#include "AT_Sublayer/AtSublayerTypes.h"
#include "AT_Sublayer/Edition.h"

#include <string>
#include <vector>

class ComOperation;

// The AT layer's only way to the modem: sends one command on the port and traces it. PIN, PUK and
// password values are masked in both the traced command and the traced reply (the modem echoes).
// Edition C passes no expected prefix to the port and maps a cancel to 25.
int g_ExecAT(ComOperation& port, Edition edition, const char* cmd, const char* expect, int timeoutMs,
             AtResponse& reply);

// The executor bound to a port, as the AT layer's lower callback.
ExecATFn makeExecAT(ComOperation& port, Edition edition);
