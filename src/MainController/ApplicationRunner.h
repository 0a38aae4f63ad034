#pragma once

#include "AT_Sublayer/Edition.h"
#include "Core/WorkerServices.h"

#include <QString>

// Runs one edition's program: parses the command line, brings the modem up and serves events
// until the program is asked to quit. Editions A and B show the main window; edition C starts
// the modem on the console until its own window exists.
int runApplication(Edition edition, int argc, char** argv);

// The worker's services as the programs build them: modemsim's device folder when one is given,
// else the USB devices.
WorkerServices::Options programWorkerOptions(Edition edition, const QString& simulatedDeviceDir);
