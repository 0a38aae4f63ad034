#pragma once

// A CSmsUtility of one edition over the real serial code, talking to modemsim, with the
// simulated network beside it. Used by the SMS integration tests.

#include "AT_Sublayer/Utilities/Sms/SmsUtility.h"
#include "AT_Sublayer/Port/ComExecutor.h"
#include "AT_Sublayer/Port/ComOperation.h"
#include "AT_Sublayer/Port/PosixComPort.h"
#include "modemsim/ModemSim.h"
#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"
#include "support/QuietPeerClock.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class SmsTestModem {
public:
    // Port time is real time, but runs fast while `quietAfter` holds for the last thing written:
    // for a command the modem is known to leave unanswered, so its time-out passes at once.
    explicit SmsTestModem(Edition edition, std::function<bool(std::string_view)> quietAfter = {})
        : sms(edition), net(sim)
    {
        if (!quietAfter)
            quietAfter = [](std::string_view) { return false; };
        port = std::make_unique<ComOperation>(portClock.watch(std::make_unique<PosixComPort>(), std::move(quietAfter)),
                                              portClock.clock(), edition);
        port->setTrace([](const std::string&) {});
        if (port->openCom(sim.devicePath().c_str()) != ComOperation::Ok)
            throw std::runtime_error("cannot open " + sim.devicePath());
        ComOperation* p = port.get();
        const bool editionC = edition == Edition::C;
        sms.RegisterExecAT([p, editionC](const char* cmd, const char* expect, int ms,
                                         std::string& reply) {
            return execATOnPort(*p, cmd, expect, ms, reply, editionC);
        });
        sms.SetLogSink([this](const std::string& line) { log.push_back(line); });
    }
    ~SmsTestModem() { port->closeCom(); }

    // The commands received since the last call.
    std::vector<std::string> newCommands()
    {
        std::vector<std::string> all = sim.commandLog();
        std::vector<std::string> out(all.begin() + static_cast<long>(std::min(seen, all.size())), all.end());
        seen = all.size();
        return out;
    }

    modemsim::SmsState state()
    {
        modemsim::SmsState out;
        sim.withState([&](modemsim::ModemState& s) { out = s.sms; });
        return out;
    }

    modemsim::ModemSim sim;
    QuietPeerClock portClock;
    std::unique_ptr<ComOperation> port;
    CSmsUtility sms;
    modemsim::SmsNetwork net;
    std::vector<std::string> log;
    std::size_t seen = 0;
};
