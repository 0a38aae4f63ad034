#include "AT_Sublayer/Utilities/PbUtility.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Reply/AtArgument.h"
#include "AT_Sublayer/Reply/HexText.h"
#include "AT_Sublayer/Reply/ReplyScan.h"
#include "AT_Sublayer/Reply/TeCharSet.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

using ReplyScan::readInt;

namespace {

constexpr int kSelectTimeoutMs = 1000;
constexpr int kStorageQueryTimeoutMs = 1000;
constexpr int kLengthQueryTimeoutMs = 1000;
constexpr int kListTimeoutMs = 60000;
constexpr int kWriteTimeoutMs = 3000;
constexpr int kSelectAttempts = 10;
constexpr int kSelectAttemptsEditionC = 30;
constexpr int kBusyPauseMs = 1000;
constexpr int kInternationalType = 145;
constexpr int kUnknownType = 129;

bool hasOk(std::string_view reply)
{
    return reply.find("OK") != std::string_view::npos;
}

// Numbers may hold the characters the contacts module lets a user type; an empty number is a
// name-only entry.
bool isSendableNumber(const std::string& number)
{
    return number.empty() || (AtArgument::isSafeQuoted(number) && AtArgument::isDialString(number, "tT"));
}

bool isSendableName(const std::wstring& name)
{
    for (wchar_t c : name) {
        if (c == L'"' || c == L'\r' || c == L'\n' || c == 0x1A || c == 0x1B)
            return false;
    }
    return true;
}

} // namespace

CPbUtility::CPbUtility(Edition edition)
    : m_edition(edition), m_pause([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
}

// ---- store selection and character set ----

// One selection command: its own result, and whether the reply held "OK".
int CPbUtility::SetStorageOnce(int store, bool& ok)
{
    const char* cmd = store != kStoreSim && usesMe() ? "AT+CPBS=\"ME\"\r" : "AT+CPBS=\"SM\"\r";
    std::string reply;
    const int result = WriteComm(reply, cmd, nullptr, kSelectTimeoutMs, { "OK", "ERROR", "+CME ERROR:" });
    ok = result == AtResult::Success && hasOk(reply);
    return result;
}

int CPbUtility::SetStorageEditionC(int store, bool retry)
{
    bool ok = false;
    if (!retry) {
        SetStorageOnce(store, ok);
        return ok ? AtResult::Success : AtResult::Failure;
    }
    int result = AtResult::Failure;
    for (int attempt = 0; attempt < kSelectAttemptsEditionC; ++attempt) {
        result = SetStorageOnce(store, ok);
        if (ok)
            return AtResult::Success;
        if (result == AtResult::Timeout)
            continue;
        if (result != AtResult::Success)
            return result;
        // Answered without "OK": the SIM is busy for a moment.
        result = AtResult::Failure;
        if (attempt + 1 < kSelectAttemptsEditionC)
            m_pause(kBusyPauseMs);
    }
    return result;
}

int CPbUtility::SetStorage(int store, bool retry)
{
    if (m_edition == Edition::C)
        return SetStorageEditionC(store, retry);
    int result = AtResult::Failure;
    for (int attempt = 0; attempt < kSelectAttempts; ++attempt) {
        bool ok = false;
        result = SetStorageOnce(store, ok);
        if (ok)
            return AtResult::Success;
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
    std::string reply;
    const int result = WriteComm(reply, cmd.c_str(), nullptr, kSelectTimeoutMs, { "OK", "ERROR", "+CME ERROR:" });
    return result == AtResult::Success && hasOk(reply) ? AtResult::Success : AtResult::Failure;
}

// ---- counters and limits ----

int CPbUtility::GetStorageInfo(int store)
{
    if (!validStore(store))
        return AtResult::Failure;
    int result = SetStorage(store);
    if (result != AtResult::Success)
        return result;
    std::string reply;
    result = WriteComm(reply, "AT+CPBS?\r", "+CPBS: ", kStorageQueryTimeoutMs, { "OK", "ERROR", "+CME ERROR:" });
    if (result != AtResult::Success)
        return result;
    int used = 0;
    int total = 0;
    if (ParseStorageReply(reply, used, total) != AtResult::Success)
        return AtResult::Failure;
    m_used[slot(store)] = used;
    m_total[slot(store)] = total;
    return AtResult::Success;
}

int CPbUtility::GetStorageInfo(TPbStorageInfo& info)
{
    if (m_edition == Edition::A) {
        if (usesMe()) {
            GetStorageInfo(kStoreMe); // the modem store's failure is not the caller's concern here
            info.meTotal = m_total[1];
            info.meUsed = m_used[1];
        }
    } else {
        const int result = GetStorageInfo(kStoreMe);
        if (result != AtResult::Success)
            return result;
        info.meTotal = m_total[1];
        info.meUsed = m_used[1];
    }
    const int result = GetStorageInfo(kStoreSim);
    if (result != AtResult::Success)
        return result;
    info.simTotal = m_total[0];
    info.simUsed = m_used[0];
    return AtResult::Success;
}

int CPbUtility::GetMaxLengthPair(int& nameLength, int& numberLength)
{
    std::string reply;
    const int result = WriteComm(reply, "AT+CPBR=?\r", "+CPBR: ", kLengthQueryTimeoutMs, { "OK", "ERROR", "+CME ERROR:" });
    if (result != AtResult::Success)
        return result;
    return ParseMaxLengthPair(reply, nameLength, numberLength);
}

int CPbUtility::GetConstraint(TPbConstraint& constraint)
{
    int simName = 0, simNumber = 0, meName = 0, meNumber = 0;
    if (m_edition == Edition::A) {
        int result = SetStorage(kStoreSim);
        if (result == AtResult::Success)
            result = GetMaxLengthPair(simName, simNumber);
        if (usesMe()) {
            result = SetStorage(kStoreMe);
            if (result != AtResult::Success)
                return result;
            result = GetMaxLengthPair(meName, meNumber);
        }
        if (result != AtResult::Success)
            return result;
    } else {
        // The SIM part is best effort; the modem store's limits are required.
        if (SetStorage(kStoreSim) == AtResult::Success)
            GetMaxLengthPair(simName, simNumber);
        int result = SetStorage(kStoreMe);
        if (result != AtResult::Success)
            return result;
        result = GetMaxLengthPair(meName, meNumber);
        if (result != AtResult::Success)
            return result;
    }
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
    m_listKnown[s] = false;

    int result = GetStorageInfo(store);
    if (result != AtResult::Success)
        return result;
    if (m_used[s] == 0) {
        m_listKnown[s] = true;
        return AtResult::Success;
    }
    result = SelectTeCharacterSet(TeCharSet::Ucs2, 0, 0);
    if (result != AtResult::Success)
        return result;

    char cmd[48];
    std::snprintf(cmd, sizeof cmd, "AT+CPBR=%d,%d\r", 1, m_total[s]);
    std::string reply;
    result = WriteComm(reply, cmd, nullptr, kListTimeoutMs, { "OK", "ERROR", "+CME ERROR:" });
    if (result != AtResult::Success)
        return result;
    // A refused listing is no empty store: its entries are merely unknown.
    if (!hasOk(reply))
        return GetErrorCode(reply);
    result = ParseListReply(reply, list);
    if (result != AtResult::Success)
        return result;

    for (const TPbBaseItem& item : list)
        m_indices[s].push_back(item.index);
    std::sort(m_indices[s].begin(), m_indices[s].end());
    m_indices[s].erase(std::unique(m_indices[s].begin(), m_indices[s].end()), m_indices[s].end());
    m_listKnown[s] = true;
    return AtResult::Success;
}

int CPbUtility::InitList(std::vector<TPbItem>& list)
{
    std::vector<TPbBaseItem> sim;
    std::vector<TPbBaseItem> me;
    int result = GetList(kStoreSim, sim);
    if (result != AtResult::Success)
        return result;
    result = GetList(kStoreMe, me);
    if (result != AtResult::Success)
        return result;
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
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    std::string reply;
    if (WriteComm(reply, cmd.c_str(), nullptr, kWriteTimeoutMs, { "OK", "ERROR", "+CME ERROR:" }) != AtResult::Success)
        return AtResult::Timeout;
    if (!hasOk(reply))
        return AtResult::Failure;

    // A write to a free place fills it, so a later add does not pick it again.
    const int s = slot(item.store);
    auto& indices = m_indices[s];
    auto at = std::lower_bound(indices.begin(), indices.end(), item.item.index);
    if (m_listKnown[s] && (at == indices.end() || *at != item.item.index)) {
        indices.insert(at, item.item.index);
        ++m_used[s];
    }
    return AtResult::Success;
}

int CPbUtility::AddItem(const TPbNewItem& item, int& index)
{
    const int store = item.index;
    if (!validStore(store) || !isSendableNumber(item.info.number) || !isSendableName(item.info.name))
        return AtResult::Failure;
    const int s = slot(store);
    // The free places are only known from a listing that succeeded; without one an add could
    // overwrite an entry.
    if (!m_listKnown[s]) {
        std::vector<TPbBaseItem> list;
        const int result = GetList(store, list);
        if (result != AtResult::Success)
            return result;
    }
    if (m_used[s] >= m_total[s])
        return AtResult::Failure;

    TPbItem entry;
    entry.store = store;
    entry.item.index = ChooseNewIndex(m_indices[s]);
    entry.item.info = item.info;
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
    const std::string cmd = "AT+CPBW=" + std::to_string(index) + "\r";
    std::string reply;
    result = WriteComm(reply, cmd.c_str(), nullptr, kWriteTimeoutMs, { "OK", "ERROR", "+CME ERROR:" });
    if (result != AtResult::Success)
        return result;
    if (!hasOk(reply))
        return AtResult::Failure;

    const int s = slot(store);
    auto& indices = m_indices[s];
    auto at = std::find(indices.begin(), indices.end(), index);
    const bool wasUsed = at != indices.end();
    if (wasUsed)
        indices.erase(at);
    if ((wasUsed || !m_listKnown[s]) && m_used[s] > 0)
        --m_used[s];
    return AtResult::Success;
}

// ---- pure helpers ----

int CPbUtility::ChooseNewIndex(const std::vector<int>& indicesInUse)
{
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
        if (unit < 0 || value > 0xFFFF)
            return AtResult::Failure;
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(digits[(value >> shift) & 0xF]);
    }
    dst = std::move(out);
    return AtResult::Success;
}

int CPbUtility::BcdToWString(std::string_view src, std::wstring& dst, std::size_t maxUnits)
{
    const std::size_t units = std::min(maxUnits, src.size() / 4);
    std::wstring out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = BcdToDec(src[i * 4 + k]);
            if (digit < 0)
                return AtResult::Failure;
            value = value * 16 + digit;
        }
        out.push_back(static_cast<wchar_t>(value));
    }
    dst = std::move(out);
    return AtResult::Success;
}

void CPbUtility::ExtractString(std::string_view src, int n, std::string& dst)
{
    dst = n < 1 ? std::string() : std::string(src.substr(0, static_cast<std::size_t>(n)));
}

int CPbUtility::DecodeItem(std::string_view line, TPbBaseItem& item)
{
    std::size_t pos = 0;
    int index = 0;
    if (!readInt(line, pos, index) || index < 1)
        return AtResult::Failure;

    const std::size_t numberOpen = line.find(",\"", pos);
    if (numberOpen == std::string_view::npos)
        return AtResult::Failure;
    const std::size_t numberStart = numberOpen + 2;
    const std::size_t numberEnd = line.find('"', numberStart);
    if (numberEnd == std::string_view::npos)
        return AtResult::Failure;
    std::string number(line.substr(numberStart, numberEnd - numberStart));

    std::size_t typePos = line.find(',', numberEnd + 1);
    int type = 0;
    if (typePos == std::string_view::npos || !readInt(line, ++typePos, type))
        return AtResult::Failure;
    // Type of number 001 (international): the "+" is implied by the type.
    if ((type & 0x70) == 0x10 && number.find('+') == std::string::npos)
        number.insert(number.begin(), '+');

    const std::size_t nameOpen = line.find('"', typePos);
    if (nameOpen == std::string_view::npos)
        return AtResult::Failure;
    const std::size_t nameClose = line.find('"', nameOpen + 1);
    if (nameClose == std::string_view::npos)
        return AtResult::Failure;
    const std::string_view hex = line.substr(nameOpen + 1, nameClose - nameOpen - 1);
    std::wstring name;
    if (hex.size() >= 4 && BcdToWString(hex, name) != AtResult::Success)
        return AtResult::Failure;

    item.index = index;
    item.info.number = std::move(number);
    item.info.name = std::move(name);
    return AtResult::Success;
}

int CPbUtility::ParseStorageReply(std::string_view reply, int& used, int& total)
{
    constexpr std::string_view prefix = "+CPBS: ";
    const std::size_t at = reply.find(prefix);
    if (at == std::string_view::npos)
        return AtResult::Failure;
    const std::size_t close = reply.find("\",", at + prefix.size());
    if (close == std::string_view::npos)
        return AtResult::Failure;
    std::size_t pos = close + 2;
    int u = 0;
    int t = 0;
    if (!readInt(reply, pos, u) || pos >= reply.size() || reply[pos] != ',')
        return AtResult::Failure;
    ++pos;
    if (!readInt(reply, pos, t) || u < 0 || t < 0)
        return AtResult::Failure;
    used = u;
    total = t;
    return AtResult::Success;
}

int CPbUtility::ParseMaxLengthPair(std::string_view reply, int& nameLength, int& numberLength)
{
    constexpr std::string_view prefix = "+CPBR: ";
    const std::size_t at = reply.find(prefix);
    if (at == std::string_view::npos)
        return AtResult::Failure;
    const std::size_t comma = reply.find(',', at + prefix.size());
    if (comma == std::string_view::npos)
        return AtResult::Success;

    std::size_t pos = comma + 1;
    int first = 0;
    const bool haveFirst = readInt(reply, pos, first);
    if (haveFirst && pos < reply.size() && reply[pos] == ',') {
        ++pos;
        int second = 0;
        if (readInt(reply, pos, second)) {
            numberLength = first;
            nameLength = second;
            return AtResult::Success;
        }
    }
    if (haveFirst)
        numberLength = first;
    const std::size_t next = reply.find(',', comma + 1);
    if (next == std::string_view::npos)
        return AtResult::Success;
    if (next == comma + 1) {
        // No number length given: the modem sets no limit we know of.
        numberLength = 0;
        pos = next + 1;
        int name = 0;
        nameLength = readInt(reply, pos, name) ? name : 0;
        return AtResult::Success;
    }
    nameLength = 0;
    return AtResult::Success;
}

int CPbUtility::ParseListReply(std::string_view reply, std::vector<TPbBaseItem>& list)
{
    constexpr std::string_view prefix = "+CPBR: ";
    list.clear();
    std::size_t at = reply.find(prefix);
    while (at != std::string_view::npos) {
        const std::size_t start = at + prefix.size();
        std::size_t end = reply.find("\r\n", start);
        if (end == std::string_view::npos)
            end = reply.size();
        TPbBaseItem item;
        if (DecodeItem(reply.substr(start, end - start), item) != AtResult::Success) {
            list.clear();
            return AtResult::Failure;
        }
        list.push_back(std::move(item));
        at = reply.find(prefix, end);
    }
    return AtResult::Success;
}
