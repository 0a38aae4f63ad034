#pragma once

// The bundle's text for a localisation key; the key itself when the string table lacks it, so a
// missing text shows up on screen and never makes two pages' identifiers empty and equal.

#include "Platform/Bundle.h"

#include <QString>

inline QString localizedText(const QString& key)
{
    return Bundle::main()->localizedString(key, key);
}

// For keys written as plain literals.
inline QString localizedText(const char* key)
{
    return localizedText(QString::fromLatin1(key));
}
