#pragma once

// Traffic of a stretch of time, by value: bytes at home and while roaming, and connect seconds.
// Edition C keeps no roaming: its sent and received bytes are the home pair.

#include <QtGlobal>

#include <limits>

struct _TrafficStaticsItem {
    quint64 noRoamingSendBytes = 0;
    quint64 noRoamingReceiveBytes = 0;
    quint64 roamingSendBytes = 0;
    quint64 roamingReceiveBytes = 0;
    quint32 connectTime = 0; // seconds

    // Counters never wrap: a sum past the top stays at the top.
    static quint64 add(quint64 a, quint64 b)
    {
        return a > std::numeric_limits<quint64>::max() - b ? std::numeric_limits<quint64>::max() : a + b;
    }
    static quint32 add(quint32 a, quint32 b)
    {
        return a > std::numeric_limits<quint32>::max() - b ? std::numeric_limits<quint32>::max() : a + b;
    }
    // What a cumulative counter moved since the previous reading. A smaller reading means the
    // counter started again (a dropped or new link): all of it is new.
    static quint64 delta(quint64 current, quint64 previous) { return current >= previous ? current - previous : current; }

    quint64 sendBytes() const { return add(noRoamingSendBytes, roamingSendBytes); }
    quint64 receiveBytes() const { return add(noRoamingReceiveBytes, roamingReceiveBytes); }
    bool hasBytes() const { return noRoamingSendBytes || noRoamingReceiveBytes || roamingSendBytes || roamingReceiveBytes; }
    bool isEmpty() const { return !hasBytes() && connectTime == 0; }

    _TrafficStaticsItem& operator+=(const _TrafficStaticsItem& other)
    {
        noRoamingSendBytes = add(noRoamingSendBytes, other.noRoamingSendBytes);
        noRoamingReceiveBytes = add(noRoamingReceiveBytes, other.noRoamingReceiveBytes);
        roamingSendBytes = add(roamingSendBytes, other.roamingSendBytes);
        roamingReceiveBytes = add(roamingReceiveBytes, other.roamingReceiveBytes);
        connectTime = add(connectTime, other.connectTime);
        return *this;
    }
    friend bool operator==(const _TrafficStaticsItem&, const _TrafficStaticsItem&) = default;
};
