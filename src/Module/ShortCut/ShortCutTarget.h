#pragma once

// What a shortcut opens, as a text for the desktop's opener. Pure functions: a web target keeps an
// http or https address as typed and gets "http://" in front when it names no scheme; any other
// scheme (ftp:, file:, javascript:) is refused, so a slot never hands a local file or a custom
// handler to the desktop. A mail target becomes a "mailto:" address whose path is the address,
// encoded, so "?" or "&" in it never add header fields such as "attach".

#include <QString>

namespace ShortCutTarget {

struct Result {
    QString address; // empty when refused
    QString refusal; // why, for the log
};

// The address a browser shortcut opens.
Result webAddress(const QString& target);
// The "mailto:" address of an e-mail shortcut.
Result mailAddress(const QString& address);

} // namespace ShortCutTarget
