#pragma once

#include <string>
#include <string_view>

// The one list of final results: what ends a command's reply. The channel asks here while a reply
// arrives (ComReply) and when it cuts the finished reply into lines and result (AtResponse), and so
// does the dial script of the modem-port network service. Plain header, std only.
//
// Every edition ends replies at the same results. Call commands ("ATD", "ATA", "AT+CHUP") also end
// at the call results; for any other command "NO CARRIER" is an unsolicited report and "BUSY" an
// ordinary line. A data call ("ATD*99#") ends at "CONNECT" as well.
namespace ComFinalResult {

enum class Kind {
    None,
    Ok,
    Error,
    CmeError,
    CmsError,
    NoCarrier,
    Busy,
    NoAnswer,
    NoDialtone,
    Connect,
};

// Which of the result families a command ends at.
struct Family {
    bool call = false;    // "NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"
    bool connect = false; // "CONNECT" and "CONNECT <rate>"
};

inline char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upper(text[i]) != prefix[i])
            return false;
    return true;
}

// The results a command line ends at, from its own text.
inline Family familyOf(std::string_view cmd)
{
    Family family;
    family.call = startsWithNoCase(cmd, "ATD") || startsWithNoCase(cmd, "ATA") || startsWithNoCase(cmd, "AT+CHUP");
    family.connect = startsWithNoCase(cmd, "ATD") || startsWithNoCase(cmd, "ATA");
    return family;
}

// A line without the CR and LF runs around it ("OK\r\r\n" is "OK").
inline std::string_view trimLineEnds(std::string_view line)
{
    while (!line.empty() && (line.front() == '\r' || line.front() == '\n'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

// A whole line as a final result. Error results are matched by their prefix and carry a code.
inline Kind classify(std::string_view line, Family family = {})
{
    line = trimLineEnds(line);
    // Trailing blanks are noise some modems add after a result.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line == "OK")
        return Kind::Ok;
    if (line == "ERROR")
        return Kind::Error;
    if (line.starts_with("+CME ERROR:"))
        return Kind::CmeError;
    if (line.starts_with("+CMS ERROR:"))
        return Kind::CmsError;
    if (family.call) {
        if (line == "NO CARRIER")
            return Kind::NoCarrier;
        if (line == "BUSY")
            return Kind::Busy;
        if (line == "NO ANSWER")
            return Kind::NoAnswer;
        if (line == "NO DIALTONE")
            return Kind::NoDialtone;
    }
    if (family.connect && (line == "CONNECT" || line.starts_with("CONNECT ")))
        return Kind::Connect;
    return Kind::None;
}

inline bool isFinal(std::string_view line, Family family = {})
{
    return classify(line, family) != Kind::None;
}

// The code of an error result: the text after "+CME ERROR:" / "+CMS ERROR:" with its blanks
// skipped ("SIM PUK required", "10"); empty for every other result.
inline std::string_view code(std::string_view line)
{
    line = trimLineEnds(line);
    if (!line.starts_with("+CME ERROR:") && !line.starts_with("+CMS ERROR:"))
        return {};
    line.remove_prefix(11);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

} // namespace ComFinalResult
