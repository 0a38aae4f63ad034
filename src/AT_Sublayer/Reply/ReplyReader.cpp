/*
 * Finds lines in a modem reply by their "+NAME:" and reads the comma-separated fields after the
 * colon. The ReplyReader functions walk the lines of an AtResponse and hand out payloads as views,
 * so the text they were cut from must outlive them. A FieldReader moves one cursor, m_pos, through
 * such a text: nextNumber, nextString and nextHex step past the field and one comma after it, or
 * on failure put the cursor back, so the same field can be tried as another type.
 */
#include "AT_Sublayer/Reply/ReplyReader.h"

#include "AT_Sublayer/Reply/HexText.h"

#include <charconv>
#include <utility>

namespace ReplyReader {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Lets callers write the name as "+CPIN", "+CPIN:" or "+CPIN: "; the blanks go first, since the
// colon is looked for at the very end.
std::string_view stripName(std::string_view name)
{
    while (!name.empty() && isBlank(name.back()))
        name.remove_suffix(1);
    if (!name.empty() && name.back() == ':')
        name.remove_suffix(1);
    return name;
}

// Calls fn with every line of the reply in the order they came, the final result in its place;
// stops early when fn returns true.
template <typename Fn>
void forEachLine(const AtResponse& reply, Fn fn)
{
    const std::vector<std::string>& lines = reply.lines();
    // lines() leaves the final result out, so the number of lines before it is the index at which
    // it is put back.
    const std::size_t before = reply.linesBeforeResult().size();
    for (std::size_t i = 0; i < before; ++i)
        if (fn(std::string_view(lines[i])))
            return;
    if (reply.result() != FinalResult::None && fn(std::string_view(reply.resultLine())))
        return;
    for (std::size_t i = before; i < lines.size(); ++i)
        if (fn(std::string_view(lines[i])))
            return;
}

} // namespace

std::optional<std::string_view> linePayload(std::string_view line, std::string_view name)
{
    name = stripName(name);
    std::size_t pos = 0;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    line.remove_prefix(pos);
    // The size test comes first because line[name.size()] is read last. The colon must follow the
    // name directly, so "+CREG" does not match "+CREGX: 1", while "+CREG:" gives an empty payload,
    // not nullopt.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':')
        return std::nullopt;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    return line;
}

std::optional<std::string_view> reportPayload(std::string_view text, std::string_view name)
{
    for (;;) {
        std::optional<std::string_view> line = AtResponse::nextLine(text);
        if (!line && text.empty())
            return std::nullopt;
        // The rest is tried as one last line; emptying text in the same step lets the next round
        // return nullopt.
        if (!line)
            line = std::exchange(text, std::string_view());
        if (auto found = linePayload(*line, name))
            return found;
    }
}

const std::vector<std::string>& lines(const AtResponse& reply)
{
    return reply.lines();
}

bool hasLine(const AtResponse& reply, std::string_view wanted)
{
    bool found = false;
    forEachLine(reply, [&](std::string_view line) { return found = line == wanted; });
    return found;
}

FinalResult finalResult(const AtResponse& reply)
{
    return reply.result();
}

bool succeeded(const AtResponse& reply)
{
    return reply.succeeded();
}

std::optional<std::string_view> payload(const AtResponse& reply, std::string_view name)
{
    std::optional<std::string_view> found;
    forEachLine(reply, [&](std::string_view line) { return (found = linePayload(line, name)).has_value(); });
    return found;
}

std::vector<std::string_view> payloads(const AtResponse& reply, std::string_view name)
{
    std::vector<std::string_view> out;
    forEachLine(reply, [&](std::string_view line) {
        if (auto p = linePayload(line, name))
            out.push_back(*p);
        return false;
    });
    return out;
}

std::optional<std::string_view> cmeErrorText(const AtResponse& reply)
{
    if (reply.result() != FinalResult::CmeError)
        return std::nullopt;
    return std::string_view(reply.code());
}

std::optional<std::string> decodeHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The string can hold zero bytes, as "0041" gives 0x00 and 'A', so its size counts, not a
        // terminator.
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

} // namespace ReplyReader

void FieldReader::skipBlanks()
{
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
        ++m_pos;
}

bool FieldReader::atFieldEnd(std::size_t pos) const
{
    while (pos < m_text.size() && (m_text[pos] == ' ' || m_text[pos] == '\t'))
        ++pos;
    return pos >= m_text.size() || m_text[pos] == ',' || m_text[pos] == ')';
}

void FieldReader::takeSeparator()
{
    skipBlanks();
    // One comma at most: in "1,,3" the second one stays and marks the empty field for nextEmpty or
    // nextString.
    if (m_pos < m_text.size() && m_text[m_pos] == ',')
        ++m_pos;
}

bool FieldReader::atEnd()
{
    skipBlanks();
    return m_pos >= m_text.size();
}

bool FieldReader::atListEnd()
{
    skipBlanks();
    // The end of the text counts too, so a loop over a list that lacks its ')' still ends.
    return m_pos >= m_text.size() || m_text[m_pos] == ')';
}

bool FieldReader::nextNumber(int& out)
{
    const std::size_t start = m_pos;
    skipBlanks();
    std::size_t p = m_pos;
    if (p < m_text.size() && m_text[p] == '+')
        ++p; // from_chars takes '-' but not '+'
    int value = 0;
    const auto [end, ec] = std::from_chars(m_text.data() + p, m_text.data() + m_text.size(), value);
    const std::size_t after = static_cast<std::size_t>(end - m_text.data());
    // A number must fill its field: "12ab" stops at 'a' and is refused, and so is a value too
    // large for int. The caller's out then keeps its old value.
    if (ec != std::errc() || !atFieldEnd(after)) {
        m_pos = start;
        return false;
    }
    out = value;
    m_pos = after;
    takeSeparator();
    return true;
}

std::optional<std::size_t> FieldReader::quotedEnd(std::size_t open) const
{
    // The first quote followed by a field end closes the string; failing that, the first quote.
    std::optional<std::size_t> first;
    for (std::size_t q = m_text.find('"', open + 1); q != std::string_view::npos; q = m_text.find('"', q + 1)) {
        if (!first)
            first = q;
        // In "a"b",1 the quote after a is followed by b and passed over, the one before the comma
        // closes, and the text is a"b.
        if (atFieldEnd(q + 1))
            return q;
    }
    return first;
}

bool FieldReader::nextString(std::string_view& out)
{
    const std::size_t start = m_pos;
    skipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] == ')') {
        m_pos = start; // no field here: the end, or the end of a list
        return false;
    }
    if (m_text[m_pos] == '"') {
        const auto close = quotedEnd(m_pos);
        if (!close) {
            m_pos = start;
            return false;
        }
        out = m_text.substr(m_pos + 1, *close - m_pos - 1);
        m_pos = *close + 1;
    } else {
        std::size_t end = m_pos;
        while (end < m_text.size() && m_text[end] != ',' && m_text[end] != ')')
            ++end;
        std::size_t last = end;
        while (last > m_pos && (m_text[last - 1] == ' ' || m_text[last - 1] == '\t'))
            --last;
        out = m_text.substr(m_pos, last - m_pos);
        m_pos = end;
    }
    takeSeparator();
    return true;
}

bool FieldReader::nextHex(std::string& out)
{
    const std::size_t start = m_pos;
    std::string_view text;
    if (!nextString(text))
        return false;
    auto bytes = ReplyReader::decodeHex(text);
    if (!bytes) {
        // nextString has already moved past the field, so the cursor is put back here for another
        // kind of read.
        m_pos = start;
        return false;
    }
    out = std::move(*bytes);
    return true;
}

bool FieldReader::nextEmpty()
{
    skipBlanks();
    // A missing field counts as empty, and the cursor does not step past the end or the ')', so a
    // loop needs atEnd or atListEnd to stop.
    if (m_pos >= m_text.size() || m_text[m_pos] == ')')
        return true;
    if (m_text[m_pos] != ',')
        return false;
    ++m_pos;
    return true;
}

bool FieldReader::skipField()
{
    skipBlanks();
    if (m_pos >= m_text.size())
        return false;
    // A parenthesised group is one field: in "(0,(2-3)),5" depth goes 1, 2, 1, 0 and the cursor
    // lands on 5.
    if (m_text[m_pos] == '(') {
        int depth = 0;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                // Jumps over a quoted string whole, so parentheses in it do not change the depth.
                const auto close = quotedEnd(m_pos);
                m_pos = close ? *close + 1 : m_text.size();
                continue;
            }
            ++m_pos;
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                break;
        }
        takeSeparator();
        return true;
    }
    std::string_view ignored;
    if (nextString(ignored))
        return true;
    m_pos = m_text.size(); // a quote never closed: nothing readable is left
    return true;
}

bool FieldReader::openList()
{
    skipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] != '(')
        return false;
    ++m_pos;
    return true;
}

bool FieldReader::closeList()
{
    skipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] != ')')
        return false;
    ++m_pos;
    // Takes the comma after the list as well, so in "(1,2),3" the next read starts at 3.
    takeSeparator();
    return true;
}
