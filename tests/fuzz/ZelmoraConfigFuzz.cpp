// Feeds arbitrary bytes to edition C's configuration store: the settings file, the user's profiles
// and the per-SIM default records, cut at separator lines. Whatever loads must take the current
// SIM's default, one more profile and a setting; read back, the profiles are those read plus the
// new one, every other SIM's record is as it was, and a second write of what was read back gives
// the same bytes.
#include "Platform/CredentialStore.h"
#include "editions/c/ZelmoraAppConfig.h"
#include "fuzz/support/ProfileLines.h"
#include "fuzz/support/StoreFuzz.h"

#include <QStringList>

#include <cstdint>

using storeFuzz::checkThat;

namespace {

// Shared by the currentIMSI service and the record filter, which must agree on whose record may
// change. It begins with 20820, the code of both profiles in the bundle.
const QString kZelmoraFuzzImsi = QStringLiteral("208209999999999");

// Builds the operator tables on the first call and hands every later input the same bundle.
std::shared_ptr<Bundle> zelmoraFuzz_bundle()
{
    static const std::shared_ptr<Bundle> bundle = [] {
        // Builds one tab-separated profile row. The code is used twice, so line("Brand Web",
        // "20820", "BrandX") has 20820 in its second column and apn.20820 as its access point.
        const auto line = [](const char* account, const char* code, const char* spn) {
            return QStringLiteral("%1\t%2\t*99#\tuser\tpw\tapn.%2\t1\t%3\r\n")
                .arg(QString::fromUtf8(account), QString::fromLatin1(code), QString::fromUtf8(spn));
        };
        // Two profiles share the code and differ in name and last column. "Brand Web" must stay in
        // this table, since the test later picks it by name.
        return storeFuzz::operatorBundle(line("Drovanse Rororiz", "20820", "") + line("Brand Web", "20820", "BrandX"),
                                         QStringLiteral("20820\tDR Mobile\r\n"));
    }();
    return bundle;
}

// The records of SIMs other than the current one, as the writer would store them.
QByteArray zelmoraFuzz_otherRecords(const QVariantList& records)
{
    QVariantList others;
    // A record without an IMSI, or one that is not a map, yields an empty string here and so
    // counts as another SIM's record that must survive.
    for (const QVariant& record : records)
        if (record.toMap().value(QStringLiteral("IMSI")).toString() != kZelmoraFuzzImsi)
            others.append(record);
    return storeFuzz::xmlOf(others);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No selector byte here: an empty input gives three empty parts and a store without files.
    // Separators after the second stay in the records part.
    const QList<QByteArray> parts = storeFuzz::split(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 3);
    const QString folder = storeFuzz::freshFolder();
    storeFuzz::putPart(folder, zelmora::AppConfig::kSystemConfigFile, parts.at(0));
    storeFuzz::putPart(folder, zelmora::AppConfig::kUserAPNListFile, parts.at(1));
    storeFuzz::putPart(folder, zelmora::AppConfig::kDefaultAPNListFile, parts.at(2));
    // The same services go to both stores. They share one in-memory credential store, so passwords
    // moved out of the profiles by the first are available to the second; a new one per input
    // keeps runs independent.
    zelmora::AppConfig::Services services;
    services.userDataPath = folder;
    services.bundle = zelmoraFuzz_bundle();
    services.credentials = std::make_shared<MemoryCredentialStore>();
    services.currentIMSI = [] { return kZelmoraFuzzImsi; };
    services.currentSPN = [] { return QString(); };

    // Held by pointer so that it can be destroyed before the files are read.
    auto first = std::make_unique<zelmora::AppConfig>(services);
    // The loaded profiles and the other SIMs' records are captured before any change, without IDs
    // because a write may assign them.
    const QStringList users = storeFuzz::profileLines(first->getUserApnList(), false);
    const QByteArray otherRecords = zelmoraFuzz_otherRecords(first->defaultApnInfoList());

    first->isSetDefaultSIMApn();
    // Success is 0 here and for adding a profile, but true for the validity setting below.
    checkThat(first->setDefaultSIMApnByName(QStringLiteral("Brand Web")) == 0, "a SIM default is recorded whatever the files held");
    APNInfo added;
    added.strAccount = QStringLiteral("Added After Load");
    added.strApn = QStringLiteral("internet");
    added.strPassword = QStringLiteral("secret");
    checkThat(first->addUserAPNItem(added) == 0, "a profile is added whatever the files held");
    checkThat(first->setSMSValidityPeriod(3), "a setting is written whatever the file held");
    // IDs are included this time, since the list is taken after the writes and must match exactly
    // when read back.
    const QStringList usersWritten = storeFuzz::profileLines(first->getUserApnList());
    // The first store is gone before the files are captured, so the bytes are final and the second
    // starts from disk alone.
    first.reset();
    const QByteArray settingsWritten = storeFuzz::get(folder, zelmora::AppConfig::kSystemConfigFile);
    const QByteArray usersFile = storeFuzz::get(folder, zelmora::AppConfig::kUserAPNListFile);
    const QByteArray recordsFile = storeFuzz::get(folder, zelmora::AppConfig::kDefaultAPNListFile);

    auto second = std::make_unique<zelmora::AppConfig>(services);
    checkThat(storeFuzz::profileLines(second->getUserApnList()) == usersWritten, "the profiles read back are those written");
    checkThat(storeFuzz::profileLines(second->getUserApnList(), false).mid(0, users.size()) == users,
              "every profile that was read survives the rewrite");
    // The empty check comes first because last() needs at least one element.
    checkThat(!second->getUserApnList().isEmpty() && second->getUserApnList().last().strAccount == added.strAccount,
              "the new profile is last");
    checkThat(second->getSMSValidityPeriod() == 3, "the setting reads back");
    checkThat(second->getDefaultUserSIMAPNName() == QStringLiteral("Brand Web"), "the SIM's default reads back");
    checkThat(zelmoraFuzz_otherRecords(second->defaultApnInfoList()) == otherRecords,
              "every other SIM's record survives the rewrite");

    // The second store has not been changed, so each file must come out as before. The && stops at
    // the first write that fails.
    checkThat(second->writeSystemConfigToFile() == 0 && second->writeUserApnListToFile() == 0
                  && second->writeDefaultApnInfoListToFile() == 0,
              "what was read back is written again");
    // All three files are compared byte for byte, which also catches changes in order or
    // formatting that the field checks above would miss.
    checkThat(storeFuzz::get(folder, zelmora::AppConfig::kSystemConfigFile) == settingsWritten,
              "a second write of the same settings gives the same file");
    checkThat(storeFuzz::get(folder, zelmora::AppConfig::kUserAPNListFile) == usersFile,
              "a second write of the same profiles gives the same file");
    checkThat(storeFuzz::get(folder, zelmora::AppConfig::kDefaultAPNListFile) == recordsFile,
              "a second write of the same records gives the same file");
    return 0;
}
