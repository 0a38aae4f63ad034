/*
 * Reads and writes the phone book stores of the modem and the SIM with AT commands. List, length
 * and write commands act on the selected store, so each operation selects its store first, and
 * those that carry names also set the UCS-2 character set. For each store the class remembers the
 * counters, the sorted places in use and whether that list is complete. GetList rebuilds this
 * state, UpdateItem and DeleteItem adjust it after the modem's "OK", and AddItem picks a free
 * place from it. The helpers near the end parse replies and convert text without sending anything.
 */
#include "AT_Sublayer/Utilities/PbUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/HexText.h"
#include "AT_Sublayer/Reply/ReplyReader.h"
#include "AT_Sublayer/Reply/TeCharSet.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>

namespace {

constexpr int kPbSelectTimeoutMs = 1000;
constexpr int kStorageQueryTimeoutMs = 1000;
constexpr int kLengthQueryTimeoutMs = 1000;
constexpr int kListTimeoutMs = 60000;
constexpr int kWriteTimeoutMs = 3000;
// With a one-second time-out for each attempt, a silent modem can hold SetStorage for about ten
// seconds.
constexpr int kSelectAttempts = 10;
// 145 is 0x91, whose bits under 0x70 read 0x10, the pattern DecodeItem takes as international; 129
// is 0x81, where those bits are 0.
constexpr int kInternationalType = 145;
constexpr int kUnknownType = 129;

// The modem answered the selection and refused it (an error, or "+CME ERROR:" text), as opposed
// to a time-out or a cancel, which say nothing about the store.
bool isRefusal(int result)
{
    return result == AtResult::Failure || (result >= 5 && result <= 24);
}

bool isHexText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return hexDigitValue(c) >= 0; });
}

// Numbers may hold the characters the contacts module lets a user type; an empty number is a
// name-only entry.
bool isSendableNumber(const std::string& number)
{
    return number.empty() || (AtArgument::isSafeQuoted(number) && AtArgument::isDialString(number, "tT"));
}

bool isSendableName(const std::wstring& name)
{
    // The test looks at the name before WStringToBcd turns it into hex, so a name with a quote, a
    // line end, Ctrl-Z or Esc is refused before any command goes out.
    for (wchar_t c : name) {
        if (c == L'"' || c == L'\r' || c == L'\n' || c == 0x1A || c == 0x1B)
            return false;
    }
    return true;
}

} // namespace

CPbUtility::CPbUtility(Edition edition) : m_edition(edition) {}

// ---- store selection and character set ----

// One selection command: its own result, and whether the reply held "OK".
int CPbUtility::SetStorageOnce(int store, bool& ok)
{
    // A request for the modem store selects the SIM when usesMe() is false.
    const char* cmd = store != kStoreSim && usesMe() ? "AT+CPBS=\"ME\"\r" : "AT+CPBS=\"SM\"\r";
    AtResponse reply;
    const int result = WriteComm(reply, cmd, nullptr, kPbSelectTimeoutMs);
    // A successful transfer only means that a reply came; `ok` also needs the reply itself to
    // report success.
    ok = result == AtResult::Success && ReplyReader::succeeded(reply);
    return result;
}

int CPbUtility::SetStorageEditionC(int store, bool retry)
{
    bool ok = false;
    const int result = SetStorageOnce(store, ok);
    if (ok)
        return AtResult::Success;
    // Without `retry` every failure becomes Failure, a time-out included. With it, the caller
    // learns whether the modem was silent, busy or returned an error of its own.
    if (!retry)
        return AtResult::Failure;
    if (result == AtResult::Timeout)
        return kStoreNoAnswer;
    // Errors of the transfer keep their own code; only a reply that arrived without "OK" counts as
    // busy.
    if (result != AtResult::Success)
        return result;
    // Answered without "OK": the SIM is busy for a moment.
    return kStoreBusy;
}

// Turns the two codes that only SetStorageEditionC creates back into ordinary results: busy
// becomes Failure and no answer becomes Timeout. Any other value passes through.
int CPbUtility::FinalResult(int result)
{
    if (result == kStoreBusy)
        return AtResult::Failure;
    if (result == kStoreNoAnswer)
        return AtResult::Timeout;
    return result;
}

int CPbUtility::SetStorage(int store, bool retry)
{
    // Edition C makes a single attempt and leaves repeating to the caller; `retry` has no effect
    // in the other editions, which repeat here. DeleteItem passes the busy and no-answer codes on
    // unchanged, so its caller must expect them.
    if (m_edition == Edition::C)
        return SetStorageEditionC(store, retry);
    int result = AtResult::Failure;
    for (int attempt = 0; attempt < kSelectAttempts; ++attempt) {
        bool ok = false;
        result = SetStorageOnce(store, ok);
        if (ok)
            return AtResult::Success;
        // A reply without "OK" still has the result Success. It is changed here so that ten such
        // replies do not end the loop as a successful selection.
        if (result == AtResult::Success)
            result = AtResult::Failure;
    }
    return result;
}

int CPbUtility::SelectTeCharacterSet(int id, int codePage, int part)
{
    const auto set = TeCharSet::text(id, codePage, part);
    if (!set)
        return AtResult::Failure;
    const std::string cmd = "AT+CSCS=\"" + *set + "\"\r";
    AtResponse reply;
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kPbSelectTimeoutMs);
    // Each kind of failure, a time-out included, is reported as Failure.
    return result == AtResult::Success && ReplyReader::succeeded(reply) ? AtResult::Success : AtResult::Failure;
}

void CPbUtility::Log(const std::string& text) const
{
    if (m_log)
        m_log(text);
    else
        std::cerr << "Phonebook: " << text << '\n';
}

const char* CPbUtility::storeName(int store) const
{
    return store != kStoreSim && usesMe() ? "ME" : "SM";
}

int CPbUtility::SelectForReading(int store)
{
    const int result = SetStorage(store);
    const int s = slot(store);
    // Only a refusal makes the store unavailable. After a time-out or a cancel it still counts as
    // available, and the old counters stay.
    m_available[s] = result == AtResult::Success || !isRefusal(result);
    if (!m_available[s]) {
        m_used[s] = 0;
        m_total[s] = 0;
        Log(std::string("store ") + storeName(store) + " cannot be selected; reported as unavailable");
    }
    return result;
}

// ---- counters and limits ----

int CPbUtility::GetStorageInfo(int store)
{
    if (!validStore(store))
        return AtResult::Failure;
    // "AT+CPBS?" reports on the store selected at that moment, so the selection has to come first.
    int result = SelectForReading(store);
    if (result != AtResult::Success)
        return result;
    AtResponse reply;
    result = WriteComm(reply, "AT+CPBS?\r", "+CPBS: ", kStorageQueryTimeoutMs);
    if (result != AtResult::Success)
        return result;
    int used = 0;
    int total = 0;
    // The reply is parsed into locals, so a bad one leaves the counters of the last good query in
    // place.
    if (!ReplyReader::succeeded(reply) || ParseStorageReply(reply, used, total) != AtResult::Success)
        return AtResult::Failure;
    m_used[slot(store)] = used;
    m_total[slot(store)] = total;
    return AtResult::Success;
}

int CPbUtility::GetStorageInfo(TPbStorageInfo& info)
{
    bool meRead = false;
    if (usesMe()) {
        // Edition A does not make the modem store's failure the caller's concern; the others do,
        // unless the modem has no such store (then it counts as empty and full).
        const int result = GetStorageInfo(kStoreMe);
        meRead = result == AtResult::Success;
        // When the modem store has been refused, SelectForReading has set its counters to zero,
        // and those zeros are what the caller gets.
        if (!meRead && m_edition != Edition::A && storeAvailable(kStoreMe))
            return result;
        info.meTotal = m_total[1];
        info.meUsed = m_used[1];
    }
    const int result = GetStorageInfo(kStoreSim);
    // A SIM failure is tolerated only when the SIM was refused and the modem store was read;
    // otherwise the caller would get figures for no store at all.
    if (result != AtResult::Success && (storeAvailable(kStoreSim) || !meRead))
        return result;
    info.simTotal = m_total[0];
    info.simUsed = m_used[0];
    return AtResult::Success;
}

int CPbUtility::GetMaxLengthPair(int& nameLength, int& numberLength)
{
    // The reply describes the selected store, so the caller must select it first. A reply that
    // gives no lengths leaves both arguments as they were, which is why GetConstraint starts them
    // at 0.
    AtResponse reply;
    const int result = WriteComm(reply, "AT+CPBR=?\r", "+CPBR: ", kLengthQueryTimeoutMs);
    if (result != AtResult::Success)
        return result;
    return ParseMaxLengthPair(reply, nameLength, numberLength);
}

int CPbUtility::GetConstraint(TPbConstraint& constraint)
{
    int simName = 0, simNumber = 0, meName = 0, meNumber = 0;
    // A modem without the ME phonebook still has the SIM's limits: a refused ME selection leaves
    // the ME lengths out when the SIM's were read.
    if (m_edition == Edition::A) {
        int result = SelectForReading(kStoreSim);
        if (result == AtResult::Success)
            result = GetMaxLengthPair(simName, simNumber);
        if (usesMe()) {
            // `result` is used again for the modem store below, so the SIM's outcome is saved
            // first. If the modem store's limits are read, an earlier SIM failure is no longer
            // reported.
            const bool simRead = result == AtResult::Success;
            result = SelectForReading(kStoreMe);
            if (result == AtResult::Success)
                result = GetMaxLengthPair(meName, meNumber);
            else if (storeAvailable(kStoreMe) || !simRead)
                return result;
            else
                result = AtResult::Success;
        }
        if (result != AtResult::Success)
            return result;
    } else {
        // The SIM part is best effort; the modem store's limits are required where it exists.
        const bool simRead =
            SelectForReading(kStoreSim) == AtResult::Success && GetMaxLengthPair(simName, simNumber) == AtResult::Success;
        int result = SelectForReading(kStoreMe);
        if (result != AtResult::Success && (storeAvailable(kStoreMe) || !simRead))
            return result;
        if (result == AtResult::Success) {
            result = GetMaxLengthPair(meName, meNumber);
            if (result != AtResult::Success)
                return result;
        }
    }
    // The caller's structure is reset only once all required reads have succeeded, so a failure
    // leaves it untouched. A length of 0 means not known: its mask bit stays clear and the field
    // keeps its default.
    constraint = TPbConstraint {};
    if (simName) {
        constraint.simNameLength = simName;
        constraint.mask |= TPbConstraint::SimName;
    }
    if (simNumber) {
        constraint.simNumberLength = simNumber;
        constraint.mask |= TPbConstraint::SimNumber;
    }
    if (meName) {
        constraint.meNameLength = meName;
        constraint.mask |= TPbConstraint::MeName;
    }
    if (meNumber) {
        constraint.meNumberLength = meNumber;
        constraint.mask |= TPbConstraint::MeNumber;
    }
    return AtResult::Success;
}

int CPbUtility::GetConstraintEx(TPbConstraint& constraint, bool useME)
{
    // The choice stays in m_useME after this call and is not put back if GetConstraint fails.
    m_useME = useME;
    return GetConstraint(constraint);
}

// ---- lists ----

int CPbUtility::GetList(int store, std::vector<TPbBaseItem>& list)
{
    if (!validStore(store))
        return AtResult::Failure;
    const int s = slot(store);
    list.clear();
    m_indices[s].clear();
    // What was known is dropped before the modem is asked. If a later step fails, AddItem sees an
    // unknown list and does not choose a place from old data.
    m_listKnown[s] = false;

    int result = GetStorageInfo(store);
    if (result != AtResult::Success)
        return result;
    // An empty store is a complete list with no places in use, so an add can follow without a
    // listing.
    if (m_used[s] == 0) {
        m_listKnown[s] = true;
        return AtResult::Success;
    }
    result = SelectTeCharacterSet(TeCharSet::Ucs2, 0, 0);
    if (result != AtResult::Success)
        return result;

    char cmd[48];
    // The range runs from place 1 to the capacity that GetStorageInfo has just read for this
    // store.
    std::snprintf(cmd, sizeof cmd, "AT+CPBR=%d,%d\r", 1, m_total[s]);
    AtResponse reply;
    result = WriteComm(reply, cmd, nullptr, kListTimeoutMs);
    if (result != AtResult::Success)
        return result;
    // A refused listing is no empty store: its entries are merely unknown.
    if (!ReplyReader::succeeded(reply))
        return GetErrorCode(reply);
    TPbSkippedEntries skipped;
    ParseListReply(reply, list, skipped);
    if (skipped.count() > 0) {
        Log(std::string("store ") + storeName(store) + ": " + std::to_string(skipped.count()) +
            " entries could not be read and are left out of the list");
    }

    // An entry left out still takes its place; one whose place is unknown makes every place
    // uncertain, so an add must not guess.
    for (const TPbBaseItem& item : list)
        m_indices[s].push_back(item.index);
    m_indices[s].insert(m_indices[s].end(), skipped.indices.begin(), skipped.indices.end());
    // Sorting and removing duplicates is required: ChooseNewIndex looks for gaps between
    // neighbours and UpdateItem uses a binary search. Entries at 1 and 3 with an unreadable one at
    // 2 give 1, 2, 3, so place 2 is not offered as free.
    std::sort(m_indices[s].begin(), m_indices[s].end());
    m_indices[s].erase(std::unique(m_indices[s].begin(), m_indices[s].end()), m_indices[s].end());
    m_listKnown[s] = skipped.withoutIndex == 0;
    return AtResult::Success;
}

int CPbUtility::InitList(std::vector<TPbItem>& list)
{
    // A store the modem refuses to select is left out; any other failure fails the list, and so
    // does having no store at all.
    std::vector<TPbBaseItem> sim;
    std::vector<TPbBaseItem> me;
    const int simResult = GetList(kStoreSim, sim);
    if (simResult != AtResult::Success && storeAvailable(kStoreSim))
        return simResult;
    const int meResult = GetList(kStoreMe, me);
    if (meResult != AtResult::Success) {
        if (storeAvailable(kStoreMe))
            return meResult;
        // Both stores were refused, so the SIM's error is returned instead of an empty list.
        if (simResult != AtResult::Success)
            return simResult;
    }
    // The caller's list is replaced only now, so every failure above leaves it as it was. A
    // refused store adds nothing, since GetList has already emptied its list.
    list.clear();
    list.reserve(sim.size() + me.size());
    for (TPbBaseItem& item : sim)
        list.push_back({ kStoreSim, std::move(item) });
    for (TPbBaseItem& item : me)
        list.push_back({ kStoreMe, std::move(item) });
    return AtResult::Success;
}

// ---- writing ----

int CPbUtility::UpdateItem(const TPbItem& item)
{
    const TPbBaseInfo& info = item.item.info;
    if (!validStore(item.store) || item.item.index < 1 || !isSendableNumber(info.number) || !isSendableName(info.name))
        return AtResult::Failure;
    std::string name;
    // The name is encoded before the first command, so one that cannot be written in 16-bit units
    // fails without changing the modem's character set or store.
    if (WStringToBcd(info.name, name) != AtResult::Success)
        return AtResult::Failure;

    int result = SelectTeCharacterSet(TeCharSet::Ucs2, 0, 0);
    if (result != AtResult::Success)
        return result;
    result = SetStorage(item.store);
    if (result != AtResult::Success)
        return result;

    const int type = info.number.find('+') != std::string::npos ? kInternationalType : kUnknownType;
    std::string cmd = "AT+CPBW=" + std::to_string(item.item.index) + ",\"" + info.number + "\"," +
                      std::to_string(type) + ",\"" + name + "\"\r";
    // Pause letters go out in upper case, as the modem expects.
    for (char& c : cmd) {
        // Only the number can change here, because the command and the hex name are already in
        // upper case.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    AtResponse reply;
    // Any failure to exchange the command is reported as Timeout, whatever code WriteComm gave.
    if (WriteComm(reply, cmd.c_str(), nullptr, kWriteTimeoutMs) != AtResult::Success)
        return AtResult::Timeout;
    if (!ReplyReader::succeeded(reply))
        return AtResult::Failure;

    // A write to a free place fills it, so a later add does not pick it again.
    const int s = slot(item.store);
    auto& indices = m_indices[s];
    // The binary search relies on the sorted order, and inserting at `at` keeps it. With places 1,
    // 2, 4 in use, a write to 3 gives 1, 2, 3, 4 and raises the count by one; a write to 2
    // replaces an entry and changes neither.
    auto at = std::lower_bound(indices.begin(), indices.end(), item.item.index);
    if (m_listKnown[s] && (at == indices.end() || *at != item.item.index)) {
        indices.insert(at, item.item.index);
        ++m_used[s];
    }
    return AtResult::Success;
}

int CPbUtility::AddItem(const TPbNewItem& item, int& index)
{
    // For a new entry `index` names the store; the place is chosen below and handed back through
    // the separate `index` argument.
    const int store = item.index;
    if (!validStore(store) || !isSendableNumber(item.info.number) || !isSendableName(item.info.name))
        return AtResult::Failure;
    const int s = slot(store);
    // The free places are only known from a listing that succeeded and placed every entry;
    // without one an add could overwrite an entry.
    if (!m_listKnown[s]) {
        std::vector<TPbBaseItem> list;
        const int result = GetList(store, list);
        if (result != AtResult::Success)
            return result;
        // GetList can succeed and still leave the places uncertain, when an entry had no readable
        // index. The add is then refused.
        if (!m_listKnown[s])
            return AtResult::Failure;
    }
    // This also refuses a store whose capacity is 0. The test comes before the place is chosen,
    // because ChooseNewIndex knows no upper limit.
    if (m_used[s] >= m_total[s])
        return AtResult::Failure;

    TPbItem entry;
    entry.store = store;
    entry.item.index = ChooseNewIndex(m_indices[s]);
    entry.item.info = item.info;
    // UpdateItem records the new place and raises the count, so neither is done here.
    const int result = UpdateItem(entry);
    if (result != AtResult::Success)
        return result;
    index = entry.item.index;
    return AtResult::Success;
}

int CPbUtility::DeleteItem(int store, int index)
{
    if (!validStore(store))
        return AtResult::Failure;
    int result = SetStorage(store, true);
    if (result != AtResult::Success)
        return result;
    // "AT+CPBW" with an index and no further fields erases that place. No text is sent, so the
    // character set does not matter.
    const std::string cmd = "AT+CPBW=" + std::to_string(index) + "\r";
    AtResponse reply;
    result = WriteComm(reply, cmd.c_str(), nullptr, kWriteTimeoutMs);
    if (result != AtResult::Success)
        return result;
    if (!ReplyReader::succeeded(reply))
        return AtResult::Failure;

    const int s = slot(store);
    auto& indices = m_indices[s];
    auto at = std::find(indices.begin(), indices.end(), index);
    const bool wasUsed = at != indices.end();
    if (wasUsed)
        indices.erase(at);
    // Erasing a place known to be empty leaves the count alone. With an incomplete list the entry
    // may have existed, so the count drops by one, but not below 0.
    if ((wasUsed || !m_listKnown[s]) && m_used[s] > 0)
        --m_used[s];
    return AtResult::Success;
}

// ---- pure helpers ----

int CPbUtility::ChooseNewIndex(const std::vector<int>& indicesInUse)
{
    // Takes the lowest free place and needs a sorted list without duplicates. An empty list or 2,
    // 3 gives 1, the list 1, 2, 5 gives 3, and 1, 2, 3 gives 4.
    if (indicesInUse.empty() || indicesInUse.front() != 1)
        return 1;
    for (std::size_t i = 1; i < indicesInUse.size(); ++i) {
        if (indicesInUse[i] > indicesInUse[i - 1] + 1)
            return indicesInUse[i - 1] + 1;
    }
    return indicesInUse.back() + 1;
}

int CPbUtility::BcdToDec(char c)
{
    return hexDigitValue(c);
}

int CPbUtility::WStringToBcd(std::wstring_view src, std::string& dst)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(src.size() * 4);
    for (wchar_t unit : src) {
        const auto value = static_cast<unsigned long>(unit);
        // Where wchar_t is wider than 16 bits, a character above 0xFFFF does not fit four digits
        // and is refused, not split. `dst` is left unchanged then.
        if (unit < 0 || value > 0xFFFF)
            return AtResult::Failure;
        // The highest four bits go first, so "A" (0x41) becomes "0041".
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(digits[(value >> shift) & 0xF]);
    }
    dst = std::move(out);
    return AtResult::Success;
}

int CPbUtility::BcdToWString(std::string_view src, std::wstring& dst, std::size_t maxUnits)
{
    // Digits beyond the last whole group of four are ignored: ten digits give two units.
    // `maxUnits` cuts longer text without an error.
    const std::size_t units = std::min(maxUnits, src.size() / 4);
    std::wstring out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = BcdToDec(src[i * 4 + k]);
            if (digit < 0)
                return AtResult::Failure;
            // Any character that is not a hex digit fails the whole text, and `dst` is written
            // only after the loop, so it keeps its old value.
            value = value * 16 + digit;
        }
        out.push_back(static_cast<wchar_t>(value));
    }
    dst = std::move(out);
    return AtResult::Success;
}

void CPbUtility::ExtractString(std::string_view src, int n, std::string& dst)
{
    // A count below 1 gives an empty string, and one beyond the end gives all of `src`, since
    // substr stops there.
    dst = n < 1 ? std::string() : std::string(src.substr(0, static_cast<std::size_t>(n)));
}

int CPbUtility::DecodeItem(std::string_view line, TPbBaseItem& item)
{
    // Reads the fields in the order index, number, type, name, each call going on where the last
    // one stopped. `item` is filled only at the end, so a line that fails halfway does not change
    // it.
    FieldReader fields(line);
    int index = 0;
    if (!fields.nextNumber(index) || index < 1)
        return AtResult::Failure;
    std::string_view numberField;
    if (!fields.nextString(numberField))
        return AtResult::Failure;
    std::string number(numberField);

    int type = 0;
    if (fields.nextNumber(type)) {
        // Type of number 001 (international): the "+" is implied by the type.
        if ((type & 0x70) == 0x10 && number.find('+') == std::string::npos)
            number.insert(number.begin(), '+');
    } else if (!fields.nextEmpty()) {
        // A type that is neither a number nor empty means the line is not laid out as expected, so
        // the name is not read either.
        return AtResult::Failure;
    }
    // An empty type is the default one by the number's "+", which the number already shows.

    std::string_view nameField;
    if (!fields.nextString(nameField))
        return AtResult::Failure;
    std::wstring name;
    if (!isHexText(nameField))
        name = TeCharSet::plainText(nameField); // a modem that ignored "UCS2" and wrote the name
    else if (nameField.size() >= 4 && BcdToWString(nameField, name) != AtResult::Success)
        return AtResult::Failure;

    item.index = index;
    item.info.number = std::move(number);
    item.info.name = std::move(name);
    return AtResult::Success;
}

int CPbUtility::ParseStorageReply(const AtResponse& reply, int& used, int& total)
{
    const auto payload = ReplyReader::payload(reply, "+CPBS");
    if (!payload)
        return AtResult::Failure;
    FieldReader fields(*payload);
    std::string_view store;
    int u = 0;
    int t = 0;
    // Both counts must be present and not negative. The store name is read only to step over it,
    // and the outputs are set together or not at all.
    if (!fields.nextString(store) || !fields.nextNumber(u) || !fields.nextNumber(t) || u < 0 || t < 0)
        return AtResult::Failure;
    used = u;
    total = t;
    return AtResult::Success;
}

int CPbUtility::ParseMaxLengthPair(const AtResponse& reply, int& nameLength, int& numberLength)
{
    const auto payload = ReplyReader::payload(reply, "+CPBR");
    if (!payload)
        return AtResult::Failure;
    FieldReader fields(*payload);
    // The number length comes before the name length: "(1-250),40,14" gives numberLength 40 and
    // nameLength 14. A reply with only the range is a success that sets neither.
    fields.skipField(); // the range of indices
    if (fields.atEnd())
        return AtResult::Success;
    int value = 0;
    if (fields.nextNumber(value)) {
        numberLength = value;
    } else if (fields.nextEmpty()) {
        numberLength = 0; // no number length given: the modem sets no limit we know of
    } else {
        nameLength = 0;
        return AtResult::Success;
    }
    if (fields.atEnd())
        return AtResult::Success;
    nameLength = fields.nextNumber(value) ? value : 0;
    return AtResult::Success;
}

int CPbUtility::ParseListReply(const AtResponse& reply, std::vector<TPbBaseItem>& list)
{
    TPbSkippedEntries skipped;
    // The places of skipped entries are lost here, so a caller that has to choose free places
    // needs the other overload.
    return ParseListReply(reply, list, skipped);
}

int CPbUtility::ParseListReply(const AtResponse& reply, std::vector<TPbBaseItem>& list, TPbSkippedEntries& skipped)
{
    list.clear();
    skipped = TPbSkippedEntries {};
    for (std::string_view line : ReplyReader::payloads(reply, "+CPBR")) {
        TPbBaseItem item;
        if (DecodeItem(line, item) == AtResult::Success) {
            list.push_back(std::move(item));
            continue;
        }
        // A second reader starts again at the beginning of the line to save the index of an entry
        // that did not decode. A line with index 7 and a broken name still marks place 7 as taken;
        // without a usable index it is only counted.
        FieldReader fields(line);
        int index = 0;
        if (fields.nextNumber(index) && index >= 1)
            skipped.indices.push_back(index);
        else
            ++skipped.withoutIndex;
    }
    // Lines that cannot be read do not fail the call, so the caller must look at `skipped`. A
    // reply without entries gives an empty list.
    return AtResult::Success;
}
