#pragma once

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One phonebook entry's texts: the name as UCS-2 units, the number as dialled.
struct TPbBaseInfo {
    std::wstring name;
    std::string number;
};

// An entry as read from a store: `index` is its place in the store.
struct TPbBaseItem {
    int index = 0;
    TPbBaseInfo info;
};

// An entry to add: here `index` holds the store (0 SIM, 1 ME); the place is chosen by AddItem.
struct TPbNewItem : TPbBaseItem {};

// An entry of one store, the store first and the place inside the base item.
struct TPbItem {
    int store = 0;
    TPbBaseItem item;
};

struct TPbStorageInfo {
    int simTotal = 0;
    int simUsed = 0;
    int meTotal = 0;
    int meUsed = 0;
};

// Entries of a listing that could not be read: the places they take, where their index could be
// read, and how many had none.
struct TPbSkippedEntries {
    std::vector<int> indices;
    int withoutIndex = 0;

    std::size_t count() const { return indices.size() + static_cast<std::size_t>(withoutIndex); }
};

// Length limits of the stores; a field whose mask bit is clear is 0.
struct TPbConstraint {
    static constexpr int MeNumber = 0x01;
    static constexpr int MeName = 0x02;
    static constexpr int SimNumber = 0x04;
    static constexpr int SimName = 0x08;

    int mask = 0;
    int meNumberLength = 0;
    int meNameLength = 0;
    int simNumberLength = 0;
    int simNameLength = 0;
};

// The SIM ("SM") and modem ("ME") phonebooks. Names travel as UCS-2 hexadecimal text, numbers as
// plain text with their type of address.
class CPbUtility : public CAtUtilityBase {
public:
    static constexpr int kStoreSim = 0;
    static constexpr int kStoreMe = 1;

    explicit CPbUtility(Edition edition);

    // Both stores, SIM entries first. A store the modem refuses to select is left out (see
    // storeAvailable) and the other one is kept; the list fails only when neither could be read.
    int InitList(std::vector<TPbItem>& list);
    int GetList(int store, std::vector<TPbBaseItem>& list);
    int AddItem(const TPbNewItem& item, int& index);
    int UpdateItem(const TPbItem& item);
    int DeleteItem(int store, int index);
    int GetStorageInfo(TPbStorageInfo& info);
    int GetStorageInfo(int store);
    int GetConstraint(TPbConstraint& constraint);
    int GetConstraintEx(TPbConstraint& constraint, bool useME);
    // `retry` is read by edition C only (its delete is tried again while the SIM is busy): one
    // selection, and a busy SIM or a selection without answer is reported as kStoreBusy or
    // kStoreNoAnswer for the caller to call again.
    int SetStorage(int store, bool retry = false);
    int SelectTeCharacterSet(int id, int codePage, int part);
    int GetMaxLengthPair(int& nameLength, int& numberLength);

    // Edition C's delete never waits here: a busy store is handed back to the caller, who calls
    // DeleteItem again after kBusyPauseMs (kStoreBusy) or at once (kStoreNoAnswer), up to
    // kBusyStoreTries selections in all. Neither code leaves the worker: once it gives up,
    // FinalResult gives the answer (1 and 2).
    static constexpr int kStoreBusy = -1;
    static constexpr int kStoreNoAnswer = -2;
    static constexpr int kBusyStoreTries = 30;
    static constexpr int kBusyPauseMs = 1000;
    static int FinalResult(int result);

    // Where left-out entries and unavailable stores are reported; stderr until set.
    void SetLogSink(std::function<void(const std::string&)> sink) { m_log = std::move(sink); }

    // False after the modem refused to select the store (it has no such phonebook, or the SIM is
    // locked); its counters then read 0.
    bool storeAvailable(int store) const { return m_available[slot(store)]; }

    // Counters and index list of a store as last read (stores 0 and 1).
    int usedEntries(int store) const { return m_used[slot(store)]; }
    int totalEntries(int store) const { return m_total[slot(store)]; }
    const std::vector<int>& indicesInUse(int store) const { return m_indices[slot(store)]; }
    bool indicesKnown(int store) const { return m_listKnown[slot(store)]; }

    // Each unit as 4 upper-case hexadecimal digits; 1 for a value that is not a UCS-2 unit.
    static int WStringToBcd(std::wstring_view src, std::string& dst);
    // Groups of 4 hexadecimal digits (either case) into units, at most maxUnits of them; an
    // incomplete last group is ignored. 1 on a character that is not a hexadecimal digit.
    static int BcdToWString(std::string_view src, std::wstring& dst, std::size_t maxUnits = std::wstring::npos);
    // The value of a hexadecimal digit, or -1.
    static int BcdToDec(char c);
    // The first n characters (empty when n < 1).
    static void ExtractString(std::string_view src, int n, std::string& dst);
    // One "+CPBR: " line without its prefix: index, number, type, UCS-2 hex name. Number and name
    // may be quoted or bare; an empty type leaves the number as written; a name that is not
    // hexadecimal is taken as written. Fields after the name are ignored.
    static int DecodeItem(std::string_view line, TPbBaseItem& item);

    // Reply parsing, pure so it is tested with reply texts.
    static int ParseStorageReply(const AtResponse& reply, int& used, int& total);
    static int ParseMaxLengthPair(const AtResponse& reply, int& nameLength, int& numberLength);
    // The entries of a listing in the modem's order; entries that do not decode are left out and
    // counted in `skipped`. Always 0.
    static int ParseListReply(const AtResponse& reply, std::vector<TPbBaseItem>& list, TPbSkippedEntries& skipped);
    static int ParseListReply(const AtResponse& reply, std::vector<TPbBaseItem>& list);
    // The place for a new entry: the first gap in the ascending indices, else one past the last.
    static int ChooseNewIndex(const std::vector<int>& indicesInUse);

private:
    // SetStorage for a read of the store; a refusal marks the store unavailable.
    int SelectForReading(int store);
    const char* storeName(int store) const;
    void Log(const std::string& text) const;
    static int slot(int store) { return store == kStoreSim ? 0 : 1; }
    static bool validStore(int store) { return store == kStoreSim || store == kStoreMe; }
    bool usesMe() const { return m_edition != Edition::A || m_useME; }
    int SetStorageOnce(int store, bool& ok);
    int SetStorageEditionC(int store, bool retry);

    Edition m_edition;
    int m_used[2] = { 0, 0 };
    int m_total[2] = { 0, 0 };
    std::vector<int> m_indices[2];
    // An index list is only trusted after a listing that succeeded: a failed one says nothing
    // about which places are free.
    bool m_listKnown[2] = { false, false };
    bool m_available[2] = { true, true };
    std::function<void(const std::string&)> m_log;
    bool m_useME = true;
};
