#pragma once

#include "AT_Sublayer/Edition.h"
#include "Shell/ProgramRunner.h"

// Runs the program of edition A or B (the main window of src/MainController) through
// runProgram. Edition C has its own controller and runner (zelmora::runApplication).
int runApplication(Edition edition, int argc, char** argv);
