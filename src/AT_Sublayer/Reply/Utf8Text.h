#pragma once

#include <string>

// Appends one code point as UTF-8, the narrow form the layer keeps decoded names and addresses in.
void appendUtf8(std::string& out, char32_t c);
