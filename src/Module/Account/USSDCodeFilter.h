#pragma once

// What a USSD code field keeps of a text: the digits 0-9, "*" and "#", in their order. Every other
// character goes, wherever it stands, so a pasted text is cleaned whole.

#include <QString>

namespace USSDCodeFilter {

bool isCodeCharacter(QChar c);
QString filtered(const QString& text);

} // namespace USSDCodeFilter
