#pragma once

// Reads an operator's USSD menu file (XML, UTF-8) in one language into `_TAccountData`.
// Texts: "hex" elements are UCS-2 units of 4 hexadecimal digits each, "ascii" elements plain
// bytes, "int" elements decimal numbers. Problems are reported as console traces on stderr.

#include "Module/Account/USSDConfigStructure.h"

#include <string>

// `language` is the wanted LANGUAGE_ID; 0 asks for language 0 or else the first language; -1 the
// first language that has an id.
// 0: read, also when the file cannot be loaded, is not well-formed UTF-8 (a console trace says
// where), has no ROOT or no matching language (then `data` stays as it was). -1: a required element is missing; the groups finished before it stay.
int GetUSSDDataFromFile(const std::string& path, _TAccountData& data, int language);
// The same over a document held in memory.
int GetUSSDDataFromText(const std::string& text, _TAccountData& data, int language);

// Empty for a null text, a length that is not a multiple of 4 or a character that is not a
// hexadecimal digit; otherwise one unit per 4 digits (either case).
std::wstring UnicodeHex2WString(const char* hex);
// Each byte widened to one unit; empty for a null text.
std::wstring ASCII2WString(const char* text);
