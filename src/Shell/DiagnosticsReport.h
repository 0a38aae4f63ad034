#pragma once

// The fixed-text report of the diagnostics page, built from the worker's diagnostics record. The
// texts are not localised: support staff read them as they are. Pure functions.

#include "Core/BusinessMessageParam.h"

#include <QString>

class DiagnosticsReport {
public:
    DiagnosticsReport() = delete;

    // The few texts an edition words its own way.
    struct Wording {
        QString noSim;          // PIN state 0
        QString simLocked;      // PIN state 18
        QString selectionLabel; // the network selection line's label, up to its line break
    };
    // The wording of the editions with the diagnostics page.
    static const Wording& pageWording();

    // The whole report, lines ended by CR LF, each value indented by a tab under its heading.
    static QString build(const BLDiagInfo& info, const QString& appName);
    static QString build(const BLDiagInfo& info, const QString& appName, const Wording& wording);

    // Code tables; a code outside a table reads as the empty text.
    static QString selectionModeText(int mode);
    static QString networkModeText(int accessTechnology);
    static QString attachmentText(int state);
    static QString registrationText(int state);
    static QString pinStateText(int state);
    static QString pinStateText(int state, const Wording& wording);
};
