#pragma once

// The user's preferred languages, most preferred first, in the form "pt-BR", "ar", taken from the
// locale environment the way gettext reads it.

#include <QString>
#include <QStringList>

struct LocaleEnvironment {
    QString language;    // LANGUAGE: a colon-separated list
    QString lcAll;       // LC_ALL
    QString lcMessages;  // LC_MESSAGES
    QString lang;        // LANG
};

// LANGUAGE's entries, then LC_ALL, LC_MESSAGES and LANG; "C", "POSIX" and empty values are
// skipped, each language appears once.
QStringList preferredLanguagesFrom(const LocaleEnvironment& environment);

// One locale name in the preferred-language form: "pt_BR.UTF-8" -> "pt-BR", "sr_RS@latin" ->
// "sr-RS"; empty for "C", "POSIX" (with or without a codeset) and empty names.
QString languageFromLocaleName(const QString& localeName);

// The same, read from the process's environment.
QStringList preferredLanguages();
