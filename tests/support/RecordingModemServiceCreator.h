#pragma once

// A ModemServiceCreator that records each run and keeps its answer for the test to give.

#include "Module/Connector/ModemServiceCreator.h"
#include "Module/Connector/ModemServiceSetup.h"

#include <QSettings>
#include <QString>

#include <utility>
#include <vector>

class RecordingModemServiceCreator : public ModemServiceCreator {
public:
    struct Call {
        QString bsdName;
        QString serviceName;
        int storedCounter; // the settings' service counter as the run started (-1: none)
    };
    void create(const QString& bsdName, const QString& serviceName, Done done) override
    {
        calls.push_back({ bsdName, serviceName,
                          QSettings().value(ModemServiceSetup::kCreatedModemNumberKey, -1).toInt() });
        pending = std::move(done);
    }
    // Gives the pending run's answer (nothing when none is pending).
    void answer(int status)
    {
        Done done = std::move(pending);
        pending = nullptr;
        if (done)
            done(status);
    }
    std::vector<Call> calls;
    Done pending;
};
