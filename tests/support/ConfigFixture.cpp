/*
 * Builds a throwaway folder tree for configuration tests: a resources folder with two small
 * operator tables, and a data folder for user files. The constructor writes the tables and then
 * makes the bundle over them; open() hands that bundle and the data path to a new AppConfig.
 * Configurations opened from one fixture share the data folder, so a later one can read what an
 * earlier one wrote.
 */
#include "support/ConfigFixture.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace {

// The text starts with a byte order mark, FF FE, ahead of the little-endian units.
QByteArray utf16Table(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// Replaces the whole file; when it cannot be opened, nothing is written or reported.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

ConfigFixture::ConfigFixture()
{
    const QString resources = m_dir.filePath(QStringLiteral("resources"));
    QDir().mkpath(resources);
    QDir().mkpath(userDataPath());
    // The account fills two of the 11 fields: "Op A" also gives "apn.Op A".
    const auto line = [](const char* account, const char* code, const char* spn, const char* password = "") {
        return QStringLiteral("%1\t%2\t*99#\tuser\t%4\tapn.%1\t1\t%3\t\t10.0.0.1\t10.0.0.2\r\n")
            .arg(QString::fromUtf8(account), QString::fromLatin1(code), QString::fromUtf8(spn),
                 QString::fromUtf8(password));
    };
    // The rows cover one code with and without an SPN, "Dup" under two codes, a line of two
    // fields, and three accounts for 46007.
    put(QDir(resources).filePath(QStringLiteral("PredefinedProfile")),
        utf16Table(line("Op A", "46001", "", "pa") + line("Op A SPN", "46001", "BrandX")
                   + line("Op B", "46002", "OnlyB") + line("Op C1", "46003", "Dup")
                   + line("Op C2", "46004", "Dup") + QStringLiteral("broken\t46005\r\n")
                   + line("Three 1", "46007", "") + line("Three 2", "46007", "") + line("Three 3", "46007", "")));
    put(QDir(resources).filePath(QStringLiteral("PLMN")),
        utf16Table(QStringLiteral("46001\tUnicom\r\n46002\tTwo\tfields too many\r\n46002\tMobile\r\n")));
    m_bundle = std::make_shared<Bundle>(resources);
}

std::unique_ptr<AppConfig> ConfigFixture::open(std::shared_ptr<CredentialStore> credentials)
{
    return std::make_unique<AppConfig>(AppConfig::Services{userDataPath(), m_bundle, std::move(credentials)});
}

QString ConfigFixture::filePath(const QString& name) const
{
    return QDir(userDataPath()).filePath(name);
}

QByteArray ConfigFixture::fileBytes(const QString& name) const
{
    // A missing file gives empty bytes, just as an empty one does.
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ConfigFixture::writeFile(const QString& name, const QByteArray& bytes) const
{
    put(filePath(name), bytes);
}
