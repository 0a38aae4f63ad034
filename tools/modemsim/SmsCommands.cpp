/*
 * Adds the SMS commands of the modem simulator to a dispatcher and the "sms" section to its
 * scenario loader. Every handler works by reference on the one SmsState inside the context's
 * ModemState, so a memory chosen with "+CPMS" or a value set with "+CNMI" steers later commands.
 * Commands that take a message answer with a prompt first, and their checks and storage of the
 * body run in a callback once the body arrives. Sent messages can loop back as scheduled events,
 * which also deliver the scenario's arrivals. Countdown fields in the state let a run force
 * failures or slow prompts a set number of times.
 */
#include "modemsim/SmsCommands.h"

#include "modemsim/CommandDispatcher.h"
#include "modemsim/ModemState.h"
#include "modemsim/SimContext.h"
#include "modemsim/SmsNetwork.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace modemsim {

namespace {

// TS 27.005 3.2.5 <err> values used here.
constexpr int kOperationNotAllowed = 302;
constexpr int kInvalidPduParameter = 304;
constexpr int kInvalidTextParameter = 305;
constexpr int kInvalidMemoryIndex = 321;
constexpr int kMemoryFull = 322;
// Answer of the forced failures counted by storageSelectErrors, deleteErrors, writeErrors and
// sendErrors500, so a client can tell them from a refused argument. "+CSCA" differs and fails with
// a plain ERROR.
constexpr int kUnknownError = 500;

struct Arg {
    std::string text;
    // Set once a quote was seen in the argument. The quotes themselves are dropped from text, so
    // this is the sole trace that "3" and 3 were written differently.
    bool quoted = false;
};

// Splits "a","b",3 on the commas outside quotes; nullopt on an unterminated quote.
std::optional<std::vector<Arg>> splitArgs(const std::string& args)
{
    std::vector<Arg> out;
    // No arguments gives an empty list, not a list with one empty argument; handlers test for that
    // separately.
    if (args.empty())
        return out;
    Arg current;
    bool inQuotes = false;
    for (char c : args) {
        if (c == '"') {
            inQuotes = !inQuotes;
            current.quoted = true;
        } else if (c == ',' && !inQuotes) {
            // exchange also resets the quoted flag, so it does not leak into the next argument.
            // For "a,b",3 the first comma is text and the second one splits, giving a,b (quoted)
            // and 3.
            out.push_back(std::exchange(current, {}));
        } else {
            current.text.push_back(c);
        }
    }
    if (inQuotes)
        return std::nullopt;
    // The last argument has no comma after it. A trailing comma therefore yields an empty
    // argument: 1, splits into 1 and an empty text.
    out.push_back(current);
    return out;
}

// Strict decimal parse: nullopt for a quoted or empty argument, for a value that overflows int and
// for trailing characters, so 12x is refused instead of read as 12. A leading minus is accepted,
// which is why callers check the lower bound too.
std::optional<int> toInt(const Arg& arg)
{
    if (arg.quoted || arg.text.empty())
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(arg.text.data(), arg.text.data() + arg.text.size(), value);
    if (ec != std::errc() || end != arg.text.data() + arg.text.size())
        return std::nullopt;
    return value;
}

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// The "<used>,<total>" pair of the "+CPMS" replies, for example 3,20 for three messages in a store
// of twenty.
std::string usage(const SmsStore& store)
{
    return std::to_string(store.used()) + "," + std::to_string(store.capacity);
}

// True for a non-empty run of four-digit groups that each start with 00. That limits it to
// characters that fit one byte, which is what fromUcs2Hex needs to turn each group into one char.
bool isUcs2Hex(const std::string& s)
{
    if (s.empty() || s.size() % 4 != 0)
        return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    for (std::size_t i = 0; i < s.size(); i += 4)
        if (s.compare(i, 2, "00") != 0)
            return false;
    return true;
}

// Call only after isUcs2Hex accepted the text: stoi throws on a non-hex group. The leading 00 of
// each group is skipped, so 002B0031 becomes +1.
std::string fromUcs2Hex(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); i += 4)
        out.push_back(static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16)));
    return out;
}

// Reverse of fromUcs2Hex, one group of four digits for each byte: 12 becomes 00310032.
std::string toUcs2Hex(const std::string& s)
{
    std::string out;
    for (unsigned char c : s)
        out += "00" + smspdu::toHex(std::string(1, static_cast<char>(c)));
    return out;
}

// TS 27.005 3.1: reading a received unread message makes it received read.
void markRead(SmsSlot& slot)
{
    if (slot.stat == RecUnread)
        slot.stat = RecRead;
}

// A prompt for a PDU body of `length` octets; `onTpdu` gets the TPDU when the body is well formed.
AtReply pduPrompt(SmsState& sms, int length, std::function<AtReply(const std::string& hex, const std::string& tpdu)> onTpdu)
{
    // The callback runs after the command handler has returned, so length and onTpdu are captured
    // by value. A body that does not match the announced length never reaches onTpdu.
    AtReply reply = AtReply::prompt([length, onTpdu](const std::string& body) {
        const auto tpdu = smspdu::splitBody(body, length);
        if (!tpdu)
            return AtReply::cmsError(kInvalidPduParameter);
        return onTpdu(body, *tpdu);
    });
    // Held prompts are used up before late ones, one per command. The counter drops when the
    // command is given, whether or not a body follows.
    if (sms.heldPrompts > 0) {
        --sms.heldPrompts;
        reply.heldUntilEscape = true;
        return reply;
    }
    if (sms.latePrompts > 0) {
        --sms.latePrompts;
        return std::move(reply).after(sms.promptDelay);
    }
    return reply;
}

// A constant instead of the host clock, so looped-back messages and reports carry the same time in
// every run.
SmsTimestamp nowStamp()
{
    return SmsTimestamp { 24, 6, 1, 12, 0, 0, 8 };
}

void registerStorage(CommandDispatcher& dispatcher, SmsState& sms)
{
    dispatcher.setHandler("+CPMS", [&sms](const AtCommand& command) {
        switch (command.kind) {
        case AtCommand::Kind::Set: {
            const auto args = splitArgs(command.args);
            if (!args || args->empty() || args->size() > 3)
                return AtReply::cmsError(kOperationNotAllowed);
            // Selections let through come first, then the failing ones. With 2 and 1, the first
            // two selections pass this step, the third fails with 500 and the fourth passes again.
            // The count is taken before the names are checked, so a selection with an unknown name
            // uses one up as well.
            if (sms.storageSelectsBeforeError > 0) {
                --sms.storageSelectsBeforeError;
            } else if (sms.storageSelectErrors > 0) {
                --sms.storageSelectErrors;
                return AtReply::cmsError(kUnknownError);
            }
            // Work on copies, so an unknown name in a later position leaves all three memories as
            // they were. Positions not given keep their current memory.
            std::string mems[3] = { sms.mem1, sms.mem2, sms.mem3 };
            for (std::size_t i = 0; i < args->size(); ++i) {
                const std::string& name = (*args)[i].text;
                // "SR", the status report store, can be chosen only as the first memory, the one
                // that is read and deleted from; writing and receiving take "SM" or "ME".
                const bool known = name == "SM" || name == "ME" || (i == 0 && name == "SR");
                if (!known)
                    return AtReply::cmsError(kOperationNotAllowed);
                mems[i] = name;
            }
            sms.mem1 = mems[0];
            sms.mem2 = mems[1];
            sms.mem3 = mems[2];
            // The set reply gives the counts alone, while the read reply below puts each memory's
            // name ahead of its counts.
            return AtReply::ok({ "+CPMS: " + usage(sms.stores[sms.mem1]) + "," + usage(sms.stores[sms.mem2]) + ","
                                 + usage(sms.stores[sms.mem3]) });
        }
        case AtCommand::Kind::Read:
            return AtReply::ok({ "+CPMS: " + quoted(sms.mem1) + "," + usage(sms.stores[sms.mem1]) + ","
                                 + quoted(sms.mem2) + "," + usage(sms.stores[sms.mem2]) + "," + quoted(sms.mem3) + ","
                                 + usage(sms.stores[sms.mem3]) });
        case AtCommand::Kind::Test:
            return AtReply::ok({ "+CPMS: (\"SM\",\"ME\",\"SR\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")" });
        case AtCommand::Kind::Exec:
            break;
        }
        return AtReply::error();
    });
}

// Set/read/test of a command holding a few small integers.
void registerIntegers(CommandDispatcher& dispatcher, const std::string& name, std::vector<int>& values,
                      std::vector<std::pair<int, int>> ranges, std::string testText)
{
    dispatcher.setHandler(name, [&values, ranges, testText, name](const AtCommand& command) {
        switch (command.kind) {
        case AtCommand::Kind::Set: {
            const auto args = splitArgs(command.args);
            if (!args || args->empty() || args->size() > ranges.size())
                return AtReply::cmsError(kOperationNotAllowed);
            // Changes go to a copy that replaces the values only after every argument passed, so a
            // bad third argument does not leave the first two applied.
            std::vector<int> next = values;
            for (std::size_t i = 0; i < args->size(); ++i) {
                // An omitted argument keeps its value: with 1,1,0 stored, setting 2,,2 gives
                // 2,1,2. Arguments missing at the end are kept the same way.
                if ((*args)[i].text.empty())
                    continue;
                const auto v = toInt((*args)[i]);
                if (!v || *v < ranges[i].first || *v > ranges[i].second)
                    return AtReply::cmsError(kOperationNotAllowed);
                next[i] = *v;
            }
            values = next;
            return AtReply::ok();
        }
        case AtCommand::Kind::Read: {
            std::string line = name + ": ";
            for (std::size_t i = 0; i < values.size(); ++i)
                line += (i ? "," : "") + std::to_string(values[i]);
            return AtReply::ok({ line });
        }
        case AtCommand::Kind::Test:
            return AtReply::ok({ name + ": " + testText });
        case AtCommand::Kind::Exec:
            break;
        }
        return AtReply::error();
    });
}

// The TE character set of "+CSCS" decides how "+CSCA" numbers are written.
bool smsCharsetIsUcs2(const ModemState& state)
{
    return state.charset.isUcs2();
}

// Single-value form of registerIntegers with an inclusive range lo to hi. Exactly one argument is
// required, and an empty one is refused instead of keeping the old value. The handler holds a
// reference to value, which must live as long as the dispatcher uses it.
void registerInteger(CommandDispatcher& dispatcher, const std::string& name, int& value, int lo, int hi)
{
    dispatcher.setHandler(name, [&value, name, lo, hi](const AtCommand& command) {
        switch (command.kind) {
        case AtCommand::Kind::Set: {
            const auto args = splitArgs(command.args);
            const auto v = args && args->size() == 1 ? toInt((*args)[0]) : std::nullopt;
            if (!v || *v < lo || *v > hi)
                return AtReply::cmsError(kOperationNotAllowed);
            value = *v;
            return AtReply::ok();
        }
        case AtCommand::Kind::Read:
            return AtReply::ok({ name + ": " + std::to_string(value) });
        case AtCommand::Kind::Test:
            return AtReply::ok({ name + ": (" + std::to_string(lo) + "-" + std::to_string(hi) + ")" });
        case AtCommand::Kind::Exec:
            break;
        }
        return AtReply::error();
    });
}

void registerServiceCentre(CommandDispatcher& dispatcher, SmsState& sms, ModemState& state)
{
    dispatcher.setHandler("+CSCA", [&sms, &state](const AtCommand& command) {
        const bool ucs2 = smsCharsetIsUcs2(state);
        // The plain form leaves out the quotes and ignores the character set, so it has to be
        // tested ahead of the normal read.
        if (command.kind == AtCommand::Kind::Read && sms.serviceCentrePlain)
            return AtReply::ok({ "+CSCA: " + sms.serviceCentre + "," + std::to_string(sms.serviceCentreType) });
        if (command.kind == AtCommand::Kind::Read) {
            const std::string number = ucs2 ? toUcs2Hex(sms.serviceCentre) : sms.serviceCentre;
            return AtReply::ok({ "+CSCA: " + quoted(number) + "," + std::to_string(sms.serviceCentreType) });
        }
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok();
        if (command.kind != AtCommand::Kind::Set)
            return AtReply::error();
        // Forced failures are counted before the arguments are parsed, so a malformed set command
        // uses one up too.
        if (sms.serviceCentreSetErrors > 0) {
            --sms.serviceCentreSetErrors;
            return AtReply::error();
        }
        const auto args = splitArgs(command.args);
        if (!args || args->empty() || args->size() > 2 || !(*args)[0].quoted)
            return AtReply::cmsError(kOperationNotAllowed);
        std::string number = (*args)[0].text;
        if (ucs2) {
            // With UCS2 selected, a number sent as plain digits is refused unless it happens to
            // have the hex form. An empty number is refused here as well, though the other
            // character sets accept one.
            if (!isUcs2Hex(number))
                return AtReply::cmsError(kOperationNotAllowed);
            number = fromUcs2Hex(number);
        }
        // A leading plus is not a digit and does not count towards the limit of 20, so the longest
        // number accepted is 21 characters with the plus.
        const std::size_t digitsFrom = !number.empty() && number[0] == '+' ? 1 : 0;
        if (number.size() - digitsFrom > 20)
            return AtReply::cmsError(kOperationNotAllowed);
        for (std::size_t i = digitsFrom; i < number.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(number[i])))
                return AtReply::cmsError(kOperationNotAllowed);
        // The type used when none is given: 145 marks an international number, 129 an unknown
        // numbering. An explicit type replaces it and is not compared with the plus sign.
        int type = digitsFrom ? 145 : 129;
        if (args->size() == 2) {
            const auto t = toInt((*args)[1]);
            if (!t || *t < 128 || *t > 255)
                return AtReply::cmsError(kOperationNotAllowed);
            type = *t;
        }
        // Both fields are written together after the last check, so a refused command leaves the
        // old number and type in place. The plus sign stays part of the stored number.
        sms.serviceCentre = number;
        sms.serviceCentreType = type;
        return AtReply::ok();
    });
}

void registerBroadcast(CommandDispatcher& dispatcher, SmsState& sms)
{
    dispatcher.setHandler("+CSCB", [&sms](const AtCommand& command) {
        if (command.kind == AtCommand::Kind::Read)
            return AtReply::ok({ "+CSCB: " + std::to_string(sms.cscbMode) + "," + quoted(sms.cscbMids) + ",\"\"" });
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok({ "+CSCB: (0,1)" });
        if (command.kind != AtCommand::Kind::Set)
            return AtReply::error();
        const auto args = splitArgs(command.args);
        if (!args || args->empty() || args->size() > 3)
            return AtReply::cmsError(kOperationNotAllowed);
        const auto mode = toInt((*args)[0]);
        if (!mode || (*mode != 0 && *mode != 1))
            return AtReply::cmsError(kOperationNotAllowed);
        sms.cscbMode = *mode;
        // With the mode alone, the stored identifiers stay. A third argument is accepted but not
        // kept, and the read reply reports that field as empty.
        if (args->size() > 1)
            sms.cscbMids = (*args)[1].text;
        return AtReply::ok();
    });
}

void registerReading(CommandDispatcher& dispatcher, SmsState& sms)
{
    dispatcher.setHandler("+CMGL", [&sms](const AtCommand& command) {
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok({ "+CMGL: (0-4)" });
        if (command.kind == AtCommand::Kind::Read)
            return AtReply::error();
        if (sms.cmgf != 0)
            return AtReply::cmsError(kOperationNotAllowed);  // text mode is not simulated for reading
        // Without an argument the list holds the received unread messages.
        int stat = RecUnread;
        if (command.kind == AtCommand::Kind::Set) {
            const auto args = splitArgs(command.args);
            const auto v = args && args->size() == 1 ? toInt((*args)[0]) : std::nullopt;
            if (!v || *v < 0 || *v > 4)
                return AtReply::cmsError(kInvalidPduParameter);
            stat = *v;
        }
        AtReply reply = AtReply::ok();
        // The slot is taken by reference so that markRead changes the store itself. 4 selects all
        // states; no match gives a bare OK.
        for (auto& [index, slot] : sms.stores[sms.mem1].entries) {
            if (stat != 4 && slot.stat != stat)
                continue;
            reply.lines.push_back("+CMGL: " + std::to_string(index) + "," + std::to_string(slot.stat) + ","
                                  + (slot.alpha.empty() ? "" : quoted(slot.alpha)) + "," + std::to_string(slot.tpduLength));
            reply.lines.push_back(slot.pdu);
            // Has to follow the header line, which reports the state from before this read.
            // Listing unread messages twice therefore gives nothing the second time, unless new
            // ones came in.
            markRead(slot);
        }
        return reply;
    });

    dispatcher.setHandler("+CMGR", [&sms](const AtCommand& command) {
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok();
        if (command.kind != AtCommand::Kind::Set)
            return AtReply::error();
        if (sms.cmgf != 0)
            return AtReply::cmsError(kOperationNotAllowed);
        const auto args = splitArgs(command.args);
        const auto index = args && args->size() == 1 ? toInt((*args)[0]) : std::nullopt;
        if (!index)
            return AtReply::cmsError(kInvalidMemoryIndex);
        auto& entries = sms.stores[sms.mem1].entries;
        auto it = entries.find(*index);
        if (it == entries.end())
            return AtReply::cmsError(kInvalidMemoryIndex);
        SmsSlot& slot = it->second;
        // The reply is built before markRead, so the first read of a message still shows it as
        // unread.
        AtReply reply = AtReply::ok({ "+CMGR: " + std::to_string(slot.stat) + ","
                                      + (slot.alpha.empty() ? "" : quoted(slot.alpha)) + ","
                                      + std::to_string(slot.tpduLength),
                                      slot.pdu });
        markRead(slot);
        return reply;
    });

    dispatcher.setHandler("+CMGD", [&sms](const AtCommand& command) {
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok({ "+CMGD: (1-" + std::to_string(sms.stores[sms.mem1].capacity) + "),(0-4)" });
        if (command.kind != AtCommand::Kind::Set)
            return AtReply::error();
        // Checked ahead of the arguments, so a forced failure deletes nothing, whatever the index
        // or flag.
        if (sms.deleteErrors > 0) {
            --sms.deleteErrors;
            return AtReply::cmsError(kUnknownError);
        }
        const auto args = splitArgs(command.args);
        if (!args || args->empty() || args->size() > 2)
            return AtReply::cmsError(kInvalidMemoryIndex);
        const auto index = toInt((*args)[0]);
        // A missing flag counts as 0, delete by index. A flag that is present but not a number
        // stays nullopt and is refused.
        const auto flag = args->size() == 2 ? toInt((*args)[1]) : std::optional<int>(0);
        if (!flag || *flag < 0 || *flag > 4)
            return AtReply::cmsError(kOperationNotAllowed);
        auto& entries = sms.stores[sms.mem1].entries;
        // Only flag 0 looks at the index, and an empty slot is an error. The other flags ignore
        // the index and succeed even if nothing matches.
        if (*flag == 0) {
            if (!index || entries.erase(*index) == 0)
                return AtReply::cmsError(kInvalidMemoryIndex);
            return AtReply::ok();
        }
        // TS 27.005 3.5.4: 1 read, 2 read and sent, 3 also unsent, 4 all.
        for (auto it = entries.begin(); it != entries.end();) {
            const int s = it->second.stat;
            // Each flag widens the one before it. Flag 2 drops read and sent messages and keeps
            // unsent and unread ones; unread messages go only with flag 4.
            const bool drop = *flag == 4 || s == RecRead || (*flag >= 2 && s == StoSent) || (*flag >= 3 && s == StoUnsent);
            // erase invalidates the erased iterator, so the loop continues from the one it returns
            // instead of incrementing.
            it = drop ? entries.erase(it) : std::next(it);
        }
        return AtReply::ok();
    });
}

void registerWriting(CommandDispatcher& dispatcher, SmsState& sms, SimContext& context)
{
    dispatcher.setHandler("+CMGW", [&sms](const AtCommand& command) {
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok();
        if (command.kind != AtCommand::Kind::Set || sms.cmgf != 0)
            return AtReply::cmsError(kInvalidPduParameter);
        const auto args = splitArgs(command.args);
        // The length is the octet count of the TPDU, from 1 to 164. It is checked before the
        // prompt, so a bad length is refused without waiting for a body.
        const auto length = args && !args->empty() && args->size() <= 2 ? toInt((*args)[0]) : std::nullopt;
        const auto stat = args && args->size() == 2 ? toInt((*args)[1]) : std::optional<int>(StoUnsent);
        if (!length || *length < 1 || *length > 164 || !stat || *stat < 0 || *stat > 3)
            return AtReply::cmsError(kInvalidPduParameter);
        // length and stat are copied as plain ints, since the optionals are gone by the time the
        // body arrives. Forced write errors and a full store thus show up after the body, not in
        // place of the prompt.
        return pduPrompt(sms, *length, [&sms, length = *length, stat = *stat](const std::string& hex, const std::string&) {
            if (sms.writeErrors > 0) {
                --sms.writeErrors;
                return AtReply::cmsError(kUnknownError);
            }
            SmsStore& store = sms.stores[sms.mem2];
            const int index = store.freeIndex();
            if (index < 0)
                return AtReply::cmsError(kMemoryFull);
            // Dereferencing fromHex relies on pduPrompt having accepted the body. The round trip
            // through bytes stores the hex in the form toHex writes, however the client typed it.
            store.entries[index] = SmsSlot { stat, smspdu::toHex(*smspdu::fromHex(hex)), length, {} };
            return AtReply::ok({ "+CMGW: " + std::to_string(index) });
        });
    });

    dispatcher.setHandler("+CMGS", [&sms, &context](const AtCommand& command) {
        if (command.kind == AtCommand::Kind::Test)
            return AtReply::ok();
        if (command.kind != AtCommand::Kind::Set)
            return AtReply::cmsError(kInvalidPduParameter);
        const auto args = splitArgs(command.args);
        if (!args || args->empty())
            return AtReply::cmsError(kInvalidPduParameter);
        if (sms.cmgf == 1) {
            // Text mode: AT+CMGS="<da>", then the text itself.
            if (!(*args)[0].quoted)
                return AtReply::cmsError(kInvalidTextParameter);
            // Text mode skips pduPrompt, so held and late prompts, forced send errors and loopback
            // do not apply to it.
            return AtReply::prompt([&sms](const std::string& text) {
                sms.sentTexts.push_back(text);
                // The reference is one octet, so the reply goes from 255 back to 0 while the
                // counter keeps rising. In PDU mode the reference comes from the submitted message
                // instead.
                return AtReply::ok({ "+CMGS: " + std::to_string(sms.nextReference++ & 0xFF) });
            });
        }
        const auto length = args->size() == 1 ? toInt((*args)[0]) : std::nullopt;
        if (!length || *length < 1 || *length > 164)
            return AtReply::cmsError(kInvalidPduParameter);
        return pduPrompt(sms, *length, [&sms, &context](const std::string&, const std::string& tpdu) {
            // A forced failure comes before the TPDU is read or recorded, so sentTpdus holds only
            // messages that were accepted.
            if (sms.sendErrors500 > 0) {
                --sms.sendErrors500;
                return AtReply::cmsError(kUnknownError);
            }
            const auto submit = smspdu::readSubmit(tpdu);
            if (!submit)
                return AtReply::cmsError(kInvalidPduParameter);
            sms.sentTpdus.push_back(smspdu::toHex(tpdu));
            if (sms.loopback) {
                const SmsPdu back = smspdu::deliverFromSubmit(*submit, sms.ownNumber, nowStamp(), sms.serviceCentre);
                // back is copied into the event because this callback has returned by the time it
                // runs. The 20 ms delay lets the reply to the command come first, as a network
                // answer would.
                context.schedule(std::chrono::milliseconds(20), [&context, back] {
                    SmsNetwork::receive(context, context.state(), back);
                });
                // The report is scheduled at 40 ms against 20 ms for the message, so the message
                // is due first. It repeats the reference and recipient of the submit, which lets a
                // client match it to what it sent.
                if (submit->statusReportRequest) {
                    IncomingStatusReport report;
                    report.messageReference = submit->messageReference;
                    report.recipient = submit->destination;
                    report.scts = report.discharge = nowStamp();
                    const SmsPdu pdu = smspdu::encodeStatusReport(report);
                    context.schedule(std::chrono::milliseconds(40), [&context, pdu] {
                        SmsState& s = context.state().sms;
                        // Reports go to "SR" whatever memories are selected. With that store full
                        // the report is dropped without a notice.
                        const int index = s.stores["SR"].freeIndex();
                        if (index < 0)
                            return;
                        s.stores["SR"].entries[index] = SmsSlot { RecUnread, pdu.hex, pdu.tpduLength, {} };
                        // The report is stored in any case; "+CDSI" is sent only if the fourth
                        // "+CNMI" value is 2. The size test keeps a shorter list from being read
                        // past its end.
                        if (s.cnmi.size() >= 4 && s.cnmi[3] == 2)
                            context.sendUnsolicited("+CDSI: \"SR\"," + std::to_string(index));
                    });
                }
            }
            return AtReply::ok({ "+CMGS: " + std::to_string(submit->messageReference) });
        });
    });
}

// An absent time gives a default timestamp, while a value that is present but malformed or not a
// string gives nullopt, so the caller can report it.
std::optional<SmsTimestamp> stampFrom(const QJsonValue& v)
{
    if (v.isUndefined())
        return SmsTimestamp {};
    // "yy/MM/dd,hh:mm:ss+zz", the text form of TS 27.005.
    const std::string s = v.toString().toStdString();
    SmsTimestamp t;
    char sign = '+';
    // All eight fields must convert, or the text is refused. For 24/06/01,12:00:00-08 the sign is
    // read on its own and the zone as 8, then negated to -8 quarters of an hour.
    if (std::sscanf(s.c_str(), "%2d/%2d/%2d,%2d:%2d:%2d%c%2d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &sign, &t.zoneQuarters) != 8)
        return std::nullopt;
    if (sign == '-')
        t.zoneQuarters = -t.zoneQuarters;
    return t;
}

// One message of the scenario: {"pdu", "length"} or {"from", "text", "dcs", "pid", "time", "concat"}.
std::optional<SmsPdu> messageFrom(const QJsonObject& m, std::string& error)
{
    // A given PDU wins over the descriptive keys and is passed on as written, with the length from
    // the scenario.
    if (m.contains("pdu")) {
        return SmsPdu { m.value("pdu").toString().toStdString(), m.value("length").toInt() };
    }
    IncomingSms sms;
    sms.originator = m.value("from").toString(QString::fromStdString(sms.originator)).toStdString();
    sms.alphanumeric = m.value("alphanumeric").toBool(false);
    sms.text = m.value("text").toString().toStdU16String();
    // Without "dcs" the text decides: 0x00, the 7-bit alphabet, if it can be written that way,
    // otherwise 0x08 for UCS2. An explicit value is used as it stands.
    sms.dcs = m.value("dcs").toInt(smspdu::toGsm7(sms.text) ? 0x00 : 0x08);
    sms.pid = m.value("pid").toInt(0);
    const auto stamp = stampFrom(m.value("time"));
    if (!stamp) {
        error = "bad \"time\" (want yy/MM/dd,hh:mm:ss+zz)";
        return std::nullopt;
    }
    sms.scts = *stamp;
    if (m.contains("concat")) {
        const QJsonObject c = m.value("concat").toObject();
        sms.concat = SmsConcat { c.value("ref").toInt(), c.value("total").toInt(1), c.value("seq").toInt(1),
                                 c.value("ref16").toBool(false) };
    }
    return smspdu::encodeDeliver(sms);
}

// Applies the section in a fixed order and returns at the first error. Settings, stored messages
// and scheduled arrivals handled before that point stay in effect.
std::string loadSection(const QJsonValue& section, ModemState& state, SimContext& context)
{
    if (!section.isObject())
        return "want an object";
    SmsState& sms = state.sms;
    const QJsonObject o = section.toObject();
    // Capacities come before the messages, since freeIndex decides from them whether a message
    // still fits. A name not yet known adds a store, which messages can then use.
    if (o.contains("capacities")) {
        const QJsonObject caps = o.value("capacities").toObject();
        for (auto it = caps.begin(); it != caps.end(); ++it)
            sms.stores[it.key().toStdString()].capacity = it.value().toInt();
    }
    if (o.contains("memories")) {
        const QJsonArray mems = o.value("memories").toArray();
        std::string* targets[3] = { &sms.mem1, &sms.mem2, &sms.mem3 };
        for (int i = 0; i < mems.size() && i < 3; ++i)
            *targets[i] = mems[i].toString().toStdString();
    }
    sms.cmgf = o.value("mode").toInt(sms.cmgf);
    sms.loopback = o.value("loopback").toBool(sms.loopback);
    if (o.contains("serviceCentre"))
        sms.serviceCentre = o.value("serviceCentre").toString().toStdString();
    for (const QJsonValue& v : o.value("messages").toArray()) {
        const QJsonObject m = v.toObject();
        std::string error;
        const auto pdu = messageFrom(m, error);
        if (!pdu)
            return error;
        const std::string store = m.value("store").toString("SM").toStdString();
        // find instead of the index operator, so a mistyped store name is reported and does not
        // create a new store.
        auto it = sms.stores.find(store);
        if (it == sms.stores.end())
            return "unknown store " + store;
        const int index = it->second.freeIndex();
        if (index < 0)
            return "store " + store + " is full";
        // Preloaded messages count as already read unless "stat" says otherwise, and they raise no
        // notification.
        it->second.entries[index] = SmsSlot { m.value("stat").toInt(RecRead), pdu->hex, pdu->tpduLength,
                                            m.value("alpha").toString().toStdString() };
    }
    for (const QJsonValue& v : o.value("arrivals").toArray()) {
        const QJsonObject m = v.toObject();
        std::string error;
        const auto pdu = messageFrom(m, error);
        if (!pdu)
            return error;
        // The delay counts from loading the scenario, one second by default. Arrivals take the
        // same receive path as looped-back messages, so both are treated alike.
        context.schedule(std::chrono::milliseconds(m.value("afterMs").toInt(1000)), [&context, p = *pdu] {
            SmsNetwork::receive(context, context.state(), p);
        });
    }
    return {};
}

} // namespace

// Call once while setting up. The handlers keep references into the context's state, so the
// context must outlive the dispatcher's use of them.
void registerSmsCommands(CommandDispatcher& dispatcher, SimContext& context)
{
    ModemState& state = context.state();
    SmsState& sms = state.sms;
    registerStorage(dispatcher, sms);
    registerInteger(dispatcher, "+CMGF", sms.cmgf, 0, 1);
    // One range per "+CNMI" value in order; the text repeats them for the test reply, so the two
    // must be changed together. The fourth, 0 to 2, is the one that controls "+CDSI".
    registerIntegers(dispatcher, "+CNMI", sms.cnmi, { { 0, 3 }, { 0, 3 }, { 0, 3 }, { 0, 2 }, { 0, 1 } },
                     "(0-3),(0-3),(0-3),(0-2),(0,1)");
    registerInteger(dispatcher, "+CMMS", sms.cmms, 0, 2);
    registerServiceCentre(dispatcher, sms, state);
    registerBroadcast(dispatcher, sms);
    registerReading(dispatcher, sms);
    registerWriting(dispatcher, sms, context);
    context.addScenarioSection("sms", [&context](const QJsonValue& section, ModemState& s) {
        return loadSection(section, s, context);
    });
}

} // namespace modemsim
