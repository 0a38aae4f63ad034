#pragma once

// The texts of the main window's status strip: which status text the device and SIM states call
// for, and the operator text of a network report. Pure functions; keys are localised by the caller's
// function.

#include <QString>

#include <functional>
#include <optional>

class StatusStripText {
public:
    StatusStripText() = delete;

    using Localize = std::function<QString(const QString& key)>;

    // The device states of the main window.
    static constexpr int DeviceReset = 0;
    static constexpr int DeviceInitialising = 1;
    static constexpr int DeviceReady = 2;
    static constexpr int DeviceNone = 3;
    // The SIM states.
    static constexpr int SimUnknown = 0;
    static constexpr int SimReady = 1;
    static constexpr int SimLocked = 2;
    static constexpr int SimAbsent = 3;

    // The text to show for `argument` (null: none): chosen by the device state, then by the SIM
    // state. An empty choice shows "no service" unless `showEmpty` (edition B shows it as it is).
    static QString statusText(int deviceStatus, int simStatus, const QString& argument, bool showEmpty,
                              const Localize& localize);

    enum class OperatorVerdict {
        NoOperator, // the report names no operator: the signal image is hidden, the report goes on
        Blank,      // operator and SPN both empty: the signal image is hidden, the report ends
        Keep,       // an empty result: the status text stays, the signal image is shown
        Show,       // `text` becomes the status text (null: none, which the status rule turns into
                    // "no service"); the signal image is shown
    };
    struct OperatorText {
        OperatorVerdict verdict;
        QString text;
    };
    // Display mask bit 0: the operator's name is wanted; bit 1: the SPN is wanted. Both: "SPN -
    // operator", of the parts that are there.
    static OperatorText operatorText(const std::optional<QString>& operatorName, const std::optional<QString>& spn,
                                     int displayMask);
};
