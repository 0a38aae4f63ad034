#pragma once

#include "modemsim/AtCommand.h"
#include "modemsim/AtReply.h"
#include "modemsim/CommandDispatcher.h"
#include "modemsim/Injection.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace modemsim {

struct ModemState;
class SimContext;
class DataPort;

// A simulated USB modem data port on a pseudo-terminal, served on its own thread.
// Every public member is thread-safe. Handlers run on the serving thread.
class ModemSim {
public:
    ModemSim();  // opens the pty and starts serving; throws std::system_error
    ~ModemSim(); // stops the thread, closes the pty, removes the links it made
    ModemSim(const ModemSim&) = delete;
    ModemSim& operator=(const ModemSim&) = delete;

    // The slave side the client opens, e.g. "/dev/pts/7"; empty while unplugged.
    std::string devicePath() const;
    // A symlink at path to devicePath(); replaces an existing symlink. Throws std::system_error.
    void createLink(const std::string& path);

    // The modem (PPP data) port: a second pty for the packet-data dial; empty while unplugged.
    std::string modemPortPath() const;
    // A symlink at path to modemPortPath(), removed on unplug. Throws std::system_error.
    void createModemPortLink(const std::string& path);
    // Its rates, dial result and traffic (scenario section "data").
    DataPort& dataPort();

    // Pulls the modem out: the pty closes (a client's reads and writes fail) and the links made
    // by createLink go. plug() brings a new pty (a new devicePath()); links are made afresh.
    // Not from a handler or scheduled event, nor while holding withState.
    void unplug();
    void plug();
    bool plugged() const;

    // Reads or changes the modem's state from a test's thread, between two commands. Not from a
    // handler or scheduled event: those already hold the state.
    void withState(const std::function<void(ModemState&)>& fn);
    // Runs fn on the serving thread after delay, with the state held.
    void schedule(std::chrono::milliseconds delay, std::function<void()> fn);
    // Sets the modem's initial state from a JSON scenario file; an error text, or empty.
    std::string loadScenario(const std::string& path);
    // What command families are registered with.
    SimContext& context();

    // name: "+CSQ", "+CMGS", "^SYSINFO", or a basic command: "I", "&C", "S0", "D". Replaces
    // any handler of that name, the built-in ones included; an empty handler removes it.
    void setHandler(const std::string& name, CommandHandler handler);

    // Sent at once, alone: "\r\n<text>\r\n" (after a reply already being written, before one
    // still waiting for its delay).
    void sendUnsolicited(const std::string& text);
    // Sent at once, as is.
    void sendRaw(const std::string& bytes);

    // Each applies to the next reply that has any bytes; a silenced command does not use them.
    void injectIntoNextReply(Injection injection);  // several may be armed at once
    // offsets count bytes of the reply as framed (injections included, echo not).
    void splitNextReply(std::vector<std::size_t> offsets,
                        std::chrono::milliseconds gap = std::chrono::milliseconds(5));
    void delayNextReply(std::chrono::milliseconds delay);
    // From now on every reply goes out this long after the modem is free to answer, as a real
    // modem takes a moment to run each command: replies queued behind a late one then come in
    // reads of their own, not in one burst with it.
    void setProcessingTime(std::chrono::milliseconds time);
    // The next reply waits until the client sends its next command line (or ESC) and goes out
    // just before that command runs: an answer that came after the client gave up on it, and
    // arrives only once the client has written its next command.
    void holdNextReplyUntilNextCommand();
    // The next count command lines are logged but neither run nor answered (echo still
    // happens); replaces any count still pending.
    void silenceNextCommands(int count);

    // Command lines as received without their CR ("AT+CMGS=21"), bodies as "<text><CTRL-Z>" or
    // "<text><ESC>", an ESC in command mode as "<ESC>".
    std::vector<std::string> commandLog() const;
    // Bounded wait until commandLog() holds at least count entries.
    bool waitForLogSize(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace modemsim
