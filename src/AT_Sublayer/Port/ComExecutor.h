#pragma once

#include "AT_Sublayer/Port/AtResponse.h"

#include <string>
#include <vector>

class ComOperation;

// The command path between the AT layer and the port: the time-out in whole seconds (at least 1),
// and the port's results as the layer's codes (time-out 2, cancelled 30, or 25 in edition C; a
// failed port, a reply too long and every other failure 1).
int comTimeoutSeconds(int timeoutMs);
int comResultToAtResult(int portResult, bool editionC = false);
int execATOnPort(ComOperation& port, const char* cmd, const char* expect, int timeoutMs, AtResponse& reply,
                 bool editionC = false);
// The reply as the text read (tests that look at what the port read).
int execATOnPort(ComOperation& port, const char* cmd, const char* expect, int timeoutMs, std::string& reply,
                 bool editionC = false);
