#include "Module/ShortCut/ShortCutTarget.h"

#include <QRegularExpression>
#include <QUrl>

namespace ShortCutTarget {

namespace {

// The scheme the text names, lower case, or empty when it names none. "host:8080/path" names no
// scheme: what follows the colon is a port.
QString namedScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression port(QStringLiteral("^[0-9]+(/.*)?$"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = scheme.match(text);
    if (!match.hasMatch() || port.match(match.captured(2)).hasMatch())
        return QString();
    return match.captured(1).toLower();
}

} // namespace

Result webAddress(const QString& target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return { QString(), QStringLiteral("no web address") };
    const QString scheme = namedScheme(text);
    if (scheme.isEmpty()) {
        const QString address = QStringLiteral("http://") + text;
        if (QUrl(address, QUrl::TolerantMode).host().isEmpty())
            return { QString(), QStringLiteral("no host in \"%1\"").arg(text) };
        return { address, QString() };
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return { QString(), QStringLiteral("scheme \"%1\" is not opened").arg(scheme) };
    if (QUrl(text, QUrl::TolerantMode).host().isEmpty())
        return { QString(), QStringLiteral("no host in \"%1\"").arg(text) };
    return { text, QString() };
}

Result mailAddress(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return { QString(), QStringLiteral("no mail address") };
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(text, QUrl::DecodedMode);
    const QString built = url.toString(QUrl::FullyEncoded);
    // Read back as the opener will: the whole address must be the path and nothing else.
    const QUrl check(built, QUrl::StrictMode);
    if (!check.isValid() || check.hasQuery() || check.hasFragment() || !check.authority().isEmpty()
        || check.path() != text)
        return { QString(), QStringLiteral("\"%1\" is no mail address").arg(text) };
    return { built, QString() };
}

} // namespace ShortCutTarget
