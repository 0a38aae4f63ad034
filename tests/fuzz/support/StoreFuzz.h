#pragma once

// Shared by the fuzz targets of the stored files: a scratch folder that each input starts from
// empty, the input cut into the files of a store, and quiet logs (a warning per input would cost
// more than the run itself).
//
// Round-trip checks use checkThat: a broken promise aborts with the reason, so libFuzzer keeps the
// input.

#include "Platform/Bundle.h"
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringEncoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace storeFuzz {

inline void checkThat(bool ok, const char* promise)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

// In memory where the machine has it: every store write syncs.
inline const QString& scratch()
{
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        QString path = QDir(base).filePath(QStringLiteral("cm-store-fuzz-%1").arg(::getpid()));
        QDir().mkpath(path);
        // The logger's folders: nothing of the user's is looked at or written.
        qputenv("CM_DOCUMENTS_DIR", QFile::encodeName(path + QStringLiteral("/documents")));
        qputenv("CM_LOGS_DIR", QFile::encodeName(path + QStringLiteral("/logs")));
        // STORE_FUZZ_LOG=1 keeps them, to read why an input failed.
        if (qgetenv("STORE_FUZZ_LOG").isEmpty()) {
            QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        }
        // Never destroyed: the exit handler runs after the statics are gone.
        static const QString* const removeAtExit = new QString(path);
        std::atexit([] { QDir(*removeAtExit).removeRecursively(); });
        return path;
    }();
    return folder;
}

// The store's folder, emptied.
inline QString freshFolder()
{
    const QString folder = QDir(scratch()).filePath(QStringLiteral("store"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

inline void put(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QByteArray get(const QString& folder, const QString& name)
{
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool exists(const QString& folder, const QString& name)
{
    return QFile::exists(QDir(folder).filePath(name));
}

// The files of a store in one input, cut at each separator line; missing ones are empty.
inline const QByteArray kSeparator = QByteArrayLiteral("\n%%FILE%%\n");

inline QList<QByteArray> split(const QByteArray& input, int count)
{
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < count - 1) {
        const qsizetype at = input.indexOf(kSeparator, from);
        if (at < 0)
            break;
        parts.append(input.mid(from, at - from));
        from = at + kSeparator.size();
    }
    parts.append(input.mid(from));
    while (parts.size() < count)
        parts.append(QByteArray());
    return parts;
}

// A file in the store, or none when its part is empty.
inline void putPart(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        put(folder, name, bytes);
}

// The XML the writer makes of a value: how two reads are compared, since the XML form is what a
// value becomes once stored.
inline QByteArray xmlOf(const QVariant& value)
{
    return PropertyList::toXml(value).value_or(QByteArrayLiteral("<not writable>"));
}

// A bundle holding only the operator tables (UTF-16 with its mark, as shipped), made once.
inline std::shared_ptr<Bundle> operatorBundle(const QString& profiles, const QString& plmn)
{
    const QString folder = QDir(scratch()).filePath(QStringLiteral("resources"));
    QDir().mkpath(folder);
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    put(folder, QStringLiteral("PredefinedProfile"), encoder.encode(profiles));
    QStringEncoder again(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    put(folder, QStringLiteral("PLMN"), again.encode(plmn));
    return std::make_shared<Bundle>(folder);
}

} // namespace storeFuzz
