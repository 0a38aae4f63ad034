#include "Module/SMS/SMSExport.h"

#include "Platform/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace SMSExport {

QString exportText(const QStringList& details)
{
    static const QString separator = QStringLiteral("\r\n") + QString(47, QLatin1Char('=')) + QStringLiteral("\r\n");
    QString text;
    for (const QString& detail : details)
        text += separator + detail;
    return text;
}

QByteArray encode(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16, QStringEncoder::Flag::WriteBom);
    QByteArray bytes = encoder.encode(text);
    // An empty text still gets its mark, so the file always says how it is encoded.
    if (bytes.isEmpty()) {
        const char16_t bom = 0xFEFF;
        bytes = QByteArray(reinterpret_cast<const char*>(&bom), sizeof bom);
    }
    return bytes;
}

bool writeFile(const QString& path, const QString& text, QString* error)
{
    // A file the user may not write stays as it is, even where the folder would let a new file
    // take its place. Opening it to append truncates nothing.
    if (QFileInfo::exists(path)) {
        QFile existing(path);
        if (!existing.open(QIODevice::WriteOnly | QIODevice::Append)) {
            if (error)
                *error = existing.errorString();
            return false;
        }
    }
    // The export holds message texts and numbers: readable by the user only, whatever the umask.
    return PrivateFile::write(path, encode(text), error);
}

} // namespace SMSExport
