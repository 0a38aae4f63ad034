#pragma once

// What the connect modules of every edition compute the same way around a dial: the worker's dial
// request for a profile and the traffic a link moved between two of its statistics replies.

#include "Core/BusinessMessageParam.h"
#include "Module/Statistics/_TrafficStaticsItem.h"
#include "SystemUtility/APNInfo.h"

// Whether the profile's own DNS servers go with the dial or the network's are used.
enum class ProfileDns { Sent, NotSent };

// The dial request for profile; an empty dial number dials "*99#".
BLConnectDialinfo dialInfoForProfile(const APNInfo& profile, ProfileDns dns);

// What a link moved since the previous reply of it (all of it when a counter started again), in the
// roaming pair while roaming, else in the home pair.
_TrafficStaticsItem trafficMovedSince(const BLConnectStatistics& current, const BLConnectStatistics& previous,
                                      bool roaming);
