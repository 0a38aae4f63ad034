#pragma once

namespace modemsim {

// The vendor GPS receiver switch "$GPSC=<mode>,<on>".
struct GpsState {
    int mode = 1;
    bool enabled = false;
};

} // namespace modemsim
