/*
 * Prepares the data folder and turns the bundle's operator tables into lists. Each table is read
 * by name, parsed by OperatorTable, and its bad lines are logged while the parsed entries are
 * returned. operatorName then searches the list that plmnList gives.
 */
#include "SystemUtility/StoreTables.h"

#include "Platform/Bundle.h"
#include "Platform/StandardFolders.h"
#include "SystemUtility/CNSLog.h"

namespace StoreTables {

QString userDataFolder()
{
    const QString path = StandardFolders::userDataFolder();
    // The path is returned whether or not the folder could be made; ensureStoreFolder is the call
    // that logs a failure.
    StandardFolders::ensureFolder(path);
    return path;
}

void ensureStoreFolder(const QString& path)
{
    QString error;
    if (!StandardFolders::ensureFolder(path, &error))
        CNSLOG(CNSLog::Error, "user data folder: %s", qPrintable(error));
}

QList<APNInfo> fixedProfiles(const Bundle& bundle, Edition edition)
{
    const auto parsed =
        OperatorTable::parseProfiles(OperatorTable::readTable(bundle, QStringLiteral("PredefinedProfile")), edition);
    for (int line : parsed.badLines)
        CNSLOG(CNSLog::Error, "FixAPN list incorrect!! in %d lien", line);
    return parsed.entries;
}

QList<OperatorTable::PlmnEntry> plmnList(const Bundle& bundle)
{
    const auto parsed = OperatorTable::parsePlmn(OperatorTable::readTable(bundle, QStringLiteral("PLMN")));
    for (int line : parsed.badLines)
        CNSLOG(CNSLog::Normal, "PLMN list incorrect!! in %d lien", line);
    return parsed.entries;
}

QString operatorName(const QList<OperatorTable::PlmnEntry>& list, const QString& mccmnc)
{
    // The first valid match wins. The valid flag is tested here because plmnList passes the parsed
    // entries on unfiltered.
    for (const auto& entry : list)
        if (entry.valid && entry.mccmnc == mccmnc)
            return entry.name;
    return QString();
}

} // namespace StoreTables
