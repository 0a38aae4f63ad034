#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// Small pieces for reading modem replies without the C library's scanf, whose "%d" has no
// defined result for out-of-range numbers.
namespace ReplyScan {

// Reads integers from `text` in the shape of `format`, the way sscanf reads it: "%d" is an
// optional sign and decimal digits after any blanks, a blank in the format matches any run of
// blanks (none included), every other character must match itself. Returns how many integers
// were read before the first mismatch; a number that does not fit an int ends the scan.
std::size_t scanInts(std::string_view text, std::string_view format, std::span<int> out);

// A decimal integer at `pos` after optional blanks, as "%d" reads it; on success `pos` moves past
// it. False (nothing moved) when there is no number or it does not fit an int.
bool readInt(std::string_view text, std::size_t& pos, int& out);

// The comma-separated fields of one reply line; commas inside double quotes belong to the
// field, and each field keeps its quotes.
std::vector<std::string_view> splitFields(std::string_view line);
// True when every double quote of the text is closed.
bool quotesBalanced(std::string_view text);

// Copies at most out.size() - 1 characters of `text` and a terminating zero; nothing for an
// empty buffer.
void copyTerminated(std::string_view text, std::span<char> out);

} // namespace ReplyScan
