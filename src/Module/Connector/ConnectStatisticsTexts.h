#pragma once

// What the connect module shows and posts of one statistics reply: six texts (connect time,
// upload rate, download rate, sent, received, total). While roaming the byte counts read 0 and the
// rates stay real.

#include "AT_Sublayer/Edition.h"
#include "Core/BusinessMessageParam.h"

#include <QStringList>

namespace ConnectStatisticsTexts {

QStringList texts(const BLConnectStatistics& statistics, bool roaming, Edition edition);

} // namespace ConnectStatisticsTexts
