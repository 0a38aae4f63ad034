/*
 * Builds a throwaway edition C store on disk: a resources folder with two operator tables, and a
 * user-data folder whose files tests can read, overwrite or block. The constructor writes the
 * tables as UTF-16 before it makes the bundle over them; open() then joins bundle, folder and test
 * values into a store. Each open() uses the same folders, so a second store finds the files the
 * first one left.
 */
#include "support/ZelmoraStoreFixture.h"

#include "Platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace {

QByteArray zelmoraFixtureUtf16(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

void zelmoraFixturePut(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString zelmoraFixtureLine(const char* account, const char* code, const char* spn)
{
    // `code` is used twice: 20820 fills the second field and makes the APN apn.20820. An empty
    // `spn` still leaves an eighth field, empty.
    return QStringLiteral("%1\t%2\t*99#\tuser\tpw\tapn.%2\t1\t%3\r\n")
        .arg(QString::fromUtf8(account), QString::fromLatin1(code), QString::fromUtf8(spn));
}

} // namespace

ZelmoraStoreFixture::ZelmoraStoreFixture()
{
    QDir().mkpath(resourcesPath());
    QDir().mkpath(userDataPath());
    // The "Seven" row is spelled out because it stops at seven fields. Code 20899 has one row with
    // an empty SPN and one with DR MVNO, so a lookup can be tested with and without a match.
    const QString table = zelmoraFixtureLine("Drovanse Rororiz", "20820", "")
                          + zelmoraFixtureLine("Drovanse Rororiz WAP", "20820", "")
                          + zelmoraFixtureLine("Drovanse Rororiz Entreprises VPN", "20820", "")
                          + QStringLiteral("Seven\t20820\t*99#\tuser\tpw\tapn\t1\r\n")
                          + zelmoraFixtureLine("Brand Web", "20820", "BrandX")
                          + zelmoraFixtureLine("Other Op", "20810", "")
                          + zelmoraFixtureLine("MVNO First", "20899", "")
                          + zelmoraFixtureLine("Drovanse Rororiz", "20899", "DR MVNO");
    zelmoraFixturePut(QDir(resourcesPath()).filePath(QStringLiteral("PredefinedProfile")), zelmoraFixtureUtf16(table));
    zelmoraFixturePut(QDir(resourcesPath()).filePath(QStringLiteral("PLMN")),
                      zelmoraFixtureUtf16(QStringLiteral("20820\tDR Mobile\r\n20810\tOther\textra\r\n20810\tOther\r\n")));
    m_bundle = std::make_shared<Bundle>(resourcesPath());
}

std::unique_ptr<zelmora::AppConfig> ZelmoraStoreFixture::open()
{
    zelmora::AppConfig::Services services;
    services.userDataPath = userDataPath();
    services.bundle = m_bundle;
    services.credentials = credentials;
    // Both callbacks read the members when called, so a test may change `imsi` or `spn` after
    // open(); the store must not outlive the fixture.
    services.currentIMSI = [this] { return imsi; };
    services.currentSPN = [this] { return spn; };
    return std::make_unique<zelmora::AppConfig>(std::move(services));
}

QString ZelmoraStoreFixture::filePath(const QString& name) const
{
    return QDir(userDataPath()).filePath(name);
}

QByteArray ZelmoraStoreFixture::fileBytes(const QString& name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ZelmoraStoreFixture::writeFile(const QString& name, const QByteArray& bytes) const
{
    zelmoraFixturePut(filePath(name), bytes);
}

QVariant ZelmoraStoreFixture::plist(const QString& name) const
{
    const auto read = PropertyList::readFile(filePath(name));
    return read.ok() ? read.value : QVariant();
}

void ZelmoraStoreFixture::blockFile(const QString& name) const
{
    // A folder takes over the file's name, so opening that path for writing fails.
    QFile::remove(filePath(name));
    QDir().mkpath(filePath(name));
}
