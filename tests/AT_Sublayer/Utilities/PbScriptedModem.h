#pragma once

// A scripted modem for the phonebook commands: it remembers the store selected and answers
// "+CPBS?", "+CPBR" and "+CPBW" with the raw replies scripted for that store, so a test controls
// every byte the utility reads. Anything not scripted is answered "OK".

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/AtSublayerTypes.h"
#include "AT_Sublayer/Reply/ReplyReader.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct PbScriptedModem {
    struct Store {
        std::string select = "\r\nOK\r\n";  // to "AT+CPBS=\"<name>\""
        std::string status;                   // to "AT+CPBS?"
        std::string list = "\r\nOK\r\n";    // to "AT+CPBR=<first>,<last>"
        std::string limits;                   // to "AT+CPBR=?"
        int selectResult = AtResult::Success; // the executor's own result for the selection
    };

    std::map<std::string, Store> stores;
    std::string selected = "SM";
    std::string write = "\r\nOK\r\n"; // to "AT+CPBW="
    std::string charset = "\r\nOK\r\n"; // to "AT+CSCS="
    std::vector<std::string> sent;

    // Two stores with `simUsed`/`meUsed` of 10 and 20 places; their lists are the caller's.
    static PbScriptedModem twoStores(int simUsed, int meUsed)
    {
        PbScriptedModem m;
        m.stores["SM"].status = "\r\n+CPBS: \"SM\"," + std::to_string(simUsed) + ",10\r\n\r\nOK\r\n";
        m.stores["SM"].limits = "\r\n+CPBR: (1-10),20,14\r\n\r\nOK\r\n";
        m.stores["ME"].status = "\r\n+CPBS: \"ME\"," + std::to_string(meUsed) + ",20\r\n\r\nOK\r\n";
        m.stores["ME"].limits = "\r\n+CPBR: (1-20),40,30\r\n\r\nOK\r\n";
        return m;
    }

    ExecATFn fn()
    {
        return [this](const char* cmd, const char*, int, std::string& out) {
            const std::string_view c(cmd);
            sent.emplace_back(c.substr(0, c.find('\r')));
            out = "\r\nOK\r\n";
            if (c.starts_with("AT+CPBS=\"")) {
                const std::string name(c.substr(9, c.find('"', 9) - 9));
                const Store& s = stores[name];
                if (s.selectResult != AtResult::Success)
                    return s.selectResult;
                out = s.select;
                if (ReplyReader::succeeded(out))
                    selected = name;
            } else if (c.starts_with("AT+CPBS?")) {
                out = stores[selected].status;
            } else if (c.starts_with("AT+CPBR=?")) {
                out = stores[selected].limits;
            } else if (c.starts_with("AT+CPBR=")) {
                out = stores[selected].list;
            } else if (c.starts_with("AT+CPBW=")) {
                out = write;
            } else if (c.starts_with("AT+CSCS=")) {
                out = charset;
            }
            return AtResult::Success;
        };
    }

    bool sentCommand(std::string_view prefix) const
    {
        for (const std::string& c : sent) {
            if (std::string_view(c).starts_with(prefix))
                return true;
        }
        return false;
    }
};
