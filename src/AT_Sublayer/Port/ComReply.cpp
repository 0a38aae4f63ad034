#include "AT_Sublayer/Port/ComReply.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr std::string_view kReplyCrLf = "\r\n";
bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The length of "+NAME" at the start of text, 0 when it does not start so.
std::size_t nameLength(std::string_view text)
{
    if (text.empty() || text.front() != '+')
        return 0;
    std::size_t n = 1;
    while (n < text.size() && isNameChar(text[n]))
        ++n;
    return n > 1 ? n : 0;
}

// The blank line that framed what follows at `end`: the CRLF just before it, when that CRLF
// is a line of its own (at the start, or after another line's LF).
bool blankLineBefore(const std::string& text, std::size_t end)
{
    return end >= 2 && text[end - 2] == '\r' && text[end - 1] == '\n' && (end == 2 || text[end - 3] == '\n');
}

} // namespace

ComReply::ComReply(Rules rules, std::string start)
    : m_rules(rules), m_text(std::move(start))
{
    const std::size_t rows = m_rules.reportTable ? m_rules.reportTable->size() : 0;
    m_keptOnce.assign(rows, false);
    m_cut.resize(rows);
    if (m_rules.own)
        m_ownName = std::string(informationName(m_rules.own));
}

ComReply::Progress ComReply::add(std::string_view bytes)
{
    if (m_complete)
        return Progress::Complete;
    m_text.append(bytes);
    // Only a read that ends a line is examined, so a final result is never taken from a
    // half-received text (the line after it may be a report still arriving).
    if (m_text.size() >= 3 && m_text.ends_with(kReplyCrLf)) {
        if (m_lookAgain)
            std::fill(m_keptOnce.begin(), m_keptOnce.end(), false);
        const std::size_t changed = std::min(cutFrom(m_lookAgain ? 0 : m_examined), m_examined);
        // A blank line cut with a report may have joined the line before it to the next one:
        // lines are examined from the start of the line that holds the first change.
        const std::size_t lineBreak = changed < 2 ? std::string::npos : m_text.rfind(kReplyCrLf, changed - 2);
        examineLinesFrom(lineBreak == std::string::npos ? 0 : lineBreak + kReplyCrLf.size());
        const std::size_t lastBreak = m_text.rfind(kReplyCrLf);
        m_examined = lastBreak == std::string::npos ? 0 : lastBreak + kReplyCrLf.size();
        // A cut that took the last CRLF leaves an unfinished line (one that ran on after a lone
        // CR or LF), maybe holding a report or the kept line: the next examination looks at the
        // whole text again, as if for the first time. Only such malformed text costs this.
        m_lookAgain = m_examined != m_text.size();
        return m_complete ? Progress::Complete : Progress::Waiting;
    }
    return endsWithPrompt(m_text) ? Progress::Prompt : Progress::Waiting;
}

void ComReply::takeReports(std::deque<UnsolicitedReportDataType>& queue)
{
    for (std::size_t type = 0; type < m_cut.size(); ++type) {
        for (std::string& line : m_cut[type])
            queue.emplace_back(static_cast<unsolicited_report_e_type>(type), std::move(line));
        m_cut[type].clear();
    }
}

void ComReply::cutReports(std::string& text, const Rules& rules, std::deque<UnsolicitedReportDataType>& queue)
{
    Rules cutOnly = rules;
    cutOnly.own = nullptr;
    ComReply reply(cutOnly, std::move(text));
    reply.cutFrom(0);
    reply.takeReports(queue);
    text = std::move(reply.m_text);
}

// Cuts the report lines that begin at a line start at or after `from` (a line start) out of the
// text, row by row in table order. Each row is one pass that moves each kept byte once, so the
// cost is linear in the new text. A report goes with its CRLF, and with the CRLF before it when
// that was a blank line framing it, so its neighbours stay one line each. Returns the
// first position where the text changed (its size when nothing was cut).
std::size_t ComReply::cutFrom(std::size_t from)
{
    std::string& t = m_text;
    std::size_t changed = t.size();
    if (!m_rules.reportTable || from >= t.size())
        return changed;
    const std::vector<std::string>& table = *m_rules.reportTable;
    for (std::size_t type = 0; type < table.size(); ++type) {
        const std::string& row = table[type];
        const bool expected = m_rules.keep && std::strstr(m_rules.keep, row.c_str());
        const std::size_t n = t.size();
        std::size_t r = from; // next byte to keep
        std::size_t w = from; // where it goes
        std::size_t pos = from;
        std::size_t lowest = from;
        while ((pos = t.find(row, pos)) != std::string::npos) {
            // A report is a line of its own; the same letters inside another line are data. What
            // precedes `pos` is the text kept so far.
            const char before = pos > r ? t[pos - 1] : (w > 0 ? t[w - 1] : '\n');
            if (before != '\r' && before != '\n') {
                pos += row.size();
                continue;
            }
            const std::size_t end = t.find(kReplyCrLf, pos);
            if (end == std::string::npos)
                break; // unfinished line: left for a later read
            const std::string_view line(t.data() + pos, end - pos);
            if (expected && !m_keptOnce[type]) {
                m_keptOnce[type] = true; // the response the caller waits for
                pos = end;
                continue;
            }
            if (isOwnFamilyResult(line)) {
                pos = end; // a result the running command waits for ("NO CARRIER" of a call), not a report
                continue;
            }
            m_cut[type].push_back(std::string(kReplyCrLf).append(line).append(kReplyCrLf));
            std::memmove(t.data() + w, t.data() + r, pos - r);
            w += pos - r;
            if (blankLineBefore(t, w)) {
                w -= 2;
                lowest = std::min(lowest, w);
            }
            changed = std::min(changed, w);
            r = pos = end + kReplyCrLf.size();
        }
        m_scanned += n - from;
        if (r != w) {
            std::memmove(t.data() + w, t.data() + r, n - r);
            t.resize(w + (n - r));
        }
        // The next row sees the text as this one left it, from the same line start on.
        from = lowest;
    }
    return changed;
}

// Examines the complete lines from `from` on: a final result ends the reply; an
// information line of another command met before the own one starts the late text to drop.
bool ComReply::examineLinesFrom(std::size_t from)
{
    std::string& t = m_text;
    const std::size_t n = t.size();
    std::size_t r = from;
    std::size_t w = from;
    while (r < n) {
        const std::size_t end = t.find(kReplyCrLf, r);
        const std::size_t next = end == std::string::npos ? n : end + kReplyCrLf.size();
        m_scanned += next - r;
        bool drop = false;
        if (end != std::string::npos) {
            const std::string_view line(t.data() + r, end - r);
            if (m_skippingLate && isOwn(line)) {
                m_skippingLate = false; // the own answer began before the late one ended
            }
            if (m_skippingLate) {
                drop = true;
                if (endsLine(line))
                    m_skippingLate = false;
            } else if (!m_ownName.empty() && !m_ownSeen && !m_complete && isOtherInformationLine(line, m_ownName)) {
                drop = true;
                m_skippingLate = true;
                if (blankLineBefore(t, w)) {
                    w -= 2;
                    m_dropped += kReplyCrLf;
                }
            } else {
                if (isOwn(line))
                    m_ownSeen = true;
                if (endsLine(line))
                    m_complete = true;
            }
        }
        if (drop) {
            m_dropped.append(t, r, next - r);
        } else {
            if (w != r)
                std::memmove(t.data() + w, t.data() + r, next - r);
            w += next - r;
        }
        r = next;
    }
    t.resize(w);
    return m_complete;
}

bool ComReply::endsLine(std::string_view line) const
{
    return ComFinalResult::isFinal(line, m_rules.family);
}

// A result that ends this command only because of what the command is (a call result of a call
// command): it stays in the reply though the report table has a row for it.
bool ComReply::isOwnFamilyResult(std::string_view line) const
{
    return !isFinalResult(line) && ComFinalResult::isFinal(line, m_rules.family);
}

bool ComReply::isOwn(std::string_view line) const
{
    line = ComFinalResult::trimLineEnds(line);
    return !m_ownName.empty() && nameLength(line) == m_ownName.size() && line.starts_with(m_ownName);
}

bool ComReply::isFinalResult(std::string_view line)
{
    return ComFinalResult::isFinal(line);
}

bool ComReply::endsWithPrompt(std::string_view text)
{
    if (text.ends_with("> "))
        text.remove_suffix(2);
    else if (text.ends_with(">"))
        text.remove_suffix(1);
    else
        return false;
    return text.empty() || text.back() == '\n' || text.back() == '\r';
}

std::string_view ComReply::informationName(std::string_view expect)
{
    return expect.substr(0, nameLength(expect));
}

bool ComReply::isOtherInformationLine(std::string_view line, std::string_view ownName)
{
    const std::size_t n = nameLength(line);
    if (n == 0 || n >= line.size() || line[n] != ':')
        return false;
    return line.substr(0, n) != ownName;
}
