#pragma once

#include <map>
#include <set>
#include <string>

namespace modemsim {

// One phonebook entry (TS 27.007 +CPBR/+CPBW). An international number is kept without its "+",
// with type 145, as a SIM keeps it.
struct PhonebookEntry {
    std::string number;
    int type = 129;
    std::u16string name;
};

struct PhonebookStore {
    int capacity = 250;
    int numberLength = 20;  // digits, the "+" not counted
    int nameLength = 14;    // characters
    std::map<int, PhonebookEntry> entries;  // index 1..capacity
    // Places whose delete ("+CPBW=<index>") is refused every time, as a SIM refuses an entry it
    // cannot erase: for tests of a failing delete in the middle of several.
    std::set<int> refusedDeletes;

    int used() const { return static_cast<int>(entries.size()); }
};

// The SIM ("SM") and modem ("ME") phonebooks and the one "+CPBS" selected.
struct PhonebookState {
    std::string selected = "SM";
    std::map<std::string, PhonebookStore> stores = {
        { "SM", PhonebookStore { 250, 20, 14, {}, {} } },
        { "ME", PhonebookStore { 500, 40, 30, {}, {} } },
    };

    // An entry as a user would type it: a leading "+" becomes type 145.
    static PhonebookEntry entry(const std::string& number, const std::u16string& name)
    {
        if (!number.empty() && number[0] == '+')
            return { number.substr(1), 145, name };
        return { number, 129, name };
    }
};

} // namespace modemsim
