/*
 * Holds the contacts of each store with a joined list, and calls registered observers on request.
 * Neither the joined list nor the observers follow a change by themselves: after editing a store
 * list, call rebuildAll() and then notifyChanged().
 */
#include "Module/PB/PhoneBookLists.h"

#include <utility>
#include <vector>

void PhoneBookLists::rebuildAll()
{
    // With 2 SIM and 3 modem records, indexes 0 to 1 are SIM, 2 to 4 modem, and local ones start
    // at 5.
    all.clear();
    all.reserve(sim.size() + me.size() + local.size());
    all += sim;
    all += me;
    all += local;
}

PBRecordList& PhoneBookLists::byStore(int store)
{
    switch (store) {
    case PBRecord::kStoreSim: return sim;
    case PBRecord::kStoreMe: return me;
    case PBRecord::kStoreLocal: return local;
    default: return all;
    }
}

const PBRecordList& PhoneBookLists::byStore(int store) const
{
    // The cast is harmless because the other overload only picks a reference and changes nothing.
    return const_cast<PhoneBookLists*>(this)->byStore(store);
}

void PhoneBookLists::clear()
{
    sim.clear();
    me.clear();
    local.clear();
    all.clear();
    search.clear();
}

int PhoneBookLists::addObserver(std::function<void()> observer)
{
    // Ids count upwards and are not reused after a removal, so removing an old id twice cannot hit
    // a newer observer.
    const int id = m_nextObserverId++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void PhoneBookLists::removeObserver(int id)
{
    m_observers.erase(id);
}

void PhoneBookLists::notifyChanged()
{
    // Called over a snapshot of ids: an observer may remove itself or others meanwhile.
    std::vector<int> ids;
    ids.reserve(m_observers.size());
    for (const auto& entry : m_observers)
        ids.push_back(entry.first);
    // An observer added during this round is first called in the next one; one removed before its
    // turn is skipped.
    for (int id : ids) {
        const auto found = m_observers.find(id);
        if (found == m_observers.end())
            continue;
        const auto observer = found->second; // a copy: the call may erase the entry
        observer();
    }
}
