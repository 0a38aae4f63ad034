/*
 * Builds an ordered list of language tags from the locale variables. The environment is read in
 * one place and passed on as a plain struct, so the ordering and cleaning work on given values.
 * Each name is normalised first and compared afterwards, so different spellings of one locale
 * count as one.
 */
#include "Platform/PreferredLanguages.h"

#include <QRegularExpression>
#include <QtGlobal>

QString languageFromLocaleName(const QString& localeName)
{
    QString name = localeName.trimmed();
    // The codeset and the modifier do not change the language.
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        name.truncate(cut);
    // Tested after the cut, so "C.UTF-8" is recognised as "C".
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QString();
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

QStringList preferredLanguagesFrom(const LocaleEnvironment& environment)
{
    QStringList names = environment.language.split(QLatin1Char(':'));
    names << environment.lcAll << environment.lcMessages << environment.lang;
    QStringList languages;
    for (const QString& name : names) {
        const QString language = languageFromLocaleName(name);
        // The first occurrence keeps its place: LANGUAGE "pt_BR:en" with LANG "pt_BR.UTF-8" gives
        // "pt-BR", "en". An unset variable yields an empty name and drops out here.
        if (!language.isEmpty() && !languages.contains(language))
            languages << language;
    }
    return languages;
}

QStringList preferredLanguages()
{
    return preferredLanguagesFrom({ qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
                                    qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG") });
}
