#pragma once

// How much room a store has. One rule for every check: the computer store is full at 1500 records
// or more (a larger file still loads whole), a SIM or modem store when its used count reaches its
// total. Room is never negative.
class PhoneBookCapacity {
public:
    static constexpr int kLocalCapacity = 1500;

    static bool deviceFull(int used, int total) { return used >= total; }
    static bool localFull(int count) { return count >= kLocalCapacity; }
    static int localRoom(int count) { return localFull(count) ? 0 : kLocalCapacity - count; }
    // How many of `selected` records a copy to the computer store takes.
    static int localCopyCount(int selected, int localCount)
    {
        const int room = localRoom(localCount);
        return selected < room ? (selected < 0 ? 0 : selected) : room;
    }
};
