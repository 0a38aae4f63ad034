#pragma once

// The text of the account modules' command history. Entries are counted: every entry but the
// first is preceded by a separator line, and once 20 entries are held the oldest goes (the text up
// to and including the first separator) before the next is added. Answer and status lines go in
// without a separator and are not counted; they leave with the entry they follow.

#include <QString>

class USSDHistory {
public:
    static constexpr int kMaxEntries = 20;
    // 21 "-" and CRLF.
    static QString separator();

    // Appends a counted entry (the caller's line, with its own CRLF).
    void addEntry(const QString& line);
    // Appends a line that is not an entry.
    void appendLine(const QString& line);
    // Empties the text and the count together, so the next entry is a first one again.
    void clear();

    const QString& text() const { return m_text; }
    int count() const { return m_count; }

private:
    // Drops the oldest entry. A text without a separator keeps everything: there is nothing to
    // tell the oldest entry from the rest.
    void dropOldest();

    QString m_text;
    int m_count = 0;
};
