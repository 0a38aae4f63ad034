#pragma once

// Fills the "%@" placeholders of a localised text, in order, with the given texts. Localised
// formats are texts, never printf formats: "%d", "%s" or a stray "%" stay as written, "%%" stays
// "%%", and a placeholder without an argument is left as it is. "%1$@", "%2$@" take the argument
// of that number.

#include <QString>
#include <QStringList>

QString fillTextPlaceholders(const QString& format, const QStringList& arguments);
