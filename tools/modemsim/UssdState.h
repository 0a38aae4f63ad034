#pragma once

#include <optional>
#include <string>
#include <vector>

namespace modemsim {

struct UssdChoice;

// One answer of the network's USSD menu script. A node with choices asks the user for more
// ("+CUSD: 1"); a node without ends the dialogue ("+CUSD: 0").
struct UssdNode {
    std::u16string answer;
    int dcs = 15;  // TS 23.038 section 5 (cell-broadcast scheme)
    std::vector<UssdChoice> choices;
};

struct UssdChoice {
    std::string input;  // UTF-8, what the user sends: "*101#" at the top, "1" inside a menu
    UssdNode node;
};

// USSD (TS 27.007 +CUSD, TS 22.090): the presentation setting, the menu script and the open
// dialogue.
struct UssdState {
    int presentation = 0;    // +CUSD n: 1 shows the network's answers as "+CUSD:" lines
    int answerDelayMs = 300; // the network's round trip
    // An open dialogue the user leaves unanswered this long ends with "+CUSD: 5"; 0: never.
    int dialogueTimeoutMs = 0;
    std::vector<UssdChoice> codes;

    // The node the network's last "further action required" answer stands at.
    std::optional<UssdNode> dialogue;
    // Counts dialogue ends, so an answer still on its way after a cancel is dropped.
    int generation = 0;
    // Counts the user's requests, so a time-out armed before the latest one is dropped.
    int requests = 0;
};

} // namespace modemsim
