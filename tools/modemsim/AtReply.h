#pragma once

#include <chrono>

#include <functional>
#include <string>
#include <vector>

namespace modemsim {

// +CME ERROR code for a malformed argument (TS 27.007).
inline constexpr int kIncorrectParameters = 50;

// What a handler answers: information lines plus one final result.
struct AtReply {
    enum class Final {
        Ok,
        Error,
        CmeError,  // +CME ERROR, shaped by AT+CMEE
        CmsError,  // +CMS ERROR, always numeric
        Prompt,    // "> ", then the body goes to onBody
        None,      // no final result at all
    };
    using BodyHandler = std::function<AtReply(const std::string& body)>;

    std::vector<std::string> lines;
    Final final = Final::Ok;
    int code = 0;        // CmeError / CmsError
    BodyHandler onBody;  // Prompt: called with the text before Ctrl-Z; not called on ESC
    // A slow command (a network scan): the reply leaves after this delay. When abortable, an ESC
    // that arrives first drops the reply unsent, as a modem aborts a running command.
    std::chrono::milliseconds delay{0};
    bool abortable = false;
    // Held back until the client sends ESC, then sent before the ESC is handled: a reply that
    // comes only after the client gave up waiting, whatever the timing.
    bool heldUntilEscape = false;

    AtReply&& after(std::chrono::milliseconds d, bool canAbort = false) &&
    {
        delay = d;
        abortable = canAbort;
        return std::move(*this);
    }

    static AtReply ok(std::vector<std::string> lines = {});
    static AtReply error();
    static AtReply cmeError(int code);
    static AtReply cmsError(int code);
    static AtReply prompt(BodyHandler onBody);
    static AtReply silence(std::vector<std::string> lines = {});
};

} // namespace modemsim
