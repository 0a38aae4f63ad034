/*
 * Holds the helpers around network service options: masking passwords, rendering options as log
 * text, a steady clock in seconds and the check on dial numbers. Masking and rendering both
 * recurse through nested maps and lists, and the log text is built from a masked copy, so the
 * caller's options keep their real password.
 */
#include "Platform/NetworkService.h"

#include <QStringList>

#include <chrono>

namespace {
QVariant masked(const QVariant& value);

QVariantMap maskedMap(const QVariantMap& map)
{
    QVariantMap out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Matches any key containing the word, such as "AuthPassword", and replaces the whole
        // value whatever its type; the fixed length does not reveal the password's.
        if (it.key().contains(QLatin1String("Password"), Qt::CaseInsensitive))
            out.insert(it.key(), QStringLiteral("********"));
        else
            out.insert(it.key(), masked(it.value()));
    }
    return out;
}

QVariant masked(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QVariantMap)
        return maskedMap(value.toMap());
    if (value.metaType().id() == QMetaType::QVariantList) {
        // Lists are walked too, since a map inside one may hold a password key.
        QVariantList out;
        for (const QVariant& item : value.toList())
            out.append(masked(item));
        return out;
    }
    return value;
}

QString text(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QStringList parts;
        for (auto it = map.begin(); it != map.end(); ++it)
            parts.append(it.key() + QStringLiteral(": ") + text(it.value()));
        return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    if (value.metaType().id() == QMetaType::QVariantList || value.metaType().id() == QMetaType::QStringList) {
        QStringList parts;
        for (const QVariant& item : value.toList())
            parts.append(text(item));
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    return value.toString();
}
} // namespace

QVariantMap maskedNetworkOptions(const QVariantMap& options)
{
    return maskedMap(options);
}

QString networkOptionsText(const QVariantMap& options)
{
    return text(maskedMap(options));
}

std::int64_t steadyUptimeSeconds()
{
    // Whole seconds, rounded down, from an epoch the clock does not specify: compare only with
    // readings of this same clock.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isDialNumber(const QString& number)
{
    if (number.isEmpty() || number.size() > 40)
        return false;
    for (const QChar c : number) {
        // Compares with ASCII codes, so digits of other scripts are refused, as are blanks, quotes
        // and line breaks.
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || u == '*' || u == '#' || u == '+' || u == 'p' || u == 'P'
            || u == 'w' || u == 'W' || u == 't' || u == 'T' || u == ',';
        if (!ok)
            return false;
    }
    return true;
}
