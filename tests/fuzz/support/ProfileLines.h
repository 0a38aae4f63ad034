#pragma once

// The fields a profile keeps in the file, one line each, for the store fuzz targets' read-back
// checks (passwords move to the credential store on a write). A write may give a profile read
// without an ID its ID, so the ID can be left out.
#include "SystemUtility/APNInfo.h"

#include <QList>
#include <QStringList>

namespace storeFuzz {

inline QStringList profileLines(const QList<APNInfo>& profiles, bool withID = true)
{
    QStringList lines;
    for (const APNInfo& p : profiles) {
        lines << p.strAccount << p.strMCCMNC << p.strDialNum << p.strUserName << p.strApn << p.strSPN << p.strDNS1
              << p.strDNS2 << p.strProxy << QString::number(p.nAuthType);
        if (withID)
            lines << p.strProfileID;
    }
    return lines;
}

} // namespace storeFuzz
