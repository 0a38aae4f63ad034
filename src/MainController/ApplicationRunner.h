#pragma once

#include "AT_Sublayer/Edition.h"

// Runs one edition's program: parses the command line, brings the modem up and serves events
// until the program is asked to quit.
int runApplication(Edition edition, int argc, char** argv);
