#pragma once

// Small helpers of the SMS page tests on modemsim, for every edition's fixture: message times,
// where the modem's sent messages went, and the recipients of a box's records.

#include "Module/SMS/MessageItem.h"

#include "modemsim/SmsNetwork.h"
#include "modemsim/SmsPdu.h"

#include <QList>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

// A message time in modemsim: 2010-03-<day> <hour>:05:03 UTC.
inline modemsim::SmsTimestamp smsOnModemAt(int day, int hour)
{
    modemsim::SmsTimestamp t;
    t.year = 10;
    t.month = 3;
    t.day = day;
    t.hour = hour;
    t.minute = 5;
    t.second = 3;
    return t;
}

// Destinations of the SMS-SUBMITs modemsim accepted, from the index on ("?" for one it cannot read).
inline std::vector<std::string> smsOnModemSentTo(modemsim::SmsNetwork& net, std::size_t from = 0)
{
    std::vector<std::string> destinations;
    const std::vector<std::string> tpdus = net.sentTpdus();
    for (std::size_t i = from; i < tpdus.size(); ++i) {
        const auto submit = modemsim::smspdu::readSubmit(modemsim::fromHex(tpdus[i]).value_or(std::string()));
        destinations.push_back(submit ? submit->destination : "?");
    }
    return destinations;
}

// Each record's numbers joined by ",", in box order.
inline QStringList smsOnModemNumbersOf(const QList<MessageItem>& box)
{
    QStringList all;
    for (const MessageItem& item : box)
        all << item.getNumbers().join(u',');
    return all;
}
