#pragma once

// Counts the network reports that say "no service" (roaming values 2, 3 and 4), so that only every
// second one changes the status text: a single such report between two good ones is a blip, not a
// lost network. The count lives as long as the process; a reset of the main window keeps it.

class RoamingCounter {
public:
    // What a roaming value asks of the status strip.
    enum class StatusChange {
        None,      // the status text stays
        NoService, // "no service"
        Empty,     // the empty text (the status rule shows "no service" while the device is ready)
    };
    struct Outcome {
        bool roamingImage; // the roaming image is shown (else hidden)
        StatusChange status;
    };

    // The process's counter.
    static RoamingCounter& process();

    Outcome report(int roamState);
    int count() const { return m_count; }

private:
    int m_count = 0;
};
