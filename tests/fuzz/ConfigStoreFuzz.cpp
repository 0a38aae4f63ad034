// Feeds arbitrary bytes to the configuration store of editions A and B: the settings file, the
// user's profiles and the SIMs' profile lists, cut at separator lines. Whatever loads must take a
// SIM's list, one more profile and the settings; read back, the profiles are those read plus the
// new one, every other SIM's list survives the rewrite, and a second write of what was read back
// gives the same bytes.
#include "Platform/CredentialStore.h"
#include "SystemUtility/AppConfig.h"
#include "fuzz/support/ProfileLines.h"
#include "fuzz/support/StoreFuzz.h"

#include <QStringList>

#include <cstdint>

using storeFuzz::checkThat;

namespace {

// Begins with 46001, the code of both operator lines in the bundle below, so this SIM belongs to a
// known operator.
const QString kConfigFuzzImsi = QStringLiteral("460019999999999");

// Built on the first call and shared by all later inputs of the process, since its content does
// not depend on the input.
std::shared_ptr<Bundle> configFuzz_bundle()
{
    static const std::shared_ptr<Bundle> bundle = [] {
        // The account fills two fields: "Op A" is both the name and, as "apn.Op A", the access
        // point.
        const auto line = [](const char* account, const char* code, const char* spn) {
            return QStringLiteral("%1\t%2\t*99#\tuser\tpw\tapn.%1\t1\t%3\t\t10.0.0.1\t10.0.0.2\r\n")
                .arg(QString::fromUtf8(account), QString::fromLatin1(code), QString::fromUtf8(spn));
        };
        // Two profiles share one code and differ in the SPN, which is empty in the first and
        // "BrandX" in the second.
        return storeFuzz::operatorBundle(line("Op A", "46001", "") + line("Op A Brand", "46001", "BrandX"),
                                         QStringLiteral("46001\tUnicom\r\n"));
    }();
    return bundle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Three parts are asked for because the at() calls below need indexes 0 to 2 to exist.
    const QList<QByteArray> parts = storeFuzz::split(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 3);
    const QString folder = storeFuzz::freshFolder();
    storeFuzz::putPart(folder, QStringLiteral("SystemConfig.plist"), parts.at(0));
    storeFuzz::putPart(folder, QStringLiteral("UserAPNList.plist"), parts.at(1));
    storeFuzz::putPart(folder, QStringLiteral("UserIMSIAPNList.plist"), parts.at(2));
    // Both loads use this one store, so whatever the first AppConfig puts there is still available
    // to the second.
    const auto credentials = std::make_shared<MemoryCredentialStore>();
    const AppConfig::Services services { folder, configFuzz_bundle(), credentials };

    auto first = std::make_unique<AppConfig>(services);
    // Recorded before anything is added. The comparison after the second load passes the same
    // false, so both lists have the same form.
    const QStringList users = storeFuzz::profileLines(first->getUserApnList(), false);
    // Another SIM's lists, as the file held them.
    QVariantMap otherSims;
    // A file that was not written holds no lists to preserve, and one that does not parse gives an
    // empty map, so in both cases the loop near the end has nothing to check.
    if (storeFuzz::exists(folder, QStringLiteral("UserIMSIAPNList.plist")))
        otherSims = PropertyList::parse(parts.at(2)).value_or(QVariant()).toMap();
    // This SIM's own entry is rewritten by the run and may change, so it is left out of the
    // comparison.
    otherSims.remove(kConfigFuzzImsi);

    // The answer is not used. The call is made for its effect, the entry for this SIM that is
    // looked for in the file later.
    first->getFixApnByIMSI(kConfigFuzzImsi, QString());
    APNInfo added;
    added.strAccount = QStringLiteral("Added After Load");
    added.strApn = QStringLiteral("internet");
    added.strPassword = QStringLiteral("secret");
    checkThat(first->addUserAPNItem(added) == 0, "a profile is added whatever the files held");
    checkThat(first->saveConfigObject(QStringLiteral("fuzz"), QStringLiteral("FUZZ_KEY")), "a setting is written");
    checkThat(first->writeSystemConfigToFile() == 0, "the settings read are written again");
    const QStringList usersWritten = storeFuzz::profileLines(first->getUserApnList());
    // The first object has to be gone before the files are read, so the second load can know its
    // profiles and settings only from the folder and the credential store.
    first.reset();
    const QByteArray settingsWritten = storeFuzz::get(folder, QStringLiteral("SystemConfig.plist"));
    // Both files are captured before the second AppConfig opens them, so they hold what the first
    // one wrote and can serve as the reference at the end.
    const QByteArray usersFile = storeFuzz::get(folder, QStringLiteral("UserAPNList.plist"));

    auto second = std::make_unique<AppConfig>(services);
    const QStringList usersAfter = storeFuzz::profileLines(second->getUserApnList());
    checkThat(usersAfter == usersWritten, "the profiles read back are those written");
    // With three profiles read at first, the list now has four lines, and the first three must
    // match in content and order.
    checkThat(storeFuzz::profileLines(second->getUserApnList(), false).mid(0, users.size()) == users,
              "every profile that was read survives the rewrite");
    // The size is tested first because last() on an empty list is undefined; the && stops before
    // reaching it.
    checkThat(second->getUserApnList().size() >= 1 && second->getUserApnList().last().strAccount == added.strAccount,
              "the new profile is last");
    checkThat(second->getConfigObjectByKey(QStringLiteral("FUZZ_KEY")) == QStringLiteral("fuzz"), "the setting reads back");
    const QVariantMap sims = PropertyList::parse(storeFuzz::get(folder, QStringLiteral("UserIMSIAPNList.plist")))
                                 .value_or(QVariant())
                                 .toMap();
    checkThat(sims.contains(kConfigFuzzImsi), "the SIM's list is written");
    for (auto it = otherSims.constBegin(); it != otherSims.constEnd(); ++it) {
        checkThat(sims.contains(it.key()), "another SIM's list survives the rewrite");
        // Anything other than a list has no entries to count, so for such a value it is enough
        // that its key is still there.
        if (it.value().typeId() == QMetaType::QVariantList)
            checkThat(sims.value(it.key()).toList().size() == it.value().toList().size(),
                      "another SIM's profiles all survive the rewrite");
    }

    // Writes without changing anything, so a difference from the captured bytes would mean that
    // loading and saving alter the data a little on each pass.
    checkThat(second->writeSystemConfigToFile() == 0 && second->writeUserApnListToFile() == 0,
              "what was read back is written again");
    checkThat(storeFuzz::get(folder, QStringLiteral("SystemConfig.plist")) == settingsWritten,
              "a second write of the same settings gives the same file");
    checkThat(storeFuzz::get(folder, QStringLiteral("UserAPNList.plist")) == usersFile,
              "a second write of the same profiles gives the same file");
    return 0;
}
