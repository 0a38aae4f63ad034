/*
 * Converts a profile to and from its dictionary in the profile files. Reading turns each text
 * entry into a storable string, and writing leaves out the profile ID and the file password while
 * they are empty.
 */
#include "SystemUtility/APNInfo.h"

#include "Platform/PropertyList.h"

namespace {

QString textOf(const QVariantMap& dictionary, const QString& key)
{
    // Whatever type the file gave the value: a profile read must always be writable again.
    return PropertyList::storableString(dictionary.value(key));
}

} // namespace

APNInfo APNInfo::fromDictionary(const QVariantMap& dictionary)
{
    APNInfo info;
    info.strAccount = textOf(dictionary, kAccount);
    info.strMCCMNC = textOf(dictionary, kMCCMNC);
    info.strDialNum = textOf(dictionary, kDialNum);
    info.strUserName = textOf(dictionary, kUserName);
    info.strApn = textOf(dictionary, kApn);
    info.strProxy = textOf(dictionary, kProxy);
    info.strProfileID = textOf(dictionary, kProfileID);
    info.strFilePassword = textOf(dictionary, kPassword);
    // Both fields start equal, but only strFilePassword is written back by toDictionary, so
    // changing strPassword alone never puts a password into the file.
    info.strPassword = info.strFilePassword;
    // A missing or non-numeric entry gives 0.
    info.nAuthType = dictionary.value(kAuthType).toInt();
    return info;
}

QVariantMap APNInfo::toDictionary() const
{
    QVariantMap dictionary{
        {kAccount, strAccount},
        {kMCCMNC, strMCCMNC},
        {kDialNum, strDialNum},
        {kUserName, strUserName},
        {kApn, strApn},
        {kAuthType, nAuthType},
        {kProxy, strProxy},
    };
    if (!strProfileID.isEmpty())
        dictionary.insert(kProfileID, strProfileID);
    if (!strFilePassword.isEmpty())
        dictionary.insert(kPassword, strFilePassword);
    return dictionary;
}
