#pragma once

#include "AT_Sublayer/Port/AtResponse.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one reader of modem replies. A reply comes from the channel cut into lines with its final
// result (AtResponse); an information line is found by its "+NAME:" prefix at the start of a line
// (with or without the blank after the colon), and its fields are read one by one with a
// FieldReader. Real modems differ in blanks, leading zeros, quoting and which optional fields they
// send; the reader takes all of those shapes.
namespace ReplyReader {

// The final result of a reply: the channel's kinds (None: no final-result line yet).
using FinalResult = ComFinalResult::Kind;

// The information lines of a reply, without their line ends (the final result is not one).
const std::vector<std::string>& lines(const AtResponse& reply);

// True when a line of the reply, its final result included, is exactly `line`.
bool hasLine(const AtResponse& reply, std::string_view line);

// The first final-result line of the reply decides: "OK" inside a name or a number is data.
FinalResult finalResult(const AtResponse& reply);

// The reply ends in success: its final result is "OK".
bool succeeded(const AtResponse& reply);

// What follows "<name>:" and any blanks on the first line that begins with the name. `name` may be
// given as "+CREG", "+CREG:" or "+CREG: ". nullopt when no line carries it. The view points into
// `reply`.
std::optional<std::string_view> payload(const AtResponse& reply, std::string_view name);

// The payloads of every line that begins with the name, in order.
std::vector<std::string_view> payloads(const AtResponse& reply, std::string_view name);

// The payload of one line that begins with "<name>:".
std::optional<std::string_view> linePayload(std::string_view line, std::string_view name);

// The payload of the first line of a report text (with the CRLF around it or not) that begins
// with the name; the view points into `text`.
std::optional<std::string_view> reportPayload(std::string_view text, std::string_view name);

// The text of a "+CME ERROR:" result (blanks after the colon skipped); nullopt without one.
std::optional<std::string_view> cmeErrorText(const AtResponse& reply);

// Two hexadecimal digits per byte; nullopt for an odd count or a character that is no hex digit.
std::optional<std::string> decodeHex(std::string_view hex);

} // namespace ReplyReader

// Reads the comma-separated fields of one line's payload, left to right. Each next... reads one
// field and the comma after it; on failure nothing is consumed, so the caller may try another
// reading of the same field or skip it. Fields may be numbers, quoted strings, bare words and
// parenthesised lists; blanks around them are ignored.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : m_text(text) {}

    // No field left (only blanks).
    bool atEnd();
    // At the end of the text or of the list that is open.
    bool atListEnd();

    // A decimal integer: blanks, an optional sign, digits (leading zeros allowed), then a field end.
    // Refuses numbers that do not fit an int and numbers followed by other characters.
    bool nextNumber(int& out);
    // A quoted string (without its quotes) or a bare word up to the next ',' or ')'. An empty field
    // reads as an empty string. A closing quote is one followed by a field end, so a stray quote
    // or ')' inside a name stays part of it. False, with nothing consumed, at the end of the text
    // or of a list (so a loop over fields always ends) and for a quote never closed.
    bool nextString(std::string_view& out);
    // A string field of hexadecimal digit pairs, decoded.
    bool nextHex(std::string& out);
    // An empty field (a comma right away, consumed) or an absent one (the end of the text or of a
    // list). False when a value follows.
    bool nextEmpty();
    // Any one field, whatever it holds (a list included).
    bool skipField();

    // '(' opens a list; ')' closes it and takes the comma after it.
    bool openList();
    bool closeList();

    // What is left, from the current position.
    std::string_view rest() const { return m_text.substr(m_pos); }

private:
    void skipBlanks();
    bool atFieldEnd(std::size_t pos) const;
    void takeSeparator();
    std::optional<std::size_t> quotedEnd(std::size_t open) const;

    std::string_view m_text;
    std::size_t m_pos = 0;
};
