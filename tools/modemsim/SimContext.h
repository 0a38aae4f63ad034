#pragma once

#include <chrono>
#include <functional>
#include <string>

class QJsonValue;

namespace modemsim {

struct ModemState;

// What a command family may use besides its own handlers: the modem's state, unsolicited output
// and timed events (a network answer that comes later, a message that arrives).
// Handlers and scheduled events run on the serving thread with the state lock held.
class SimContext {
public:
    virtual ~SimContext() = default;

    virtual ModemState& state() = 0;
    // "\r\n<text>\r\n" ahead of any reply not yet begun.
    virtual void sendUnsolicited(const std::string& text) = 0;
    // Runs fn on the serving thread after delay (0: as soon as the current command is done).
    virtual void schedule(std::chrono::milliseconds delay, std::function<void()> fn) = 0;

    // A scenario file is a JSON object; each top-level key is one family's section. The loader
    // sets the state from its section and returns an error text, or an empty one.
    using ScenarioLoader = std::function<std::string(const QJsonValue& section, ModemState& state)>;
    virtual void addScenarioSection(const std::string& name, ScenarioLoader loader) = 0;
};

} // namespace modemsim
