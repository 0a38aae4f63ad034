/*
 * Answers the phonebook commands from stores held in memory in ModemState, and fills those stores
 * from a scenario section. cpbs moves the selection, and cpbr and cpbw work on whatever is
 * selected, each going through usableStore so that SIM access is judged again on every command. A
 * write makes all its checks before it touches the store, so a refused command leaves the entries
 * as they were. loadPhonebook builds a separate PhonebookState and installs it once the whole
 * section has been accepted.
 */
#include "modemsim/PhonebookCommands.h"

#include "modemsim/CharsetCommands.h"
#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/QuotedArgs.h"
#include "modemsim/SimCommands.h"
#include "modemsim/SimContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <string>

namespace modemsim {

namespace {

// TS 27.007 +CME ERROR codes.
constexpr int kNotAllowed = 3;
constexpr int kMemoryFull = 20;
constexpr int kInvalidIndex = 21;
constexpr int kTextTooLong = 24;
constexpr int kInvalidText = 25;
constexpr int kDialStringTooLong = 26;
constexpr int kInvalidDialString = 27;

constexpr int kTypeInternational = 145;
constexpr int kTypeUnknown = 129;

// The selected store, or the +CME ERROR that keeps it from being used.
PhonebookStore* usableStore(ModemState& state, int& error)
{
    // Looked up with find, because operator[] would quietly create an empty store under an unknown
    // name.
    auto it = state.phonebook.stores.find(state.phonebook.selected);
    if (it == state.phonebook.stores.end()) {
        error = kNotAllowed;
        return nullptr;
    }
    // The other stores do not depend on the card, so "ME" stays usable while the SIM is locked or
    // absent.
    if (state.phonebook.selected == "SM") {
        error = simAccessError(state.sim);
        if (error != 0)
            return nullptr;
    }
    error = 0;
    // Points into the map in state, so it must not be kept across a scenario load, which replaces
    // the phonebook.
    return &it->second;
}

// The number goes out as stored, without its "+"; type 145 tells the client it is international.
// "+4912" written to place 3 reads back as 3,"4912",145 and the name.
std::string entryLine(const CharsetState& charset, int index, const PhonebookEntry& e)
{
    return "+CPBR: " + std::to_string(index) + ",\"" + e.number + "\"," + std::to_string(e.type) + ",\"" +
           encodeForTe(charset, e.name) + "\"";
}

// A "+" counts only in first place: "+49" passes and "4+9" does not. An empty number passes too,
// so an entry can hold just a name.
bool isDialString(const std::string& number)
{
    static const std::string allowed = "0123456789*#ABCDabcdPpWwTt,";
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (number[i] == '+' && i == 0)
            continue;
        if (allowed.find(number[i]) == std::string::npos)
            return false;
    }
    return true;
}

AtReply cpbs(ModemState& state, const AtCommand& c)
{
    PhonebookState& pb = state.phonebook;
    switch (c.kind) {
    case AtCommand::Kind::Set: {
        const auto args = splitQuotedArgs(c.args);
        // The store name has to be quoted. A bare SM is a parameter error, while a quoted but
        // unknown name is answered with code 3.
        if (!args || args->size() != 1 || !(*args)[0].quoted)
            return AtReply::cmeError(kIncorrectParameters);
        const std::string& name = (*args)[0].text;
        if (pb.stores.find(name) == pb.stores.end())
            return AtReply::cmeError(kNotAllowed);
        // Checked before the assignment, so a refused selection leaves the earlier store selected.
        if (name == "SM" && simAccessError(state.sim) != 0)
            return AtReply::cmeError(simAccessError(state.sim));
        pb.selected = name;
        return AtReply::ok();
    }
    case AtCommand::Kind::Read: {
        int error = 0;
        const PhonebookStore* store = usableStore(state, error);
        if (!store)
            return AtReply::cmeError(error);
        return AtReply::ok({ "+CPBS: \"" + pb.selected + "\"," + std::to_string(store->used()) + "," +
                             std::to_string(store->capacity) });
    }
    case AtCommand::Kind::Test: {
        std::string list;
        // The map gives the names in sorted order, so the default stores are listed as
        // ("ME","SM").
        for (const auto& [name, store] : pb.stores)
            list += (list.empty() ? "\"" : ",\"") + name + "\"";
        return AtReply::ok({ "+CPBS: (" + list + ")" });
    }
    case AtCommand::Kind::Exec:
        break;
    }
    return AtReply::error();
}

AtReply cpbr(ModemState& state, const AtCommand& c)
{
    // The store is checked before the kind of command, so even the test form answers the SIM error
    // while "SM" is selected and locked.
    int error = 0;
    const PhonebookStore* store = usableStore(state, error);
    if (!store)
        return AtReply::cmeError(error);
    switch (c.kind) {
    case AtCommand::Kind::Test:
        return AtReply::ok({ "+CPBR: (1-" + std::to_string(store->capacity) + ")," +
                             std::to_string(store->numberLength) + "," + std::to_string(store->nameLength) });
    case AtCommand::Kind::Set: {
        const auto args = splitQuotedArgs(c.args);
        if (!args || args->empty() || args->size() > 2)
            return AtReply::cmeError(kIncorrectParameters);
        const auto first = numericArg((*args)[0]);
        // A single index is read as a range of one place.
        const auto last = args->size() == 2 ? numericArg((*args)[1]) : first;
        if (!first || !last)
            return AtReply::cmeError(kIncorrectParameters);
        // Both ends must lie in the store and in rising order; equal ends are fine, but "5,3" is
        // an invalid index.
        if (*first < 1 || *first > store->capacity || *last < *first || *last > store->capacity)
            return AtReply::cmeError(kInvalidIndex);
        std::vector<std::string> lines;
        // Free places are skipped without an error. With entries at 2 and 7, the range 3,9 gives
        // one line, for 7; a range with no entries gives a bare OK.
        for (auto it = store->entries.lower_bound(*first); it != store->entries.end() && it->first <= *last; ++it)
            lines.push_back(entryLine(state.charset, it->first, it->second));
        return AtReply::ok(std::move(lines));
    }
    case AtCommand::Kind::Read:
    case AtCommand::Kind::Exec:
        break;
    }
    return AtReply::error();
}

// One argument deletes and two to four arguments write. An empty index before a number asks for
// the first free place.
AtReply cpbw(ModemState& state, const AtCommand& c)
{
    int error = 0;
    PhonebookStore* store = usableStore(state, error);
    if (!store)
        return AtReply::cmeError(error);
    if (c.kind == AtCommand::Kind::Test)
        return AtReply::ok({ "+CPBW: (1-" + std::to_string(store->capacity) + ")," +
                             std::to_string(store->numberLength) + ",(129,145)," + std::to_string(store->nameLength) });
    if (c.kind != AtCommand::Kind::Set)
        return AtReply::error();

    const auto args = splitQuotedArgs(c.args);
    if (!args || args->empty() || args->size() > 4)
        return AtReply::cmeError(kIncorrectParameters);
    const QuotedArg& indexArg = (*args)[0];
    std::optional<int> index;
    // An empty text leaves index unset, which differs from a malformed one: ",\"123\"" is a valid
    // write, "x,\"123\"" is not.
    if (!indexArg.text.empty()) {
        index = numericArg(indexArg);
        if (!index)
            return AtReply::cmeError(kIncorrectParameters);
        if (*index < 1 || *index > store->capacity)
            return AtReply::cmeError(kInvalidIndex);
    }

    // Only an index: delete (TS 27.007: the entry is erased; an empty place is no error).
    if (args->size() == 1) {
        // Splitting an empty argument string still gives one empty argument, so "+CPBW=" ends
        // here.
        if (!index)
            return AtReply::cmeError(kIncorrectParameters);
        // Asked before the erase, so the refusal holds whether or not the place has an entry.
        if (store->refusedDeletes.count(*index))
            return AtReply::cmeError(kNotAllowed);
        store->entries.erase(*index);
        return AtReply::ok();
    }

    std::string number = (*args)[1].text;
    if (!isDialString(number))
        return AtReply::cmeError(kInvalidDialString);
    int type = !number.empty() && number[0] == '+' ? kTypeInternational : kTypeUnknown;
    // An empty type field counts as left out and keeps the type taken from the number.
    if (args->size() >= 3 && !(*args)[2].text.empty()) {
        const auto given = numericArg((*args)[2]);
        if (!given || *given < 128 || *given > 255)
            return AtReply::cmeError(kIncorrectParameters);
        type = *given;
    }
    // A leading "+" overrides the given type: "+4912" with 129 is stored as "4912" with 145. It is
    // removed before the length check, so a store with numberLength 20 takes "+" and 20 digits.
    if (!number.empty() && number[0] == '+') {
        number.erase(0, 1);
        type = kTypeInternational;
    }
    if (static_cast<int>(number.size()) > store->numberLength)
        return AtReply::cmeError(kDialStringTooLong);

    std::u16string name;
    if (args->size() == 4) {
        // Decoded before it is measured, so the limit applies to the name and not to its encoded
        // form in the TE character set.
        const auto decoded = decodeFromTe(state.charset, (*args)[3].text);
        if (!decoded)
            return AtReply::cmeError(kInvalidText);
        name = *decoded;
    }
    // Counts UTF-16 units, so a character outside the basic plane takes two.
    if (static_cast<int>(name.size()) > store->nameLength)
        return AtReply::cmeError(kTextTooLong);

    if (!index) {
        // Takes the lowest free place: with 1, 2 and 4 used, the new entry goes to 3.
        for (int i = 1; i <= store->capacity && !index; ++i) {
            if (!store->entries.count(i))
                index = i;
        }
        if (!index)
            return AtReply::cmeError(kMemoryFull);
    }
    // Replaces an existing entry as a whole, so a write without a name clears the old name.
    store->entries[*index] = PhonebookEntry { number, type, name };
    return AtReply::ok();
}

// Returns an empty string on success, else the reason. The store comes in with its defaults, and
// sizes missing from the object keep them.
std::string loadStore(const QJsonObject& o, PhonebookStore& store)
{
    for (const char* key : { "capacity", "numberLength", "nameLength" }) {
        // toInt() gives 0 for a number with a fraction, so 2.5 is refused here along with 0 and
        // negative values.
        if (o.contains(key) && (!o[key].isDouble() || o[key].toInt() < 1))
            return std::string("\"") + key + "\" must be a positive number";
    }
    store.capacity = o["capacity"].toInt(store.capacity);
    store.numberLength = o["numberLength"].toInt(store.numberLength);
    store.nameLength = o["nameLength"].toInt(store.nameLength);
    store.entries.clear();
    store.refusedDeletes.clear();
    if (o.contains("refusedDeletes") && !o["refusedDeletes"].isArray())
        return "\"refusedDeletes\" must be a list of indexes";
    // The indexes are compared with the capacity, so the sizes have to be read first. A missing
    // list reads as an empty array.
    for (const QJsonValue& v : o["refusedDeletes"].toArray()) {
        if (!v.isDouble() || v.toInt() < 1 || v.toInt() > store.capacity)
            return "refused delete index outside the store";
        store.refusedDeletes.insert(v.toInt());
    }
    // An entry without an index follows the one before it: index 5 and then two without give 5, 6
    // and 7.
    int next = 1;
    for (const QJsonValue& v : o["entries"].toArray()) {
        const QJsonObject e = v.toObject();
        const int index = e["index"].toInt(next);
        // Also catches a running index that has moved past the last place.
        if (index < 1 || index > store.capacity)
            return "entry index " + std::to_string(index) + " outside the store";
        if (store.entries.count(index))
            return "entry index " + std::to_string(index) + " given twice";
        store.entries[index] = PhonebookState::entry(e["number"].toString().toStdString(),
                                                     e["name"].toString().toStdU16String());
        next = index + 1;
    }
    return {};
}

std::string loadPhonebook(const QJsonValue& section, ModemState& state)
{
    if (!section.isObject())
        return "expected an object";
    const QJsonObject o = section.toObject();
    // Filled aside, so an error in any store leaves the phonebook in state unchanged. Stores the
    // section does not mention keep their defaults.
    PhonebookState pb;
    if (o.contains("stores")) {
        if (!o["stores"].isObject())
            return "\"stores\" must be an object";
        const QJsonObject stores = o["stores"].toObject();
        for (auto it = stores.begin(); it != stores.end(); ++it) {
            const std::string error = loadStore(it.value().toObject(), pb.stores[it.key().toStdString()]);
            if (!error.empty())
                return it.key().toStdString() + ": " + error;
        }
    }
    // Checked after the stores are loaded, so it may name a store that this section adds.
    pb.selected = o["selected"].toString(QString::fromStdString(pb.selected)).toStdString();
    if (!pb.stores.count(pb.selected))
        return "\"selected\" names no store";
    state.phonebook = std::move(pb);
    return {};
}

} // namespace

void registerPhonebookCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    // The handlers keep this pointer, so the context must outlive their use. They ask it for the
    // state at each call.
    SimContext* ctx = &context;
    dispatcher.setHandler("+CPBS", [ctx](const AtCommand& c) { return cpbs(ctx->state(), c); });
    dispatcher.setHandler("+CPBR", [ctx](const AtCommand& c) { return cpbr(ctx->state(), c); });
    dispatcher.setHandler("+CPBW", [ctx](const AtCommand& c) { return cpbw(ctx->state(), c); });
    context.addScenarioSection("phonebook", loadPhonebook);
}

} // namespace modemsim
