#pragma once

// A modem that answers each command line with the raw reply scripted for it (the line without its
// CR as the key), and "OK" for anything else, recording what was sent: the replies of a shapes
// table reach the layer byte for byte.

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/AtSublayerTypes.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ScriptedReplies {
    std::map<std::string, std::string> replies;
    std::vector<std::string> sent;

    ExecATFn fn()
    {
        return [this](const char* cmd, const char*, int, std::string& out) {
            const std::string_view c(cmd);
            const std::string line(c.substr(0, c.find('\r')));
            sent.push_back(line);
            const auto it = replies.find(line);
            out = it == replies.end() ? "\r\nOK\r\n" : it->second;
            return AtResult::Success;
        };
    }

    bool wasSent(std::string_view line) const { return std::find(sent.begin(), sent.end(), line) != sent.end(); }
};
