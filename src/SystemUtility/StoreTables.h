#pragma once

// What every edition's configuration store reads the same way: its folder, made at start, and the
// bundle's operator tables, with a console line for each bad table line (the good lines are kept).

#include "AT_Sublayer/Edition.h"
#include "SystemUtility/OperatorTable.h"

#include <QList>
#include <QString>

class Bundle;

namespace StoreTables {

// The user's data folder, made when missing.
QString userDataFolder();
// Makes `path` when missing; a failure is logged and the store goes on (its writes will fail).
void ensureStoreFolder(const QString& path);

// The bundle's "PredefinedProfile" table in the edition's form.
QList<APNInfo> fixedProfiles(const Bundle& bundle, Edition edition);
// The bundle's "PLMN" table.
QList<OperatorTable::PlmnEntry> plmnList(const Bundle& bundle);
// The name of a valid entry for `mccmnc` ("46001"); a null text when there is none.
QString operatorName(const QList<OperatorTable::PlmnEntry>& list, const QString& mccmnc);

} // namespace StoreTables
