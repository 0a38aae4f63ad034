#pragma once

#include "Module/PB/PBRecord.h"

#include <functional>
#include <map>

// The contact lists the page, the picker and the service share (held by std::shared_ptr), so all
// three see the same records.
struct PhoneBookLists {
    PBRecordList sim, me, local, all, search;

    static constexpr int kStoreAll = 3;

    void rebuildAll();                            // all = sim + me + local, in that order
    PBRecordList& byStore(int store);             // 0 sim, 1 me, 2 local, 3 all (anything else: all)
    const PBRecordList& byStore(int store) const;
    void clear();                                 // every list empty

    // Observers (the picker reloads on list changes): the page calls notifyChanged() after it
    // changed lists. An observer may add or remove observers while being called.
    int addObserver(std::function<void()> observer);
    void removeObserver(int id);
    void notifyChanged();

private:
    std::map<int, std::function<void()>> m_observers;
    int m_nextObserverId = 1;
};
