#pragma once

#include "AT_Sublayer/Port/ComFinalResult.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

// Row index of the unsolicited-report table of the running edition.
using unsolicited_report_e_type = int;

struct UnsolicitedReportDataType {
    UnsolicitedReportDataType(unsolicited_report_e_type t, std::string l) : type(t), line(std::move(l)) {}
    unsolicited_report_e_type type;
    std::string line; // the report line with a CRLF before and after it
};

// One command's reply as it arrives from the port. Each read is appended; whenever the text ends
// with CRLF the complete lines not yet examined are examined once (so a long reply costs linear
// time): report lines are cut out into a list, a final-result line ends the reply,
// and, when the caller expects an information line "+XXX", a "+YYY:" line met before it is the
// tail of an earlier command's late reply: it is dropped together with everything up to and
// including that reply's final result. Plain C++, no port: the rules are tested on text.
class ComReply {
public:
    struct Rules {
        const std::vector<std::string>* reportTable = nullptr;
        // The first report line whose row text this contains stays in the reply (e.g. "+CUSD: ").
        const char* keep = nullptr;
        // The information prefix the command waits for ("+CPIN", "+COPS: "); null: no late-line check.
        const char* own = nullptr;
        // The result families the command ends at besides the common final results (ComFinalResult).
        ComFinalResult::Family family;
    };

    enum class Progress {
        Waiting,  // no final result yet
        Complete, // a final-result line arrived
        Prompt,   // the input prompt "> " ends what was read
    };

    explicit ComReply(Rules rules, std::string start = {});

    Progress add(std::string_view bytes);
    const std::string& text() const { return m_text; }

    // The report lines cut out so far, appended to `queue` (for each examination: by table row,
    // then in arrival order), and the late text dropped so far; both are handed out once.
    void takeReports(std::deque<UnsolicitedReportDataType>& queue);
    std::string takeDropped() { return std::exchange(m_dropped, {}); }
    // Bytes looked at by the examinations, for the linear-time guarantee.
    std::uint64_t scannedBytes() const { return m_scanned; }

    // Cuts the report lines out of a whole text at once, by the same rules (`own` is not used).
    static void cutReports(std::string& text, const Rules& rules, std::deque<UnsolicitedReportDataType>& queue);

    // A final result is a whole line: "OK", "ERROR", or one beginning "+CME ERROR:" / "+CMS ERROR:";
    // the CR and LF runs around it do not count ("OK\r\r\n").
    static bool isFinalResult(std::string_view line);
    // The input prompt "> " (or ">") at the end of what was read, at the start of a line.
    static bool endsWithPrompt(std::string_view text);
    // The "+NAME" an expected prefix names ("+CPIN" of "+CPIN: "), or empty when it names none.
    static std::string_view informationName(std::string_view expect);
    // "+NAME:" (NAME letters and digits) where NAME is not `ownName`'s: another command's answer.
    static bool isOtherInformationLine(std::string_view line, std::string_view ownName);

private:
    std::size_t cutFrom(std::size_t from);
    bool examineLinesFrom(std::size_t from);
    bool endsLine(std::string_view line) const;
    bool isOwnFamilyResult(std::string_view line) const;
    bool isOwn(std::string_view line) const;

    Rules m_rules;
    std::string m_ownName;
    std::string m_text;
    std::size_t m_examined = 0; // m_text before it is complete lines already examined
    bool m_lookAgain = false;   // an unfinished line was left behind a cut: examine all again
    bool m_complete = false;
    std::vector<bool> m_keptOnce;
    std::vector<std::vector<std::string>> m_cut; // by table row, since the last takeReports
    bool m_ownSeen = false;
    bool m_skippingLate = false;
    std::string m_dropped;
    std::uint64_t m_scanned = 0;
};
